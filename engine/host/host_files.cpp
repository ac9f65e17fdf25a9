// The module's file imports, mapped onto Windows files through the
// wide-character API. Paths arrive as UTF-8; the font folders that the
// engine searches map onto the Windows fonts folder, the other system
// folders it probes do not exist. Files opened only for reading are served
// from blocks read once (see BlockCache).
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/runtime/engine_runtime.h"

namespace {

// errno values of the module's C library.
constexpr int32_t kEACCES = 2;
constexpr int32_t kEBADF = 8;
constexpr int32_t kEEXIST = 20;
constexpr int32_t kEINVAL = 28;
constexpr int32_t kEIO = 29;
constexpr int32_t kEISDIR = 31;
constexpr int32_t kEMFILE = 33;
constexpr int32_t kENOENT = 44;
constexpr int32_t kENOTDIR = 54;
constexpr int32_t kENOTEMPTY = 55;
constexpr int32_t kENOTTY = 59;
constexpr int32_t kESPIPE = 70;

// open() flags.
constexpr uint32_t kAccessMask = 3;
constexpr uint32_t kWriteOnly = 1;
constexpr uint32_t kReadWrite = 2;
constexpr uint32_t kCreate = 0100;
constexpr uint32_t kExclusive = 0200;
constexpr uint32_t kTruncate = 01000;
constexpr uint32_t kAppend = 02000;
constexpr uint32_t kDirectory = 0200000;

constexpr uint32_t kModeDirectory = 0040000;
constexpr uint32_t kModeRegular = 0100000;

constexpr int32_t kAtRemoveDir = 0x200;
constexpr uint32_t kDirentSize = 280;

struct DirEntry {
  std::string name;
  bool directory;
};

// Files opened only for reading are read in blocks kept for as long as the
// file stays open: the engine's many small reads and seeks then cost no
// system call, and what was read stays what the document was opened with.
constexpr uint64_t kBlockBytes = 64 * 1024;
// Blocks kept per file; past it the oldest is read again when needed.
constexpr size_t kMaxBlocks = 1024;
// Blocks read at once on a miss.
constexpr size_t kReadAheadBlocks = 16;
const uint8_t kZeroBlock[kBlockBytes] = {};

struct BlockCache {
  uint64_t size = 0;                               // bytes, as the file was when opened
  FILETIME written{};                              // last write as the file was when opened
  std::vector<std::unique_ptr<uint8_t[]>> blocks;  // by block index; null = not read
  std::deque<size_t> order;                        // indexes of the blocks held, oldest first
  bool changed = false;  // the file was seen written over since it was opened
  uint64_t fileIndex = 0;
};

struct EngineFile {
  bool used = false;
  HANDLE handle = INVALID_HANDLE_VALUE;
  uint32_t flags = 0;
  bool isDirectory = false;
  std::vector<DirEntry> entries;  // directories only
  uint64_t position = 0;  // directories: entry index * kDirentSize; cached files: byte offset
  std::unique_ptr<BlockCache> cache;  // files opened read-only
};

// Descriptors 0 to 2 are the standard streams.
constexpr int kFirstFile = 3;
constexpr int kMaxFiles = 256;
EngineFile g_files[kMaxFiles];

int32_t ErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return kENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return kEACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kEEXIST;
    case ERROR_DIRECTORY:
      return kENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return kENOTEMPTY;
    default:
      return kEIO;
  }
}

std::wstring FontsFolder() {
  static std::wstring folder = [] {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    if (result.empty()) {
      wchar_t windows[MAX_PATH];
      UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
      if (n && n < MAX_PATH) result = std::wstring(windows) + L"\\Fonts";
    }
    return result;
  }();
  return folder;
}

