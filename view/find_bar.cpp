/*
 * Builds the find bar as a child window and turns input on its controls into calls on the search
 * functions. CreateFindBar makes the window, whose WM_CREATE fills g_app.findControls from one
 * table that also drives layout and fonts. Typing and clicks reach FindBarWndProc as WM_COMMAND,
 * while the edit's subclass sees Enter, Escape and paste first. Handles, options, the query and
 * the visible flag live in g_app, so code here looks controls up by slot and copes with an empty
 * one.
 */
#include "view/find_bar.h"

#include <commctrl.h>

#include <cstddef>
#include <cwchar>
#include <string>

#include "common/frame_refresh.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "view/pane_geometry.h"
#include "view/search.h"
#include "view/text_selection.h"

const wchar_t kFindBarClass[] = L"BrimvaleFindBar";

namespace {

// A top of 6 and a height of 22 leave 6 pixels under the controls in the 34-pixel bar.
constexpr int kControlTop = 6;
constexpr int kControlHeight = 22;
constexpr int kInitialBarWidth = 600;
constexpr COLORREF kBottomLineColor = RGB(160, 160, 160);

// Positions in g_app.findControls.
enum FindControlIndex {
  // Slots do not follow the creation order: each entry of kFindControls names its own. They run
  // from 0 to 11, so the array must hold at least twelve handles.
  kEditIndex = 0,
  kPreviousIndex = 1,
  kNextIndex = 2,
  kStatusIndex = 3,
  kCloseIndex = 4,
  kMatchCaseIndex = 5,
  kWholeWordIndex = 6,
  kLabelIndex = 7,
  kSeparator2Index = 8,
  kPlainIndex = 9,
  kRegexIndex = 10,
  kSeparator1Index = 11,
};

// One control of the bar. x and width count from the bar's left edge, or,
// with fromRight, back from its width W (the edit's width is W - 598).
struct FindControlEntry {
  int id;
  int index;
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
  const wchar_t* text;
  // In a bar 1000 wide the edit starts at 414 and is 1000 - 598 = 402 wide, so it ends at 816, and
  // the previous button starts at 1000 - 182 = 818. Moving one control means checking its
  // neighbours' offsets too.
  int x;
  bool xFromRight;
  int width;
  bool widthFromRight;
  bool takesFont;
};

// In the bar's left-to-right order, which is also the creation order.
const FindControlEntry kFindControls[] = {
    {IDC_FIND_MODE_PLAIN, kPlainIndex, L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0,
     L"Find", 10, false, 48, false, true},
    {IDC_FIND_MODE_REGEX, kRegexIndex, L"BUTTON", BS_AUTORADIOBUTTON, 0, L"RegEx", 62, false, 62,
     false, true},
    // WS_GROUP ends the radio group.
    {IDC_FIND_SEPARATOR_1, kSeparator1Index, L"STATIC", SS_ETCHEDVERT | WS_GROUP, 0, L"", 132,
     false, 2, false, false},
    {IDC_FIND_MATCH_CASE, kMatchCaseIndex, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0,
     L"Match case", 142, false, 94, false, true},
    {IDC_FIND_WHOLE_WORD, kWholeWordIndex, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0,
     L"Whole word", 244, false, 96, false, true},
    {IDC_FIND_SEPARATOR_2, kSeparator2Index, L"STATIC", SS_ETCHEDVERT, 0, L"", 348, false, 2, false,
     false},
    {IDC_FIND_LABEL, kLabelIndex, L"STATIC", SS_LEFT | SS_CENTERIMAGE, 0, L"Search:", 358, false,
     50, false, true},
    {IDC_FIND_EDIT, kEditIndex, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
     L"", 414, false, 598, true, true},
    {IDC_FIND_PREVIOUS, kPreviousIndex, L"BUTTON", BS_PUSHBUTTON, 0, L"\u25B2", 182, true, 28,
     false, true},
    {IDC_FIND_NEXT, kNextIndex, L"BUTTON", BS_PUSHBUTTON, 0, L"\u25BC", 152, true, 28, false, true},
    {IDC_FIND_STATUS, kStatusIndex, L"STATIC", SS_CENTER, 0, L"", 122, true, 90, false, true},
    {IDC_FIND_CLOSE, kCloseIndex, L"BUTTON", BS_PUSHBUTTON, 0, L"\u00D7", 28, true, 24, false,
     true},
};

HWND Control(int index) { return g_app.findControls[index]; }

bool IsChecked(HWND button) {
  return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The menu font of the system's non-client metrics; null when unavailable.
HFONT CreateFindBarFont() {
  NONCLIENTMETRICSW metrics = {};
  // The size must be set before the call, which uses it to tell which form of the structure it was
  // given.
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

void LayoutFindControls(int width) {
  for (const FindControlEntry& entry : kFindControls) {
    HWND control = Control(entry.index);
    if (!control) continue;
    const int x = entry.xFromRight ? width - entry.x : entry.x;
    int controlWidth = entry.widthFromRight ? width - entry.width : entry.width;
    // A bar narrower than 598 would give the edit a negative width: 500 - 598 = -98 becomes 0.
    if (controlWidth < 0) controlWidth = 0;
    MoveWindow(control, x, kControlTop, controlWidth, kControlHeight, TRUE);
  }
}

LRESULT OnFindBarCreate(HWND bar, const CREATESTRUCTW* create) {
  for (const FindControlEntry& entry : kFindControls) {
    // Controls start without a size and are placed by LayoutFindControls at the end. One that
    // cannot be created leaves null in its slot, which the later steps skip, so the bar still
    // comes up.
    g_app.findControls[entry.index] = CreateWindowExW(
        entry.exStyle, entry.className, entry.text, WS_CHILD | WS_VISIBLE | entry.style, 0, 0, 0, 0,
        bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), create->hInstance, nullptr);
  }
  // BM_SETCHECK sends no BN_CLICKED, so this does not run OnFindOption.
  if (HWND plain = Control(kPlainIndex)) SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
  if (HWND edit = Control(kEditIndex)) {
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);  // 0: as long as the control allows
    SetWindowSubclass(edit, FindEditSubclassProc, 0, 0);
  }
  // WM_SETFONT only lends the font to the controls; g_app.findBarFont owns it until the bar's
  // WM_DESTROY. Without one the controls keep their default font.
  g_app.findBarFont.reset(CreateFindBarFont());
  if (g_app.findBarFont) {
    for (const FindControlEntry& entry : kFindControls) {
      if (entry.takesFont && Control(entry.index))
        SendMessageW(Control(entry.index), WM_SETFONT,
                     reinterpret_cast<WPARAM>(g_app.findBarFont.get()), FALSE);
    }
  }
  LayoutFindControls(create->cx);
  return 0;
}

LRESULT OnFindBarEraseBackground(HWND bar, HDC dc) {
  RECT client;
  GetClientRect(bar, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  ScopedGdiObject line(CreateSolidBrush(kBottomLineColor));
  if (line) {
    // The line takes the last client row and must come after the fill, which would cover it.
    RECT bottom = {client.left, client.bottom - 1, client.right, client.bottom};
    FillRect(dc, &bottom, static_cast<HBRUSH>(line.get()));
  }
  return 1;
}

// An option changed: store it and search again the way the results came.
void OnFindOption(int id) {
  switch (id) {
    case IDC_FIND_MATCH_CASE:
      // An auto check box has already flipped when BN_CLICKED arrives, so this reads the new
      // state.
      g_app.matchCase = IsChecked(Control(kMatchCaseIndex));
      break;
    case IDC_FIND_WHOLE_WORD:
      g_app.wholeWord = IsChecked(Control(kWholeWordIndex));
      break;
    case IDC_FIND_MODE_PLAIN:
    case IDC_FIND_MODE_REGEX:
      g_app.regexMode = id == IDC_FIND_MODE_REGEX;
      // A regular expression is always case-sensitive and not word-bound;
      // the ticks stay for plain mode.
      if (HWND box = Control(kMatchCaseIndex)) EnableWindow(box, !g_app.regexMode);
      if (HWND box = Control(kWholeWordIndex)) EnableWindow(box, !g_app.regexMode);
      break;
  }
  if (g_app.findQuery.empty()) return;
  if (g_app.wholeDocumentSearched)
    SearchWholeDocument();
  else
    SearchVisiblePages();
}

void FocusMainWindow() {
  if (g_app.mainWindow) SetFocus(g_app.mainWindow);
}

void OnFindBarCommand(int id, int code) {
  switch (id) {
    // EN_CHANGE also comes when the program sets or replaces the text, so seeding and pasting pass
    // through here just as typing does.
    case IDC_FIND_EDIT:
      if (code != EN_CHANGE) return;
      // A regular expression is searched only on request.
      if (g_app.regexMode)
        ClearFindResults();
      else
        SearchVisiblePages();
      return;
    case IDC_FIND_PREVIOUS:
    case IDC_FIND_NEXT:
      if (code != BN_CLICKED) return;
      StepSearchResult(id == IDC_FIND_PREVIOUS ? -1 : 1);
      // Clicking the button took the focus; giving it back lets the next keys reach the main
      // window.
      FocusMainWindow();
      return;
    case IDC_FIND_CLOSE:
      if (code == BN_CLICKED) HideFindBar();
      return;
    case IDC_FIND_MATCH_CASE:
    case IDC_FIND_WHOLE_WORD:
    case IDC_FIND_MODE_PLAIN:
    case IDC_FIND_MODE_REGEX:
      if (code == BN_CLICKED) OnFindOption(id);
      return;
  }
}

void OnFindBarNcDestroy(HWND bar) {
  // Only the bar recorded in g_app may clear the shared state. The child windows are gone by
  // WM_NCDESTROY, so their handles must not be used again.
  if (g_app.findBar != bar) return;
  g_app.findBar = nullptr;
  g_app.findBarVisible = false;
  for (HWND& control : g_app.findControls) control = nullptr;
}

// The clipboard's Unicode text (empty when it holds none) in text; false
// when the clipboard cannot be opened.
bool ReadClipboardUnicodeText(HWND owner, std::wstring& text) {
  text.clear();
  if (!OpenClipboard(owner)) return false;
  // The clipboard owns the block: its text is copied before CloseClipboard, and the handle is not
  // freed here.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) text = ClipboardBlockText(data);
  CloseClipboard();
  return true;
}

void PasteFirstLine(HWND edit) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  std::wstring text;
  // Another program holds the clipboard: the edit keeps its text.
  if (!ReadClipboardUnicodeText(edit, text)) return;
  text = FirstLineForFind(text);
  // Replaces the selection, or inserts at the caret when nothing is selected; TRUE lets the user
  // undo it.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Seeds the edit from an active text selection on a pane with a text page.
void SeedFindTextFromSelection() {
  const TextSelection& selection = g_app.selection;
  if (!selection.active || selection.anchorChar < 0 || selection.caretChar < 0) return;
  if (selection.pane < 0 || selection.pane > 1 || !g_app.panes[selection.pane].textPage) return;
  const std::wstring text = FirstLineForFind(GetSelectedText());
  // A selection that starts with a line break gives an empty line, and the edit then keeps its
  // earlier query.
  if (text.empty()) return;
  if (HWND edit = Control(kEditIndex)) SetWindowTextW(edit, text.c_str());
}

}  // namespace

std::wstring FirstLineForFind(const std::wstring& text) {
  // Without a line break find_first_of returns npos and substr keeps the whole text.
  // "alpha\r\nbeta" gives "alpha"; a line of 100 characters is then cut to 80.
  std::wstring line = text.substr(0, text.find_first_of(L"\r\n"));
  if (line.size() > kMaxSeededFindText) line.resize(kMaxSeededFindText);
  return line;
}

LRESULT CALLBACK FindBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnFindBarCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_SIZE:
      LayoutFindControls(LOWORD(lParam));
      return 0;
    case WM_ERASEBKGND:
      return OnFindBarEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
      // wParam is the window under the pointer. Child controls offer WM_SETCURSOR to their parent
      // first, and TRUE stops them from setting a cursor of their own.
      SetCursor(LoadCursorW(
          nullptr, reinterpret_cast<HWND>(wParam) == Control(kEditIndex) ? IDC_IBEAM : IDC_ARROW));
      return TRUE;
    case WM_COMMAND:
      OnFindBarCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DESTROY:
      g_app.findBarFont.reset();
      return 0;
    case WM_NCDESTROY:
      OnFindBarNcDestroy(window);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FindEditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        if (g_app.findBarVisible) HideFindBar();
        return 0;
      }
      if (wParam == VK_RETURN) {
        // GetKeyState is negative while the key is down: Shift+Enter steps back, Enter alone
        // forward.
        StepSearchResult(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        FocusMainWindow();
        return 0;
      }
      break;
    case WM_CHAR:
      // No beep and no character for the keys handled above.
      if (wParam == L'\r' || wParam == 0x1B) return 0;
      break;
    case WM_PASTE:
      // Replacing the edit's own paste covers Ctrl+V, its context menu and PasteIntoFindBar, so
      // each of them inserts one shortened line.
      PasteFirstLine(window);
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, FindEditSubclassProc, 0);
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

