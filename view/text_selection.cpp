/*
 * Keeps one text selection as two inclusive character indices, an anchor and a caret, in state
 * shared by both panes. A press sets both to the same index, moves shift the caret and make the
 * selection active, and a release or a lost capture ends the drag through the same check. Select
 * All and double-click write finished indices directly and bypass that check. Painting and copying
 * both take their range from SelectedRange, which orders the indices and fits them to the text
 * page. The pointer shape is chosen separately, using the same character hit test as the mouse
 * handling.
 */
#include "view/text_selection.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/frame_refresh.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "document/page_rotations.h"
#include "document/page_text.h"
#include "fpdf_text.h"
#include "view/argb_cursor.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/text_highlight.h"

namespace {

constexpr double kHitTolerancePixels = 6.0;
// Out of 255, so roughly half opaque: the page's text stays readable through the highlight.
constexpr BYTE kSelectionAlpha = 130;
constexpr int kCursorSize = 32;
constexpr int kCursorHotspot = 16;

// Set while the frame holds the mouse capture for a selection drag, so that
// the button release gives it back even when the drag was cleared meanwhile
// (a page turn during the drag).
bool g_selectionCaptureHeld = false;

HCURSOR g_sidewaysIBeamCursor = nullptr;

bool ValidPane(int pane) { return pane == 0 || pane == 1; }

TextSelection& Selection() { return g_app.selection; }

void ForgetSelection() {
  g_app.selection = TextSelection();
  RepaintFrame(false);
}

// The end of a drag by release or lost capture: a drag that did not reach
// a second character selects nothing.
void FinishDrag() {
  const TextSelection& selection = Selection();
  // Equal indices cover both a plain click and a drag that came back to its first character. A
  // negative anchor means the pointer never met a character.
  if (selection.anchorChar < 0 || selection.anchorChar == selection.caretChar)
    ForgetSelection();
  else
    RepaintFrame(false);
}

void ReleaseSelectionCapture() {
  if (!g_selectionCaptureHeld) return;
  // Cleared first: the capture change that ReleaseCapture sends finds no
  // drag of ours left.
  g_selectionCaptureHeld = false;
  // The flag alone does not prove that the frame still has the capture, and ReleaseCapture would
  // take it from whichever window of this thread holds it.
  if (g_app.mainWindow && GetCapture() == g_app.mainWindow) ReleaseCapture();
}

// First index and count of the selected characters, held to the text page;
// false when nothing of the selection lies on it.
bool SelectedRange(int* start, int* count) {
  const TextSelection& selection = Selection();
  if (!selection.active || selection.anchorChar < 0 || selection.caretChar < 0 ||
      !ValidPane(selection.pane))
    return false;
  FPDF_TEXTPAGE textPage = g_app.panes[selection.pane].textPage;
  if (!textPage) return false;
  // Dragging backwards puts the caret before the anchor. Anchor 12 and caret 5 give first 5, last
  // 12 and a count of 8; if the text page has only 10 characters, last is held to 9 and the count
  // becomes 5. The outputs are written only on success.
  const int first = std::min(selection.anchorChar, selection.caretChar);
  const int last = std::max(selection.anchorChar, selection.caretChar);
  const int characters = FPDFText_CountChars(textPage);
  if (first >= characters) return false;
  *start = first;
  *count = std::min(last, characters - 1) - first + 1;
  return true;
}

// Row-major and without a bounds check: row 16, column 7 is element 519. Both coordinates must
// stay within 0 to 31.
void SetPixel32(uint32_t* pixels, int row, int column, uint32_t argb) {
  pixels[row * kCursorSize + column] = argb;
}

// The black bar runs along row 16 from column 7 to 25, so its middle is the hotspot (16, 16).
// White edging keeps the shape visible on dark pages. Pixels outside the shape are not written and
// keep what the buffer held.
void DrawSidewaysIBeam(uint32_t* pixels) {
  constexpr uint32_t kBlack = 0xFF000000;
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  constexpr uint32_t kGrey = 0xFF808080;
  for (int column = 7; column <= 25; ++column) SetPixel32(pixels, 16, column, kBlack);
  for (int row = 13; row <= 19; ++row) {
    SetPixel32(pixels, row, 7, kBlack);
    SetPixel32(pixels, row, 25, kBlack);
  }
  SetPixel32(pixels, 15, 8, kGrey);
  SetPixel32(pixels, 17, 8, kGrey);
  SetPixel32(pixels, 15, 24, kGrey);
  SetPixel32(pixels, 17, 24, kGrey);
  for (int column = 9; column <= 23; ++column) {
    SetPixel32(pixels, 15, column, kWhite);
    SetPixel32(pixels, 17, column, kWhite);
  }
  for (int row = 12; row <= 20; ++row) {
    SetPixel32(pixels, row, 6, kWhite);
    SetPixel32(pixels, row, 26, kWhite);
  }
  SetPixel32(pixels, 12, 7, kWhite);
  SetPixel32(pixels, 20, 7, kWhite);
  SetPixel32(pixels, 12, 25, kWhite);
  SetPixel32(pixels, 20, 25, kWhite);
}

LPCWSTR SystemCursorFor(PaneCursor cursor) {
  switch (cursor) {
    case PaneCursor::kHand:
      return IDC_HAND;
    case PaneCursor::kIBeam:
    // Reached for the sideways shape only when its own cursor could not be made; the upright beam
    // stands in.
    case PaneCursor::kSidewaysIBeam:
      return IDC_IBEAM;
    default:
      return IDC_ARROW;
  }
}

}  // namespace

