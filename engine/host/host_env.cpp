// The module's "env" imports other than files: setjmp/longjmp through
// invoke_*, heap growth, time, and aborts.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "engine/host/host.h"
#include "engine/runtime/engine_runtime.h"

namespace {

// A type not tested here, int64_t included, counts as I32, so a 64-bit argument has to be passed
// as uint64_t for its signature to match the table entry.
template <typename T>
constexpr wasm_rt_type_t WasmType() {
  if constexpr (std::is_same_v<T, uint64_t>)
    return WASM_RT_I64;
  else if constexpr (std::is_same_v<T, float>)
    return WASM_RT_F32;
  else if constexpr (std::is_same_v<T, double>)
    return WASM_RT_F64;
  else
    return WASM_RT_I32;
}

// The runtime takes one flat list, parameters first and the result last, and splits it by the two
// counts. A u32 function of two u32 arguments registers as 2, 1, I32, I32, I32.
template <typename R, typename... A>
uint32_t RegisterType() {
  if constexpr (std::is_void_v<R>)
    return wasm_rt_register_func_type(sizeof...(A), 0, WasmType<A>()...);
  else
    return wasm_rt_register_func_type(sizeof...(A), 1, WasmType<A>()..., WasmType<R>());
}

// Calls table entry index like Emscripten's invoke_* glue: a longjmp out of
// the callee lands here, restores the module's stack and reports it with
// setThrew(1, 0).
template <typename R, typename... A>
R Invoke(Z_env_instance_t* env, uint32_t index, A... args) {
  // One static per instantiation: a signature is registered on its first call, and later calls
  // only compare the number.
  static const uint32_t type = RegisterType<R, A...>();
  Z_pdfium_instance_t* module = env->module;
  const wasm_rt_funcref_table_t& table = module->w2c___indirect_function_table;
  // These are the checks of a WebAssembly call_indirect. The bounds test comes first because the
  // other two read table.data[index], and the type test is what makes the cast below valid:
  // without it the callee could run with the wrong arguments.
  if (index >= table.size || !table.data[index].func || table.data[index].func_type != type)
    wasm_rt_trap(WASM_RT_TRAP_CALL_INDIRECT);
  const wasm_rt_funcref_t entry = table.data[index];
  auto* fn = reinterpret_cast<R (*)(void*, A...)>(entry.func);
  // A longjmp skips the epilogues of the functions in between, so the module's stack pointer and
  // the call depth would stay at the callee's level. Both are saved before the setjmp and not
  // changed afterwards, so they can still be read after the jump.
  const uint32_t stack = Z_pdfiumZ_emscripten_stack_get_current(module);
  const uint32_t depth = wasm_rt_call_stack_depth;
  EngineInvokeFrame frame;
  // The frame lives on this function's native stack and is linked in front of the enclosing one,
  // which makes nested invokes a chain with the innermost first. Each way out must put previous
  // back, or a later longjmp would jump into a function that has returned.
  frame.previous = CurrentInvokeFrame();
  CurrentInvokeFrame() = &frame;
  if (__builtin_setjmp(frame.jumpBuffer) == 0) {
    if constexpr (std::is_void_v<R>) {
      fn(entry.module_instance, args...);
      CurrentInvokeFrame() = frame.previous;
      return;
    } else {
      R result = fn(entry.module_instance, args...);
      CurrentInvokeFrame() = frame.previous;
      return result;
    }
  }
  // Reached only through the longjmp. The frame is unlinked first, so a further longjmp goes to
  // the enclosing invoke.
  CurrentInvokeFrame() = frame.previous;
  wasm_rt_call_stack_depth = depth;
  Z_pdfiumZ__emscripten_stack_restore(module, stack);
  Z_pdfiumZ_setThrew(module, 1, 0);
  // Only fills the return value; the module learns of the jump from the flag set above.
  if constexpr (!std::is_void_v<R>) return 0;
}

// Seconds east of UTC of the local zone at t, from the system's rules.
long LocalOffsetSeconds(int64_t t, bool* dst) {
  FILETIME utc;
  // Seconds since 1970 become 100 ns ticks since 1601, the FILETIME epoch.
  uint64_t ticks = static_cast<uint64_t>(t + 11644473600LL) * 10000000ULL;
  utc.dwLowDateTime = static_cast<DWORD>(ticks);
  utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME st, local;
  FileTimeToSystemTime(&utc, &st);
  TIME_ZONE_INFORMATION zone;
  DWORD kind = GetTimeZoneInformation(&zone);
  // When the conversion fails, local time equals UTC and the offset comes out as 0.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &st, &local)) local = st;
  FILETIME localFile;
  SystemTimeToFileTime(&local, &localFile);
  uint64_t localTicks = (uint64_t{localFile.dwHighDateTime} << 32) | localFile.dwLowDateTime;
  long offset = static_cast<long>((static_cast<int64_t>(localTicks) - static_cast<int64_t>(ticks)) /
                                  10000000LL);
  *dst = kind == TIME_ZONE_ID_DAYLIGHT && offset != -zone.Bias * 60;
  return offset;
}

// The offset is added once at the start; the rest is plain calendar arithmetic that knows nothing
// of zones.
void FillTm(Z_pdfium_instance_t* module, uint32_t tm, int64_t t, long offset, bool dst) {
  int64_t local = t + offset;
  // Rounds down rather than toward zero, so secs stays in 0 to 86399 before 1970 too: local -1
  // gives day -1 and second 86399, which is 23:59:59 on 31 December 1969.
  int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  int64_t secs = local - days * 86400;
  // Civil date from days since 1970-01-01.
  int64_t z = days + 719468;
  // The shifted count starts on 1 March of year 0, which puts the leap day at the end of a year.
  // An era is 400 years, or 146097 days. For day 0, z is 719468, era 4, doe 135080, yoe 369 and y
  // 1969.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and 153 is the length of five months from March. Day 0 has doy
  // 306, so mp is 10 and d is 1: 1 January.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February end a year that began in March, so they belong to the next calendar year:
  // 1969 becomes 1970 for day 0.
  if (m <= 2) y++;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  static const int kStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The order is the layout of the module's struct tm, so it must not change. In the weekday,
  // adding 11 keeps the sum positive for negative days: day -1 gives 10 % 7 = 3, a Wednesday.
  int32_t fields[10] = {static_cast<int32_t>(secs % 60),
                        static_cast<int32_t>(secs / 60 % 60),
                        static_cast<int32_t>(secs / 3600),
                        static_cast<int32_t>(d),
                        static_cast<int32_t>(m - 1),
                        static_cast<int32_t>(y - 1900),
                        static_cast<int32_t>(((days % 7) + 11) % 7),  // 1970-01-01 was a Thursday
                        static_cast<int32_t>(kStart[m - 1] + d - 1 + (leap && m > 2 ? 1 : 0)),
                        dst ? 1 : 0,
                        static_cast<int32_t>(offset)};
  std::memcpy(EngineBytes(module, tm, sizeof(fields)), fields, sizeof(fields));
}

// The sign is taken off before dividing, so hours and minutes both print as positive: 19800 gives
// UTC+0530 and -12600 gives UTC-0330.
void WriteZoneName(Z_pdfium_instance_t* module, uint32_t address, long offsetSeconds) {
  char name[17];
  long minutes = offsetSeconds / 60;
  char sign = minutes >= 0 ? '+' : '-';
  if (minutes < 0) minutes = -minutes;
  wsprintfA(name, "UTC%c%02ld%02ld", sign, minutes / 60, minutes % 60);
  std::memcpy(EngineBytes(module, address, std::strlen(name) + 1), name, std::strlen(name) + 1);
}

}  // namespace