HWND CreateFindBar(HWND frame, HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kFindBarClass, &wc)) {
    // Cleared again so that registration does not start from whatever the failed lookup left. When
    // the lookup succeeds the class is reused, as registering it twice would fail.
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FindBarWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kFindBarClass;
    if (!RegisterClassExW(&wc)) return nullptr;
  }
  HWND bar = CreateWindowExW(
      0, kFindBarClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, kInitialBarWidth, kFindBarHeight,
      frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIND_BAR)), instance, nullptr);
  // WM_CREATE ran inside CreateWindowExW, so g_app.findControls is filled before g_app.findBar is
  // set.
  g_app.findBar = bar;
  return bar;
}

void ShowFindBar() {
  HWND bar = g_app.findBar;
  if (!bar) return;
  if (!g_app.findBarVisible) {
    // Set before the relayout, so that code run by it already sees the bar as shown.
    g_app.findBarVisible = true;
    RECT client = {};
    if (g_app.mainWindow) GetClientRect(g_app.mainWindow, &client);
    MoveWindow(bar, 0, 0, client.right - client.left, kFindBarHeight, TRUE);
    ShowWindow(bar, SW_SHOW);
    RelayoutMainWindow();
  }
  // From here on the steps also run for a bar already shown, so calling again reseeds and
  // refocuses it. Seeding comes before EM_SETSEL so that the new text ends up selected and typing
  // replaces it.
  SeedFindTextFromSelection();
  HWND edit = Control(kEditIndex);
  if (!edit) return;
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  if (GetWindowTextLengthW(edit) > 0) SearchWholeDocument();
}

