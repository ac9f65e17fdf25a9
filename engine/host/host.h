// The host side of the engine module: what its imports see.
#ifndef BRIMVALE_ENGINE_HOST_H_
#define BRIMVALE_ENGINE_HOST_H_

#include <stdint.h>

#include "engine_module.h"

struct Z_env_instance_t {
  Z_pdfium_instance_t* module;
};
struct Z_wasi_snapshot_preview1_instance_t {
  Z_pdfium_instance_t* module;
};

// Address of [address, address + size) in the module's memory; traps when
// the range is outside it.
inline uint8_t* EngineBytes(Z_pdfium_instance_t* module, uint32_t address, uint64_t size) {
  if (uint64_t{address} + size > module->w2c_memory.size) wasm_rt_trap(WASM_RT_TRAP_OOB);
  return module->w2c_memory.data + address;
}

// The length of the zero-terminated string at address; traps when it runs
// past the end of memory.
uint32_t EngineStringLength(Z_pdfium_instance_t* module, uint32_t address);

// Closes every file the module left open.
void CloseEngineFiles();

#endif
