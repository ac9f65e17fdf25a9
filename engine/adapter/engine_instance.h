// The process's one instance of the engine module, and guarded entry into
// it: a trap inside the engine ends the call with a failure result and
// leaves the module's stack and call counters as they were.
#ifndef BRIMVALE_ENGINE_INSTANCE_H_
#define BRIMVALE_ENGINE_INSTANCE_H_

#include <stdint.h>

#include "engine/host/host.h"
#include "engine/runtime/engine_runtime.h"

extern Z_pdfium_instance_t g_module;

// Instantiates the module on first use; false when that failed.
bool EnsureEngineInstance();

// Bookkeeping around one guarded entry.
struct GuardState {
  uint32_t stack = 0;
  uint32_t scratchMark = 0;
  uint32_t overflowMark = 0;
};
void BeginGuard(EngineTrapFrame* frame, GuardState* state);
// trapped: the entry ended in a trap; FPDF_GetLastError reports a format
// error until the next load.
void EndGuard(EngineTrapFrame* frame, GuardState* state, bool trapped);

// Runs body inside the engine; returns its result, or failure when the
// instance is missing or the engine trapped. body must not hold objects
// with destructors across engine calls: a trap does not unwind.
template <typename R, typename F>
R Guarded(R failure, F&& body) {
  if (!EnsureEngineInstance()) return failure;
  EngineTrapFrame frame;
  GuardState state;
  BeginGuard(&frame, &state);
  if (__builtin_setjmp(frame.jumpBuffer) == 0) {
    R result = body();
    EndGuard(&frame, &state, false);
    return result;
  }
  EndGuard(&frame, &state, true);
  return failure;
}

template <typename F>
void GuardedVoid(F&& body) {
  Guarded<int>(0, [&]() {
    body();
    return 0;
  });
}

// Engine memory at address, or null for address 0.
inline uint8_t* EngineAddress(uint32_t address) {
  return address ? g_module.w2c_memory.data + address : nullptr;
}

// Temporary engine memory for one guarded entry, freed when it ends.
// Traps when the engine cannot provide it.
uint32_t ScratchAlloc(uint64_t size);
uint32_t ScratchCopy(const void* data, uint64_t size);

// Engine-side copies of bitmaps made over a caller's buffer: the copy is
// refreshed from the caller's buffer before each call that takes the
// bitmap, and written back after it.
void SyncBitmapIn(uint32_t bitmap);
void SyncBitmapOut(uint32_t bitmap);
void AddBitmapMirror(uint32_t bitmap, void* native, uint32_t engineBuffer, uint64_t bytes);
// Forgets the mirror; returns its engine buffer, 0 when there was none.
uint32_t RemoveBitmapMirror(uint32_t bitmap);
// The caller's buffer behind a mirrored bitmap, or null.
uint8_t* MirroredBuffer(uint32_t bitmap);

// Set by a trap; cleared by the next document load.
extern bool g_engineTrapped;
// Traps since the process started; never reset.
extern unsigned long g_engineFaultCount;

// Documents and bitmaps the caller holds. After a trap the module may be
// left without memory or with broken state, so once nothing is held it is
// thrown away and made anew (see RenewEngineIfSpent).
extern int g_liveDocuments;
extern int g_liveBitmaps;
// Frees the module instance and every engine-side record of it; the next
// guarded call makes a fresh one.
void DestroyEngineInstance();
// True when a trap happened since the instance was made.
bool EngineInstanceTainted();

#endif