std::wstring Widen(const char* text, size_t length) {
  if (length == 0) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), wide.data(), n);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string narrow(n - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

bool StartsWith(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.compare(0, n, prefix) == 0 && (s.size() == n || s[n] == '/');
}

// The Windows path for a module path, or empty when the path names a
// folder that does not exist on Windows.
std::wstring MapPath(Z_pdfium_instance_t* module, uint32_t address) {
  uint32_t length = EngineStringLength(module, address);
  std::string path(reinterpret_cast<const char*>(module->w2c_memory.data + address), length);
  if (StartsWith(path, "/usr/share/fonts")) {
    std::wstring rest = Widen(path.data() + 16, path.size() - 16);
    for (wchar_t& c : rest)
      if (c == L'/') c = L'\\';
    std::wstring fonts = FontsFolder();
    return fonts.empty() ? fonts : fonts + rest;
  }
  if (StartsWith(path, "/usr") || StartsWith(path, "/etc") || StartsWith(path, "/proc") ||
      StartsWith(path, "/dev") || StartsWith(path, "/tmp"))
    return {};
  return Widen(path.data(), path.size());
}

EngineFile* FileFor(uint32_t fd) {
  if (fd < kFirstFile || fd >= kMaxFiles || !g_files[fd].used) return nullptr;
  return &g_files[fd];
}

int32_t NewDescriptor() {
  for (int fd = kFirstFile; fd < kMaxFiles; fd++)
    if (!g_files[fd].used) return fd;
  return -1;
}

bool ListDirectory(const std::wstring& folder, std::vector<DirEntry>& entries) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    entries.push_back(
        {Narrow(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

struct StatInfo {
  bool directory;
  uint64_t size;
  FILETIME written;
  uint64_t fileIndex;
};

uint64_t UnixSeconds(const FILETIME& time) {
  uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return ticks > 116444736000000000ULL ? (ticks - 116444736000000000ULL) / 10000000ULL : 0;
}

void WriteStat(Z_pdfium_instance_t* module, uint32_t buffer, const StatInfo& info) {
  uint8_t record[96] = {};
  auto put32 = [&](int offset, uint32_t v) { std::memcpy(record + offset, &v, 4); };
  auto put64 = [&](int offset, uint64_t v) { std::memcpy(record + offset, &v, 8); };
  put32(0, 1);  // device
  put32(4, (info.directory ? kModeDirectory : kModeRegular) | 0644);
  put32(8, 1);  // links
  put64(24, info.size);
  put32(32, 4096);
  put32(36, static_cast<uint32_t>((info.size + 511) / 512));
  uint64_t seconds = UnixSeconds(info.written);
  put64(40, seconds);
  put64(56, seconds);
  put64(72, seconds);
  put64(88, info.fileIndex ? info.fileIndex : 1);
  std::memcpy(EngineBytes(module, buffer, sizeof(record)), record, sizeof(record));
}

int32_t StatPath(Z_pdfium_instance_t* module, uint32_t pathAddress, uint32_t buffer) {
  std::wstring path = MapPath(module, pathAddress);
  if (path.empty()) return -kENOENT;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    return -ErrnoFromLastError();
  StatInfo info{(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, data.ftLastWriteTime, 0};
  WriteStat(module, buffer, info);
  return 0;
}

// True while the file behind handle has the size and last write it had
// when it was opened. A file replaced by another keeps the handle on the old
// one; a file written over in place fails this.
bool FileUnchanged(HANDLE handle, const BlockCache& cache) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return false;
  return ((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow) == cache.size &&
         CompareFileTime(&data.ftLastWriteTime, &cache.written) == 0;
}

std::unique_ptr<BlockCache> NewBlockCache(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return nullptr;
  auto cache = std::make_unique<BlockCache>();
  cache->size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  cache->written = data.ftLastWriteTime;
  cache->fileIndex = (uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  cache->blocks.resize(static_cast<size_t>((cache->size + kBlockBytes - 1) / kBlockBytes));
  return cache;
}

// The block at index, read from the file when it is not held, together
// with the missing blocks after it up to kReadAheadBlocks: each read and
// each check of the file is a round trip to the system. Null when the read
// fails. Once the file has been written over in place, blocks not read
// before read as zeros: the engine then finds nothing there, where a failed
// read would leave it parsing whatever its buffer held, and the other
// file's bytes never mix into the open document.
const uint8_t* CachedBlock(EngineFile& file, size_t index) {
  BlockCache& cache = *file.cache;
  if (cache.blocks[index]) return cache.blocks[index].get();
  if (cache.changed || !FileUnchanged(file.handle, cache)) {
    cache.changed = true;
    return kZeroBlock;
  }
  size_t end = index + 1;
  while (end < cache.blocks.size() && end - index < kReadAheadBlocks && !cache.blocks[end]) end++;
  const uint64_t offset = uint64_t{index} * kBlockBytes;
  const uint64_t length = std::min(uint64_t{end - index} * kBlockBytes, cache.size - offset);
  std::vector<uint8_t> run(static_cast<size_t>(length));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!ReadFile(file.handle, run.data(), static_cast<DWORD>(length), &read, &at) || read != length)
    return nullptr;
  for (size_t i = index; i < end; i++) {
    const uint64_t start = uint64_t{i - index} * kBlockBytes;
    const size_t bytes = static_cast<size_t>(std::min(kBlockBytes, length - start));
    auto block = std::make_unique<uint8_t[]>(bytes);
    std::memcpy(block.get(), run.data() + start, bytes);
    if (cache.order.size() >= kMaxBlocks) {
      cache.blocks[cache.order.front()].reset();
      cache.order.pop_front();
    }
    cache.order.push_back(i);
    cache.blocks[i] = std::move(block);
  }
  return cache.blocks[index].get();
}

// Copies up to length bytes at the file's position into bytes; the count
// copied (short only at the end of the file), or -1 when a block cannot be
// read.
int64_t ReadCached(EngineFile& file, uint8_t* bytes, uint32_t length) {
  const uint64_t size = file.cache->size;
  uint64_t done = 0;
  while (done < length && file.position < size) {
    const size_t index = static_cast<size_t>(file.position / kBlockBytes);
    const uint8_t* block = CachedBlock(file, index);
    // A read that cannot be whole fails whole: the engine takes a short
    // read for the end of the data.
    if (!block) return -1;
    const uint64_t within = file.position % kBlockBytes;
    const uint64_t available = std::min(kBlockBytes - within, size - file.position);
    const uint64_t n = std::min<uint64_t>(available, length - done);
    std::memcpy(bytes + done, block + within, static_cast<size_t>(n));
    done += n;
    file.position += n;
  }
  return static_cast<int64_t>(done);
}

int32_t CloseDescriptor(uint32_t fd) {
  EngineFile* file = FileFor(fd);
  if (!file) return kEBADF;
  if (file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
  *file = EngineFile();
  return 0;
}

// Reads into or writes from the iovec array; the byte count goes to *done.
template <bool kWrite>
int32_t TransferVectors(Z_pdfium_instance_t* module, uint32_t fd, uint32_t vectors, uint32_t count,
                        uint32_t doneAddress) {
  uint64_t total = 0;
  EngineFile* file = FileFor(fd);
  bool standardStream = fd == 1 || fd == 2;
  if (!file && !(kWrite && standardStream) && !(!kWrite && fd == 0)) return kEBADF;
  if (file && file->isDirectory) return kEISDIR;
  const uint8_t* table = EngineBytes(module, vectors, uint64_t{count} * 8);
  for (uint32_t i = 0; i < count; i++) {
    uint32_t base, length;
    std::memcpy(&base, table + i * 8, 4);
    std::memcpy(&length, table + i * 8 + 4, 4);
    uint8_t* bytes = EngineBytes(module, base, length);
    if (!file) {
      // Standard output and error are dropped; standard input is empty.
      if (kWrite) total += length;
      continue;
    }
    if (!kWrite && file->cache) {
      const int64_t n = ReadCached(*file, bytes, length);
      if (n < 0) return kEIO;
      total += static_cast<uint64_t>(n);
      if (n < length) break;
      continue;
    }
    DWORD moved = 0;
    BOOL ok = kWrite ? WriteFile(file->handle, bytes, length, &moved, nullptr)
                     : ReadFile(file->handle, bytes, length, &moved, nullptr);
    if (!ok) return ErrnoFromLastError();
    total += moved;
    if (moved < length) break;
  }
  uint32_t done = static_cast<uint32_t>(total);
  std::memcpy(EngineBytes(module, doneAddress, 4), &done, 4);
  return 0;
}

}  // namespace

void CloseEngineFiles() {
  for (int fd = kFirstFile; fd < kMaxFiles; fd++)
    if (g_files[fd].used) CloseDescriptor(fd);
}

extern "C" {

u32 Z_envZ___syscall_openat(Z_env_instance_t* env, u32, u32 pathAddress, u32 flags, u32) {
  std::wstring path = MapPath(env->module, pathAddress);
  if (path.empty()) return static_cast<u32>(-kENOENT);
  DWORD attributes = GetFileAttributesW(path.c_str());
  bool isDirectory =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if ((flags & kDirectory) && !isDirectory)
    return static_cast<u32>(attributes == INVALID_FILE_ATTRIBUTES ? -kENOENT : -kENOTDIR);
  int32_t fd = NewDescriptor();
  if (fd < 0) return static_cast<u32>(-kEMFILE);
  EngineFile& file = g_files[fd];
  if (isDirectory) {
    if ((flags & kAccessMask) != 0) return static_cast<u32>(-kEISDIR);
    std::vector<DirEntry> entries{{".", true}, {"..", true}};
    ListDirectory(path, entries);
    file.used = true;
    file.isDirectory = true;
    file.entries = std::move(entries);
    file.flags = flags;
    return static_cast<u32>(fd);
  }
  DWORD access = GENERIC_READ;
  if ((flags & kAccessMask) == kWriteOnly) access = GENERIC_WRITE;
  if ((flags & kAccessMask) == kReadWrite) access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (flags & kCreate) {
    if (flags & kExclusive)
      disposition = CREATE_NEW;
    else if (flags & kTruncate)
      disposition = CREATE_ALWAYS;
    else
      disposition = OPEN_ALWAYS;
  } else if (flags & kTruncate) {
    disposition = TRUNCATE_EXISTING;
  }
  // Full sharing: an open document never stops its file from being
  // replaced, renamed or deleted.
  HANDLE handle =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<u32>(-ErrnoFromLastError());
  if (flags & kAppend) SetFilePointer(handle, 0, nullptr, FILE_END);
  if ((flags & kAccessMask) == 0 && !(flags & kTruncate)) {
    file.cache = NewBlockCache(handle);
    if (!file.cache) {
      int32_t error = ErrnoFromLastError();
      CloseHandle(handle);
      return static_cast<u32>(-error);
    }
  }
  file.used = true;
  file.handle = handle;
  file.flags = flags;
  return static_cast<u32>(fd);
}

u32 Z_envZ___syscall_fcntl64(Z_env_instance_t*, u32 fd, u32 command, u32) {
  EngineFile* file = FileFor(fd);
  if (!file) return static_cast<u32>(-kEBADF);
  switch (command) {
    case 1:   // F_GETFD
    case 2:   // F_SETFD
    case 4:   // F_SETFL
    case 13:  // F_SETLK
    case 14:  // F_SETLKW
      return 0;
    case 3:  // F_GETFL
      return file->flags;
    default:
      return static_cast<u32>(-kEINVAL);
  }
}

u32 Z_envZ___syscall_ioctl(Z_env_instance_t*, u32, u32, u32) { return static_cast<u32>(-kENOTTY); }

u32 Z_envZ___syscall_fstat64(Z_env_instance_t* env, u32 fd, u32 buffer) {
  EngineFile* file = FileFor(fd);
  if (!file) return static_cast<u32>(-kEBADF);
  StatInfo info{file->isDirectory, 0, {}, 0};
  if (file->cache) {
    // As opened: no system call, and no other size than the blocks have.
    info.size = file->cache->size;
    info.written = file->cache->written;
    info.fileIndex = file->cache->fileIndex;
  } else if (!file->isDirectory) {
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(file->handle, &data))
      return static_cast<u32>(-ErrnoFromLastError());
    info.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    info.written = data.ftLastWriteTime;
    info.fileIndex = (uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  }
  WriteStat(env->module, buffer, info);
  return 0;
}

u32 Z_envZ___syscall_stat64(Z_env_instance_t* env, u32 path, u32 buffer) {
  return static_cast<u32>(StatPath(env->module, path, buffer));
}

u32 Z_envZ___syscall_lstat64(Z_env_instance_t* env, u32 path, u32 buffer) {
  return static_cast<u32>(StatPath(env->module, path, buffer));
}

u32 Z_envZ___syscall_newfstatat(Z_env_instance_t* env, u32, u32 path, u32 buffer, u32) {
  return static_cast<u32>(StatPath(env->module, path, buffer));
}

u32 Z_envZ___syscall_getdents64(Z_env_instance_t* env, u32 fd, u32 buffer, u32 count) {
  EngineFile* file = FileFor(fd);
  if (!file) return static_cast<u32>(-kEBADF);
  if (!file->isDirectory) return static_cast<u32>(-kENOTDIR);
  uint32_t written = 0;
  size_t index = file->position / kDirentSize;
  while (index < file->entries.size() && written + kDirentSize <= count) {
    uint8_t record[kDirentSize] = {};
    uint64_t inode = index + 1;
    uint64_t next = (index + 1) * kDirentSize;
    uint16_t length = kDirentSize;
    std::memcpy(record, &inode, 8);
    std::memcpy(record + 8, &next, 8);
    std::memcpy(record + 16, &length, 2);
    record[18] = file->entries[index].directory ? 4 : 8;  // DT_DIR, DT_REG
    const std::string& name = file->entries[index].name;
    std::memcpy(record + 19, name.data(), name.size() < 255 ? name.size() : 255);
    std::memcpy(EngineBytes(env->module, buffer + written, kDirentSize), record, kDirentSize);
    written += kDirentSize;
    index++;
  }
  file->position = index * kDirentSize;
  return written;
}

u32 Z_envZ___syscall_unlinkat(Z_env_instance_t* env, u32, u32 pathAddress, u32 flags) {
  std::wstring path = MapPath(env->module, pathAddress);
  if (path.empty()) return static_cast<u32>(-kENOENT);
  BOOL ok = (flags & kAtRemoveDir) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
  return ok ? 0 : static_cast<u32>(-ErrnoFromLastError());
}

u32 Z_envZ___syscall_rmdir(Z_env_instance_t* env, u32 pathAddress) {
  std::wstring path = MapPath(env->module, pathAddress);
  if (path.empty()) return static_cast<u32>(-kENOENT);
  return RemoveDirectoryW(path.c_str()) ? 0 : static_cast<u32>(-ErrnoFromLastError());
}

u32 Z_envZ___syscall_ftruncate64(Z_env_instance_t*, u32 fd, u32 low, u32 high) {
  EngineFile* file = FileFor(fd);
  if (!file) return static_cast<u32>(-kEBADF);
  if (file->isDirectory) return static_cast<u32>(-kEISDIR);
  LARGE_INTEGER size, old, zero{};
  size.QuadPart = static_cast<LONGLONG>((uint64_t{high} << 32) | low);
  if (!SetFilePointerEx(file->handle, zero, &old, FILE_CURRENT) ||
      !SetFilePointerEx(file->handle, size, nullptr, FILE_BEGIN) || !SetEndOfFile(file->handle))
    return static_cast<u32>(-ErrnoFromLastError());
  SetFilePointerEx(file->handle, old, nullptr, FILE_BEGIN);
  return 0;
}

u32 Z_wasi_snapshot_preview1Z_fd_read(Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd,
                                      u32 vectors, u32 count, u32 done) {
  return static_cast<u32>(TransferVectors<false>(wasi->module, fd, vectors, count, done));
}

u32 Z_wasi_snapshot_preview1Z_fd_write(Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd,
                                       u32 vectors, u32 count, u32 done) {
  return static_cast<u32>(TransferVectors<true>(wasi->module, fd, vectors, count, done));
}

u32 Z_wasi_snapshot_preview1Z_fd_seek(Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd, u32 low,
                                      u32 high, u32 whence, u32 result) {
  EngineFile* file = FileFor(fd);
  if (!file) return fd <= 2 ? kESPIPE : kEBADF;
  int64_t offset = static_cast<int64_t>((uint64_t{high} << 32) | low);
  uint64_t position = 0;
  if (file->isDirectory) {
    if (whence != 0 || offset < 0) return kEINVAL;
    file->position = static_cast<uint64_t>(offset);
    position = file->position;
  } else if (file->cache) {
    if (whence > 2) return kEINVAL;
    const int64_t base = whence == 0   ? 0
                         : whence == 1 ? static_cast<int64_t>(file->position)
                                       : static_cast<int64_t>(file->cache->size);
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return kEINVAL;
    file->position = static_cast<uint64_t>(base + offset);
    position = file->position;
  } else {
    LARGE_INTEGER distance, moved;
    distance.QuadPart = offset;
    DWORD method = whence == 0 ? FILE_BEGIN : whence == 1 ? FILE_CURRENT : FILE_END;
    if (whence > 2) return kEINVAL;
    if (!SetFilePointerEx(file->handle, distance, &moved, method)) return kEINVAL;
    position = static_cast<uint64_t>(moved.QuadPart);
  }
  std::memcpy(EngineBytes(wasi->module, result, 8), &position, 8);
  return 0;
}

u32 Z_wasi_snapshot_preview1Z_fd_close(Z_wasi_snapshot_preview1_instance_t*, u32 fd) {
  return static_cast<u32>(CloseDescriptor(fd));
}

u32 Z_wasi_snapshot_preview1Z_fd_sync(Z_wasi_snapshot_preview1_instance_t*, u32 fd) {
  EngineFile* file = FileFor(fd);
  if (!file) return kEBADF;
  if (!file->isDirectory) FlushFileBuffers(file->handle);
  return 0;
}

// The module sees an empty environment.
u32 Z_wasi_snapshot_preview1Z_environ_sizes_get(Z_wasi_snapshot_preview1_instance_t* wasi,
                                                u32 count, u32 size) {
  uint32_t zero = 0;
  std::memcpy(EngineBytes(wasi->module, count, 4), &zero, 4);
  std::memcpy(EngineBytes(wasi->module, size, 4), &zero, 4);
  return 0;
}

u32 Z_wasi_snapshot_preview1Z_environ_get(Z_wasi_snapshot_preview1_instance_t*, u32, u32) {
  return 0;
}

}  // extern "C"