int CharIndexAtClientPoint(int pane, int x, int y) {
  if (!ValidPane(pane)) return -1;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || !state.textPage || state.zoom <= 0) return -1;
  RECT rect;
  GetPaneRect(&rect, pane);
  double px = 0, py = 0;
  PanePointToPage(pane, x - rect.left, y - rect.top, &px, &py);
  // The engine measures in page units, so the tolerance shrinks as the zoom grows: at zoom 2, 6
  // pixels become 3 units. The zoom check above also protects this division.
  const double tolerance = kHitTolerancePixels / state.zoom;
  const int index = FPDFText_GetCharIndexAtPos(state.textPage, px, py, tolerance, tolerance);
  return index < 0 ? -1 : index;
}

bool IsWordCharacterCode(unsigned int code) {
  // The system classes these as punctuation, so they are accepted before its test; a double-click
  // then takes don't or a name with underscores as one word.
  if (code == 0x0027 || code == 0x002D || code == 0x005F || code == 0x2019) return true;
  // Characters beyond the basic plane are not classified one by one.
  if (code == 0 || code > 0xFFFF) return false;
  // The range check above makes this cast lossless. Without it 0x10041 would be cut to 0x0041 and
  // pass as the letter A.
  const wchar_t unit = static_cast<wchar_t>(code);
  WORD type = 0;
  if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type)) return false;
  return (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

bool IsWordCharAt(int pane, int charCount, int index) {
  if (!ValidPane(pane) || index < 0 || index >= charCount) return false;
  FPDF_TEXTPAGE textPage = g_app.panes[pane].textPage;
  if (!textPage) return false;
  return IsWordCharacterCode(FPDFText_GetUnicode(textPage, index));
}

void SelectAllOnPage(int pane) {
  if (!ValidPane(pane)) return;
  FPDF_TEXTPAGE textPage = g_app.panes[pane].textPage;
  if (!textPage) return;
  const int count = FPDFText_CountChars(textPage);
  if (count <= 0) return;
  TextSelection& selection = Selection();
  selection.active = true;
  selection.pane = pane;
  selection.anchorChar = 0;
  // The caret is inclusive, so 10 characters give 0 and 9. A page with one character is still
  // selected, since FinishDrag is not involved.
  selection.caretChar = count - 1;
  selection.selecting = false;
  RepaintFrame(false);
}

void ClearTextSelection() {
  const TextSelection& selection = Selection();
  // A press that has not moved yet has selecting set but active clear, so both flags are tested.
  // With neither set, the repaint is saved.
  if (!selection.active && !selection.selecting) return;
  ForgetSelection();
}

std::wstring GetSelectedText() {
  int start = 0, count = 0;
  if (!SelectedRange(&start, &count)) return {};
  FPDF_TEXTPAGE textPage = g_app.panes[Selection().pane].textPage;
  // The extra unit holds the terminating zero, which the engine also counts in its result: 5
  // characters need 6 units, and a result of 1 means no text.
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  const int written = FPDFText_GetText(textPage, start, count, units.data());
  if (written <= 1) return {};
  size_t length = 0;
  while (length < static_cast<size_t>(written) && length < units.size() && units[length] != 0)
    ++length;
  return ReadableEngineText(
      std::wstring(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(length)));
}

bool CopySelectionToClipboard() {
  const std::wstring text = GetSelectedText();
  if (text.empty()) return false;
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  {
    ScopedGlobalLock<void> target(block);
    if (!target.get()) {
      GlobalFree(block);
      return false;
    }
    std::memcpy(target.get(), text.c_str(), bytes);
  }
  // The block is filled before the clipboard is opened, so a failure up to this point leaves the
  // previous clipboard content in place.
  if (!OpenClipboard(g_app.mainWindow)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  // The clipboard owns the block once it is set.
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  CloseClipboard();
  if (!set) GlobalFree(block);
  return set;
}

void DrawTextSelection(HDC dc, int pane, const RECT& paneRect) {
  if (!dc || !ValidPane(pane) || Selection().pane != pane) return;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return;
  int start = 0, count = 0;
  if (!SelectedRange(&start, &count)) return;
  const float width = static_cast<float>(paneRect.right - paneRect.left);
  const float height = static_cast<float>(paneRect.bottom - paneRect.top);

  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  Gdiplus::SolidBrush brush(Gdiplus::Color(kSelectionAlpha, GetRValue(highlight),
                                           GetGValue(highlight), GetBValue(highlight)));
  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  FillTextRange(graphics, brush, pane, state.textPage, start, count, width, height);
}

bool OnSelectionMouseDown(int pane, int x, int y, WPARAM keys) {
  if ((keys & MK_SHIFT) || !ValidPane(pane)) return false;
  ClearTextSelection();
  const bool twoPanes = g_app.viewMode != ViewSinglePage;
  if (!g_app.panes[pane].pdfPage) {
    // ClearTextSelection repaints only if it had something to clear, so with two panes the repaint
    // is requested here regardless.
    if (twoPanes) RepaintFrame(false);
    return true;
  }
  TextSelection& selection = Selection();
  // May be -1 when the press lands between characters. The drag starts anyway, and
  // OnSelectionMouseMove sets the anchor later.
  const int index = CharIndexAtClientPoint(pane, x, y);
  selection.anchorChar = index;
  selection.caretChar = index;
  selection.pane = pane;
  selection.selecting = true;
  selection.active = false;
  if (g_app.mainWindow) {
    SetCapture(g_app.mainWindow);
    g_selectionCaptureHeld = true;
  }
  if (twoPanes) RepaintFrame(false);
  return true;
}

bool OnSelectionMouseMove(int x, int y) {
  TextSelection& selection = Selection();
  if (!selection.selecting || !ValidPane(selection.pane) || !g_app.panes[selection.pane].pdfPage)
    return false;
  const int index = CharIndexAtClientPoint(selection.pane, x, y);
  if (index < 0) return false;
  // A drag that began between characters is anchored at the first one
  // reached.
  if (selection.anchorChar < 0) selection.anchorChar = index;
  // Movement within one character costs no repaint. After a press on blank space both indices are
  // -1; reaching character 7 makes both 7 and highlights it, yet releasing there selects nothing.
  if (index == selection.caretChar) return false;
  selection.caretChar = index;
  selection.active = true;
  RepaintFrame(false);
  return true;
}

bool OnSelectionMouseUp() {
  TextSelection& selection = Selection();
  const bool dragging = selection.selecting;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
  // once. OnSelectionCaptureLost would otherwise see a running drag and finish it a second time.
  selection.selecting = false;
  ReleaseSelectionCapture();
  if (!dragging) return false;
  FinishDrag();
  return true;
}

bool OnSelectionDoubleClick(int x, int y) {
  const int pane = HitTestPaneAtX(x);
  if (pane < 0) return false;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || !state.textPage) return false;
  const int index = CharIndexAtClientPoint(pane, x, y);
  if (index < 0) return false;
  const int count = FPDFText_CountChars(state.textPage);
  if (!IsWordCharAt(pane, count, index)) return false;
  // The run grows both ways from the hit character. In "say don't go", a double-click on the n at
  // index 6 gives start 4 and end 8.
  int start = index;
  while (start > 0 && IsWordCharAt(pane, count, start - 1)) --start;
  int end = index;
  while (end + 1 < count && IsWordCharAt(pane, count, end + 1)) ++end;
  TextSelection& selection = Selection();
  selection.pane = pane;
  selection.anchorChar = start;
  selection.caretChar = end;
  selection.active = true;
  // The button release that follows a double-click finds no drag, so a word of one letter is not
  // dropped by FinishDrag.
  selection.selecting = false;
  RepaintFrame(false);
  return true;
}

void OnSelectionCaptureLost(HWND frame, HWND newCapture) {
  if (frame && newCapture == frame) return;
  // The capture is already gone, so only the flag is dropped; a later button release then has
  // nothing to give back.
  g_selectionCaptureHeld = false;
  TextSelection& selection = Selection();
  if (!selection.selecting) return;
  selection.selecting = false;
  FinishDrag();
}

TextCursor ChooseTextCursor(int pane, POINT client) {
  if (!ValidPane(pane)) return TextCursor::kArrow;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || !state.textPage) return TextCursor::kArrow;
  const int index = CharIndexAtClientPoint(pane, client.x, client.y);
  if (index < 0) return TextCursor::kArrow;
  FS_MATRIX matrix = {};
  if (FPDFText_GetMatrix(state.textPage, index, &matrix)) {
    // The baseline direction on the page is (a, b), and an odd number of quarter turns swaps the
    // axes. Horizontal text with a = 12, b = 0 shows the upright beam unrotated and the sideways
    // one at rotation 1; vertical text at rotation 1 is upright again.
    const bool vertical = std::fabs(matrix.b) > std::fabs(matrix.a);
    const bool odd = (GetTotalPageRotation(pane) & 1) != 0;
    if (vertical != odd) return TextCursor::kSidewaysIBeam;
  }
  return TextCursor::kIBeam;
}

