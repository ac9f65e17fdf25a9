#include "document/save_document.h"

#include <shobjidl.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "app/main_frame.h"
#include "app/ui_seam.h"
#include "document/app_state.h"
#include "document/close_prompt.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/path_keys.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

constexpr wchar_t kCaption[] = L"Brimvale";
constexpr wchar_t kDiscardCaption[] = L"Discard Changes";
// Beyond this many taken names beside a document, an in-place save gives up.
constexpr int kMaxTemporaryNames = 1000;

SaveWriteFault& WriteFault() {
  static SaveWriteFault fault;
  return fault;
}

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

int Ask(const wchar_t* text, const wchar_t* caption, UINT type) {
  return ShowMessageBox(g_app.mainWindow, text, caption, type);
}

void ShowError(const wchar_t* text) { Ask(text, kCaption, MB_ICONERROR | MB_OK); }
void ShowWarning(const wchar_t* text) { Ask(text, kCaption, MB_ICONWARNING | MB_OK); }

// The display path of the pane's slot.
wchar_t* SlotPath(int pane) { return IsTwoDocuments() ? g_app.panes[pane].path : g_app.path; }

void CopyPath(wchar_t (&target)[MAX_PATH], const wchar_t* source) {
  std::wcsncpy(target, source, MAX_PATH - 1);
  target[MAX_PATH - 1] = L'\0';
}

// Closes a file handle at scope end.
class ScopedFile {
 public:
  explicit ScopedFile(HANDLE file) : file_(file) {}
  ~ScopedFile() { Close(); }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  HANDLE get() const { return file_; }
  bool valid() const { return file_ != INVALID_HANDLE_VALUE; }
  // Closes now; false when the system reports a failure.
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(file_) != 0;
    file_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE file_;
};

// Writes document through the engine into the open file.
bool WriteDocumentToFile(FPDF_DOCUMENT document, HANDLE file) {
  FileWriteRecord record;
  record.version = 1;
  record.WriteBlock = &WriteBlockToFile;
  record.file = file;
  return FPDF_SaveAsCopy(document, &record, FPDF_NO_INCREMENTAL) != 0;
}

