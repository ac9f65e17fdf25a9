// Links on the page a pane shows and each pane's back/forward history of
// views. A followed link that goes to another page records the pane's view
// first; Backspace, Shift+Backspace and the mouse's X buttons move through
// the history. In Book mode both panes use pane 0's history and view.
// UI thread only; a pane is 0 or 1.
#ifndef BRIMVALE_VIEW_LINKS_HISTORY_H_
#define BRIMVALE_VIEW_LINKS_HISTORY_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/app_state.h"
#include "fpdfview.h"

// A pane's back and forward histories together hold at most this many views.
constexpr size_t kMaxViewHistory = 50;

// The link of the pane's loaded page under client point (x, y), or null
// when the pane has no page or the point lies outside the pane's rectangle
// (left and top inclusive). The link belongs to the page.
FPDF_LINK GetLinkAtClientPoint(int pane, int x, int y);

// Follows a link of the pane's page: a destination in the pane's document
// (directly or through a go-to action) shows that page, recording the view
// first when the page changes; a URI action with an http, https or mailto
// address hands the address to the shell. True when the link was handled;
// false for a null link, no document, a destination outside the document,
// an empty or badly encoded address, another scheme or another action.
bool FollowLink(int pane, FPDF_LINK link);

// The link part of a left press on a pane at client (x, y): true when a link
// lies there and FollowLink handled it (the press ends); false lets the
// press go on to start a selection.
bool OnLinkMouseDown(int pane, int x, int y);

// The pane whose history and view a history step uses: pane 0 in Book mode.
int HistoryPaneFor(int pane);

// Records the pane's current view in its back history (dropping the oldest
// beyond 50) and empties its forward history. No-op without a loaded page.
void PushLinkHistory(int pane);
// Moves one view back or forward. False when that history is empty or the
// pane has no loaded page.
bool LinkHistoryBack(int pane);
bool LinkHistoryForward(int pane);

// Shows a remembered view in the pane: its page (clamped to the document),
// its zoom mode, and for Custom Fit its zoom and pan; other zoom modes are
// laid out again. Clears the text selection when the page changed. No-op
// without a document or pages.
void ApplyViewHistoryEntry(int pane, const ViewHistoryEntry& entry);

// Empty the histories; nothing is redrawn.
void ClearPaneLinkHistory(int pane);
void ClearAllLinkHistory();

// Keep the pane's remembered views on their pages after pages of its
// document were deleted or inserted: views of the deleted page are dropped,
// later pages move down one; views at or after insertPosition move count up.
void ShiftPaneHistoryAfterDelete(int pane, int32_t deletedPage);
void ShiftPaneHistoryAfterInsert(int pane, int32_t insertPosition, int32_t count);

// True when the pointer at client point shows the hand for a link: neither
// Shift is held nor a pan runs, the point is over a pane with a loaded page
// and a link lies under it.
bool ShowsLinkCursorAt(POINT client, bool shiftDown);

// True when address may be handed to the shell: it begins with "http://",
// "https://" or "mailto:" (letters A to Z in any case) and holds no control
// character and no quotation mark.
bool IsShellOpenableAddress(const std::wstring& address);

// Hands a web or mail address to the shell ("open" verb). Tests replace
// g_shellOpenAddress to see what would be opened; it starts as
// ShellOpenAddress.
using ShellOpenAddressFunction = void (*)(HWND owner, const wchar_t* address);
extern ShellOpenAddressFunction g_shellOpenAddress;
void ShellOpenAddress(HWND owner, const wchar_t* address);

#endif  // BRIMVALE_VIEW_LINKS_HISTORY_H_
