// Entries of the C interface that need more than argument conversion:
// library set-up, documents in memory, bitmaps over caller buffers, text
// and array arguments, and saving through the caller's writer.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/adapter/marshal.h"
#include "engine/adapter/system_font_info.h"
#include "fpdf_ppo.h"

namespace {

// Engine copies of documents loaded from memory, by document.
std::unordered_map<uint32_t, uint32_t> g_memoryDocuments;

// Writers of the saves in progress, by the engine address of their
// engine-side record.
struct ActiveWriter {
  // Borrowed from the caller and used only while the save runs. HostWriteBlock sets failed when a
  // block is refused, and SaveThrough reads it once the engine is done.
  FPDF_FILEWRITE* writer;
  bool failed;
};
std::unordered_map<uint32_t, ActiveWriter> g_writers;
// 0 means no slot yet. The slot lies in the instance's own function table, so a new instance needs
// a new one.
uint32_t g_writeBlockIndex = 0;

// The engine ignores a failure of its final block, so failures are also
// remembered here and fail the save.
u32 HostWriteBlock(void*, u32 self, u32 data, u32 size) {
  // self is the address SaveThrough gave its record, handed back by the engine. With no writer
  // under that address, the 0 returned counts as a failed write.
  auto it = g_writers.find(self);
  if (it == g_writers.end()) return 0;
  FPDF_FILEWRITE* writer = it->second.writer;
  // data is an address in engine memory and has to become a host pointer first. The callback gets
  // its own FPDF_FILEWRITE back, so a caller that extended the struct finds its fields.
  bool ok = writer->WriteBlock(writer, EngineBytes(&g_module, data, size), size) != 0;
  if (!ok) it->second.failed = true;
  return ok ? 1 : 0;
}

// The library configuration, kept to set up a renewed instance alike.
struct LibraryConfig {
  // True from FPDF_InitLibraryWithConfig until FPDF_DestroyLibrary; a renewed instance is set up
  // only while it holds.
  bool initialised = false;
  int version = 2;
  // Copies, because the caller's strings need not outlive the initialising call while a renewal
  // may come much later.
  std::vector<std::string> fontPaths;
  // Tells an empty list from no list: an empty one still reaches the engine as a pointer to a lone
  // terminator, no list as 0.
  bool hasFontPaths = false;
  unsigned int v8EmbedderSlot = 0;
  int rendererType = 0;
};
LibraryConfig g_config;

// Rebuilds FPDF_LIBRARY_CONFIG as six 32-bit words in the engine's layout, where pointers are 4
// bytes wide. It reads only g_config, so it serves the first set-up and a renewal equally. The
// isolate and platform pointers stay 0.
void InitLibraryInEngine() {
  GuardedVoid([&] {
    uint32_t record[6] = {
        static_cast<uint32_t>(g_config.version),     0, 0, g_config.v8EmbedderSlot, 0,
        static_cast<uint32_t>(g_config.rendererType)};
    if (g_config.hasFontPaths) {
      // One entry more than there are paths, for the terminator: two paths take 12 bytes, with
      // addresses at list + 0 and list + 4 and the zero at list + 8.
      uint32_t list = ScratchAlloc((g_config.fontPaths.size() + 1) * sizeof(uint32_t));
      for (size_t i = 0; i < g_config.fontPaths.size(); i++) {
        uint32_t text =
            ScratchCopy(g_config.fontPaths[i].c_str(), g_config.fontPaths[i].size() + 1);
        std::memcpy(EngineAddress(list + 4 * i), &text, 4);
      }
      std::memset(EngineAddress(list + 4 * g_config.fontPaths.size()), 0, 4);
      record[1] = list;
    }
    Z_pdfiumZ_FPDF_InitLibraryWithConfig(&g_module, ScratchCopy(record, sizeof(record)));
  });
}

// Before a new document: an instance that trapped is made anew once the
// caller holds nothing of it, so one hostile file cannot leave the engine
// out of memory or broken for the rest of the process.
void RenewEngineIfSpent() {
  // Handles the caller still holds refer to the old instance, so one open document or bitmap is
  // enough to put the renewal off to a later load.
  if (!EngineInstanceTainted() || g_liveDocuments > 0 || g_liveBitmaps > 0) return;
  ForgetSystemFontInfoSlots();
  DestroyEngineInstance();
  // The buffers and records named here went with the old engine memory. Their addresses are
  // dropped, not freed, since in the new instance they would point at something else.
  g_memoryDocuments.clear();
  g_writers.clear();
  g_writeBlockIndex = 0;
  // The caller does not initialise again, so the kept configuration is replayed, and the system
  // fonts go in only after the library is up.
  if (g_config.initialised) {
    InitLibraryInEngine();
    ReinstallSystemFontInfo();
  }
}

// Table slot of the host's WriteBlock, made on first use.
uint32_t WriteBlockIndex() {
  if (!g_writeBlockIndex) {
    // The registered type, three 32-bit parameters and one 32-bit result, must match
    // HostWriteBlock without its leading module pointer, because an indirect call in the engine
    // checks the type before it jumps.
    wasm_rt_funcref_t entry = {
        wasm_rt_register_func_type(3, 1, WASM_RT_I32, WASM_RT_I32, WASM_RT_I32, WASM_RT_I32),
        reinterpret_cast<wasm_rt_function_ptr_t>(&HostWriteBlock), &g_module};
    // Growing by one returns the old table size, which is the index of the new entry; UINT32_MAX
    // means the table could not grow. The trap is caught by SaveThrough's guard and the save
    // returns 0.
    uint32_t index = wasm_rt_grow_funcref_table(&g_module.w2c___indirect_function_table, 1, entry);
    if (index == UINT32_MAX) wasm_rt_trap(WASM_RT_TRAP_OOB);
    g_writeBlockIndex = index;
  }
  return g_writeBlockIndex;
}

template <typename F>
FPDF_BOOL SaveThrough(FPDF_FILEWRITE* writer, F&& save) {
  if (!writer || !writer->WriteBlock) return 0;
  return Guarded<FPDF_BOOL>(0, [&]() -> FPDF_BOOL {
    uint32_t record[2] = {static_cast<uint32_t>(writer->version), WriteBlockIndex()};
    uint32_t self = ScratchCopy(record, sizeof(record));
    // Must be in place before save runs, as the first block may arrive during it. Assignment also
    // replaces an entry left under the same scratch address by a save that ended in a trap.
    g_writers[self] = {writer, false};
    bool saved = save(self) != 0;
    // Read before the erase, which discards the flag with the entry.
    bool failed = g_writers[self].failed;
    g_writers.erase(self);
    return saved && !failed ? 1 : 0;
  });
}

}  // namespace