// True when nothing of that name exists: a name whose attributes cannot be
// read for another reason counts as taken.
bool IsNameFree(const wchar_t* path) {
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The temporary name number index beside path: ".tmp", ".1.tmp", ".2.tmp" ...
std::wstring TemporaryName(const std::wstring& path, int index) {
  if (index == 0) return path + L".tmp";
  return path + L"." + std::to_wstring(index) + L".tmp";
}

void ReleasePaneView(int pane) {
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
}

// Closes a pane's page and empties its own slot; the pane starts over at
// page 0 without view rotation.
void ClosePaneSlot(int pane) {
  ReleasePaneView(pane);
  EmptyPaneSlot(pane);
  g_app.panes[pane].currentPage = 0;
  g_app.panes[pane].viewRotation = 0;
}

// Renders again every loaded page of the pane's document.
void RenderDocumentPages(int pane) {
  if (IsTwoDocuments()) {
    if (g_app.panes[pane].pdfPage) RenderPanePage(pane);
    return;
  }
  for (int shown = 0; shown < 2; ++shown)
    if (g_app.panes[shown].pdfPage) RenderPanePage(shown);
}

int LastPageAtMost(int page, int pageCount) { return std::max(0, std::min(page, pageCount - 1)); }

// Save As: the document stays open in memory under its new path.
bool SaveToOtherFile(int pane, FPDF_DOCUMENT document, const std::wstring& target) {
  if (!SaveDocumentCopy(document, target.c_str())) {
    ShowError(L"Failed to save PDF.");
    return false;
  }
  CopyPath(IsTwoDocuments() ? g_app.panes[pane].path : g_app.path, target.c_str());
  *GetPaneModifiedFlag(pane) = false;
  g_app.selectedItem = SelectedItem();
  RenderDocumentPages(pane);
  RepaintFrame(false);
  UpdateWindowTitle();
  return true;
}

// The saved file replaced the old one: the document is loaded from it again
// and shown on the pages the panes had.
void ReloadSavedDocument(int pane, const std::wstring& path) {
  const int page0 = g_app.panes[0].currentPage;
  const int page1 = g_app.panes[1].currentPage;
  const int panePage = g_app.panes[pane].currentPage;
  *GetPaneModifiedFlag(pane) = false;
  FPDF_DOCUMENT reloaded = LoadPdfDocument(path.c_str());
  g_app.selectedItem = SelectedItem();

  if (IsTwoDocuments()) {
    PaneState& state = g_app.panes[pane];
    ReleasePaneView(pane);
    DropSearchHitsOfDocument(state.document);
    if (state.document) FPDF_CloseDocument(state.document);
    state.document = reloaded;
    state.pageCount = reloaded ? FPDF_GetPageCount(reloaded) : 0;
    if (!reloaded) {
      state.currentPage = 0;
      state.path[0] = L'\0';
      state.pageRotations.clear();
      state.viewRotation = 0;
    }
  } else {
    ReleasePaneView(0);
    ReleasePaneView(1);
    DropSearchHitsOfDocument(g_app.document);
    if (g_app.document) FPDF_CloseDocument(g_app.document);
    g_app.document = reloaded;
    g_app.pageCount = reloaded ? FPDF_GetPageCount(reloaded) : 0;
    if (!reloaded) {
      g_app.panes[0].currentPage = 0;
      g_app.panes[1].currentPage = 0;
      g_app.path[0] = L'\0';
      g_app.pageRotations.clear();
      g_app.panes[0].viewRotation = 0;
      g_app.panes[1].viewRotation = 0;
    }
  }
  if (!reloaded) {
    ShowError(L"Saved successfully but could not reopen the file.");
    RebuildBookmarksTree();
    UpdateWindowTitle();
    UpdateStatusBar();
    RepaintFrame(true);
    return;
  }

  if (IsTwoDocuments()) {
    GoToPage(pane, LastPageAtMost(panePage, g_app.panes[pane].pageCount), 0);
  } else {
    // Book mode keeps pane 1 on the page after pane 0's.
    GoToPage(0, LastPageAtMost(page0, g_app.pageCount), 0);
    if (g_app.viewMode == ViewIndependentPages)
      GoToPage(1, LastPageAtMost(page1, g_app.pageCount), 0);
  }
  RebuildBookmarksTree();
  UpdateWindowTitle();
}

// The in-place save. The document stays open until its file has been
// replaced, so a failure anywhere before that leaves it as it was, changes
// and modified flag included.
bool SaveInPlace(int pane, FPDF_DOCUMENT document, const std::wstring& path) {
  const std::wstring temporary = WriteTemporaryCopy(document, path.c_str());
  if (temporary.empty()) {
    ShowError(L"Could not write temporary file.");
    return false;
  }
  if (!ReplaceFileWithTemporary(temporary.c_str(), path.c_str())) {
    // The complete new content stays in the temporary file; the next save
    // picks a name of its own.
    ShowError(L"Saved to temporary file but could not replace original.");
    return false;
  }
  ReloadSavedDocument(pane, path);
  return true;
}

// Asks about pending rotations before a save; false on Cancel. No saves
// without them, which stay pending. Rotations written into the document are
// a change of it like any other, so a save that fails afterwards leaves the
// document modified.
bool SettleRotationsBeforeSave(int pane) {
  const bool pending = (g_app.panes[pane].viewRotation & 3) != 0 || HasPendingPageRotations(pane);
  const int answer = PromptSaveRotations(pane);
  if (answer == IDCANCEL) return false;
  if (pending && answer == IDYES) *GetPaneModifiedFlag(pane) = true;
  return true;
}

// The file-name part of the active slot's path, null when it is empty.
const wchar_t* ActiveFileNameOrNull() {
  const wchar_t* path = SlotPath(g_app.activePane);
  return *path ? GetFileNamePart(path) : nullptr;
}

}  // namespace

void SetSaveWriteFault(SaveWriteFault fault) { WriteFault() = std::move(fault); }

int WriteBlockToFile(FPDF_FILEWRITE* record, const void* data, unsigned long size) {
  FileWriteRecord* writer = static_cast<FileWriteRecord*>(record);
  if (!writer || (size && !data)) return 0;
  // Without a fault the disk takes the whole block.
  const unsigned long accepted =
      WriteFault() ? std::min(size, WriteFault()(writer->written, size)) : size;
  DWORD done = 0;
  if (!WriteFile(writer->file, data, accepted, &done, nullptr)) return 0;
  writer->written += done;
  return done == size ? 1 : 0;
}