PaneCursor ChoosePaneCursor(POINT client, bool shiftDown) {
  const int pane = HitTestPaneAtX(client.x);
  if (pane < 0) return PaneCursor::kNone;
  // Both panes are checked, so the hand stays while a pan carries the pointer over the other pane.
  if (shiftDown || g_app.panes[0].panDrag.panning || g_app.panes[1].panDrag.panning)
    return PaneCursor::kHand;
  // Tested before the text, since the characters of a link would otherwise give the I-beam.
  if (ShowsLinkCursorAt(client, shiftDown)) return PaneCursor::kHand;
  switch (ChooseTextCursor(pane, client)) {
    case TextCursor::kIBeam:
      return PaneCursor::kIBeam;
    case TextCursor::kSidewaysIBeam:
      return PaneCursor::kSidewaysIBeam;
    default:
      return PaneCursor::kArrow;
  }
}

bool OnPaneSetCursor(HWND frame, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != frame) return false;
  POINT point;
  // WM_SETCURSOR carries no coordinates, so the position is asked for and converted to the frame's
  // client area.
  if (!GetCursorPos(&point) || !ScreenToClient(frame, &point)) return false;
  const PaneCursor choice = ChoosePaneCursor(point, GetKeyState(VK_SHIFT) < 0);
  if (choice == PaneCursor::kNone) return false;
  HCURSOR cursor = nullptr;
  if (choice == PaneCursor::kSidewaysIBeam) cursor = CreateSidewaysIBeamCursor();
  if (!cursor) cursor = LoadCursorW(nullptr, SystemCursorFor(choice));
  SetCursor(cursor);
  return true;
}

HCURSOR CreateSidewaysIBeamCursor() {
  // The cursor is requested again as the mouse moves, so one handle is reused. A failed attempt
  // leaves null here and the next call tries again.
  if (g_sidewaysIBeamCursor) return g_sidewaysIBeamCursor;
  g_sidewaysIBeamCursor = CreateArgbCursor(kCursorSize, kCursorHotspot, kCursorHotspot,
                                           [](uint32_t* pixels) { DrawSidewaysIBeam(pixels); });
  return g_sidewaysIBeamCursor;
}
