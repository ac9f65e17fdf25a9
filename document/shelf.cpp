/*
 * Keeps unsaved edits of binder documents outside their own files, as PDF copies plus an index
 * that leads from a path key to its copy. An edit first only marks an entry; shelving later writes
 * the copy and stores the size and time of the file on disk; an open compares these to choose
 * between copy and file. g_shelfMap is the state in memory, and the index is rewritten from it
 * after an entry is marked, shelved or dropped. g_carriers tells which open documents hold an
 * entry's changes, so that a document without them does not overwrite the copy. A copy still being
 * read when it is dropped waits in g_releasedCopies.
 */
#include "document/shelf.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "common/replace_file.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/page_rotations.h"
#include "document/placed_item_links.h"
#include "document/save_document.h"
#include "view/pane_view.h"

ShelfMap g_shelfMap;

namespace {

// A document whose content holds the changes of its path's entry: it was
// marked, shelved, or loaded from the entry's copy.
struct Carrier {
  // Zero stands for no serial: NoteCarrier does not record it and Carries never matches it.
  uint64_t serial = 0;
  // Made by MakeLowerPathKey. Duplicates are tested on serial and key together, so one document
  // can have a record for each of several keys.
  std::wstring key;
};
std::vector<Carrier> g_carriers;

// Full paths of copies no entry names any more that an open document still
// reads; they go once it is closed.
std::vector<std::wstring> g_releasedCopies;

constexpr wchar_t kIndexName[] = L"_index.txt";

DocumentSlot ActiveSlot() { return GetDocumentSlot(g_app.activePane); }

// An empty path counts as missing, so the result of GetShelfCopyPath can be passed in unchecked.
bool FileExists(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// 64-bit size and last-write time of a file; false when they cannot be read.
bool ReadFileStamp(const wchar_t* path, uint64_t* size, uint64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure the outputs are left alone, so a caller's zeros stay, the value for unknown. On
  // success two 32-bit halves are joined: high 1 and low 5 give 4294967301.
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  *time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
          data.ftLastWriteTime.dwLowDateTime;
  return true;
}

bool IsOpenSlotDocument(uint64_t serial) {
  // The view mode decides which slots are in use, so the single document and both panes are asked.
  const FPDF_DOCUMENT documents[] = {g_app.document, g_app.panes[0].document,
                                     g_app.panes[1].document};
  for (FPDF_DOCUMENT document : documents)
    if (document && GetDocumentSerial(document) == serial) return true;
  return false;
}

// True when an open document reads from the file at path.
bool IsFileHeldByDocument(const std::wstring& path) {
  const FPDF_DOCUMENT documents[] = {g_app.document, g_app.panes[0].document,
                                     g_app.panes[1].document};
  for (FPDF_DOCUMENT document : documents) {
    if (!document) continue;
    // This is the path the document was loaded from, not the one it is shown under: a document
    // opened from its shelf copy has the copy here.
    const std::wstring source = GetDocumentSourcePath(document);
    if (!source.empty() && PathsEqualIgnoreCase(source.c_str(), path.c_str())) return true;
  }
  return false;
}

// Adds a record that Carries finds later. Records of closed documents are removed first, so the
// list does not grow with every document opened.
void NoteCarrier(FPDF_DOCUMENT document, const std::wstring& key) {
  const uint64_t serial = GetDocumentSerial(document);
  std::erase_if(g_carriers, [](const Carrier& c) { return !IsOpenSlotDocument(c.serial); });
  if (serial == 0) return;
  for (const Carrier& c : g_carriers)
    if (c.serial == serial && c.key == key) return;
  g_carriers.push_back({serial, key});
}

// True when document holds the changes entry stands for.
bool Carries(FPDF_DOCUMENT document, const std::wstring& key, const ShelfEntry& entry) {
  const uint64_t serial = GetDocumentSerial(document);
  for (const Carrier& c : g_carriers)
    if (serial != 0 && c.serial == serial && c.key == key) return true;
  // A document loaded from the copy holds its changes before any edit or shelving has recorded it,
  // so the source path is compared as well.
  const std::wstring source = GetDocumentSourcePath(document);
  const std::wstring copy = GetShelfCopyPath(entry.copyName);
  return !source.empty() && !copy.empty() && PathsEqualIgnoreCase(source.c_str(), copy.c_str());
}

// An entry with changes whose copy holds what document does not.
bool CopyHoldsOtherChanges(FPDF_DOCUMENT document, const std::wstring& key,
                           const ShelfEntry& entry) {
  // A document opened from disk while another session's copy is on the shelf gives true. An entry
  // that is marked but whose copy was never written gives false, so shelving may go ahead.
  return entry.hasChanges && !Carries(document, key, entry) &&
         FileExists(GetShelfCopyPath(entry.copyName));
}

// With erase the tree is painted before the call returns; without it the repaint waits for the
// message loop.
void RepaintBinderTree(bool erase) {
  if (!g_app.binderTree) return;
  InvalidateRect(g_app.binderTree, nullptr, erase ? TRUE : FALSE);
  if (erase) UpdateWindow(g_app.binderTree);
}

// A copy that an open document reads must outlive the call, since the engine may still fetch pages
// from it; it is queued for DeleteReleasedShelfCopies.
void DeleteFileOrRelease(const std::wstring& path) {
  if (path.empty()) return;
  if (!IsFileHeldByDocument(path)) {
    DeleteFileW(path.c_str());
    return;
  }
  for (const std::wstring& released : g_releasedCopies)
    if (PathsEqualIgnoreCase(released.c_str(), path.c_str())) return;
  g_releasedCopies.push_back(path);
}

// Erases the entry of key, rewrites the index and deletes the copy.
void DropEntry(const std::wstring& key) {
  const auto found = g_shelfMap.find(key);
  if (found == g_shelfMap.end()) return;
  // Taken out before the erase below destroys the entry that owns the string.
  const std::wstring copyName = found->second.copyName;
  g_shelfMap.erase(found);
  // A record left behind would make a later entry for the same path look as if this document held
  // its changes.
  std::erase_if(g_carriers, [&](const Carrier& c) { return c.key == key; });
  // The index gives up the copy before the file goes: a crash in between leaves a stray PDF, not
  // an entry whose copy is missing.
  WriteShelfIndex();
  if (!copyName.empty()) DeleteShelfCopy(copyName);
}

// Writes document to path through a temporary file beside it, so a failed
// write never damages a copy that is already there.
bool WriteCopyReplacing(FPDF_DOCUMENT document, const std::wstring& path) {
  const std::wstring temporary = WriteTemporaryCopy(document, path.c_str());
  if (temporary.empty()) return false;
  if (ReplaceFileWithTemporary(temporary.c_str(), path.c_str())) return true;
  // The replace failed, so the temporary file is removed here and does not stay beside the target.
  DeleteFileW(temporary.c_str());
  return false;
}

// Renders again every loaded page of the active document.
void RenderActiveDocumentPages() {
  // Both panes are tested, as they can show the same document; a pane without a loaded page has
  // nothing to draw.
  for (int pane = 0; pane < 2; ++pane)
    if (PaneShowsDocumentOf(pane, g_app.activePane) && g_app.panes[pane].pdfPage)
      RenderPanePage(pane);
}

// The open slot's pane that shows path (A to Z folded), -1 when none.
int PaneOpenUnder(const wchar_t* path) {
  // In this mode each pane has its own path, and pane 0 wins when both show the same file.
  // Otherwise there is one document, reported under the active pane.
  if (g_app.viewMode == ViewTwoDocuments) {
    for (int pane = 0; pane < 2; ++pane)
      if (g_app.panes[pane].document && PathsEqualIgnoreCase(g_app.panes[pane].path, path))
        return pane;
    return -1;
  }
  return g_app.document && PathsEqualIgnoreCase(g_app.path, path) ? g_app.activePane : -1;
}

// Saves the entry's copy over path through a temporary file beside it.
bool SaveCopyOverFile(const std::wstring& path, const ShelfEntry& entry) {
  // Nothing before the final replace touches the target, so each failure above it leaves the
  // user's file as it was.
  if (entry.copyName.empty())
    return ShowSaveFailedMessage(path, L"No shelf copy of the changes exists.", false);
  const std::wstring copyPath = GetShelfCopyPath(entry.copyName);
  if (!FileExists(copyPath))
    return ShowSaveFailedMessage(path, L"The shelf copy of the changes is missing.", false);
  FPDF_DOCUMENT copy = LoadPdfDocument(copyPath.c_str());
  if (!copy) return ShowSaveFailedMessage(path, L"The shelf copy could not be opened.", true);
  const std::wstring temporary = WriteTemporaryCopy(copy, path.c_str());
  // Closed whether or not the write worked. After a success the caller's DropEntry deletes this
  // file, which the engine must no longer have open by then.
  CloseEngineDocument(copy);
  if (temporary.empty()) return ShowSaveFailedMessage(path, L"Writing the file failed.", true);
  if (!ReplaceFileWithTemporary(temporary.c_str(), path.c_str())) {
    DeleteFileW(temporary.c_str());
    return ShowSaveFailedMessage(
        path, L"The file could not be replaced (it may be locked or read-only).", true);
  }
  return true;
}

}  // namespace

std::wstring GetShelfIndexPath() {
  if (!g_app.shelfFolder[0]) return std::wstring();
  // No separator is added, so shelfFolder has to end with one.
  return std::wstring(g_app.shelfFolder) + kIndexName;
}

std::wstring GetShelfCopyPath(const std::wstring& copyName) {
  // The check sits here because names come from the index file as well as from NewGuidString. An
  // empty result makes DeleteFileOrRelease do nothing and FileExists report a missing file.
  if (!g_app.shelfFolder[0] || !IsValidShelfCopyName(copyName)) return std::wstring();
  return std::wstring(g_app.shelfFolder) + copyName + L".pdf";
}

void DeleteShelfCopy(const std::wstring& copyName) {
  DeleteFileOrRelease(GetShelfCopyPath(copyName));
}

void DeleteReleasedShelfCopies() {
  std::erase_if(g_releasedCopies, [](const std::wstring& path) {
    // Copies still being read stay on the list for the next call.
    if (IsFileHeldByDocument(path)) return false;
    DeleteFileW(path.c_str());
    return true;
  });
}

std::wstring NewGuidString() {
  GUID guid;
  if (FAILED(CoCreateGuid(&guid))) return std::wstring();
  wchar_t text[40] = {};
  // The text is 38 characters with its braces, and StringFromGUID2 counts the terminator too,
  // hence 39.
  if (StringFromGUID2(guid, text, 40) != 39) return std::wstring();
  std::wstring name(text);
  if (!name.empty() && name.front() == L'{') name.erase(0, 1);
  if (!name.empty() && name.back() == L'}') name.pop_back();
  // IsValidShelfCopyName refuses capital A to F, so the text is lowered before the check.
  name = ToLowerCopy(name);
  return IsValidShelfCopyName(name) ? name : std::wstring();
}

void ReadShelfIndex() {
  // Cleared before any test, so a missing or unreadable index gives an empty shelf and not the
  // previous entries.
  g_shelfMap.clear();
  g_carriers.clear();
  if (g_readOnlyViewer) return;
  const std::wstring path = GetShelfIndexPath();
  if (path.empty()) return;
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return;
  LARGE_INTEGER size = {};
  // The limit bounds the allocation below and keeps the size within the DWORD that ReadFile takes.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
      size.QuadPart > static_cast<LONGLONG>(kMaxShelfIndexBytes))
    return;
  std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return;
  // A short read would otherwise leave zero bytes at the end to be decoded as text.
  bytes.resize(read);
  ParseShelfIndexText(DecodeShelfIndexBytes(bytes), g_shelfMap);
}

