/*
 * Keeps the loaded binders in one vector and answers lookups on it by linear scan. A binder or
 * file is identified by its position, so an index holds only until its vector gains, loses or
 * reorders elements. The set of unavailable paths stands apart from the binders: it is keyed by
 * the folded path, so one mark counts for that path in whichever binder lists it.
 */
#include "binders/binder_records.h"

std::vector<Binder> g_binderLibrary;
bool g_binderListWriteSuppressed = false;
PathKeySet g_unavailableBinderPaths;

int FindBinderByListPath(const wchar_t* listPath) {
  if (!listPath) return -1;
  for (size_t i = 0; i < g_binderLibrary.size(); ++i) {
    if (PathsEqualIgnoreCase(g_binderLibrary[i].listPath.c_str(), listPath))
      return static_cast<int>(i);
  }
  return -1;
}

int FindWorkingDocumentsBinder() {
  for (size_t i = 0; i < g_binderLibrary.size(); ++i) {
    if (g_binderLibrary[i].isWorkingDocuments) return static_cast<int>(i);
  }
  return -1;
}

bool IsValidBinderIndex(int binder) {
  return binder >= 0 && static_cast<size_t>(binder) < g_binderLibrary.size();
}

bool IsValidBinderEntryIndex(int binder, int file) {
  // The binder test must come first: the short circuit keeps a bad binder index from reaching the
  // vector.
  return IsValidBinderIndex(binder) && file >= 0 &&
         static_cast<size_t>(file) < g_binderLibrary[static_cast<size_t>(binder)].files.size();
}

int FindBinderFile(const Binder& binder, const wchar_t* path) {
  if (!path) return -1;
  for (size_t i = 0; i < binder.files.size(); ++i) {
    if (PathsEqualIgnoreCase(binder.files[i].c_str(), path)) return static_cast<int>(i);
  }
  return -1;
}

bool IsPathInUserBinder(const wchar_t* path) {
  if (!path || !path[0]) return false;
  for (const Binder& binder : g_binderLibrary) {
    if (!binder.isWorkingDocuments && FindBinderFile(binder, path) >= 0) return true;
  }
  return false;
}

bool IsBinderPathUnavailable(const wchar_t* path) {
  return path && g_unavailableBinderPaths.contains(MakeLowerPathKey(path));
}

void MarkBinderPathUnavailable(const wchar_t* path) {
  if (path && path[0]) g_unavailableBinderPaths.insert(MakeLowerPathKey(path));
}

void ClearBinderPathUnavailable(const wchar_t* path) {
  if (path) g_unavailableBinderPaths.erase(MakeLowerPathKey(path));
}
