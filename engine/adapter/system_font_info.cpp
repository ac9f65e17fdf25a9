// The caller's FPDF_SYSFONTINFO, seen by the engine as one of its own: an
// engine-side record whose members are host functions in the module's
// table, each passing the call on to the caller's member with native
// arguments. The caller's font handles become small numbers on the way in.
#include "engine/adapter/system_font_info.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/adapter/marshal.h"
#include "fpdf_sysfontinfo.h"

namespace {

// The caller's interface behind each engine-side record.
std::unordered_map<uint32_t, FPDF_SYSFONTINFO*> g_records;
// The interface the caller set last, installed again in a renewed instance.
FPDF_SYSFONTINFO* g_installed = nullptr;

// Numbers stand in for the handles because a native pointer can be wider than the module's 32-bit
// values. An entry lives from NumberFont until HostDeleteFont or ForgetSystemFontInfoSlots removes
// it.
std::unordered_map<uint32_t, void*> g_fonts;
uint32_t g_nextFont = 1;

// Table slots of the host functions, by member; 0 until made.
uint32_t g_slots[8] = {};

// Null for an address without a record; the host functions below then return 0 or do nothing.
FPDF_SYSFONTINFO* InfoOf(uint32_t self) {
  auto it = g_records.find(self);
  return it == g_records.end() ? nullptr : it->second;
}

void* FontOf(uint32_t font) {
  auto it = g_fonts.find(font);
  return it == g_fonts.end() ? nullptr : it->second;
}

// A handle that comes in twice gets two numbers, such as 1 and 2, and each is deleted on its own.
// Null stays 0, the engine's "no font".
uint32_t NumberFont(void* font) {
  if (!font) return 0;
  // After 0xFFFFFFFF the increment wraps to 0, which would read as "no font", so numbering
  // restarts at 1.
  if (g_nextFont == 0) g_nextFont = 1;
  const uint32_t number = g_nextFont++;
  g_fonts[number] = font;
  return number;
}

// Address 0 also gives an empty string, so callers test the address itself when null must stay
// distinct from "".
std::string EngineString(uint32_t address) {
  if (!address) return {};
  uint32_t length = EngineStringLength(&g_module, address);
  return std::string(reinterpret_cast<const char*>(EngineBytes(&g_module, address, length)),
                     length);
}

void HostRelease(void*, u32 self) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  // The pointer is taken first, since this erases the only link from the record to it.
  g_records.erase(self);
  if (info && info->Release) info->Release(info);
}

// mapper is an engine address widened to a pointer, for the caller to hand back to
// FPDF_AddInstalledFont and not to read through.
void HostEnumFonts(void*, u32 self, u32 mapper) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  if (info && info->EnumFonts)
    info->EnumFonts(info, reinterpret_cast<void*>(static_cast<uintptr_t>(mapper)));
}

u32 HostMapFont(void*, u32 self, u32 weight, u32 italic, u32 charset, u32 pitchFamily, u32 face,
                u32 exact) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  if (!info || !info->MapFont) return 0;
  const std::string name = EngineString(face);
  // Starts at 0, so a member that leaves it untouched reports an inexact match.
  FPDF_BOOL isExact = 0;
  // The casts bring back the sign: 0xFFFFFFFF from the engine reaches the caller as -1.
  void* font = info->MapFont(info, static_cast<int>(weight), static_cast<FPDF_BOOL>(italic),
                             static_cast<int>(charset), static_cast<int>(pitchFamily),
                             face ? name.c_str() : nullptr, &isExact);
  if (exact) std::memcpy(EngineBytes(&g_module, exact, 4), &isExact, 4);
  return NumberFont(font);
}

u32 HostGetFont(void*, u32 self, u32 face) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  if (!info || !info->GetFont) return 0;
  const std::string name = EngineString(face);
  return NumberFont(info->GetFont(info, face ? name.c_str() : nullptr));
}

u32 HostGetFontData(void*, u32 self, u32 font, u32 table, u32 buffer, u32 size) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  void* native = FontOf(font);
  if (!info || !info->GetFontData || !native) return 0;
  unsigned char* bytes = buffer ? EngineBytes(&g_module, buffer, size) : nullptr;
  // The caller writes straight into engine memory. Without a buffer it gets null and size 0, and
  // its return value passes through unchanged.
  return static_cast<u32>(info->GetFontData(info, native, table, bytes, bytes ? size : 0));
}

u32 HostGetFaceName(void*, u32 self, u32 font, u32 buffer, u32 size) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  void* native = FontOf(font);
  if (!info || !info->GetFaceName || !native) return 0;
  char* bytes = buffer ? reinterpret_cast<char*>(EngineBytes(&g_module, buffer, size)) : nullptr;
  return static_cast<u32>(info->GetFaceName(info, native, bytes, bytes ? size : 0));
}

u32 HostGetFontCharset(void*, u32 self, u32 font) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  void* native = FontOf(font);
  if (!info || !info->GetFontCharset || !native) return 0;
  return static_cast<u32>(info->GetFontCharset(info, native));
}