void WriteShelfIndex() {
  if (g_readOnlyViewer) return;
  const std::wstring path = GetShelfIndexPath();
  if (path.empty()) return;
  // An empty map still produces a file, with only the byte-order mark, so dropped entries do not
  // come back at the next start.
  const std::string bytes = EncodeShelfIndexBytes(FormatShelfIndexText(g_shelfMap));
  WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size());
}

void MarkActiveDocumentChanged() {
  if (g_readOnlyViewer) return;
  const DocumentSlot slot = ActiveSlot();
  if (!slot.document || !slot.path[0]) return;
  if (LookupDocumentBinder(slot.path).empty() || !IsActiveDocumentModified()) return;
  const std::wstring key = MakeLowerPathKey(slot.path);
  // This lookup creates the entry, so it comes after the tests; earlier, it would add empty
  // entries for documents that do not belong on the shelf.
  ShelfEntry& entry = g_shelfMap[key];
  // Later edits end here, which saves an index write per edit. A second document editing a path
  // that is already marked is therefore not recorded as a carrier.
  if (entry.hasChanges) return;
  entry.hasChanges = 1;
  // Only the name is reserved; ShelveActiveDocument writes the file. If the program ends before
  // that, DropShelfEntriesWithoutCopy finds the entry without its copy.
  if (entry.copyName.empty()) entry.copyName = NewGuidString();
  NoteCarrier(slot.document, key);
  WriteShelfIndex();
  RepaintBinderTree(false);
}

