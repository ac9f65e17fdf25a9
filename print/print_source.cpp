#include <windows.h>

#include "print/print_source.h"

#include <climits>
#include <cwchar>

#include "annotations/placed_items.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"

namespace {

// Deriving from the PDFium record lets the callback reach the byte vector from the record pointer
// it is given.
struct MemoryWriter : FPDF_FILEWRITE {
  std::vector<unsigned char>* bytes = nullptr;
};

int WriteBlockToMemory(FPDF_FILEWRITE* record, const void* data, unsigned long size) {
  // PDFium passes back the pointer given to FPDF_SaveAsCopy, so the downcast holds as long as this
  // callback is set on a MemoryWriter only.
  auto* writer = static_cast<MemoryWriter*>(record);
  if (size && !data) return 0;
  const auto* begin = static_cast<const unsigned char*>(data);
  writer->bytes->insert(writer->bytes->end(), begin, begin + size);
  return 1;
}

const wchar_t* ActivePath() {
  return g_app.viewMode == ViewTwoDocuments ? g_app.panes[g_app.activePane].path : g_app.path;
}

// Writes the pane's view rotation and pending page rotations into the
// copy's pages, as saving would write them into the document.
void WriteRotationsInto(FPDF_DOCUMENT copy, int pane) {
  const PageRotationMap& map = GetPaneRotationMap(pane);
  const int view = g_app.panes[pane].viewRotation & 3;
  const int count = FPDF_GetPageCount(copy);
  for (int index = 0; index < count; ++index) {
    auto found = map.find(index);
    const int turns = (view + (found == map.end() ? 0 : found->second)) & 3;
    if (turns == 0) continue;
    ScopedPage page(FPDF_LoadPage(copy, index));
    if (!page) continue;
    const int own = FPDFPage_GetRotation(page.get());
    FPDFPage_SetRotation(page.get(), (turns + (own < 0 ? 0 : own)) & 3);
  }
}

// A new file of a unique name in the temporary folder, opened for writing.
HANDLE CreateUniqueTemporaryFile(std::wstring* path) {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  // A result of MAX_PATH or more is the size needed, not a path, and folder is then not filled.
  if (n == 0 || n >= MAX_PATH) return INVALID_HANDLE_VALUE;
  // Keeps names apart when two copies are made within one tick of GetTickCount.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[MAX_PATH];
    int length = swprintf(name, MAX_PATH, L"%lsBrimvalePrint-%lu-%lu-%u.pdf", folder,
                          GetCurrentProcessId(), GetTickCount(), ++counter);
    if (length <= 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
    // CREATE_NEW fails rather than open an existing file, and share mode 0 keeps others out until
    // the handle is closed.
    HANDLE file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      *path = name;
      return file;
    }
    // A taken name is worth another attempt; any other error would only repeat, so it ends the
    // loop.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool FindShelfPrintSource(std::wstring* path) {
  path->clear();
  const wchar_t* active = ActivePath();
  // Checked before shelving, so that a document without a binder is not shelved just to be
  // printed.
  if (!*active || LookupDocumentBinder(active).empty()) return false;
  // Shelving writes the rotations and placed items into the document and
  // renders again every pane that shows it.
  if (IsActiveDocumentModified() && !ShelveActiveDocument()) return false;
  // Looked up after the shelving, so the path found is that of the state just shelved. The size
  // and time are required by the call but not used here.
  std::wstring copy;
  uint64_t size = 0, time = 0;
  if (!FindShelfCopyOfPath(active, &copy, &size, &time) || copy.empty() ||
      GetFileAttributesW(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
    return false;
  *path = copy;
  return true;
}

bool ActiveDocumentNeedsPrintCopy() {
  return IsActiveDocumentModified() || HasPendingPageRotations(g_app.activePane) ||
         ActiveDocumentHasShelvedChanges();
}

FPDF_DOCUMENT MakePrintDocument(std::vector<unsigned char>* buffer) {
  const int pane = g_app.activePane;
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!document) return nullptr;
  buffer->clear();
  MemoryWriter writer;
  writer.version = 1;
  writer.WriteBlock = WriteBlockToMemory;
  writer.bytes = buffer;
  if (!FPDF_SaveAsCopy(document, &writer, FPDF_NO_INCREMENTAL) || buffer->empty() ||
      buffer->size() > static_cast<size_t>(INT_MAX))
    return nullptr;
  FPDF_DOCUMENT copy =
      FPDF_LoadMemDocument(buffer->data(), static_cast<int>(buffer->size()), nullptr);
  if (!copy) return nullptr;
  WritePendingPlacedItemsToCopy(document, copy);
  WriteRotationsInto(copy, pane);
  return copy;
}

std::wstring WritePrintCopy() {
  std::vector<unsigned char> bytes;
  ScopedDocument copy(MakePrintDocument(&bytes));
  if (!copy) return {};
  std::wstring path;
  HANDLE file = CreateUniqueTemporaryFile(&path);
  bool ok = file != INVALID_HANDLE_VALUE;
  if (ok) {
    FileWriteRecord writer;
    writer.version = 1;
    writer.WriteBlock = WriteBlockToFile;
    writer.file = file;
    ok = FPDF_SaveAsCopy(copy.get(), &writer, FPDF_NO_INCREMENTAL) != 0 && writer.written > 0;
    CloseHandle(file);
    if (!ok) DeleteFileW(path.c_str());
  }
  return ok ? path : std::wstring();
}

// toDelete is filled on the temporary-copy path alone, so a caller that deletes what it names
// cannot remove the user's file or the shelf copy.
bool PreparePrintSource(std::wstring* source, std::wstring* toDelete) {
  source->clear();
  toDelete->clear();
  const wchar_t* path = ActivePath();
  if (!*path || !GetPaneDocument(g_app.activePane)) return false;
  if (!ActiveDocumentNeedsPrintCopy()) {
    *source = path;
    return true;
  }
  std::wstring shelf;
  if (FindShelfPrintSource(&shelf)) {
    *source = shelf;
    return true;
  }
  std::wstring copy = WritePrintCopy();
  if (copy.empty()) return false;
  *source = copy;
  *toDelete = copy;
  return true;
}
