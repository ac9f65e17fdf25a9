/*
 * Finds and follows links in a pane, and keeps each pane's back and forward lists of views. A
 * click becomes a page point, then a link, then either a page jump or an address for the shell. A
 * jump to another page first saves the current view; going back or forward moves views between the
 * two lists and restores one through ApplyViewHistoryEntry. Inserting or deleting pages calls for
 * the matching shift function, or the stored page numbers would point at the wrong pages.
 */
#include "view/links_history.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/frame_refresh.h"
#include "document/document_access.h"
#include "fpdf_doc.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

// Addresses are opened through this pointer, so another function can stand in for the shell. When
// it is null nothing is opened, yet the link still counts as followed.
ShellOpenAddressFunction g_shellOpenAddress = ShellOpenAddress;

namespace {

bool ValidPane(int pane) { return pane == 0 || pane == 1; }

ViewHistoryEntry CurrentView(const PaneState& state) {
  ViewHistoryEntry entry;
  entry.page = state.currentPage;
  entry.panX = state.panX;
  entry.panY = state.panY;
  entry.zoom = state.zoom;
  entry.zoomMode = state.zoomMode;
  return entry;
}

// The newest entry is at the back; once the list exceeds kMaxViewHistory the oldest ones are
// dropped from the front.
void AppendBounded(std::vector<ViewHistoryEntry>& history, const ViewHistoryEntry& entry) {
  history.push_back(entry);
  if (history.size() > kMaxViewHistory)
    history.erase(history.begin(), history.end() - kMaxViewHistory);
}

wchar_t FoldAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c; }

bool StartsWithFolded(const std::wstring& text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldAsciiLetter(text[i]) != prefix[i]) return false;
  return true;
}

// The address of a URI action as UTF-16; empty when it has none or it is
// not valid UTF-8.
std::wstring ReadUriAddress(FPDF_DOCUMENT document, FPDF_ACTION action) {
  const unsigned long length = FPDFAction_GetURIPath(document, action, nullptr, 0);
  if (length <= 1) return {};
  // The spare zero byte guarantees a terminator for the conversions below, which read up to a NUL.
  std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
  FPDFAction_GetURIPath(document, action, bytes.data(), length);
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), -1, nullptr, 0);
  if (units <= 1) return {};
  std::wstring address(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), -1, address.data(), units) !=
      units)
    return {};
  address.resize(static_cast<size_t>(units) - 1);
  return address;
}

bool OpenUriAction(FPDF_DOCUMENT document, FPDF_ACTION action) {
  const std::wstring address = ReadUriAddress(document, action);
  if (address.empty() || !IsShellOpenableAddress(address)) return false;
  // What the shell answers is not looked at.
  if (g_shellOpenAddress) g_shellOpenAddress(g_app.mainWindow, address.c_str());
  return true;
}

// Book mode: pane 1 shows the page after pane 0's, or nothing.
void FollowSpreadInPaneOne(int page, int count) {
  const int right = page + 1;
  PaneState& second = g_app.panes[1];
  // In a document of 10 pages, page index 9 on the left gives right = 10, so pane 1 is emptied.
  if (right >= count) {
    ReleasePaneBitmap(1);
    ClosePanePage(1);
    return;
  }
  // The page number alone is not enough: a pane whose page was closed has to load it again.
  if (second.currentPage == right && second.pdfPage) return;
  LoadPanePage(1, right);
  LayoutPaneForZoomMode(1, 0, 0);
  RenderPanePage(1);
}

}  // namespace

