// Our implementation of the runtime interface that wasm-rt.h declares.
#include "engine/runtime/engine_runtime.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <type_traits>
#include <vector>

extern "C" {
uint32_t wasm_rt_call_stack_depth = 0;
// Holds until the first PushTrapFrame computes a limit from the real stack; the matching
// PopTrapFrame puts the earlier value back.
uint32_t engine_call_depth_limit = 500;
}

namespace {

// Address range of 32-bit indices plus the largest constant offset.
constexpr uint64_t kReservationBytes = 8ull << 30;
constexpr uint64_t kPageBytes = 65536;
// Rough native stack per nested engine call, and what is kept free for
// the host and the fault handler.
constexpr uint64_t kStackPerCall = 1024;
// A thread with this much free stack or less gets no further engine calls from PushTrapFrame.
constexpr uint64_t kStackReserve = 256 * 1024;

// Bases of the module memories; read by the fault handler without a lock.
constexpr int kMaxMemories = 4;
// A null slot is free. wasm_rt_allocate_memory claims one and wasm_rt_free_memory clears it, both
// by compare-exchange, so two threads cannot take the same slot.
std::atomic<uint8_t*> g_memoryBases[kMaxMemories];
PVOID g_faultHandler = nullptr;
bool g_initialized = false;

// Per thread, so a fault on a thread with no guarded entry is passed on even when its address lies
// in engine memory.
thread_local EngineTrapFrame* t_trapFrame = nullptr;
thread_local EngineInvokeFrame* t_invokeFrame = nullptr;

// One function signature. Its position in g_funcTypes plus one is the id handed to the module, so
// entries must not be removed or reordered.
struct FuncType {
  std::vector<wasm_rt_type_t> params;
  std::vector<wasm_rt_type_t> results;
};
std::vector<FuncType> g_funcTypes;

// Runs on the faulting thread after the handler has returned, because jumping out of the handler
// itself would skip the system's exception dispatch.
[[noreturn]] void TrapFromFault() { wasm_rt_trap(WASM_RT_TRAP_OOB); }

// Claims a fault only by rewriting the thread's saved registers; the trap itself happens once
// execution resumes.
LONG CALLBACK OnEngineFault(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  // For an access violation, element 0 tells the kind of access and element 1 is the address that
  // was touched.
  const void* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
  if (!t_trapFrame || !IsEngineMemoryAddress(address, 1)) return EXCEPTION_CONTINUE_SEARCH;
  // Resume in TrapFromFault as if the faulting code had called it; the trap
  // then jumps straight back to the guarded entry.
  CONTEXT* context = info->ContextRecord;
  // Builds the stack a function sees on entry: 16-byte aligned before the call, then 8 bytes lower
  // for the return address. With Rsp 0x1008, subtracting 256 gives 0xF08, aligning gives 0xF00,
  // and the faulting Rip is stored at 0xEF8.
  DWORD64 sp = (context->Rsp - 256) & ~DWORD64{15};
  sp -= 8;
  *reinterpret_cast<DWORD64*>(sp) = context->Rip;
  context->Rsp = sp;
  context->Rip = reinterpret_cast<DWORD64>(&TrapFromFault);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Measures from a local variable's address down to the low end of the thread's stack, so the
// result covers stack that is reserved but not yet committed.
uint64_t FreeStackBytes() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  volatile char marker = 0;
  uint64_t here = reinterpret_cast<uintptr_t>(&marker);
  return here > low ? here - low : 0;
}

// Tables of either element kind: data, size and max_size.
template <typename Table>
void AllocateTable(Table* table, uint32_t elements, uint32_t maxElements) {
  using Element = std::remove_pointer_t<decltype(table->data)>;
  // Asks for at least one element, so that an empty table still has a non-null pointer and null
  // can only mean that allocation failed. The elements start zeroed.
  table->data = static_cast<Element*>(calloc(elements ? elements : 1, sizeof(Element)));
  if (!table->data) abort();
  table->size = elements;
  table->max_size = maxElements;
}

template <typename Table>
void FreeTable(Table* table) {
  free(table->data);
  table->data = nullptr;
  table->size = 0;
}

// Returns the old size, or UINT32_MAX when the table cannot grow.
template <typename Table, typename Element>
uint32_t GrowTable(Table* table, uint32_t delta, Element init) {
  uint32_t oldSize = table->size;
  uint64_t newSize = uint64_t{oldSize} + delta;
  // The sum is 64-bit so it cannot wrap. The second bound caps a table at 16777216 elements even
  // when max_size is larger.
  if (newSize > table->max_size || newSize > (1u << 24)) return UINT32_MAX;
  if (delta == 0) return oldSize;
  // On failure realloc leaves the old block valid, and the table is not updated until after the
  // check, so a failed growth changes nothing. Growing 10 elements by 5 fills indices 10 to 14
  // with init and returns 10.
  auto* data = static_cast<Element*>(realloc(table->data, newSize * sizeof(Element)));
  if (!data) return UINT32_MAX;
  for (uint64_t i = oldSize; i < newSize; i++) data[i] = init;
  table->data = data;
  table->size = static_cast<uint32_t>(newSize);
  return oldSize;
}

}  // namespace

