// An HDROP built in memory as the shell builds one for WM_DROPFILES: a
// DROPFILES header followed by the wide paths, each NUL-terminated, and a
// final NUL.
#ifndef BRIMVALE_TESTS_APP_DROP_BUILDER_H_
#define BRIMVALE_TESTS_APP_DROP_BUILDER_H_

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace app_input_test {

// The drop of paths at client point; null when the memory cannot be had.
// DragFinish frees it; a drop that is never handed on is freed with
// GlobalFree.
inline HDROP MakeDrop(const std::vector<std::wstring>& paths, POINT point) {
  std::wstring list;
  for (const std::wstring& path : paths) {
    list += path;
    list.push_back(L'\0');
  }
  list.push_back(L'\0');
  const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  if (!memory) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->pt = point;
  header->fNC = FALSE;
  header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
              list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

}  // namespace app_input_test

#endif  // BRIMVALE_TESTS_APP_DROP_BUILDER_H_
