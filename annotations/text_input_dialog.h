// The text-input dialog ("BrimvaleNoteDlg"): a caption, a label, an edit
// box and OK / Cancel, run modally over its owner. Used for markup notes
// and for Edit Text Object. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_TEXT_INPUT_DIALOG_H_
#define BRIMVALE_ANNOTATIONS_TEXT_INPUT_DIALOG_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/scoped_win32.h"

extern const wchar_t kTextInputDialogClass[];  // "BrimvaleNoteDlg"
constexpr int kTextInputEditId = 5301;

struct TextInputDialogState {
  HWND window = nullptr;  // non-null exactly while the dialog runs
  HWND owner = nullptr;
  HWND edit = nullptr;
  ScopedGdiObject font;       // the message font, given to every control
  int32_t result = IDCANCEL;  // IDOK or IDCANCEL
  std::wstring text;          // taken when OK is pressed
  bool classRegistered = false;
};
extern TextInputDialogState g_textInputDialog;

// Runs the dialog modally, the owner disabled meanwhile. True when the user
// pressed OK (or Enter in the single-line form), with the edited text in
// text; false for Cancel, Esc, the close box, a WM_QUIT (posted again for
// the caller's loop), another dialog already running or a window that
// cannot be made; text is then empty. A UI seam handler answers in place of
// the window when one is installed.
bool RunTextInputDialog(HWND owner, const std::wstring& initial, std::wstring& text,
                        const wchar_t* caption, const wchar_t* label, bool multiLine);

LRESULT CALLBACK NoteDlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_ANNOTATIONS_TEXT_INPUT_DIALOG_H_
