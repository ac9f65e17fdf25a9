// Runtime of the engine module: its memory, tables and traps.
//
// The module's linear memory lives in one address-space reservation that
// never moves; pages are committed as it grows and the rest of the
// reservation stays inaccessible, so an out-of-bounds access faults. A
// vectored handler turns such a fault into a trap only when the address lies
// inside engine memory and the faulting thread is inside a guarded call;
// every other fault of the process is left to its other handlers.
#ifndef BRIMVALE_ENGINE_RUNTIME_H_
#define BRIMVALE_ENGINE_RUNTIME_H_

#include <stdint.h>

#include "wasm-rt.h"

// A call made through the module's invoke_* imports: the target of the
// module's longjmp.
struct EngineInvokeFrame {
  void* jumpBuffer[5] = {};
  EngineInvokeFrame* previous = nullptr;
};

// One guarded entry into the engine. A trap anywhere below it returns
// control to the __builtin_setjmp that armed jumpBuffer.
struct EngineTrapFrame {
  void* jumpBuffer[5] = {};
  EngineTrapFrame* previous = nullptr;
  wasm_rt_trap_t trap = WASM_RT_TRAP_NONE;
  uint32_t callDepth = 0;
  uint32_t callDepthLimit = 0;
  EngineInvokeFrame* invokeFrame = nullptr;
};

// The innermost guarded entry of this thread, or null.
EngineTrapFrame* CurrentTrapFrame();
// The innermost invoke of this thread inside the current guarded entry.
EngineInvokeFrame*& CurrentInvokeFrame();
// Pushes frame and sets the call-depth limit from the thread's free stack.
void PushTrapFrame(EngineTrapFrame* frame);
// Pops frame (which must be the innermost) and restores the depth counters.
void PopTrapFrame(EngineTrapFrame* frame);

// True when [address, address + size) lies inside a memory of the module.
bool IsEngineMemoryAddress(const void* address, uint64_t size);

// Most calls the engine may nest, whatever the stack allows.
constexpr uint32_t kEngineMaxCallDepth = 10000;

#endif
