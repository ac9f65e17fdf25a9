/*
 * Selects a file in its folder through the shell: ShowFileInFolder parses the path into an item
 * list, hands that to the call held in g_openFolderAndSelect, and leaves the freeing to FreeItem,
 * which the guard gets as a separate step.
 */
#include "shell/show_in_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "common/fault_guard.h"
#include "common/scoped_win32.h"

namespace {

OpenFolderAndSelectCall g_openFolderAndSelect = SHOpenFolderAndSelectItems;

// What the guarded call keeps where its clean-up can reach it: a fault
// unwinds no destructor.
struct FolderCall {
  const wchar_t* path = nullptr;
  PIDLIST_ABSOLUTE item = nullptr;
};

void OpenFolderAndSelect(void* context) {
  auto* call = static_cast<FolderCall*>(context);
  if (FAILED(SHParseDisplayName(call->path, nullptr, &call->item, 0, nullptr)) || !call->item)
    return;
  // With no child items the shell takes the list as the item itself and selects it in its parent
  // folder.
  g_openFolderAndSelect(call->item, 0, nullptr, 0);
}

void FreeItem(void* context) {
  auto* call = static_cast<FolderCall*>(context);
  if (call->item) CoTaskMemFree(call->item);
  call->item = nullptr;
}

}  // namespace

void SetOpenFolderAndSelectForTesting(OpenFolderAndSelectCall call) {
  g_openFolderAndSelect = call ? call : SHOpenFolderAndSelectItems;
}

bool ShowFileInFolder(const wchar_t* path) {
  if (!path || !*path) return true;
  ScopedComApartment com;
  FolderCall call;
  call.path = path;
  return RunWithFaultGuard(L"View in Folder", OpenFolderAndSelect, &call, FreeItem);
}