extern "C" {

FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config) {
  // Starts from the defaults so that nothing of an earlier configuration, such as its font paths,
  // carries over. A null config keeps these defaults.
  g_config = LibraryConfig();
  g_config.initialised = true;
  if (config) {
    g_config.version = config->version;
    g_config.v8EmbedderSlot = config->m_v8EmbedderSlot;
    // The struct has this field only from version 4 on; for a caller with an older version the
    // read would go past the end of its struct.
    if (config->version >= 4) g_config.rendererType = config->m_RendererType;
    if (config->m_pUserFontPaths) {
      g_config.hasFontPaths = true;
      for (const char** p = config->m_pUserFontPaths; *p; p++) g_config.fontPaths.push_back(*p);
    }
  }
  InitLibraryInEngine();
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibrary(void) { FPDF_InitLibraryWithConfig(nullptr); }

FPDF_EXPORT void FPDF_CALLCONV FPDF_DestroyLibrary(void) {
  // Cleared first, so a later renewal leaves the new instance uninitialised until the caller asks
  // for it.
  g_config.initialised = false;
  // The engine releases the caller's system fonts here.
  CallEngineVoid(&Z_pdfiumZ_FPDF_DestroyLibrary);
  ForgetInstalledSystemFontInfo();
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void) {
  // After a trap the engine's own error value says nothing about that failure, so the engine is
  // not asked.
  if (g_engineTrapped) return FPDF_ERR_FORMAT;
  return CallEngine<unsigned long>(FPDF_ERR_FORMAT, &Z_pdfiumZ_FPDF_GetLastError);
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetFaultCount(void) { return g_engineFaultCount; }

FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_LoadDocument(FPDF_STRING file_path,
                                                          FPDF_BYTESTRING password) {
  RenewEngineIfSpent();
  // Clears only the error report. The mark that the instance is tainted stays, so a renewal put
  // off because of open handles is still due.
  g_engineTrapped = false;
  return CallEngine<FPDF_DOCUMENT>(nullptr, &Z_pdfiumZ_FPDF_LoadDocument, file_path, password);
}

FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_CreateNewDocument(void) {
  RenewEngineIfSpent();
  return CallEngine<FPDF_DOCUMENT>(nullptr, &Z_pdfiumZ_FPDF_CreateNewDocument);
}

// The engine cannot reach host memory, so the data is copied into an engine block. It comes from
// malloc and not from scratch because the document reads from it for as long as it is open;
// FPDF_CloseDocument frees it.
FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_LoadMemDocument(const void* data_buf, int size,
                                                             FPDF_BYTESTRING password) {
  RenewEngineIfSpent();
  g_engineTrapped = false;
  if (!data_buf || size < 0) return nullptr;
  // Declared outside the guarded body so that its address is still known when the load fails or
  // traps, and the block can be freed below.
  uint32_t buffer = 0;
  FPDF_DOCUMENT document = Guarded<FPDF_DOCUMENT>(nullptr, [&]() -> FPDF_DOCUMENT {
    // An empty document still asks for one byte, because malloc(0) may return 0 and would look
    // like a lack of memory.
    buffer = Z_pdfiumZ_malloc(&g_module, static_cast<uint32_t>(size ? size : 1));
    if (!buffer) return nullptr;
    std::memcpy(EngineAddress(buffer), data_buf, static_cast<size_t>(size));
    uint32_t pw = password ? ScratchCopy(password, std::strlen(password) + 1) : 0;
    return HandleFromEngine<FPDF_DOCUMENT>(
        Z_pdfiumZ_FPDF_LoadMemDocument(&g_module, buffer, static_cast<uint32_t>(size), pw));
  });
  if (document) {
    g_liveDocuments++;
    g_memoryDocuments[HandleToEngine(document)] = buffer;
  } else if (buffer) {
    GuardedVoid([&] { Z_pdfiumZ_free(&g_module, buffer); });
  }
  return document;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_CloseDocument(FPDF_DOCUMENT document) {
  if (!document) return;
  if (g_liveDocuments > 0) g_liveDocuments--;
  CallEngineVoid(&Z_pdfiumZ_FPDF_CloseDocument, document);
  // The buffer goes after the engine has closed the document, which may read from it until then.
  // Documents that did not come from memory have no entry here.
  auto it = g_memoryDocuments.find(HandleToEngine(document));
  if (it != g_memoryDocuments.end()) {
    uint32_t buffer = it->second;
    g_memoryDocuments.erase(it);
    GuardedVoid([&] { Z_pdfiumZ_free(&g_module, buffer); });
  }
}

FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFBitmap_CreateEx(int width, int height, int format,
                                                          void* first_scan, int stride) {
  // Without a caller buffer the engine allocates the pixels itself and no mirror is needed.
  if (!first_scan)
    return CallEngine<FPDF_BITMAP>(nullptr, &Z_pdfiumZ_FPDFBitmap_CreateEx, width, height, format,
                                   static_cast<uint32_t>(0), stride);
  if (width <= 0 || height <= 0 || stride <= 0) return nullptr;
  // Multiplied in 64 bits so the limit sees the true size: stride 65536 with height 32768 gives
  // 2147483648, one above the limit, where a 32-bit int would have overflowed.
  uint64_t bytes = uint64_t(stride) * uint64_t(height);
  if (bytes > 0x7fffffffULL) return nullptr;
  uint32_t buffer = 0;
  FPDF_BITMAP bitmap = Guarded<FPDF_BITMAP>(nullptr, [&]() -> FPDF_BITMAP {
    buffer = Z_pdfiumZ_malloc(&g_module, static_cast<uint32_t>(bytes));
    if (!buffer) return nullptr;
    return HandleFromEngine<FPDF_BITMAP>(Z_pdfiumZ_FPDFBitmap_CreateEx(
        &g_module, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
        static_cast<uint32_t>(format), buffer, static_cast<uint32_t>(stride)));
  });
  if (bitmap) {
    g_liveBitmaps++;
    // The mirror keeps the caller's raw pointer, so first_scan must stay valid, with room for
    // stride * height bytes, until the bitmap is destroyed.
    AddBitmapMirror(HandleToEngine(bitmap), first_scan, buffer, bytes);
  } else if (buffer) {
    GuardedVoid([&] { Z_pdfiumZ_free(&g_module, buffer); });
  }
  return bitmap;
}

FPDF_EXPORT void FPDF_CALLCONV FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
  if (!bitmap) return;
  if (g_liveBitmaps > 0) g_liveBitmaps--;
  uint32_t handle = HandleToEngine(bitmap);
  // Non-zero only for a bitmap over a caller's buffer. The engine does not own such pixels, so
  // they are freed separately, after the bitmap that points at them.
  uint32_t buffer = RemoveBitmapMirror(handle);
  GuardedVoid([&] {
    Z_pdfiumZ_FPDFBitmap_Destroy(&g_module, handle);
    if (buffer) Z_pdfiumZ_free(&g_module, buffer);
  });
}

// An opaque fill of a whole bitmap whose rows have no padding overwrites
// every byte the caller's buffer is copied back from, so that buffer is not
// copied in first: for a fresh buffer that copy alone costs as much as the
// fill.
static bool FillsEveryByte(uint32_t bitmap, int left, int top, int width, int height,
                           FPDF_DWORD color) {
  // A colour with alpha below 0xFF blends with the old pixels, and a positive left or top leaves
  // some of them uncovered; both need the caller's pixels first.
  if (!MirroredBuffer(bitmap) || (color >> 24) != 0xFF || left > 0 || top > 0) return false;
  // Sizes are signed in the engine but come back as unsigned words. The 64-bit values keep left +
  // width and top + height from overflowing.
  const int64_t w = static_cast<int32_t>(Z_pdfiumZ_FPDFBitmap_GetWidth(&g_module, bitmap));
  const int64_t h = static_cast<int32_t>(Z_pdfiumZ_FPDFBitmap_GetHeight(&g_module, bitmap));
  const int64_t stride = static_cast<int32_t>(Z_pdfiumZ_FPDFBitmap_GetStride(&g_module, bitmap));
  const int format = static_cast<int32_t>(Z_pdfiumZ_FPDFBitmap_GetFormat(&g_module, bitmap));
  const int64_t bytesPerPixel = format == FPDFBitmap_Gray                                ? 1
                                : format == FPDFBitmap_BGR                               ? 3
                                : format == FPDFBitmap_BGRx || format == FPDFBitmap_BGRA ? 4
                                                                                         : 0;
  // For example, BGR at width 10 has 30 bytes a row: stride 30 passes, stride 32 leaves two bytes
  // a row the fill never touches. With left at -5, width must be at least 15. An unknown format
  // gives 0 and so the full copy.
  return bytesPerPixel && stride == w * bytesPerPixel && int64_t{left} + width >= w &&
         int64_t{top} + height >= h;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top,
                                                        int width, int height, FPDF_DWORD color) {
  const uint32_t handle = HandleToEngine(bitmap);
  return Guarded<FPDF_BOOL>(0, [&]() -> FPDF_BOOL {
    if (!FillsEveryByte(handle, left, top, width, height, color)) SyncBitmapIn(handle);
    const FPDF_BOOL filled = static_cast<FPDF_BOOL>(Z_pdfiumZ_FPDFBitmap_FillRect(
        &g_module, handle, static_cast<uint32_t>(left), static_cast<uint32_t>(top),
        static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(color)));
    // A trap in the fill skips this line, so the caller's pixels then stay as they were.
    SyncBitmapOut(handle);
    return filled;
  });
}

FPDF_EXPORT void* FPDF_CALLCONV FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
  // The caller gets its own buffer back, not the engine's copy; what it writes there reaches the
  // engine with the next SyncBitmapIn.
  if (uint8_t* native = MirroredBuffer(HandleToEngine(bitmap))) return native;
  uint32_t address = CallEngine<uint32_t>(0, &Z_pdfiumZ_FPDFBitmap_GetBuffer, bitmap);
  return EngineAddress(address);
}

FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetText(FPDF_TEXTPAGE text_page, int start_index, int count,
                                               unsigned short* result) {
  if (!result || count < 0 || start_index < 0) return 0;
  return Guarded<int>(0, [&]() -> int {
    // One unit more than count, for the terminator. The largest count, 2147483647, gives
    // 4294967296 bytes, which ScratchAlloc refuses with a trap, so the call returns 0.
    uint64_t bytes = (uint64_t(count) + 1) * sizeof(unsigned short);
    uint32_t buffer = ScratchAlloc(bytes);
    int written = static_cast<int>(Z_pdfiumZ_FPDFText_GetText(
        &g_module, HandleToEngine(text_page), static_cast<uint32_t>(start_index),
        static_cast<uint32_t>(count), buffer));
    // The engine's count includes the terminator: for count 10 at most 11 units are copied, and
    // result must have room for them.
    if (written > count + 1) written = count + 1;
    if (written > 0) std::memcpy(result, EngineAddress(buffer), written * sizeof(unsigned short));
    return written;
  });
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFDest_GetView(FPDF_DEST dest, unsigned long* pNumParams,
                                                         FS_FLOAT* pParams) {
  return Guarded<unsigned long>(PDFDEST_VIEW_UNKNOWN_MODE, [&]() -> unsigned long {
    uint32_t count = ScratchAlloc(4);
    uint32_t params = ScratchAlloc(4 * sizeof(float));
    // A view may use fewer than four parameters; the rest reach the caller as 0 and not as old
    // scratch contents.
    std::memset(EngineAddress(params), 0, 4 * sizeof(float));
    unsigned long view = Z_pdfiumZ_FPDFDest_GetView(&g_module, HandleToEngine(dest),
                                                    pNumParams ? count : 0, pParams ? params : 0);
    if (pNumParams) {
      // The engine writes 32 bits whatever the host's unsigned long is. The cap of 4 keeps a
      // caller that loops over the count inside the four floats.
      uint32_t n;
      std::memcpy(&n, EngineAddress(count), 4);
      *pNumParams = n > 4 ? 4 : n;
    }
    if (pParams) std::memcpy(pParams, EngineAddress(params), 4 * sizeof(float));
    return view;
  });
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_SetBitmap(FPDF_PAGE* pages, int count,
                                                           FPDF_PAGEOBJECT image_object,
                                                           FPDF_BITMAP bitmap) {
  if (count < 0 || (count > 0 && !pages)) return 0;
  return Guarded<FPDF_BOOL>(0, [&]() -> FPDF_BOOL {
    uint32_t list = 0;
    if (count > 0) {
      list = ScratchAlloc(uint64_t(count) * 4);
      // Handles are translated one by one into 4-byte engine addresses; the caller's array cannot
      // be copied whole.
      for (int i = 0; i < count; i++) {
        uint32_t page = HandleToEngine(pages[i]);
        std::memcpy(EngineAddress(list + 4 * i), &page, 4);
      }
    }
    uint32_t handle = HandleToEngine(bitmap);
    // The bitmap is only a source here, so its pixels are brought in and nothing is copied back.
    SyncBitmapIn(handle);
    return static_cast<FPDF_BOOL>(Z_pdfiumZ_FPDFImageObj_SetBitmap(
        &g_module, list, static_cast<uint32_t>(count), HandleToEngine(image_object), handle));
  });
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPagesByIndex(FPDF_DOCUMENT dest_doc,
                                                            FPDF_DOCUMENT src_doc,
                                                            const int* page_indices,
                                                            unsigned long length, int index) {
  return Guarded<FPDF_BOOL>(0, [&]() -> FPDF_BOOL {
    // Indices are 4-byte integers on both sides, so unlike page handles they can be copied as they
    // are.
    uint32_t list = page_indices && length ? ScratchCopy(page_indices, uint64_t(length) * 4) : 0;
    return static_cast<FPDF_BOOL>(Z_pdfiumZ_FPDF_ImportPagesByIndex(
        &g_module, HandleToEngine(dest_doc), HandleToEngine(src_doc), list,
        page_indices ? static_cast<uint32_t>(length) : 0, static_cast<uint32_t>(index)));
  });
}

FPDF_EXPORT FPDF_FONT FPDF_CALLCONV FPDFText_LoadFont(FPDF_DOCUMENT document,
                                                      const unsigned char* data, unsigned int size,
                                                      int font_type, FPDF_BOOL cid) {
  if (!data || !size) return nullptr;
  return Guarded<FPDF_FONT>(nullptr, [&]() -> FPDF_FONT {
    // Scratch, so the font bytes last for this one call, unlike the buffer of
    // FPDF_LoadMemDocument.
    uint32_t bytes = ScratchCopy(data, size);
    return HandleFromEngine<FPDF_FONT>(
        Z_pdfiumZ_FPDFText_LoadFont(&g_module, HandleToEngine(document), bytes, size,
                                    static_cast<uint32_t>(font_type), static_cast<uint32_t>(cid)));
  });
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SaveAsCopy(FPDF_DOCUMENT document,
                                                    FPDF_FILEWRITE* pFileWrite, FPDF_DWORD flags) {
  // The lambda's writer is the engine address of the record made by SaveThrough, not the caller's
  // pFileWrite.
  return SaveThrough(pFileWrite, [&](uint32_t writer) {
    return Z_pdfiumZ_FPDF_SaveAsCopy(&g_module, HandleToEngine(document), writer, flags);
  });
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SaveWithVersion(FPDF_DOCUMENT document,
                                                         FPDF_FILEWRITE* pFileWrite,
                                                         FPDF_DWORD flags, int fileVersion) {
  return SaveThrough(pFileWrite, [&](uint32_t writer) {
    return Z_pdfiumZ_FPDF_SaveWithVersion(&g_module, HandleToEngine(document), writer, flags,
                                          static_cast<uint32_t>(fileVersion));
  });
}

}  // extern "C"
