// A guard around calls into fragile system or driver code: a hardware fault
// that the guarded code does not handle itself ends the guarded call, is
// logged, and the call reports failure instead of ending the process.
#ifndef BRIMVALE_COMMON_FAULT_GUARD_H_
#define BRIMVALE_COMMON_FAULT_GUARD_H_

#include <windows.h>

// Receives a line such as "View in Folder: fault 0xC0000005 at 0x..." for
// each fault the guard catches.
using FaultLogFunction = void (*)(const wchar_t* line);

// Runs body(context) on this thread. Returns true when it returned
// normally, false when it faulted; cleanup(context), when given, then runs
// before the return. Objects with destructors inside body are not unwound
// on a fault: body keeps its resources where cleanup can reach them.
bool RunWithFaultGuard(const wchar_t* what, void (*body)(void*), void* context,
                       void (*cleanup)(void*) = nullptr, FaultLogFunction log = nullptr);

#endif