void HideFindBar() {
  if (!g_app.findBarVisible) return;
  // Cleared first, so the calls below see a hidden bar and a nested call returns at once.
  g_app.findBarVisible = false;
  if (g_app.findBar) ShowWindow(g_app.findBar, SW_HIDE);
  ClearFindResults();
  FocusMainWindow();
  RelayoutMainWindow();
}

bool GetFindEditText(std::wstring* text) {
  text->clear();
  HWND edit = Control(kEditIndex);
  if (!edit) return false;
  const int length = GetWindowTextLengthW(edit);
  if (length <= 0) return true;
  // One character more than the length, because GetWindowTextW also writes a NUL. Five characters
  // need six places; the resize below drops the NUL and any surplus, as the reported length can
  // exceed what is copied.
  text->assign(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(edit, text->data(), length + 1);
  text->resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return true;
}

void SetFindResultLabel(const std::wstring& text) {
  if (HWND label = Control(kStatusIndex)) SetWindowTextW(label, text.c_str());
}

std::wstring ClipboardBlockText(HANDLE block) {
  if (!block) return {};
  // The block comes from another program: nothing says it ends in a NUL.
  const size_t capacity = GlobalSize(block) / sizeof(wchar_t);
  ScopedGlobalLock<const wchar_t> characters(block);
  if (!characters.get()) return {};
  // GlobalSize counts bytes, so a block of 8 bytes without a NUL yields at most 4 characters. The
  // string is copied before the lock is released.
  return std::wstring(characters.get(), wcsnlen(characters.get(), capacity));
}

bool PasteIntoFindBar() {
  HWND edit = Control(kEditIndex);
  if (!g_app.findBarVisible || !edit) return false;
  SetFocus(edit);
  // Handled at once by FindEditSubclassProc. The result is true even if the clipboard held no
  // text, as the bar has taken the command.
  SendMessageW(edit, WM_PASTE, 0, 0);
  return true;
}
