/*
 * Cuts names out of paths by string search alone, without touching the disk.
 */
#include "document/file_names.h"

#include <cwchar>

const wchar_t* GetFileNamePart(const wchar_t* path) {
  if (!path) return nullptr;
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  return slash ? slash + 1 : path;
}

std::wstring GetFileStem(const wchar_t* path) {
  if (!path || !*path) return std::wstring();
  std::wstring name(GetFileNamePart(path));
  // ".pdf" gives an empty stem.
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name;
}