bool ShelveActiveDocument() {
  if (g_readOnlyViewer) return false;
  const int pane = g_app.activePane;
  DocumentSlot slot = ActiveSlot();
  if (!slot.document || !slot.path[0]) return false;
  FPDF_DOCUMENT document = slot.document;
  const std::wstring path = slot.path;
  const std::wstring listPath = LookupDocumentBinder(path.c_str());
  const BinderHooks& binders = GetBinderHooks();
  if (listPath.empty() || !binders.isBinderLoaded || !binders.isBinderLoaded(listPath.c_str()))
    return false;
  const std::wstring key = MakeLowerPathKey(path.c_str());
  ShelfEntry& entry = g_shelfMap[key];
  // An entry marked while no GUID could be made has no name yet, so it is tried again here.
  if (entry.copyName.empty()) entry.copyName = NewGuidString();
  if (entry.copyName.empty()) return false;
  // Changes shelved from another document of this path are not overwritten.
  if (CopyHoldsOtherChanges(document, key, entry)) return false;
  // The engine reads a document lazily from its file: a document opened
  // from its copy is shelved into a new one.
  std::wstring target = entry.copyName;
  // If the document reads copy A, the target becomes a new name B. The entry keeps A until B is
  // written, so a failed write leaves it pointing at an intact file.
  if (IsFileHeldByDocument(GetShelfCopyPath(target))) target = NewGuidString();
  const std::wstring copyPath = GetShelfCopyPath(target);
  if (copyPath.empty()) return false;

  // Read before the document is changed, for the failure branch below.
  const bool wasModified = IsActiveDocumentModified();
  // The copy is written from the document, so rotations and placed items have to be in it first.
  ApplyPendingRotations(pane);
  // Written items count as stored from here on, whatever the copy's write
  // does, so they are never written twice.
  if (GetPlacedItemHooks().writePending) GetPlacedItemHooks().writePending(document);
  if (!WriteCopyReplacing(document, copyPath)) {
    // The rotations and placed items are in the document now, not in a
    // file: it stays modified, and the engine paints the items (writing
    // them rendered the panes again).
    if (wasModified) slot.modified = true;
    return false;
  }
  const std::wstring old = entry.copyName;
  entry.copyName = target;
  uint64_t size = 0, time = 0;
  // The stamp is that of the user's file, not of the copy; ChooseShelvedVersion compares it at the
  // next open. If it cannot be read, the entry keeps its earlier values.
  if (ReadFileStamp(path.c_str(), &size, &time)) {
    entry.fileSize = size;
    entry.lastWriteTime = time;
  }
  entry.hasChanges = 1;
  WriteShelfIndex();
  // The old copy goes only once the index names the new one.
  if (old != target) DeleteShelfCopy(old);
  // The user's file still lacks the changes. From here on hasChanges, not this flag, tells that
  // they are unsaved.
  slot.modified = false;
  // Makes CopyHoldsOtherChanges false for this document, so it may overwrite the copy next time.
  NoteCarrier(document, key);
  RenderActiveDocumentPages();
  RepaintBinderTree(false);
  return true;
}