void ShellOpenAddress(HWND owner, const wchar_t* address) {
  ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Accepts the three listed schemes in any letter case and refuses the rest, such as "file:"
// addresses and bare paths.
bool IsShellOpenableAddress(const std::wstring& address) {
  if (!StartsWithFolded(address, L"http://") && !StartsWithFolded(address, L"https://") &&
      !StartsWithFolded(address, L"mailto:"))
    return false;
  // A quotation mark or a control character could end the argument that
  // the shell builds for the handler of the scheme.
  for (wchar_t c : address)
    if (c < 0x20 || c == 0x7F || c == L'"') return false;
  return true;
}

FPDF_LINK GetLinkAtClientPoint(int pane, int x, int y) {
  if (!ValidPane(pane)) return nullptr;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return nullptr;
  RECT rect;
  GetPaneRect(&rect, pane);
  // Right and bottom edges are outside, so a point on the border between adjoining panes belongs
  // to one of them only.
  if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return nullptr;
  double px = 0, py = 0;
  PanePointToPage(pane, x - rect.left, y - rect.top, &px, &py);
  return FPDFLink_GetLinkAtPoint(state.pdfPage, px, py);
}

bool FollowLink(int pane, FPDF_LINK link) {
  if (!link || !ValidPane(pane)) return false;
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!document) return false;
  // The link's own destination comes first; its action is consulted only when there is none.
  FPDF_DEST dest = FPDFLink_GetDest(document, link);
  if (!dest) {
    FPDF_ACTION action = FPDFLink_GetAction(link);
    if (!action) return false;
    switch (FPDFAction_GetType(action)) {
      case PDFACTION_GOTO:
        dest = FPDFAction_GetDest(document, action);
        if (!dest) return false;
        break;
      case PDFACTION_URI:
        return OpenUriAction(document, action);
      default:
        return false;
    }
  }
  // Only the page is taken from the destination.
  const int page = FPDFDest_GetDestPageIndex(document, dest);
  // A destination that cannot be resolved gives a negative page index.
  if (page < 0 || page >= GetPanePageCount(pane)) return false;
  // The view is saved before GoToPage changes it. A link to the page already shown adds no entry,
  // so going back never appears to do nothing because of it.
  if (page != g_app.panes[pane].currentPage) PushLinkHistory(pane);
  GoToPage(pane, page, 0);
  return true;
}

bool OnLinkMouseDown(int pane, int x, int y) {
  FPDF_LINK link = GetLinkAtClientPoint(pane, x, y);
  return link && FollowLink(pane, link);
}

// In book mode both panes share the history of pane 0, since pane 1 merely follows it.
int HistoryPaneFor(int pane) { return g_app.viewMode == ViewBook ? 0 : pane; }

void PushLinkHistory(int pane) {
  if (!ValidPane(pane)) return;
  PaneState& state = g_app.panes[HistoryPaneFor(pane)];
  if (!state.pdfPage) return;
  AppendBounded(state.backHistory, CurrentView(state));
  // A new jump starts a new branch, so the views that could be reached by going forward no longer
  // apply.
  state.forwardHistory.clear();
}

bool LinkHistoryBack(int pane) {
  if (!ValidPane(pane)) return false;
  pane = HistoryPaneFor(pane);
  PaneState& state = g_app.panes[pane];
  if (state.backHistory.empty() || !state.pdfPage) return false;
  // From page 3 a link leads to page 10: back holds 3. Going back puts 10 in the forward list,
  // takes 3 off the back list and shows it.
  AppendBounded(state.forwardHistory, CurrentView(state));
  // Copied, because pop_back destroys the element.
  const ViewHistoryEntry entry = state.backHistory.back();
  state.backHistory.pop_back();
  ApplyViewHistoryEntry(pane, entry);
  return true;
}

bool LinkHistoryForward(int pane) {
  if (!ValidPane(pane)) return false;
  pane = HistoryPaneFor(pane);
  PaneState& state = g_app.panes[pane];
  if (state.forwardHistory.empty() || !state.pdfPage) return false;
  // Appends directly instead of calling PushLinkHistory, which would clear the forward list being
  // walked.
  AppendBounded(state.backHistory, CurrentView(state));
  const ViewHistoryEntry entry = state.forwardHistory.back();
  state.forwardHistory.pop_back();
  ApplyViewHistoryEntry(pane, entry);
  return true;
}

