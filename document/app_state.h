// The process-wide application state: the shared document slot, the two
// panes, the display mode, panels, find state and selection. Touched only by
// the UI thread.
#ifndef BRIMVALE_DOCUMENT_APP_STATE_H_
#define BRIMVALE_DOCUMENT_APP_STATE_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/scoped_win32.h"
#include "document/path_keys.h"
#include "document/placed_item.h"
#include "fpdfview.h"

enum ViewMode : int32_t {
  ViewSinglePage = 0,        // pane 0 alone on the shared document
  ViewBook = 1,              // both panes, pane 1 on the page after pane 0's
  ViewIndependentPages = 2,  // both panes on the shared document, own pages
  ViewTwoDocuments = 3,      // each pane on the document of its own slot
};

enum ZoomMode : int32_t {
  ZoomFitPage = 0,
  ZoomFitWidth = 1,
  ZoomActualSize = 2,
  ZoomCustomFit = 3,
};

// One view of a pane in its back or forward history.
struct ViewHistoryEntry {
  int32_t page = 0;
  float panX = 0.0f;
  float panY = 0.0f;
  float zoom = 1.0f;
  ZoomMode zoomMode = ZoomFitPage;
};

// A find result: characters [firstChar, firstChar + charCount) of a page.
struct SearchHit {
  int32_t page = 0;
  int32_t firstChar = 0;
  int32_t charCount = 0;
};

// Page index -> pending clockwise quarter turns not yet written into the
// document.
using PageRotationMap = HashMap<int32_t, int32_t>;

// A pan drag in progress.
struct PanDrag {
  bool panning = false;
  int32_t startMouseX = 0;
  int32_t startMouseY = 0;
  float startPanX = 0.0f;
  float startPanY = 0.0f;
};

struct PaneState {
  PaneState() = default;
  // A pane owns engine and GDI handles; it is never copied.
  PaneState(const PaneState&) = delete;
  PaneState& operator=(const PaneState&) = delete;

  int32_t currentPage = 0;  // 0-based
  float zoom = 1.0f;        // pixels per PDF point
  float panX = 0.0f;        // page bitmap's left edge in pane pixels
  float panY = 0.0f;        // page bitmap's top edge in pane pixels
  ZoomMode zoomMode = ZoomFitPage;
  int32_t viewRotation = 0;       // pending whole-document quarter turns, 0..3
  PageRotationMap pageRotations;  // pane slot (Two Documents only)
  PanDrag panDrag;
  // The rendered page: the top-left bitmapWidth x bitmapHeight pixels of
  // a 32-bit top-down DIB section that may be larger.
  HBITMAP bitmap = nullptr;
  int32_t bitmapWidth = 0;
  int32_t bitmapHeight = 0;
  FPDF_DOCUMENT document = nullptr;              // pane slot (Two Documents only)
  FPDF_PAGE pdfPage = nullptr;                   // page currentPage of the pane's document
  FPDF_TEXTPAGE textPage = nullptr;              // may be null beside a loaded page
  int32_t pageCount = 0;                         // pane slot (Two Documents only)
  wchar_t path[MAX_PATH] = {};                   // pane slot: display path
  bool modified = false;                         // pane slot: modified flag
  std::vector<ViewHistoryEntry> backHistory;     // older views
  std::vector<ViewHistoryEntry> forwardHistory;  // newer views
};

// Drag of the left panel's edge.
struct LeftPanelDrag {
  bool dragging = false;
  int32_t startX = 0;
  int32_t startWidth = 0;
};

// Drag of the divider between the panes.
struct DividerDrag {
  bool dragging = false;
  int32_t startX = 0;
  int32_t startPos = 0;  // divider position when the drag began
};

// Drag of the splitter between the bookmarks and binders panels.
struct SplitDrag {
  bool dragging = false;
  int32_t startY = 0;
  float startRatio = 0.5f;
};

// Drag of a library stamp from the stamp panel.
struct StampDrag {
  bool active = false;
  int32_t stampIndex = -1;
  POINT screenCursor = {0, 0};
  bool overPage = false;
};

// A placed item by page and index; -1, -1 is none.
struct SelectedItem {
  int32_t page = -1;
  int32_t index = -1;
};

// Mouse edit of the selected placed item; at most one mode runs.
struct PlacedItemDrag {
  bool moving = false;
  int32_t resizeHandle = -1;  // 1..7 while that handle is dragged, else -1
  bool rotating = false;
  double startPointerAngle = 0;  // radians, about the item's screen-bounds centre
  POINT startMouse = {0, 0};     // client point of the press
  double startX = 0;             // the item's box when the drag began
  double startY = 0;
  double startWidth = 0;
  double startHeight = 0;
  double startAngle = 0;
};