bool ActiveDocumentHasShelvedChanges() { return PathHasShelvedChanges(ActiveSlot().path); }

bool PathHasShelvedChanges(const wchar_t* path) {
  if (g_readOnlyViewer || !path || !path[0]) return false;
  // Looked up with find, so that asking never adds an entry.
  const auto found = g_shelfMap.find(MakeLowerPathKey(path));
  return found != g_shelfMap.end() && found->second.hasChanges;
}

bool AnyShelfEntryHasChanges() {
  for (const auto& [key, entry] : g_shelfMap)
    if (entry.hasChanges) return true;
  return false;
}

void DiscardActiveDocumentShelfEntry() {
  if (g_readOnlyViewer) return;
  const wchar_t* path = ActiveSlot().path;
  if (!path[0]) return;
  const std::wstring key = MakeLowerPathKey(path);
  // DropEntry accepts an unknown key; the test here spares the repaint.
  if (!g_shelfMap.count(key)) return;
  DropEntry(key);
  RepaintBinderTree(true);
}

void DiscardShelfEntryOfPath(const wchar_t* path) {
  if (g_readOnlyViewer || !path || !path[0]) return;
  DropEntry(MakeLowerPathKey(path));
}

bool FindShelfCopyOfPath(const wchar_t* path, std::wstring* copyPath, uint64_t* fileSize,
                         uint64_t* lastWriteTime) {
  if (g_readOnlyViewer || !path || !path[0]) return false;
  const auto found = g_shelfMap.find(MakeLowerPathKey(path));
  // The copy's existence is not tested: an entry that was marked but never shelved still yields a
  // path, to a file not yet written.
  if (found == g_shelfMap.end() || !found->second.hasChanges || found->second.copyName.empty())
    return false;
  *copyPath = GetShelfCopyPath(found->second.copyName);
  *fileSize = found->second.fileSize;
  *lastWriteTime = found->second.lastWriteTime;
  return true;
}

