// What the binder operations ask of the shelf of unsaved changes. The shelf
// installs its functions here; until it does, no document has shelved
// changes and nothing is shelved. UI thread only.
#ifndef BRIMVALE_BINDERS_SHELF_ACCESS_H_
#define BRIMVALE_BINDERS_SHELF_ACCESS_H_

#include <cstdint>
#include <string>
#include <vector>

// A shelved copy of a document as the shelf map holds it.
struct ShelvedCopy {
  std::wstring copyPath;       // GetShelfCopyPath of the entry's copy name; may be empty
  uint64_t fileSize = 0;       // of the file on disk when shelved; 0 = not recorded
  uint64_t lastWriteTime = 0;  // 64-bit file time then; 0 = not recorded
};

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
  // The entry with changes and a copy name, else false.
  bool (*findShelvedCopy)(const wchar_t* path, ShelvedCopy* copy) = nullptr;
  // Drops the entry, rewrites the index and deletes its copy.
  void (*discardShelvedCopy)(const wchar_t* path) = nullptr;
  // The save list; true to go on, false on Cancel. Ticks stay in rows.
  bool (*runExitSaveDialog)(std::vector<UnsavedFileRow>& rows, const wchar_t* caption) = nullptr;
};

void SetShelfAccess(const ShelfAccess& access);

bool HasShelvedChanges(const wchar_t* path);
bool SaveBinderEntryChanges(int binder, int file);
void DiscardShelfEntryForPath(const wchar_t* path);
bool FindShelvedCopy(const wchar_t* path, ShelvedCopy* copy);
void DiscardShelvedCopy(const wchar_t* path);
bool RunExitSaveDialog(std::vector<UnsavedFileRow>& rows, const wchar_t* caption);

#endif  // BRIMVALE_BINDERS_SHELF_ACCESS_H_
