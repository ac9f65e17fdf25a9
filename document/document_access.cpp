#include "document/document_access.h"

#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "common/scoped_engine.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_slot.h"
#include "document/file_names.h"
#include "document/page_text.h"
#include "document/path_keys.h"
#include "document/placed_item_links.h"
#include "document/shelf.h"
#include "fpdf_text.h"

namespace {

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

// The display path of the pane's slot.
const wchar_t* GetPanePath(int pane) { return GetDocumentSlot(pane).path; }

// Looks at all three owners whatever the view mode, so a buffer stays while a slot that the
// current mode does not use still holds its document.
bool IsInAnySlot(FPDF_DOCUMENT document) {
  return document == g_app.document || document == g_app.panes[0].document ||
         document == g_app.panes[1].document;
}

// Frees the buffers of documents that no slot holds any more.
void PruneViewerDocumentBuffers() {
  for (auto it = g_viewerDocumentBuffers.begin(); it != g_viewerDocumentBuffers.end();) {
    if (IsInAnySlot(it->first))
      ++it;
    else
      it = g_viewerDocumentBuffers.erase(it);
  }
}

FPDF_DOCUMENT LoadFromPath(const wchar_t* path) {
  // With length -1 the count includes the terminator: "a.pdf" needs 6 bytes, and a letter outside
  // ASCII takes two or more.
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return nullptr;
  std::string utf8(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), size, nullptr, nullptr) <= 0)
    return nullptr;
  return FPDF_LoadDocument(utf8.c_str(), nullptr);
}