bool IsShelfCopyOfPath(const wchar_t* file, const wchar_t* path) {
  if (g_readOnlyViewer || !file || !path || !path[0]) return false;
  const auto found = g_shelfMap.find(MakeLowerPathKey(path));
  if (found == g_shelfMap.end()) return false;
  const std::wstring copy = GetShelfCopyPath(found->second.copyName);
  return !copy.empty() && PathsEqualIgnoreCase(copy.c_str(), file);
}

bool SaveShelvedChangesOfPath(const wchar_t* memberPath) {
  if (g_readOnlyViewer || !memberPath || !memberPath[0]) return false;
  const std::wstring path = memberPath;
  const std::wstring key = MakeLowerPathKey(path.c_str());
  const auto found = g_shelfMap.find(key);
  // An open document may have edits newer than the copy, so it is saved itself unless the copy
  // holds changes it lacks. Without an entry it is saved too.
  if (IsPathOpen(path.c_str())) {
    const int pane = PaneOpenUnder(path.c_str());
    if (pane < 0) return false;
    // A document opened from the disk while the copy holds the changes is
    // not what the user shelved: the copy is saved instead.
    if (found == g_shelfMap.end() ||
        !CopyHoldsOtherChanges(GetPaneDocument(pane), key, found->second)) {
      ApplyPendingRotations(pane);
      return SaveDocument(pane, path.c_str());
    }
  }
  // Reached for a closed path, or for an open document that lacks the copy's changes.
  if (found == g_shelfMap.end() || !found->second.hasChanges) return true;
  const ShelfEntry entry = found->second;
  if (!SaveCopyOverFile(path, entry)) return false;
  // The copy is in the file now: it is never written over it again.
  DropEntry(key);
  return true;
}