EngineTrapFrame* CurrentTrapFrame() { return t_trapFrame; }
// Returns a reference so that the invoke code can link and unlink its frames through it.
EngineInvokeFrame*& CurrentInvokeFrame() { return t_invokeFrame; }

// Saves the state that PopTrapFrame restores, so pushes and pops must nest strictly. The caller
// owns frame and must keep it alive until it is popped.
void PushTrapFrame(EngineTrapFrame* frame) {
  frame->previous = t_trapFrame;
  frame->callDepth = wasm_rt_call_stack_depth;
  frame->callDepthLimit = engine_call_depth_limit;
  frame->invokeFrame = t_invokeFrame;
  // A nested entry starts with no invoke frame, so a longjmp of the module cannot land in an
  // invoke that belongs to the outer entry.
  t_invokeFrame = nullptr;
  uint64_t freeBytes = FreeStackBytes();
  // With 900 KiB free, 644 KiB remain after the reserve, which allows 644 calls. With 16 MiB free
  // the result is 16128, cut to 10000 below.
  uint64_t calls = freeBytes > kStackReserve ? (freeBytes - kStackReserve) / kStackPerCall : 0;
  if (calls > kEngineMaxCallDepth) calls = kEngineMaxCallDepth;
  // The limit is an absolute depth, so calls already counted by outer entries are added in.
  engine_call_depth_limit = wasm_rt_call_stack_depth + static_cast<uint32_t>(calls);
  t_trapFrame = frame;
}

void PopTrapFrame(EngineTrapFrame* frame) {
  t_trapFrame = frame->previous;
  // A trap jumps past the returns of the nested calls, leaving their counts in place; restoring
  // the saved depth removes them.
  wasm_rt_call_stack_depth = frame->callDepth;
  engine_call_depth_limit = frame->callDepthLimit;
  t_invokeFrame = frame->invokeFrame;
}

bool IsEngineMemoryAddress(const void* address, uint64_t size) {
  auto p = reinterpret_cast<uintptr_t>(address);
  for (const auto& slot : g_memoryBases) {
    auto base = reinterpret_cast<uintptr_t>(slot.load(std::memory_order_acquire));
    // Compares differences rather than end addresses, so a huge size cannot wrap around. The whole
    // reservation counts, committed or not, since faults are expected in its uncommitted part.
    if (base && p >= base && p - base <= kReservationBytes &&
        size <= kReservationBytes - (p - base))
      return true;
  }
  return false;
}