// A viewer reads the file whole so that it keeps no handle on it: the file
// may be replaced or deleted while it is shown.
FPDF_DOCUMENT LoadIntoMemory(const wchar_t* path) {
  // Buffers of closed documents are freed here, at the next load, not when they close. A document
  // loaded earlier must be in a slot by now, or its buffer would go while PDFium still reads from
  // it.
  PruneViewerDocumentBuffers();
  ScopedHandle file(CreateFileW(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return nullptr;
  LARGE_INTEGER size = {};
  // FPDF_LoadMemDocument takes the size as an int, hence the upper limit; an empty file is refused
  // as well.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 2147483647)
    return nullptr;
  std::vector<unsigned char> buffer;
  try {
    buffer.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  DWORD read = 0;
  const BOOL ok =
      ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
  file.Close();
  // Fewer bytes than the size asked for means the file shrank in between; a partial document is
  // not handed to the engine.
  if (!ok || read < buffer.size()) return nullptr;
  FPDF_DOCUMENT document =
      FPDF_LoadMemDocument(buffer.data(), static_cast<int>(buffer.size()), nullptr);
  if (!document) return nullptr;
  // PDFium does not copy the bytes, so they must outlive the document. Moving the vector hands
  // over its heap block, and the address PDFium was given stays valid.
  g_viewerDocumentBuffers[document] = std::move(buffer);
  return document;
}

}  // namespace

FPDF_DOCUMENT GetPaneDocument(int pane) { return GetDocumentSlot(pane).document; }

int GetPanePageCount(int pane) { return GetDocumentSlot(pane).pageCount; }

// The slot object is a temporary, but its members refer into g_app, so the pointer remains valid
// after the return.
bool* GetPaneModifiedFlag(int pane) { return &GetDocumentSlot(pane).modified; }

namespace {
HashMap<FPDF_DOCUMENT, uint64_t> g_documentSerials;
HashMap<FPDF_DOCUMENT, std::wstring> g_documentSources;
uint64_t g_lastDocumentSerial = 0;
// The error of the last load that the engine took but we refused; 0 when
// the engine's own last error stands.
unsigned long g_refusedLoadError = 0;

// A page tree that contains itself gives a page count and no page. A file
// without pages is told of by the callers.
bool FirstPageLoads(FPDF_DOCUMENT document) {
  if (FPDF_GetPageCount(document) <= 0) return true;
  ScopedPage page(FPDF_LoadPage(document, 0));
  return page.get() != nullptr;
}
}  // namespace

FPDF_DOCUMENT LoadPdfDocument(const wchar_t* path) {
  g_refusedLoadError = 0;
  if (!path) return nullptr;
  FPDF_DOCUMENT document = g_readOnlyViewer ? LoadIntoMemory(path) : LoadFromPath(path);
  if (document && !FirstPageLoads(document)) {
    FPDF_CloseDocument(document);
    g_viewerDocumentBuffers.erase(document);
    g_refusedLoadError = FPDF_ERR_PAGE;
    return nullptr;
  }
  if (document) {
    g_documentSerials[document] = ++g_lastDocumentSerial;
    g_documentSources[document] = path;
  }
  return document;
}

std::wstring GetDocumentSourcePath(FPDF_DOCUMENT document) {
  const auto found = g_documentSources.find(document);
  return found == g_documentSources.end() ? std::wstring() : found->second;
}

uint64_t GetDocumentSerial(FPDF_DOCUMENT document) {
  const auto found = g_documentSerials.find(document);
  return found == g_documentSerials.end() ? 0 : found->second;
}

void ReportPdfOpenError() {
  wchar_t text[256];
  std::swprintf(text, std::size(text), L"Could not open PDF.\n(PDFium error %lu)",
                g_refusedLoadError ? g_refusedLoadError : FPDF_GetLastError());
  ShowMessageBox(g_app.mainWindow, text, kProductTitle, MB_ICONERROR | MB_OK);
}

void LoadPanePage(int pane, int pageIndex) {
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!document) return;
  ClosePanePage(pane);
  PaneState& state = g_app.panes[pane];
  int page = pageIndex;
  const int last = GetPanePageCount(pane) - 1;
  if (page > last) page = last;
  if (page < 1) page = 0;
  // Turning pane 0 to another page than the selected placed item's ends
  // the selection: the user no longer sees the item.
  if (pane == 0 && state.currentPage != page && g_app.selectedItem.page >= 0 &&
      g_app.selectedItem.page != page && GetPlacedItemHooks().deselect)
    GetPlacedItemHooks().deselect();
  state.currentPage = page;
  state.pdfPage = FPDF_LoadPage(document, page);
  if (state.pdfPage) state.textPage = FPDFText_LoadPage(state.pdfPage);
}

void ClosePanePage(int pane) {
  PaneState& state = g_app.panes[pane];
  if (state.textPage) FPDFText_ClosePage(state.textPage);
  state.textPage = nullptr;
  if (state.pdfPage) FPDF_ClosePage(state.pdfPage);
  state.pdfPage = nullptr;
}

void CloseEngineDocument(FPDF_DOCUMENT document) {
  if (!document) return;
  DropPageTexts(document);
  if (GetPlacedItemHooks().forget) GetPlacedItemHooks().forget(document);
  g_documentSerials.erase(document);
  g_documentSources.erase(document);
  FPDF_CloseDocument(document);
  // A shelf copy this document read from may go now.
  DeleteReleasedShelfCopies();
}

void ReleasePaneBitmap(int pane) {
  PaneState& state = g_app.panes[pane];
  // DeleteObject fails while the bitmap is selected into a device context, so it must be
  // deselected before this.
  if (state.bitmap) DeleteObject(state.bitmap);
  state.bitmap = nullptr;
  state.bitmapWidth = 0;
  state.bitmapHeight = 0;
}

// Leaves the pane's page, text page, bitmap and view rotation as they are; only the slot's fields
// are reset. An already empty slot is fine, since CloseEngineDocument ignores null.
void EmptyPaneSlot(int pane) {
  PaneState& state = g_app.panes[pane];
  CloseEngineDocument(state.document);
  state.document = nullptr;
  state.pageCount = 0;
  state.path[0] = L'\0';
  state.modified = false;
  state.pageRotations.clear();
}

void EmptySharedSlot() {
  CloseEngineDocument(g_app.document);
  g_app.document = nullptr;
  g_app.pageCount = 0;
  g_app.path[0] = L'\0';
  g_app.modified = false;
  g_app.pageRotations.clear();
}

namespace {

// The slots are passed by value but hold references, so these assignments write straight into
// g_app.
void MoveSlot(DocumentSlot from, DocumentSlot to) {
  // If both slots hold the same handle it must stay open, because the receiving slot keeps it.
  if (to.document != from.document) CloseEngineDocument(to.document);
  to.document = from.document;
  to.pageCount = from.pageCount;
  wcsncpy(to.path, from.path, MAX_PATH - 1);
  // wcsncpy adds no terminator when the source fills the whole count.
  to.path[MAX_PATH - 1] = L'\0';
  to.modified = from.modified;
  to.pageRotations = std::move(from.pageRotations);
  from.document = nullptr;
  from.pageCount = 0;
  from.path[0] = L'\0';
  from.modified = false;
  // A moved-from map has no guaranteed content, so it is emptied explicitly.
  from.pageRotations.clear();
}

}  // namespace

void MoveSharedSlotToPane(int pane) { MoveSlot(SharedDocumentSlot(), PaneDocumentSlot(pane)); }

void MovePaneSlotToShared(int pane) { MoveSlot(PaneDocumentSlot(pane), SharedDocumentSlot()); }

HRESULT GetAppDataFolder(wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return E_INVALIDARG;
  buffer[0] = L'\0';
  PWSTR known = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known);
  if (FAILED(result) || !known) {
    // The shell's string has to be freed on failure too; CoTaskMemFree accepts null.
    CoTaskMemFree(known);
    return FAILED(result) ? result : E_FAIL;
  }
  std::wstring folder(known);
  CoTaskMemFree(known);
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  folder += L"Brimvale";
  // Room for the folder, its backslash and the terminator.
  if (folder.size() + 2 > capacity) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  // The result is ignored, since the call also fails when the folder already exists.
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += L'\\';
  std::wmemcpy(buffer, folder.c_str(), folder.size() + 1);
  return result;
}