uint32_t EngineStringLength(Z_pdfium_instance_t* module, uint32_t address) {
  const wasm_rt_memory_t& memory = module->w2c_memory;
  // Must come before the search: memory.size - address would wrap around for an address past the
  // end.
  if (address >= memory.size) wasm_rt_trap(WASM_RT_TRAP_OOB);
  const void* end = std::memchr(memory.data + address, 0, memory.size - address);
  if (!end) wasm_rt_trap(WASM_RT_TRAP_OOB);
  return static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (memory.data + address));
}

extern "C" {

// The letters after invoke_ give the signature, result first: ii returns an i32 and takes one, v
// returns nothing. The index picks the table entry and is not passed on.
u32 Z_envZ_invoke_ii(Z_env_instance_t* env, u32 index, u32 a) { return Invoke<u32>(env, index, a); }
u32 Z_envZ_invoke_iii(Z_env_instance_t* env, u32 index, u32 a, u32 b) {
  return Invoke<u32>(env, index, a, b);
}
u32 Z_envZ_invoke_iiii(Z_env_instance_t* env, u32 index, u32 a, u32 b, u32 c) {
  return Invoke<u32>(env, index, a, b, c);
}
u32 Z_envZ_invoke_iiiii(Z_env_instance_t* env, u32 index, u32 a, u32 b, u32 c, u32 d) {
  return Invoke<u32>(env, index, a, b, c, d);
}
void Z_envZ_invoke_v(Z_env_instance_t* env, u32 index) { Invoke<void>(env, index); }
void Z_envZ_invoke_vi(Z_env_instance_t* env, u32 index, u32 a) { Invoke<void>(env, index, a); }
void Z_envZ_invoke_vii(Z_env_instance_t* env, u32 index, u32 a, u32 b) {
  Invoke<void>(env, index, a, b);
}
void Z_envZ_invoke_viii(Z_env_instance_t* env, u32 index, u32 a, u32 b, u32 c) {
  Invoke<void>(env, index, a, b, c);
}
void Z_envZ_invoke_viiii(Z_env_instance_t* env, u32 index, u32 a, u32 b, u32 c, u32 d) {
  Invoke<void>(env, index, a, b, c, d);
}
void Z_envZ_invoke_viiiiiiiii(Z_env_instance_t* env, u32 index, u32 a, u32 b, u32 c, u32 d, u32 e,
                              u32 f, u32 g, u32 h, u32 i) {
  Invoke<void>(env, index, a, b, c, d, e, f, g, h, i);
}

// Jumps to the innermost active Invoke, which does the cleanup; with none active there is nowhere
// to land, so it traps.
void Z_envZ__emscripten_throw_longjmp(Z_env_instance_t*) {
  EngineInvokeFrame* frame = CurrentInvokeFrame();
  if (!frame) wasm_rt_trap(WASM_RT_TRAP_UNREACHABLE);
  __builtin_longjmp(frame->jumpBuffer, 1);
}

void Z_envZ___assert_fail(Z_env_instance_t*, u32, u32, u32, u32) {
  wasm_rt_trap(WASM_RT_TRAP_UNREACHABLE);
}

void Z_envZ__abort_js(Z_env_instance_t*) { wasm_rt_trap(WASM_RT_TRAP_UNREACHABLE); }

void Z_envZ__emscripten_memcpy_js(Z_env_instance_t* env, u32 dest, u32 src, u32 count) {
  // Both ranges are checked before a byte moves, so a bad one traps with memory unchanged.
  uint8_t* to = EngineBytes(env->module, dest, count);
  const uint8_t* from = EngineBytes(env->module, src, count);
  std::memmove(to, from, count);
}

// Grows memory to at least requested bytes, with some headroom as
// Emscripten does; 1 on success, 0 when the maximum is reached.
u32 Z_envZ_emscripten_resize_heap(Z_env_instance_t* env, u32 requested) {
  wasm_rt_memory_t& memory = env->module->w2c_memory;
  const uint64_t page = 65536;
  // Rounds up to whole pages, in 64 bits so that a request near 4 GB cannot overflow: 65537 bytes
  // need 2 pages.
  uint64_t want = (uint64_t{requested} + page - 1) / page;
  if (want <= memory.pages) return 1;
  // A fifth more than now, by at most 1536 pages: 1000 pages aim for 1200, 10000 for 11536.
  uint64_t generous = memory.pages + memory.pages / 5;
  if (generous > memory.pages + 1536) generous = memory.pages + 1536;  // 96 MB
  // The roomy size is tried first, then the bare need, so a failure to get the headroom does not
  // fail the request. A maximum below want skips both.
  for (uint64_t target : {generous > want ? generous : want, want}) {
    if (target > memory.max_pages) target = memory.max_pages;
    if (target < want) continue;
    if (wasm_rt_grow_memory(&memory, static_cast<uint32_t>(target - memory.pages)) != UINT32_MAX)
      return 1;
  }
  return 0;
}

f64 Z_envZ_emscripten_date_now(Z_env_instance_t*) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  uint64_t ticks = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}