extern "C" {

void wasm_rt_init(void) {
  if (g_initialized) return;
  // The argument 1 puts the handler first in the chain. The check above keeps a repeated call from
  // registering it twice.
  g_faultHandler = AddVectoredExceptionHandler(1, OnEngineFault);
  g_initialized = true;
}

bool wasm_rt_is_initialized(void) { return g_initialized; }

// Removes only the fault handler; memories and tables have their own free functions, and
// registered types stay.
void wasm_rt_free(void) {
  if (g_faultHandler) RemoveVectoredExceptionHandler(g_faultHandler);
  g_faultHandler = nullptr;
  g_initialized = false;
}

void wasm_rt_trap(wasm_rt_trap_t trap) {
  EngineTrapFrame* frame = t_trapFrame;
  if (!frame) {
    // A trap outside any guarded entry cannot be recovered from.
    OutputDebugStringA("engine: trap outside a guarded call\n");
    abort();
  }
  // __builtin_longjmp accepts only 1 as its value, so the reason travels in the frame. The frame
  // stays pushed, and the guarded entry still has to pop it.
  frame->trap = trap;
  __builtin_longjmp(frame->jumpBuffer, 1);
}

const char* wasm_rt_strerror(wasm_rt_trap_t trap) {
  switch (trap) {
    case WASM_RT_TRAP_NONE:
      return "no error";
    case WASM_RT_TRAP_OOB:
      return "out-of-bounds access";
    case WASM_RT_TRAP_INT_OVERFLOW:
      return "integer overflow";
    case WASM_RT_TRAP_DIV_BY_ZERO:
      return "integer divide by zero";
    case WASM_RT_TRAP_INVALID_CONVERSION:
      return "invalid conversion";
    case WASM_RT_TRAP_UNREACHABLE:
      return "unreachable";
    case WASM_RT_TRAP_CALL_INDIRECT:
      return "invalid indirect call";
    case WASM_RT_TRAP_UNCAUGHT_EXCEPTION:
      return "uncaught exception";
    case WASM_RT_TRAP_EXHAUSTION:
      return "call stack exhausted";
  }
  // Reached only for a value that matches none of the cases.
  return "unknown trap";
}

// The variable arguments are the parameter types followed by the result types. Equal signatures
// share one id, so comparing ids compares signatures; ids start at 1, so 0 is never a registered
// type.
uint32_t wasm_rt_register_func_type(uint32_t params, uint32_t results, ...) {
  FuncType type;
  va_list args;
  va_start(args, results);
  for (uint32_t i = 0; i < params; i++) type.params.push_back((wasm_rt_type_t)va_arg(args, int));
  for (uint32_t i = 0; i < results; i++) type.results.push_back((wasm_rt_type_t)va_arg(args, int));
  va_end(args);
  for (size_t i = 0; i < g_funcTypes.size(); i++) {
    if (g_funcTypes[i].params == type.params && g_funcTypes[i].results == type.results)
      return static_cast<uint32_t>(i + 1);
  }
  g_funcTypes.push_back(std::move(type));
  return static_cast<uint32_t>(g_funcTypes.size());
}

// The module uses no exception handling; these only satisfy the interface.
uint32_t wasm_rt_register_tag(uint32_t) { return 0; }
void wasm_rt_load_exception(uint32_t, uint32_t, const void*) {}
void wasm_rt_throw(void) { wasm_rt_trap(WASM_RT_TRAP_UNCAUGHT_EXCEPTION); }
WASM_RT_UNWIND_TARGET* wasm_rt_get_unwind_target(void) { return nullptr; }
void wasm_rt_set_unwind_target(WASM_RT_UNWIND_TARGET*) {}
uint32_t wasm_rt_exception_tag(void) { return 0; }
uint32_t wasm_rt_exception_size(void) { return 0; }
void* wasm_rt_exception(void) { return nullptr; }

// Reserves the full range at once and commits just the first pages, so later growth never moves
// the base. Failure aborts the process, as the function has no way to report it.
void wasm_rt_allocate_memory(wasm_rt_memory_t* memory, uint32_t initial_pages, uint32_t max_pages) {
  void* base = VirtualAlloc(nullptr, kReservationBytes, MEM_RESERVE, PAGE_NOACCESS);
  if (!base) {
    OutputDebugStringA("engine: cannot reserve memory\n");
    abort();
  }
  uint64_t bytes = initial_pages * kPageBytes;
  if (bytes && !VirtualAlloc(base, bytes, MEM_COMMIT, PAGE_READWRITE)) {
    VirtualFree(base, 0, MEM_RELEASE);
    OutputDebugStringA("engine: cannot commit memory\n");
    abort();
  }
  memory->data = static_cast<uint8_t*>(base);
  memory->pages = initial_pages;
  memory->max_pages = max_pages;
  memory->size = static_cast<uint32_t>(bytes);
  for (auto& slot : g_memoryBases) {
    uint8_t* expected = nullptr;
    // Registering the base is what lets OnEngineFault recognise faults in this memory.
    if (slot.compare_exchange_strong(expected, memory->data)) return;
  }
  OutputDebugStringA("engine: too many memories\n");
  abort();
}

uint32_t wasm_rt_grow_memory(wasm_rt_memory_t* memory, uint32_t delta) {
  uint32_t oldPages = memory->pages;
  uint64_t newPages = uint64_t{oldPages} + delta;
  // 65536 pages would be exactly 4 GiB, which does not fit the 32-bit size; 65535 pages give
  // 4294901760 bytes.
  if (newPages > memory->max_pages || newPages > 65535) return UINT32_MAX;
  if (delta == 0) return oldPages;
  uint64_t oldBytes = oldPages * kPageBytes;
  // Commits only the added pages, directly behind the old ones. The counts change afterwards, so a
  // failed commit leaves the memory as it was.
  if (!VirtualAlloc(memory->data + oldBytes, delta * kPageBytes, MEM_COMMIT, PAGE_READWRITE))
    return UINT32_MAX;
  memory->pages = static_cast<uint32_t>(newPages);
  memory->size = static_cast<uint32_t>(newPages * kPageBytes);
  return oldPages;
}

void wasm_rt_free_memory(wasm_rt_memory_t* memory) {
  if (!memory->data) return;
  for (auto& slot : g_memoryBases) {
    uint8_t* expected = memory->data;
    // The slot is cleared before the range is released; otherwise a fault in whatever is mapped
    // there next could be taken for the engine's.
    if (slot.compare_exchange_strong(expected, nullptr)) break;
  }
  VirtualFree(memory->data, 0, MEM_RELEASE);
  memory->data = nullptr;
  memory->pages = 0;
  memory->size = 0;
}

void wasm_rt_allocate_funcref_table(wasm_rt_funcref_table_t* table, uint32_t elements,
                                    uint32_t max_elements) {
  AllocateTable(table, elements, max_elements);
}

void wasm_rt_free_funcref_table(wasm_rt_funcref_table_t* table) { FreeTable(table); }

// Returns the old element count, or UINT32_MAX with the table unchanged.
uint32_t wasm_rt_grow_funcref_table(wasm_rt_funcref_table_t* table, uint32_t delta,
                                    wasm_rt_funcref_t init) {
  return GrowTable(table, delta, init);
}

void wasm_rt_allocate_externref_table(wasm_rt_externref_table_t* table, uint32_t elements,
                                      uint32_t max_elements) {
  AllocateTable(table, elements, max_elements);
}

void wasm_rt_free_externref_table(wasm_rt_externref_table_t* table) { FreeTable(table); }

uint32_t wasm_rt_grow_externref_table(wasm_rt_externref_table_t* table, uint32_t delta,
                                      wasm_rt_externref_t init) {
  return GrowTable(table, delta, init);
}

}  // extern "C"
