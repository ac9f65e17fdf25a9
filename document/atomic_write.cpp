#include "document/atomic_write.h"

#include <algorithm>
#include <utility>

#include "common/scoped_win32.h"

namespace {

// Beyond this many taken names beside a document, an in-place save gives up.
constexpr int kMaxTemporaryNames = 1000;

SaveWriteFault& WriteFault() {
  static SaveWriteFault fault;
  return fault;
}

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

bool IsFileInUse(const wchar_t* path) {
  if (IsNameFree(path)) return false;
  ScopedHandle probe(
      CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !probe.valid();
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
    ScopedHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
    ScopedHandle probe(CreateFileW(target, DELETE,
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

bool SaveDocumentCopy(FPDF_DOCUMENT document, const wchar_t* path) {
  const std::wstring temporary = WriteTemporaryCopy(document, path);
  if (temporary.empty()) return false;
  if (ReplaceFileWithTemporary(temporary.c_str(), path)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}