void InitDataFolders() {
  // Both arrays run in step: names[i] is the folder for fields[i]. Each field must have room for
  // MAX_PATH characters.
  wchar_t* const fields[] = {g_app.stampsFolder, g_app.bindersFolder, g_app.shelfFolder};
  const wchar_t* const names[] = {L"Stamps", L"Binders", L"Shelve"};
  for (wchar_t* field : fields) field[0] = L'\0';
  wchar_t base[MAX_PATH];
  if (FAILED(GetAppDataFolder(base, MAX_PATH))) return;
  for (size_t i = 0; i < std::size(fields); ++i) {
    std::wstring folder = std::wstring(base) + names[i];
    // A folder too long for its field stays unknown, like an unknown data folder.
    if (folder.size() + 2 > MAX_PATH) continue;
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L'\\';
    std::wmemcpy(fields[i], folder.c_str(), folder.size() + 1);
  }
}

const wchar_t* GetActiveDocumentFileName() {
  const wchar_t* path = GetPanePath(g_app.activePane);
  if (!path[0]) return nullptr;
  return GetFileNamePart(path);
}

bool IsPathOpen(const wchar_t* path) {
  if (!path) return false;
  // A document without a path never matches.
  const auto matches = [path](FPDF_DOCUMENT document, const wchar_t* slotPath) {
    return document && slotPath[0] && PathsEqualIgnoreCase(path, slotPath);
  };
  if (IsTwoDocuments())
    return matches(g_app.panes[0].document, g_app.panes[0].path) ||
           matches(g_app.panes[1].document, g_app.panes[1].path);
  return matches(g_app.document, g_app.path);
}