bool SaveDocumentCopy(FPDF_DOCUMENT document, const wchar_t* path) {
  if (!document || !path || !*path) return false;
  ScopedFile file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  const bool written = WriteDocumentToFile(document, file.get());
  return file.Close() && written;
}

std::wstring ChooseTemporaryPath(const wchar_t* path) {
  if (!path || !*path) return std::wstring();
  const std::wstring base = path;
  for (int index = 0; index < kMaxTemporaryNames; ++index) {
    std::wstring candidate = TemporaryName(base, index);
    if (candidate.size() >= MAX_PATH) return std::wstring();
    if (IsNameFree(candidate.c_str())) return candidate;
  }
  return std::wstring();
}

std::wstring WriteTemporaryCopy(FPDF_DOCUMENT document, const wchar_t* path) {
  if (!document || !path || !*path) return std::wstring();
  const std::wstring base = path;
  for (int index = 0; index < kMaxTemporaryNames; ++index) {
    std::wstring temporary = TemporaryName(base, index);
    if (temporary.size() >= MAX_PATH) return std::wstring();
    if (!IsNameFree(temporary.c_str())) continue;
    // CREATE_NEW: a file that appeared since the name was tested is never
    // opened, let alone truncated.
    ScopedFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return std::wstring();
    }
    const bool written = WriteDocumentToFile(document, file.get()) && FlushFileBuffers(file.get());
    if (file.Close() && written) return temporary;
    DeleteFileW(temporary.c_str());
    return std::wstring();
  }
  return std::wstring();
}

