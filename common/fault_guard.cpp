#include "common/fault_guard.h"

#include <malloc.h>

#include <cwchar>

namespace {

struct GuardFrame {
  void* jumpBuffer[5] = {};
  GuardFrame* previous = nullptr;
  DWORD code = 0;
  void* address = nullptr;
};

thread_local GuardFrame* t_guard = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
LONG g_installs = 0;

[[noreturn]] void LeaveGuardedCall() { __builtin_longjmp(t_guard->jumpBuffer, 1); }

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
  }
  return false;
}

// Installed as the top-level filter while a guard is active, so it only
// sees faults that no handler of the guarded code took.
LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* info) {
  GuardFrame* frame = t_guard;
  DWORD code = info->ExceptionRecord->ExceptionCode;
  if (!frame || !IsHardwareFault(code)) {
    return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
  }
  frame->code = code;
  frame->address = info->ExceptionRecord->ExceptionAddress;
  CONTEXT* context = info->ContextRecord;
  // Resume in LeaveGuardedCall on a fresh, aligned part of the stack below
  // the faulting frame; a stack overflow leaves too little there, so it
  // resumes near the guard's own frame instead.
  DWORD64 sp = code == EXCEPTION_STACK_OVERFLOW ? reinterpret_cast<DWORD64>(frame) - 4096
                                                : context->Rsp - 256;
  sp = (sp & ~DWORD64{15}) - 8;
  context->Rsp = sp;
  context->Rip = reinterpret_cast<DWORD64>(&LeaveGuardedCall);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool RunWithFaultGuard(const wchar_t* what, void (*body)(void*), void* context,
                       void (*cleanup)(void*), FaultLogFunction log) {
  GuardFrame frame;
  frame.previous = t_guard;
  if (InterlockedIncrement(&g_installs) == 1)
    g_previousFilter = SetUnhandledExceptionFilter(OnUnhandledFault);
  t_guard = &frame;
  bool ok = true;
  if (__builtin_setjmp(frame.jumpBuffer) == 0) {
    body(context);
  } else {
    ok = false;
    if (frame.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
  }
  t_guard = frame.previous;
  if (InterlockedDecrement(&g_installs) == 0) SetUnhandledExceptionFilter(g_previousFilter);
  if (!ok) {
    if (log) {
      wchar_t line[160];
      swprintf(line, 160, L"%ls: fault 0x%08lX at %p", what ? what : L"guarded call", frame.code,
               frame.address);
      log(line);
    }
    if (cleanup) cleanup(context);
  }
  return ok;
}
