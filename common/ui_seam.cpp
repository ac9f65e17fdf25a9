/*
 * Sends each message box or file dialog either to the installed handler or to the system, inside a
 * modal loop object. One global pointer, read on each call, decides: an installed handler takes
 * the whole call, and a member it leaves empty answers as a cancel instead of falling back to the
 * system. System dialogs share one set-up step and turn the chosen shell items into paths. The
 * file dialog functions clear their output before asking and again on refusal, so paths come back
 * only with true.
 */
#include "common/ui_seam.h"

#include <objbase.h>
#include <shobjidl.h>

#include "common/modal_loop.h"
#include "common/scoped_win32.h"

namespace {

// Borrowed, not owned: whoever installs a handler keeps it alive until it is replaced.
UiSeamHandler* g_handler = nullptr;

// Owns a string the shell allocated with CoTaskMemAlloc.
class CoTaskString {
 public:
  CoTaskString() = default;
  // CoTaskMemFree accepts null, so a string that was never filled needs no test.
  ~CoTaskString() { CoTaskMemFree(p_); }
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  PWSTR get() const { return p_; }
  PWSTR* put() { return &p_; }

 private:
  PWSTR p_ = nullptr;
};

// The item's file-system path; empty when it has none.
std::wstring GetShellItemPath(IShellItem* item) {
  CoTaskString name;
  // Items without a file-system path, such as some virtual shell items, fail here and come back
  // empty.
  if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, name.put())) || !name.get())
    return std::wstring();
  return std::wstring(name.get());
}

// Applies the parts of the request that open and save dialogs share.
void SetUpDialog(IFileDialog* dialog, const FileDialogRequest& request) {
  if (request.hasClientId) dialog->SetClientGuid(request.clientId);
  if (!request.title.empty()) dialog->SetTitle(request.title.c_str());
  if (!request.filters.empty()) {
    // The specs only point into the request's strings, so the loop takes each filter by reference;
    // a copy would leave dangling pointers before SetFileTypes reads them.
    std::vector<COMDLG_FILTERSPEC> types;
    types.reserve(request.filters.size());
    for (const FileDialogFilter& filter : request.filters)
      types.push_back({filter.name.c_str(), filter.pattern.c_str()});
    dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
    dialog->SetFileTypeIndex(1);  // 1-based: the first type
  }
  if (!request.defaultExtension.empty())
    dialog->SetDefaultExtension(request.defaultExtension.c_str());
  if (!request.fileName.empty()) dialog->SetFileName(request.fileName.c_str());
  if (!request.initialFolder.empty()) {
    ScopedCom<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(request.initialFolder.c_str(), nullptr,
                                              IID_PPV_ARGS(folder.put()))))
      dialog->SetFolder(folder.get());
  }
  FILEOPENDIALOGOPTIONS options = 0;
  // The request's flags are added to the dialog's defaults. If those cannot be read, the options
  // stay untouched rather than being overwritten.
  if (SUCCEEDED(dialog->GetOptions(&options))) dialog->SetOptions(options | request.options);
}

bool RunSystemOpenDialog(const FileDialogRequest& request, std::vector<std::wstring>& paths) {
  // Declared first so that it is destroyed last: the COM references below must be released before
  // the apartment is closed.
  ScopedComApartment apartment;
  ScopedCom<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.put()))))
    return false;
  SetUpDialog(dialog.get(), request);
  // Show reports a cancel as a failure code, so a cancel and an error take the same way out.
  if (FAILED(dialog->Show(request.owner))) return false;
  ScopedCom<IShellItemArray> items;
  if (FAILED(dialog->GetResults(items.put()))) return false;
  DWORD count = 0;
  if (FAILED(items->GetCount(&count))) return false;
  for (DWORD i = 0; i < count; ++i) {
    // A fresh owner for each item, because put() hands out the raw pointer without releasing a
    // reference already held.
    ScopedCom<IShellItem> item;
    if (FAILED(items->GetItemAt(i, item.put()))) continue;
    std::wstring path = GetShellItemPath(item.get());
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return !paths.empty();
}

bool RunSystemSaveDialog(const FileDialogRequest& request, std::wstring& path) {
  // As in the open dialog, the apartment must outlive the interface references declared after it.
  ScopedComApartment apartment;
  ScopedCom<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.put()))))
    return false;
  SetUpDialog(dialog.get(), request);
  if (FAILED(dialog->Show(request.owner))) return false;
  ScopedCom<IShellItem> item;
  if (FAILED(dialog->GetResult(item.put()))) return false;
  path = GetShellItemPath(item.get());
  return !path.empty();
}

}  // namespace

UiSeamHandler* SetUiSeamHandler(UiSeamHandler* handler) {
  UiSeamHandler* previous = g_handler;
  g_handler = handler;
  // Returning the previous handler lets nested installs restore each other in reverse order.
  return previous;
}

UiSeamHandler* GetUiSeamHandler() { return g_handler; }

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  // Constructed before the handler test, so a handler's answer runs under the same modal state as
  // a real box.
  ScopedModalLoop modal;
  if (g_handler)
    return g_handler->messageBox ? g_handler->messageBox(owner, text, caption, type) : 0;
  return MessageBoxW(owner, text, caption, type);
}

bool ShowOpenFileDialog(const FileDialogRequest& request, std::vector<std::wstring>& paths) {
  ScopedModalLoop modal;
  paths.clear();
  bool chosen = false;
  if (g_handler)
    chosen = g_handler->openFileDialog && g_handler->openFileDialog(request, paths);
  else
    chosen = RunSystemOpenDialog(request, paths);
  // A handler may have added paths and still answered false; the caller must not see them.
  if (!chosen) paths.clear();
  return chosen && !paths.empty();
}

bool ShowOpenFileDialog(const FileDialogRequest& request, std::wstring& path) {
  std::vector<std::wstring> paths;
  path.clear();
  // The overload called here holds the modal loop and returns true only with at least one path, so
  // front() is valid below.
  if (!ShowOpenFileDialog(request, paths)) return false;
  path = paths.front();
  return true;
}

bool ShowSaveFileDialog(const FileDialogRequest& request, std::wstring& path) {
  ScopedModalLoop modal;
  path.clear();
  bool chosen = false;
  if (g_handler)
    chosen = g_handler->saveFileDialog && g_handler->saveFileDialog(request, path);
  else
    chosen = RunSystemSaveDialog(request, path);
  if (!chosen) path.clear();
  // An accepted dialog whose item has no path counts as not chosen.
  return chosen && !path.empty();
}
