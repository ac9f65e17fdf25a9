// The shelf of unsaved changes of documents opened from a binder: one PDF
// copy per shelved document in g_app.shelfFolder and the index
// "_index.txt" that finds them again after a restart or a crash. UI thread
// only; a read-only viewer never marks, writes, reads or discards it, and
// with an empty shelf folder nothing is written or read. Messages go
// through the UI seam, owned by g_app.mainWindow.
#ifndef BRIMVALE_DOCUMENT_SHELF_H_
#define BRIMVALE_DOCUMENT_SHELF_H_

#include <cstdint>
#include <string>
#include <vector>

#include "document/shelf_index.h"

// Every entry of the process, filled by ReadShelfIndex.
extern ShelfMap g_shelfMap;

// Shelf folder + "_index.txt"; empty when the shelf folder is.
std::wstring GetShelfIndexPath();
// Shelf folder + name + ".pdf"; empty when the folder or the name is empty
// or the name is no copy name (IsValidShelfCopyName).
std::wstring GetShelfCopyPath(const std::wstring& copyName);
// Deletes the copy (outcome unchecked); while an open document still reads
// from it, only once that document is closed.
void DeleteShelfCopy(const std::wstring& copyName);
// Deletes the copies DeleteShelfCopy left to an open document that no open
// document reads from any more. CloseEngineDocument calls it.
void DeleteReleasedShelfCopies();
// A new GUID as 36 lower-case characters without braces; empty on failure.
std::wstring NewGuidString();

// Rebuilds g_shelfMap from the index (empty when it cannot be read; a file
// larger than kMaxShelfIndexBytes is not read). The main window calls it
// once at creation.
void ReadShelfIndex();
// Rewrites the index from g_shelfMap through a temporary file that replaces
// it, so a crash never leaves half an index. Failure is silent.
void WriteShelfIndex();

// After every edit of the active document: marks its entry (changes, a
// copy name, the index rewritten) when the document is modified and came
// from a binder. Writes no copy.
void MarkActiveDocumentChanged();

// Puts the active document's changes on the shelf: pending rotations and
// placed items are written into it, then the whole document into its copy,
// never into the file the document is read from (a new copy name then
// replaces the old one once the copy is written). True when the copy was
// written; the document then no longer counts as modified. False for a
// document without a path or a loaded binder, without a copy name, or when
// the copy cannot be written: a document changed by the steps before the
// write then keeps its modified flag, and its placed items count as stored.
bool ShelveActiveDocument();

// The active path, or path, has an entry with changes.
bool ActiveDocumentHasShelvedChanges();
bool PathHasShelvedChanges(const wchar_t* path);
// Some entry has changes.
bool AnyShelfEntryHasChanges();

// Drops the entry and the copy of the active path (the binder tree is
// repainted at once) or of path (repainting is the caller's).
void DiscardActiveDocumentShelfEntry();
void DiscardShelfEntryOfPath(const wchar_t* path);

// The copy of path's entry when it has changes and a copy name: fills
// copyPath (may be empty), fileSize and lastWriteTime. False otherwise.
bool FindShelfCopyOfPath(const wchar_t* path, std::wstring* copyPath, uint64_t* fileSize,
                         uint64_t* lastWriteTime);

// True when file is the shelf copy of path's entry (A to Z folded).
bool IsShelfCopyOfPath(const wchar_t* file, const wchar_t* path);

// Writes the pending changes of the member file path (as a binder lists
// it) over that file: an open document that holds them with SaveDocument,
// else the shelf copy through a temporary file beside it. True when saved
// or when there was nothing to save; false after ShowSaveFailedMessage, the
// file untouched and no temporary file left. A successful write drops the
// path's entry and copy at once (SaveDocument does on the open road).
bool SaveShelvedChangesOfPath(const wchar_t* path);

// Start-up, before anything is opened: drops the entries with changes
// whose copy does not exist (marked, never shelved, before the program
// ended) and tells the user once which files' changes could not be
// recovered. Returns their path keys; nothing in a viewer.
std::vector<std::wstring> DropShelfEntriesWithoutCopy();

// Empties the shelf: every "*.pdf" of the shelf folder, the map and the
// index go (copies open documents still read go once they close).
void DiscardAllShelvedCopies();

// What an open of path loads when path has shelved changes.
enum class ShelvedVersion { kDisk, kCopy, kCancel };
// Chooses between path's shelf copy and its file, on every open road: the
// copy without a question unless the file changed since it was
// shelved ("Conflicting Versions"); a missing copy or the disk's version
// drops the entry. kCopy fills copyPath.
ShelvedVersion ChooseShelvedVersion(const wchar_t* path, std::wstring* copyPath);

#endif  // BRIMVALE_DOCUMENT_SHELF_H_
