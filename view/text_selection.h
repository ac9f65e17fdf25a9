// The one text selection of the window (g_app.selection): characters of the
// text page of the current page of one pane, chosen by a left-button drag,
// a double-click on a word or Select All, drawn over the page and copied to
// the clipboard as Unicode text. Also the pointer shape over a pane's page.
// UI thread only; a pane is 0 or 1; points are client pixels of the frame.
#ifndef BRIMVALE_VIEW_TEXT_SELECTION_H_
#define BRIMVALE_VIEW_TEXT_SELECTION_H_

#include <windows.h>

#include <string>

// Index of the character of the pane's text page under client point (x, y)
// within 6 screen pixels, or -1 (also without a loaded page or text page).
int CharIndexAtClientPoint(int pane, int x, int y);

// True for a letter or digit by the system's classification, or one of
// U+0027, U+002D, U+005F and U+2019.
bool IsWordCharacterCode(unsigned int code);
// Whether character index of the pane's text page, which has charCount
// characters, is a word character; false outside [0, charCount).
bool IsWordCharAt(int pane, int charCount, int index);

// Selects every character of the pane's page. A pane without a text page or
// characters leaves any selection as it was.
void SelectAllOnPage(int pane);
// Forgets the selection (and an unfinished drag) and repaints the frame.
// The mouse capture is not touched.
void ClearTextSelection();

// The selected text as the text page gives it (line breaks included);
// empty without an active selection.
std::wstring GetSelectedText();
// Puts the selected text on the clipboard (CF_UNICODETEXT), owned by the
// main window. True when the clipboard was written; false without a
// selection, for empty text, or when a clipboard step fails (nothing is
// shown).
bool CopySelectionToClipboard();

// Paints the selection of pane as translucent quads in the highlight colour
// into dc, the pane's off-screen surface whose origin is the pane's top-left
// corner; paneRect is the pane's rectangle in client coordinates. Needs
// GDI+ started.
void DrawTextSelection(HDC dc, int pane, const RECT& paneRect);

// Mouse handling of the frame for a pane. The frame has taken the focus and
// given the press to the earlier handlers (Add Text, splitters, the empty
// pane's hint, placed items), made the pane active, and tried links
// (OnLinkMouseDown) when Shift is not held.
// WM_LBUTTONDOWN: false with Shift held (the press pans; nothing changes).
// Otherwise clears the selection and, when the pane has a page, starts a
// drag at the character under the point and captures the mouse for the
// main window; returns true.
bool OnSelectionMouseDown(int pane, int x, int y, WPARAM keys);
// WM_MOUSEMOVE: extends a running drag to the character under the point.
// True when the selection changed.
bool OnSelectionMouseMove(int x, int y);
// WM_LBUTTONUP: ends a running drag and releases the capture; a drag that
// covers fewer than two characters selects nothing. True when a drag ended.
bool OnSelectionMouseUp();
// WM_LBUTTONDBLCLK: selects the run of word characters under the point.
// True when a word was selected.
bool OnSelectionDoubleClick(int x, int y);
// WM_CAPTURECHANGED (newCapture: the window that takes the capture): a drag
// that loses the capture ends as a button release would, without releasing
// anything. Nothing happens when frame itself keeps the capture.
void OnSelectionCaptureLost(HWND frame, HWND newCapture);

// The text cursor over a pane: the I-beam over text, the sideways I-beam over
// text that runs vertically on screen, the arrow elsewhere.
enum class TextCursor { kArrow, kIBeam, kSidewaysIBeam };
TextCursor ChooseTextCursor(int pane, POINT client);

// The pointer shape over a pane, after the frame's own rules: none over no
// pane; the hand while Shift is held or a pan runs, and over a link; then
// the text cursor.
enum class PaneCursor { kNone, kHand, kArrow, kIBeam, kSidewaysIBeam };
PaneCursor ChoosePaneCursor(POINT client, bool shiftDown);
// WM_SETCURSOR for the frame's client area (wParam the frame, hit test
// HTCLIENT): sets the cursor of ChoosePaneCursor at the cursor position.
// True when a cursor was set (the frame returns TRUE); false for default
// handling.
bool OnPaneSetCursor(HWND frame, WPARAM wParam, LPARAM lParam);

// The sideways I-beam, a 32 x 32 alpha cursor with its hotspot at (16, 16),
// made on the first call that succeeds and kept for the life of the process
// (never destroyed). Null when it cannot be made.
HCURSOR CreateSidewaysIBeamCursor();

#endif  // BRIMVALE_VIEW_TEXT_SELECTION_H_