std::vector<std::wstring> DropShelfEntriesWithoutCopy() {
  std::vector<std::wstring> dropped;
  if (g_readOnlyViewer) return dropped;
  for (auto it = g_shelfMap.begin(); it != g_shelfMap.end();) {
    if (it->second.hasChanges && !FileExists(GetShelfCopyPath(it->second.copyName))) {
      dropped.push_back(it->first);
      // erase returns the next element, which is why the loop header does not advance the
      // iterator.
      it = g_shelfMap.erase(it);
    } else {
      ++it;
    }
  }
  if (dropped.empty()) return dropped;
  // Comes before the message, so the same files are not reported again if the program ends while
  // the box is open.
  WriteShelfIndex();
  // With 13 files the box lists 10 and then says "... and 3 more".
  constexpr size_t kNamesShown = 10;
  std::wstring text = L"The unsaved changes of these files could not be recovered:\n";
  for (size_t i = 0; i < dropped.size() && i < kNamesShown; ++i) text += L"\n" + dropped[i];
  if (dropped.size() > kNamesShown)
    text += L"\n... and " + std::to_wstring(dropped.size() - kNamesShown) + L" more";
  text += L"\n\nEach file stays as it was last saved.";
  ShowMessageBox(g_app.mainWindow, text.c_str(), kProductTitle, MB_ICONWARNING | MB_OK);
  return dropped;
}

void DiscardAllShelvedCopies() {
  if (g_readOnlyViewer) return;
  if (g_app.shelfFolder[0]) {
    const std::wstring folder = g_app.shelfFolder;
    WIN32_FIND_DATAW entry;
    // Goes by the folder and not by the map, so stray copies that no entry names are removed too.
    HANDLE find = FindFirstFileW((folder + L"*.pdf").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          DeleteFileOrRelease(folder + entry.cFileName);
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
  }
  // The map and the index go last: a crash during the loop leaves entries without copies, which
  // the next start drops.
  g_shelfMap.clear();
  g_carriers.clear();
  const std::wstring index = GetShelfIndexPath();
  if (!index.empty()) DeleteFileW(index.c_str());
  RepaintBinderTree(true);
}

ShelvedVersion ChooseShelvedVersion(const wchar_t* path, std::wstring* copyPath) {
  if (g_readOnlyViewer || !path || !path[0]) return ShelvedVersion::kDisk;
  const std::wstring key = MakeLowerPathKey(path);
  const auto found = g_shelfMap.find(key);
  if (found == g_shelfMap.end() || !found->second.hasChanges || found->second.copyName.empty())
    return ShelvedVersion::kDisk;
  // Held by value, because messages can be handled while the box below is open and the map may
  // change.
  const ShelfEntry entry = found->second;
  const std::wstring copy = GetShelfCopyPath(entry.copyName);
  if (FileExists(copy)) {
    uint64_t size = 0, time = 0;
    // A stored 0 is unknown and never conflicts: 1000 stored against 1200 bytes on disk asks the
    // user, two stored zeros do not. A file that cannot be read is no conflict either, so its copy
    // is still opened.
    const bool conflict = ReadFileStamp(path, &size, &time) &&
                          ((entry.fileSize != 0 && entry.fileSize != size) ||
                           (entry.lastWriteTime != 0 && entry.lastWriteTime != time));
    // Preset so that the case without a conflict takes the same road as Yes.
    int answer = IDYES;
    if (conflict) {
      answer = ShowMessageBox(
          g_app.mainWindow,
          L"This file has unsaved changes from a previous session, but the file on disk has been "
          L"modified since then.\n\n  Yes      Keep your unsaved changes (discards the on-disk "
          L"update)\n  No       Use the on-disk version (discards your unsaved changes)\n  "
          L"Cancel  Don't open anything",
          L"Conflicting Versions", MB_YESNOCANCEL | MB_ICONWARNING);
    }
    if (answer == IDYES) {
      *copyPath = copy;
      return ShelvedVersion::kCopy;
    }
    // Cancel, or any other result such as a box that could not be shown, keeps both the entry and
    // the copy.
    if (answer != IDNO) return ShelvedVersion::kCancel;
  }
  // Reached after No or with a missing copy. Dropping the entry keeps the next open from asking
  // again.
  DropEntry(key);
  RepaintBinderTree(false);
  return ShelvedVersion::kDisk;
}
