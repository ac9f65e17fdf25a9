/*
 * Defines the process-wide state and puts it back to its defaults in place. ConstructAppState
 * resets the shared document slot, runs both panes through ConstructPaneState, then resets panels,
 * drags, find state and selection. Handles are overwritten rather than closed, so one still open
 * here would be lost. The read-only flag and the viewer buffers lie outside AppState and keep
 * their values through a reset.
 */
#include "document/app_state.h"

#include <algorithm>
#include <iterator>

AppState g_app;
bool g_readOnlyViewer = false;
ViewerDocumentBuffers g_viewerDocumentBuffers;

namespace {

// Zeroes all MAX_PATH characters, not just the first; the array reference rejects a pointer or
// another size at compile time.
void ClearPath(wchar_t (&path)[MAX_PATH]) { std::fill(std::begin(path), std::end(path), L'\0'); }

}  // namespace

// PaneState cannot be assigned as a whole, so a field added to it needs its own line here.
void ConstructPaneState(PaneState& pane) {
  pane.currentPage = 0;
  pane.zoom = 1.0f;
  pane.panX = 0.0f;
  pane.panY = 0.0f;
  pane.zoomMode = ZoomFitPage;
  pane.viewRotation = 0;
  pane.pageRotations = PageRotationMap();
  pane.panDrag = PanDrag();
  pane.bitmap = nullptr;
  pane.bitmapWidth = 0;
  pane.bitmapHeight = 0;
  pane.document = nullptr;
  pane.pdfPage = nullptr;
  pane.textPage = nullptr;
  pane.pageCount = 0;
  ClearPath(pane.path);
  pane.modified = false;
  pane.backHistory.clear();
  pane.forwardHistory.clear();
}

void ConstructAppState(AppState& state) {
  state.document = nullptr;
  state.pageCount = 0;
  ClearPath(state.path);
  for (PaneState& pane : state.panes) ConstructPaneState(pane);
  state.viewMode = ViewSinglePage;
  state.activePane = 0;
  state.panScroll = false;
  state.bookmarksVisible = false;
  state.leftPanelWidth = kDefaultLeftPanelWidth;
  state.bookmarksTree = nullptr;
  state.bookmarksHeader = nullptr;
  state.leftPanelDrag = LeftPanelDrag();
  state.dividerDrag = DividerDrag();
  state.paneDividerPos = 0;
  state.stampPanelVisible = false;
  state.stampPanelWidth = kDefaultStampPanelWidth;
  state.stampPanel = nullptr;
  ClearPath(state.stampsFolder);
  ClearPath(state.bindersFolder);
  ClearPath(state.shelfFolder);
  state.bookmarksOnTop = true;
  state.bindersPanelVisible = false;
  state.binderTree = nullptr;
  state.binderHeader = nullptr;
  // Forgotten with the windows that use it, not deleted.
  state.panelHeaderFont.release();
  state.leftPanelSplit = 0.5f;
  state.splitDrag = SplitDrag();
  state.stampDrag = StampDrag();
  state.placedItems.clear();
  state.placedItemsDocument = nullptr;
  state.modified = false;
  state.pageRotations = PageRotationMap();
  state.selectedItem = SelectedItem();
  state.itemDrag = PlacedItemDrag();
  state.statusBar = nullptr;
  state.zoomSlider = nullptr;
  state.mainWindow = nullptr;
  state.paneAreaSize = SIZE{0, 0};
  state.findBarVisible = false;
  state.findBar = nullptr;
  for (HWND& control : state.findControls) control = nullptr;
  // release() only forgets the font; reset() would call DeleteObject on it.
  state.findBarFont.release();
  state.regexMode = false;
  state.regexError = false;
  state.regexTooComplex = false;
  state.findQuery.clear();
  state.searchHits.clear();
  // Index 0 is a real hit, so none has to be -1.
  state.currentHit = -1;
  state.hitsTruncated = false;
  state.wholeDocumentSearched = false;
  state.matchCase = false;
  state.wholeWord = false;
  state.selection = TextSelection();
  // With left equal to right, an all-zero rectangle counts as not valid.
  for (RECT& rect : state.emptyPaneOpenRects) rect = RECT{0, 0, 0, 0};
}

// Reads g_app, whichever AppState was last reset.
bool AnyLeftPanelShown() { return g_app.bookmarksVisible || g_app.bindersPanelVisible; }
