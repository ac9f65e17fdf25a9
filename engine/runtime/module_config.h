/* Settings of the engine module's runtime, forced into every file that
 * includes wasm-rt.h. */
#ifndef ENGINE_MODULE_CONFIG_H_
#define ENGINE_MODULE_CONFIG_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Memory stays in one reservation with guard pages behind it, so loads and
 * stores need no bounds checks; a fault inside it becomes a trap. */
#define WASM_RT_MEMCHECK_SIGNAL_HANDLER 1
/* Calls are counted; the limit is set at each entry from the thread's free
 * stack (see engine_runtime.h). */
#define WASM_RT_USE_STACK_DEPTH_COUNT 1
extern uint32_t engine_call_depth_limit;
#define WASM_RT_MAX_CALL_STACK_DEPTH engine_call_depth_limit

#ifdef __cplusplus
}
#endif

#endif
