// The find bar: a 34-pixel strip across the top of the main window with the
// search options, the query edit, the previous and next buttons, the
// result label and a close button. The searches themselves are in
// view/search.h. UI thread only.
#ifndef BRIMVALE_VIEW_FIND_BAR_H_
#define BRIMVALE_VIEW_FIND_BAR_H_

#include <windows.h>

#include <string>

extern const wchar_t kFindBarClass[];  // "BrimvaleFindBar"

// Control identifier of the bar among the frame's children.
#define IDC_FIND_BAR 404

// Control identifiers of the bar's children.
#define IDC_FIND_EDIT 410
#define IDC_FIND_PREVIOUS 411
#define IDC_FIND_NEXT 412
#define IDC_FIND_STATUS 413
#define IDC_FIND_CLOSE 414
#define IDC_FIND_MATCH_CASE 415
#define IDC_FIND_LABEL 416
#define IDC_FIND_SEPARATOR_2 417
#define IDC_FIND_MODE_PLAIN 418
#define IDC_FIND_MODE_REGEX 419
#define IDC_FIND_WHOLE_WORD 421
#define IDC_FIND_SEPARATOR_1 424

// Pasted and seeded find text is cut to this many characters.
constexpr size_t kMaxSeededFindText = 80;

// text cut before its first CR or LF, then to at most 80 characters.
std::wstring FirstLineForFind(const std::wstring& text);

// Window procedure of "BrimvaleFindBar".
LRESULT CALLBACK FindBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Subclass procedure of the bar's edit (subclass id 0).
LRESULT CALLBACK FindEditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);

// Registers the bar's class (once per process) and creates the bar hidden
// as child 404 of frame at (0, 0), 600 x 34, with its twelve controls.
// Stores it in g_app.findBar and its controls in g_app.findControls.
// Returns the bar, or null when it cannot be made (nothing is shown).
// The frame destroys it with itself.
HWND CreateFindBar(HWND frame, HINSTANCE instance);

// Shows the bar across the main window (relaying the window out), seeds
// the edit from a text selection, focuses and selects the edit, and
// searches the whole document when the edit holds text.
void ShowFindBar();
// Hides a shown bar, clears the results, focuses the main window and
// relays it out. The edit keeps its text, the options their state.
void HideFindBar();
// Command 704 and Ctrl+V: while the bar is shown, focuses its edit and
// pastes into it (first line of the clipboard text, at most 80
// characters). Returns true when the bar took the paste.
bool PasteIntoFindBar();

// The find edit's text into text (bounded by the edit's own length). False,
// with text empty, while the bar has no edit.
bool GetFindEditText(std::wstring* text);
// Sets the result label's text; no-op while the bar has no label.
void SetFindResultLabel(const std::wstring& text);
// The text of a CF_UNICODETEXT clipboard block: up to its first NUL, and
// never beyond the block's size, as a block another program made may have
// no NUL at all. Empty for a null block or one that cannot be locked.
std::wstring ClipboardBlockText(HANDLE block);

#endif  // BRIMVALE_VIEW_FIND_BAR_H_