void Z_envZ__gmtime_js(Z_env_instance_t* env, u32 low, u32 high, u32 tm) {
  // The 64-bit time arrives as two halves, joined unsigned and then read as signed, so times
  // before 1970 stay negative.
  int64_t t = static_cast<int64_t>((uint64_t{high} << 32) | low);
  FillTm(env->module, tm, t, 0, false);
}

void Z_envZ__localtime_js(Z_env_instance_t* env, u32 low, u32 high, u32 tm) {
  int64_t t = static_cast<int64_t>((uint64_t{high} << 32) | low);
  bool dst = false;
  long offset = LocalOffsetSeconds(t, &dst);
  FillTm(env->module, tm, t, offset, dst);
}

void Z_envZ__tzset_js(Z_env_instance_t* env, u32 timezone, u32 daylight, u32 stdName, u32 dstName) {
  TIME_ZONE_INFORMATION zone;
  DWORD kind = GetTimeZoneInformation(&zone);
  long standardBias = zone.Bias + (kind == TIME_ZONE_ID_INVALID ? 0 : zone.StandardBias);
  // Bias is what is added to local time to get UTC, so it is positive west of Greenwich, as in the
  // C library's timezone. A Bias of 300 with no StandardBias gives 18000.
  int32_t west = static_cast<int32_t>(standardBias * 60);
  int32_t hasDst = zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0;
  std::memcpy(EngineBytes(env->module, timezone, 4), &west, 4);
  std::memcpy(EngineBytes(env->module, daylight, 4), &hasDst, 4);
  // WriteZoneName wants seconds east, hence the minus: 18000 west becomes UTC-0500, and with a
  // DaylightBias of -60 the second name is UTC-0400. Without daylight time both names are equal.
  WriteZoneName(env->module, stdName, -west);
  WriteZoneName(env->module, dstName, -(west + (hasDst ? zone.DaylightBias * 60 : 0)));
}

}  // extern "C"
