// The one way the program shows message boxes and file dialogs. By default
// these go to the system; a test installs a UiSeamHandler that answers them
// and records what was asked. Each runs inside a ScopedModalLoop
// (common/modal_loop.h), answered by a handler or not.
#ifndef BRIMVALE_COMMON_UI_SEAM_H_
#define BRIMVALE_COMMON_UI_SEAM_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One file type of a file dialog, e.g. {"PDF Files (*.pdf)", "*.pdf"}.
struct FileDialogFilter {
  std::wstring name;
  std::wstring pattern;
};

struct FileDialogRequest {
  HWND owner = nullptr;
  std::wstring title;                     // empty: the dialog's own title
  std::vector<FileDialogFilter> filters;  // the first one is selected
  std::wstring defaultExtension;          // without the dot; empty: none
  std::wstring initialFolder;             // set as the current folder; empty: none
  std::wstring fileName;                  // proposed file name; empty: none
  DWORD options = 0;                      // FOS_* flags added to the dialog's own
  bool hasClientId = false;               // clientId is set on the dialog
  GUID clientId = {};                     // remembers the dialog's folder apart
};

// The product title, the caption of every message box that has none of its
// own, and the start of the frame's title.
constexpr wchar_t kProductTitle[] = L"Brimvale";

// Shows a message box; returns the button chosen (IDOK, IDYES ...) or 0
// when the box could not be shown.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// Shows the system's file-open dialog. On OK fills paths with the
// file-system path of every chosen item (several with FOS_ALLOWMULTISELECT),
// in the dialog's order, skipping items that have none. Returns true when
// at least one path was chosen; false on cancel or when the dialog cannot be
// created (paths is then empty).
bool ShowOpenFileDialog(const FileDialogRequest& request, std::vector<std::wstring>& paths);

// The same for one file: path receives the first chosen path.
bool ShowOpenFileDialog(const FileDialogRequest& request, std::wstring& path);

// Shows the system's file-save dialog. Returns true and the chosen
// file-system path on OK; false on cancel or when the dialog cannot be
// created (path is then empty).
bool ShowSaveFileDialog(const FileDialogRequest& request, std::wstring& path);

// Answers in place of the system. A member left empty answers as a cancel
// (0 for a message box, false for a dialog) so that no real window appears.
struct UiSeamHandler {
  std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)> messageBox;
  std::function<bool(const FileDialogRequest& request, std::vector<std::wstring>& paths)>
      openFileDialog;
  std::function<bool(const FileDialogRequest& request, std::wstring& path)> saveFileDialog;
  // The text-input dialog: true for OK with the text in text.
  std::function<bool(HWND owner, const std::wstring& initial, std::wstring& text,
                     const wchar_t* caption, const wchar_t* label, bool multiLine)>
      textInput;
};

// The handler installed now, or null (the system's windows).
UiSeamHandler* GetUiSeamHandler();

// Installs handler (null restores the system's windows) and returns the one
// installed before. The handler stays the caller's and must outlive its use.
UiSeamHandler* SetUiSeamHandler(UiSeamHandler* handler);

// Installs a handler for the lifetime of the object, then restores the
// previous one.
class ScopedUiSeamHandler {
 public:
  explicit ScopedUiSeamHandler(UiSeamHandler* handler) : previous_(SetUiSeamHandler(handler)) {}
  ~ScopedUiSeamHandler() { SetUiSeamHandler(previous_); }
  ScopedUiSeamHandler(const ScopedUiSeamHandler&) = delete;
  ScopedUiSeamHandler& operator=(const ScopedUiSeamHandler&) = delete;

 private:
  UiSeamHandler* previous_;
};

#endif  // BRIMVALE_COMMON_UI_SEAM_H_
