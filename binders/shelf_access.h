// What the binder operations ask of the shelf of unsaved changes. The shelf
// installs its functions here; until it does, no document has shelved
// changes and nothing is shelved. UI thread only.
#ifndef BRIMVALE_BINDERS_SHELF_ACCESS_H_
#define BRIMVALE_BINDERS_SHELF_ACCESS_H_

#include <string>
#include <vector>

// A row of the save list shown before members with shelved changes leave.
struct UnsavedFileRow {
  int binderIndex = -1;
  int fileIndex = -1;
  std::wstring path;
  std::wstring label;
  bool isOpen = false;
  bool save = true;  // ticked
};

struct ShelfAccess {
  bool (*hasShelvedChanges)(const wchar_t* path) = nullptr;
  // Writes the shelved changes of a binder member into its file.
  bool (*saveBinderEntryChanges)(int binder, int file) = nullptr;
  void (*discardShelfEntryForPath)(const wchar_t* path) = nullptr;
  // The save list; true to go on, false on Cancel. Ticks stay in rows.
  bool (*runExitSaveDialog)(std::vector<UnsavedFileRow>& rows, const wchar_t* caption) = nullptr;
};

// Installs the shelf's functions (copied); a null member keeps the answer
// given before installing.
void SetShelfAccess(const ShelfAccess& access);

// True when path's entry holds changes not yet saved; false until installed.
bool HasShelvedChanges(const wchar_t* path);
// Writes the shelved changes of member file of binder into that file. True
// when written or nothing to write (also until installed); false when the
// write failed, the indices name no member or the viewer is read-only.
bool SaveBinderEntryChanges(int binder, int file);
// Drops path's entry and its copy; nothing until installed.
void DiscardShelfEntryForPath(const wchar_t* path);
// Shows the save list over rows; true to go on (also until installed),
// false on Cancel. The ticks chosen are left in rows.
bool RunExitSaveDialog(std::vector<UnsavedFileRow>& rows, const wchar_t* caption);

#endif  // BRIMVALE_BINDERS_SHELF_ACCESS_H_