void ApplyViewHistoryEntry(int pane, const ViewHistoryEntry& entry) {
  if (!ValidPane(pane) || !GetPaneDocument(pane)) return;
  const int count = GetPanePageCount(pane);
  if (count <= 0) return;
  PaneState& state = g_app.panes[pane];
  // The document may have become shorter since the view was saved: page index 12 in a document of
  // 10 pages becomes 9.
  const int page = std::clamp(entry.page, 0, count - 1);
  const bool pageChanged = page != state.currentPage || !state.pdfPage;
  if (pageChanged) LoadPanePage(pane, page);

  state.zoomMode = entry.zoomMode;
  state.zoom = entry.zoom;
  state.panX = entry.panX;
  state.panY = entry.panY;
  // A custom zoom renders first because the clamp needs the new bitmap; the other modes are laid
  // out first and then rendered.
  if (state.zoomMode == ZoomCustomFit) {
    state.zoom = std::clamp(state.zoom, kMinZoom, kMaxZoom);
    // The pan is held against the bitmap that will be shown, at the
    // restored zoom.
    RenderPanePage(pane);
    ClampPanOffsets(pane);
  } else {
    LayoutPaneForZoomMode(pane, 0, 0);
    RenderPanePage(pane);
  }
  if (g_app.viewMode == ViewBook && pane == 0) FollowSpreadInPaneOne(page, count);

  if (pageChanged && g_app.findBarVisible) SyncCurrentHitToPage(pane);
  if (pageChanged) ClearTextSelection();
  UpdateWindowTitle();
  UpdateStatusBar();
  UpdateMenuStates();
  RepaintFrame(false);
}

void ClearPaneLinkHistory(int pane) {
  if (!ValidPane(pane)) return;
  g_app.panes[pane].backHistory.clear();
  g_app.panes[pane].forwardHistory.clear();
}

void ClearAllLinkHistory() {
  ClearPaneLinkHistory(0);
  ClearPaneLinkHistory(1);
}

// Deleting page 5 turns entries 2, 5, 7 into 2, 6. Removal must come before the shift, or an entry
// for page 6 would become 5 and be removed too.
void ShiftPaneHistoryAfterDelete(int pane, int32_t deletedPage) {
  if (!ValidPane(pane)) return;
  for (auto* history : {&g_app.panes[pane].backHistory, &g_app.panes[pane].forwardHistory}) {
    history->erase(std::remove_if(history->begin(), history->end(),
                                  [&](const ViewHistoryEntry& e) { return e.page == deletedPage; }),
                   history->end());
    for (ViewHistoryEntry& entry : *history)
      if (entry.page > deletedPage) --entry.page;
  }
}

// Inserting 2 pages at 3 turns entries 2, 3, 5 into 2, 5, 7; the page that stood at the insert
// position moves along.
void ShiftPaneHistoryAfterInsert(int pane, int32_t insertPosition, int32_t count) {
  if (!ValidPane(pane) || count <= 0) return;
  for (auto* history : {&g_app.panes[pane].backHistory, &g_app.panes[pane].forwardHistory})
    for (ViewHistoryEntry& entry : *history)
      if (entry.page >= insertPosition) entry.page += count;
}

// Holding Shift or panning in either pane rules out the link cursor, even directly over a link.
bool ShowsLinkCursorAt(POINT client, bool shiftDown) {
  if (shiftDown || g_app.panes[0].panDrag.panning || g_app.panes[1].panDrag.panning) return false;
  const int pane = HitTestPaneAtX(client.x);
  // A negative pane means that the point is over neither pane, and it must not reach the array
  // index.
  if (pane < 0 || !g_app.panes[pane].pdfPage) return false;
  return GetLinkAtClientPoint(pane, client.x, client.y) != nullptr;
}