void HostDeleteFont(void*, u32 self, u32 font) {
  FPDF_SYSFONTINFO* info = InfoOf(self);
  void* native = FontOf(font);
  // The number is forgotten even when the caller has no DeleteFont.
  g_fonts.erase(font);
  if (info && info->DeleteFont && native) info->DeleteFont(info, native);
}

// Appends function to the module's table on first use and returns its index, which serves as the
// engine's function pointer. Later interfaces reuse the slot, so the table does not grow with each
// one set. type must match the function's signature, as indirect calls check it.
uint32_t Slot(int member, wasm_rt_function_ptr_t function, uint32_t type) {
  if (!g_slots[member]) {
    wasm_rt_funcref_t entry = {type, function, &g_module};
    uint32_t index = wasm_rt_grow_funcref_table(&g_module.w2c___indirect_function_table, 1, entry);
    if (index == UINT32_MAX) wasm_rt_trap(WASM_RT_TRAP_OOB);
    g_slots[member] = index;
  }
  return g_slots[member];
}

// The engine-side record for info, in engine memory the engine keeps.
uint32_t NewEngineRecord(FPDF_SYSFONTINFO* info) {
  const auto i32 = WASM_RT_I32;
  const auto fn = [](auto* f) { return reinterpret_cast<wasm_rt_function_ptr_t>(f); };
  // The order is that of the members of FPDF_SYSFONTINFO, version first: MapFont is word 3, at
  // byte 12. The type counts leave out the leading void*, so HostMapFont has 7 parameters and 1
  // result.
  uint32_t record[9] = {
      1,
      Slot(0, fn(&HostRelease), wasm_rt_register_func_type(1, 0, i32)),
      Slot(1, fn(&HostEnumFonts), wasm_rt_register_func_type(2, 0, i32, i32)),
      Slot(2, fn(&HostMapFont),
           wasm_rt_register_func_type(7, 1, i32, i32, i32, i32, i32, i32, i32, i32)),
      Slot(3, fn(&HostGetFont), wasm_rt_register_func_type(2, 1, i32, i32, i32)),
      Slot(4, fn(&HostGetFontData), wasm_rt_register_func_type(5, 1, i32, i32, i32, i32, i32, i32)),
      Slot(5, fn(&HostGetFaceName), wasm_rt_register_func_type(4, 1, i32, i32, i32, i32, i32)),
      Slot(6, fn(&HostGetFontCharset), wasm_rt_register_func_type(2, 1, i32, i32, i32)),
      Slot(7, fn(&HostDeleteFont), wasm_rt_register_func_type(2, 0, i32, i32)),
  };
  // Scratch memory would not do here: it is freed when the guarded entry ends, while the engine
  // goes on using the record.
  uint32_t address = Z_pdfiumZ_malloc(&g_module, sizeof(record));
  if (!address) wasm_rt_trap(WASM_RT_TRAP_OOB);
  std::memcpy(EngineAddress(address), record, sizeof(record));
  g_records[address] = info;
  return address;
}

void InstallInEngine(FPDF_SYSFONTINFO* info) {
  GuardedVoid([&] {
    // The engine releases the interface it had; its record goes with it.
    Z_pdfiumZ_FPDF_SetSystemFontInfo(&g_module, info ? NewEngineRecord(info) : 0);
  });
}

}  // namespace

// Needs g_installed to delete the fonts, so it must run before ForgetInstalledSystemFontInfo.
// Zeroed slots make Slot add the functions to the next instance's table. Release is not called, so
// the interface can be installed again.
void ForgetSystemFontInfoSlots() {
  std::memset(g_slots, 0, sizeof(g_slots));
  // The instance that held these fonts is gone without deleting them.
  for (const auto& [number, font] : g_fonts)
    if (g_installed && g_installed->DeleteFont) g_installed->DeleteFont(g_installed, font);
  g_records.clear();
  g_fonts.clear();
}

void ReinstallSystemFontInfo() {
  if (g_installed) InstallInEngine(g_installed);
}

void ForgetInstalledSystemFontInfo() { g_installed = nullptr; }

extern "C" {

// Only the pointer is kept, so the interface must outlive its use here. Null sets address 0 in the
// engine and leaves nothing to reinstall.
FPDF_EXPORT void FPDF_CALLCONV FPDF_SetSystemFontInfo(FPDF_SYSFONTINFO* font_info) {
  g_installed = font_info;
  InstallInEngine(font_info);
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_AddInstalledFont(void* mapper, const char* face, int charset) {
  if (!mapper || !face) return;
  const auto address = reinterpret_cast<uintptr_t>(mapper);
  // HostEnumFonts only hands out 32-bit values, so a larger one is refused instead of cut down to
  // some other address.
  if (address > UINT32_MAX) return;
  GuardedVoid([&] {
    Z_pdfiumZ_FPDF_AddInstalledFont(&g_module, static_cast<uint32_t>(address),
                                    ScratchCopy(face, std::strlen(face) + 1),
                                    static_cast<uint32_t>(charset));
  });
}

}  // extern "C"
