/*
 * Owns the single engine instance together with its lock, scratch memory and bitmap mirrors.
 * EnsureEngineInstance builds the module, then BeginGuard takes the lock, pushes a trap frame and
 * notes the stack and scratch levels. EndGuard returns to those levels whether the body finished
 * or trapped, so guarded entries can nest on one thread. Scratch addresses are valid only inside
 * the entry that asked for them, while mirrors last until removed or until DestroyEngineInstance
 * resets all of this state.
 */
#include "engine/adapter/engine_instance.h"

#include <windows.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "fpdfview.h"

Z_pdfium_instance_t g_module;

namespace {

Z_env_instance_t g_env{&g_module};
Z_wasi_snapshot_preview1_instance_t g_wasi{&g_module};
// A failure sticks: later calls return false at once until DestroyEngineInstance sets this back to
// 0.
int g_instanceState = 0;  // 0 not yet, 1 ready, -1 failed

// Serialises callers on different threads; the module is not reentrant
// across threads.
CRITICAL_SECTION g_lock;
bool g_lockReady = [] {
  InitializeCriticalSection(&g_lock);
  return true;
}();

constexpr uint32_t kScratchBytes = 1u << 20;
uint32_t g_scratchBase = 0;
uint32_t g_scratchUsed = 0;
// Scratch blocks that did not fit the arena, freed when their entry ends.
std::vector<uint32_t> g_scratchOverflow;

struct BitmapMirror {
  uint8_t* native;
  uint32_t engineBuffer;
  uint64_t bytes;
};

// Built on first use, so it does not depend on the order in which static objects are set up.
std::unordered_map<uint32_t, BitmapMirror>& Mirrors() {
  static std::unordered_map<uint32_t, BitmapMirror> mirrors;
  return mirrors;
}

}  // namespace

bool g_engineTrapped = false;
unsigned long g_engineFaultCount = 0;
int g_liveDocuments = 0;
int g_liveBitmaps = 0;
// Kept apart from g_engineTrapped, which the next load clears; only DestroyEngineInstance clears
// this one.
static bool g_instanceTainted = false;

bool EngineInstanceTainted() { return g_instanceTainted; }

void DestroyEngineInstance() {
  if (g_instanceState > 0) {
    CloseEngineFiles();
    Z_pdfium_free(&g_module);
  }
  g_module = Z_pdfium_instance_t();
  g_instanceState = 0;
  g_instanceTainted = false;
  g_scratchBase = 0;
  g_scratchUsed = 0;
  g_scratchOverflow.clear();
  Mirrors().clear();
  g_liveDocuments = 0;
  g_liveBitmaps = 0;
}

bool EnsureEngineInstance() {
  if (g_instanceState) return g_instanceState > 0;
  // Assumed failed until the end, so a trap on the way or a missing scratch arena leaves -1.
  g_instanceState = -1;
  wasm_rt_init();
  EngineTrapFrame frame;
  PushTrapFrame(&frame);
  if (__builtin_setjmp(frame.jumpBuffer) == 0) {
    Z_pdfium_init_module();
    Z_pdfium_instantiate(&g_module, &g_env, &g_wasi);
    Z_pdfiumZ___wasm_call_ctors(&g_module);
    g_scratchBase = Z_pdfiumZ_malloc(&g_module, kScratchBytes);
    if (g_scratchBase) g_instanceState = 1;
  }
  PopTrapFrame(&frame);
  return g_instanceState > 0;
}

void BeginGuard(EngineTrapFrame* frame, GuardState* state) {
  EnterCriticalSection(&g_lock);
  PushTrapFrame(frame);
  state->stack = Z_pdfiumZ_emscripten_stack_get_current(&g_module);
  state->scratchMark = g_scratchUsed;
  state->overflowMark = static_cast<uint32_t>(g_scratchOverflow.size());
}

void EndGuard(EngineTrapFrame* frame, GuardState* state, bool trapped) {
  PopTrapFrame(frame);
  if (trapped) {
    g_engineTrapped = true;
    ++g_engineFaultCount;
    g_instanceTainted = true;
    char message[96];
    wsprintfA(message, "engine: trap %d (%s)\n", frame->trap, wasm_rt_strerror(frame->trap));
    OutputDebugStringA(message);
    // A trap jumps out past the engine functions that would have put the stack pointer back, so it
    // is reset by hand.
    Z_pdfiumZ__emscripten_stack_restore(&g_module, state->stack);
  }
  // Freeing scratch runs engine code, so it gets a frame of its own.
  EngineTrapFrame cleanup;
  PushTrapFrame(&cleanup);
  if (__builtin_setjmp(cleanup.jumpBuffer) == 0) {
    while (g_scratchOverflow.size() > state->overflowMark) {
      Z_pdfiumZ_free(&g_module, g_scratchOverflow.back());
      g_scratchOverflow.pop_back();
    }
  } else {
    // A trap while freeing drops the remaining records unfreed, so no outer entry tries them
    // again.
    g_scratchOverflow.resize(state->overflowMark);
  }
  PopTrapFrame(&cleanup);
  g_scratchUsed = state->scratchMark;
  LeaveCriticalSection(&g_lock);
}

uint32_t ScratchAlloc(uint64_t size) {
  // Rounds up to a multiple of 16: 20 becomes 32, and 0 is raised to 16 below so that each block
  // has an address of its own.
  uint64_t rounded = (size + 15) & ~uint64_t{15};
  if (rounded == 0) rounded = 16;
  // Compared with the space left and not as a sum, which cannot wrap because g_scratchUsed never
  // exceeds kScratchBytes.
  if (rounded <= kScratchBytes - g_scratchUsed) {
    uint32_t address = g_scratchBase + g_scratchUsed;
    g_scratchUsed += static_cast<uint32_t>(rounded);
    return address;
  }
  if (rounded > 0x7fffffff) wasm_rt_trap(WASM_RT_TRAP_OOB);
  uint32_t address = Z_pdfiumZ_malloc(&g_module, static_cast<uint32_t>(rounded));
  if (!address) wasm_rt_trap(WASM_RT_TRAP_OOB);
  // Recorded so that EndGuard frees the block, also after a trap.
  g_scratchOverflow.push_back(address);
  return address;
}

uint32_t ScratchCopy(const void* data, uint64_t size) {
  uint32_t address = ScratchAlloc(size);
  std::memcpy(EngineAddress(address), data, size);
  return address;
}

void SyncBitmapIn(uint32_t bitmap) {
  auto it = Mirrors().find(bitmap);
  if (it != Mirrors().end())
    std::memcpy(EngineAddress(it->second.engineBuffer), it->second.native, it->second.bytes);
}

void SyncBitmapOut(uint32_t bitmap) {
  auto it = Mirrors().find(bitmap);
  if (it != Mirrors().end())
    std::memcpy(it->second.native, EngineAddress(it->second.engineBuffer), it->second.bytes);
}

void AddBitmapMirror(uint32_t bitmap, void* native, uint32_t engineBuffer, uint64_t bytes) {
  Mirrors()[bitmap] = {static_cast<uint8_t*>(native), engineBuffer, bytes};
}

uint32_t RemoveBitmapMirror(uint32_t bitmap) {
  auto it = Mirrors().find(bitmap);
  if (it == Mirrors().end()) return 0;
  uint32_t buffer = it->second.engineBuffer;
  Mirrors().erase(it);
  return buffer;
}

uint8_t* MirroredBuffer(uint32_t bitmap) {
  auto it = Mirrors().find(bitmap);
  return it == Mirrors().end() ? nullptr : it->second.native;
}