bool ReplaceFileWithTemporary(const wchar_t* temporary, const wchar_t* target) {
  if (!temporary || !*temporary || !target || !*target) return false;
  if (IsNameFree(target)) {
    // The document's file is gone (deleted or moved away while open).
    return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  const DWORD attributes = GetFileAttributesW(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // A file that some program holds open without delete sharing cannot be
  // replaced; finding that out first leaves nothing of a failed replace
  // behind (Wine's moves the file aside through a scratch file it keeps).
  {
    ScopedFile probe(CreateFileW(target, DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) return false;
  }
  // The engine keeps the document's file open with full sharing; ReplaceFileW
  // replaces a file open like that, where a move over it fails under Wine.
  if (ReplaceFileW(target, temporary, nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                   nullptr))
    return true;
  const DWORD error = GetLastError();
  // A move is tried only where it cannot destroy anything the replace kept:
  // the target no longer exists under its name (the replace moved it aside
  // and stopped), or the file system has no replace.
  const bool targetGone = IsNameFree(target);
  const bool noReplace = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                         error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
  if (!targetGone && !noReplace) return false;
  return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SaveDocument(int pane, const wchar_t* target) {
  if (g_readOnlyViewer) return false;
  if (pane < 0 || pane > 1) return false;
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!document) {
    ShowWarning(L"No document is open.");
    return false;
  }
  if (!target || !*target || std::wcslen(target) >= MAX_PATH) {
    ShowError(L"The destination path is too long.");
    return false;
  }
  // The target may be the slot's own buffer, which Save As rewrites.
  const std::wstring destination = target;
  const wchar_t* slotPath = SlotPath(pane);
  const bool sameFile = *slotPath && PathsEqualIgnoreCase(slotPath, destination.c_str());
  if (!sameFile) return SaveToOtherFile(pane, document, destination);
  // The file keeps the spelling of the slot's path.
  return SaveInPlace(pane, document, std::wstring(slotPath));
}

void SaveActiveDocument() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  if (!GetPaneDocument(pane)) {
    ShowWarning(L"No document is open.");
    return;
  }
  const std::wstring path = SlotPath(pane);
  if (path.empty()) {
    ShowWarning(L"No file path is known. Use Save As.");
    return;
  }
  if (!SettleRotationsBeforeSave(pane)) return;
  SaveDocument(pane, path.c_str());
}

void SaveActiveDocumentAs() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  if (!GetPaneDocument(pane)) {
    ShowWarning(L"No document is open.");
    return;
  }
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.filters = {{L"PDF Files", L"*.pdf"}};
  request.defaultExtension = L"pdf";
  const wchar_t* path = SlotPath(pane);
  if (*path) request.fileName = GetFileNamePart(path);
  request.options = FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST;
  std::wstring chosen;
  if (!ShowSaveFileDialog(request, chosen) || chosen.empty()) return;
  if (!SettleRotationsBeforeSave(pane)) return;
  SaveDocument(pane, chosen.c_str());
}

bool ShowSaveFailedMessage(const std::wstring& path, const wchar_t* reason, bool onShelf) {
  // The text fits a buffer of 600 characters; a longer one is cut.
  constexpr size_t kMaxText = 599;
  std::wstring text = L"Could not save '" + std::wstring(GetFileNamePart(path.c_str())) + L"':\n" +
                      (reason ? reason : L"") +
                      (onShelf ? L"\n\nThe unsaved changes are still on its shelf." : L"");
  if (text.size() > kMaxText) text.resize(kMaxText);
  ShowError(text.c_str());
  return false;
}

bool IsActiveDocumentModified() { return IsPaneDocumentModified(g_app.activePane); }

int PromptSaveBeforeClose(const wchar_t* fileName) {
  if (!IsActiveDocumentModified()) return IDNO;
  std::wstring text;
  if (fileName && *fileName)
    text = L"Document \"" + std::wstring(fileName) +
           L"\" has unsaved changes.\n\nSave them before closing?";
  else
    text = L"This document has unsaved changes.\n\nSave them before closing?";
  switch (Ask(text.c_str(), kCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      SaveActiveDocument();
      // A failed or cancelled save, or rotations left pending, keep the
      // document where it is.
      return IsActiveDocumentModified() ? IDCANCEL : IDYES;
    case IDNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

bool ConfirmCloseAllForExit() {
  if (g_readOnlyViewer) return true;
  const int active = g_app.activePane;
  const int firstPane = IsTwoDocuments() ? 0 : active;
  const int lastPane = IsTwoDocuments() ? 1 : active;
  bool mayClose = true;
  for (int pane = firstPane; pane <= lastPane && mayClose; ++pane) {
    // The question and the save act on the active document.
    g_app.activePane = pane;
    if (PromptSaveBeforeClose(ActiveFileNameOrNull()) == IDCANCEL) mayClose = false;
  }
  g_app.activePane = active;
  return mayClose;
}

void DiscardActiveDocumentChanges() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  const std::wstring path = SlotPath(pane);
  if (path.empty()) {
    Ask(L"No file is open.", kCaption, MB_ICONINFORMATION | MB_OK);
    return;
  }
  if (!IsActiveDocumentModified()) {
    Ask(L"No edits have been made. Nothing to discard.", kDiscardCaption,
        MB_ICONINFORMATION | MB_OK);
    return;
  }
  if (Ask(L"Discard all unsaved changes and reload the file from disk?\n\nAny newly-placed "
          L"stamps or text drops, and any loaded annotations you've deleted, will be reverted.",
          kDiscardCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  OpenDocumentInPane(path.c_str(), pane, kRegisterNothing, false, nullptr);
}

void CloseAllDocuments() {
  ClearFindResults();
  ClearTextSelection();
  for (int pane = 0; pane < 2; ++pane) ClosePaneSlot(pane);
  if (g_app.document) FPDF_CloseDocument(g_app.document);
  g_app.document = nullptr;
  g_app.pageCount = 0;
  g_app.path[0] = L'\0';
  g_app.pageRotations.clear();
  g_app.modified = false;
  g_app.selectedItem = SelectedItem();
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

void ClosePaneDocument(int pane) {
  if (!IsTwoDocuments() || pane < 0 || pane > 1) return;
  ClearFindResults();
  ClearTextSelection();
  ClosePaneSlot(pane);
  g_app.selectedItem = SelectedItem();
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

void CloseDocumentByPath(const wchar_t* path) {
  if (!IsTwoDocuments()) {
    CloseAllDocuments();
    return;
  }
  if (!path) return;
  // The path may be a pane's own buffer, which emptying the slot clears.
  const std::wstring closing = path;
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    if (state.document && PathsEqualIgnoreCase(state.path, closing.c_str())) ClosePaneSlot(pane);
  }
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}