// The text selection of one pane.
struct TextSelection {
  bool active = false;
  int32_t pane = -1;
  int32_t anchorChar = -1;
  int32_t caretChar = -1;
  bool selecting = false;
};

constexpr int kFindControlCount = 12;
constexpr int32_t kDefaultLeftPanelWidth = 190;
constexpr int32_t kDefaultStampPanelWidth = 180;

struct AppState {
  AppState() = default;
  // One instance per process; it holds handles and is never copied.
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Shared slot: the document of view modes 0 to 2.
  FPDF_DOCUMENT document = nullptr;
  int32_t pageCount = 0;
  wchar_t path[MAX_PATH] = {};  // display path

  PaneState panes[2];  // 0 left, 1 right
  ViewMode viewMode = ViewSinglePage;
  int32_t activePane = 0;  // the pane commands act on
  bool panScroll = false;
  bool bookmarksVisible = false;
  int32_t leftPanelWidth = kDefaultLeftPanelWidth;
  HWND bookmarksTree = nullptr;
  HWND bookmarksHeader = nullptr;
  LeftPanelDrag leftPanelDrag;
  DividerDrag dividerDrag;
  int32_t paneDividerPos = 0;  // client x of the divider; 0 = centred
  bool stampPanelVisible = false;
  int32_t stampPanelWidth = kDefaultStampPanelWidth;
  HWND stampPanel = nullptr;
  // Data folders, each with a trailing backslash; empty when unknown.
  wchar_t stampsFolder[MAX_PATH] = {};
  wchar_t bindersFolder[MAX_PATH] = {};
  wchar_t shelfFolder[MAX_PATH] = {};  // empty disables the shelf
  bool bookmarksOnTop = true;          // never changed
  bool bindersPanelVisible = false;
  HWND binderTree = nullptr;
  HWND binderHeader = nullptr;
  ScopedGdiObject panelHeaderFont;
  float leftPanelSplit = 0.5f;  // share of the left column for bookmarks
  SplitDrag splitDrag;
  StampDrag stampDrag;
  PlacedItemMap placedItems;                    // of the Single Page document
  FPDF_DOCUMENT placedItemsDocument = nullptr;  // document of the placed items
  bool modified = false;                        // shared slot
  PageRotationMap pageRotations;                // shared slot
  SelectedItem selectedItem;
  PlacedItemDrag itemDrag;
  HWND statusBar = nullptr;
  HWND zoomSlider = nullptr;
  HWND mainWindow = nullptr;  // the frame, owner of every message box
  // The frame's client size less the status bar, px, recorded by the frame
  // on WM_SIZE (set directly where there is no frame); the panes lie in it.
  SIZE paneAreaSize = {0, 0};
  bool findBarVisible = false;
  HWND findBar = nullptr;
  // Edit, previous, next, result label, close, Match case, Whole word, the
  // "Search:" label, separator, Find, RegEx, separator.
  HWND findControls[kFindControlCount] = {};
  ScopedGdiObject findBarFont;
  bool regexMode = false;
  bool regexError = false;       // the last pattern failed to compile or search
  bool regexTooComplex = false;  // that failure was the matcher's limit on a valid pattern
  std::wstring findQuery;
  std::vector<SearchHit> searchHits;
  int32_t currentHit = -1;  // -1 = none
  bool hitsTruncated = false;
  bool wholeDocumentSearched = false;
  bool matchCase = false;
  bool wholeWord = false;
  TextSelection selection;
  RECT emptyPaneOpenRects[2] = {};  // hint text of an empty pane; valid when left < right
};

// Sets every field of pane to its default. Closes nothing: the caller has
// released the pane's page, bitmap and document first.
void ConstructPaneState(PaneState& pane);

// Sets every field of state to its default, both panes by
// ConstructPaneState and every map empty. Closes nothing.
void ConstructAppState(AppState& state);

// The process's application state, constructed before main.
extern AppState g_app;

// True while the bookmarks or the binder panel is shown in the left column.
bool AnyLeftPanelShown();

// Set once at start-up when the process runs as a read-only viewer.
extern bool g_readOnlyViewer;

// Document handle -> the whole file content behind a document that a viewer
// process loaded from memory. An entry lives at least until its document is
// closed; LoadPdfDocument frees the entries of documents in no slot.
using ViewerDocumentBuffers = HashMap<FPDF_DOCUMENT, std::vector<unsigned char>>;
extern ViewerDocumentBuffers g_viewerDocumentBuffers;

#endif  // BRIMVALE_DOCUMENT_APP_STATE_H_
