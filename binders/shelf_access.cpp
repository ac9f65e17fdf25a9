/*
 * Passes each request to the matching function in g_shelf, the set last given to SetShelfAccess. A
 * missing function gets the answer that lets a removal go on: no changes, saved, or dialog
 * accepted.
 */
#include "binders/shelf_access.h"

namespace {
ShelfAccess g_shelf;
}

void SetShelfAccess(const ShelfAccess& access) { g_shelf = access; }

bool HasShelvedChanges(const wchar_t* path) {
  return g_shelf.hasShelvedChanges && g_shelf.hasShelvedChanges(path);
}

bool SaveBinderEntryChanges(int binder, int file) {
  return !g_shelf.saveBinderEntryChanges || g_shelf.saveBinderEntryChanges(binder, file);
}

void DiscardShelfEntryForPath(const wchar_t* path) {
  if (g_shelf.discardShelfEntryForPath) g_shelf.discardShelfEntryForPath(path);
}

bool RunExitSaveDialog(std::vector<UnsavedFileRow>& rows, const wchar_t* caption) {
  return !g_shelf.runExitSaveDialog || g_shelf.runExitSaveDialog(rows, caption);
}
