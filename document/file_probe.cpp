/*
 * Asks whether a path exists, handing network paths to a worker thread so that the caller can stop
 * waiting after its time limit. Waiter and worker hold one reference each to a shared FileProbe:
 * the worker stores its result, signals the event and lets go, and the waiter lets go after its
 * wait. If the event or the thread cannot be created, the calling thread asks by itself, without a
 * limit.
 */
#include "document/file_probe.h"

#include <vector>

namespace {

DWORD (*volatile g_query)(const wchar_t*) = nullptr;
volatile LONG g_liveProbes = 0;
bool g_keepThreads = false;
std::vector<HANDLE> g_keptThreads;  // UI thread only

DWORD QueryAttributes(const wchar_t* path) {
  // Read once, so the pointer tested is also the pointer called.
  DWORD (*query)(const wchar_t*) = g_query;
  return query ? query(path) : GetFileAttributesW(path);
}

int ClassifiedProbe(const wchar_t* path) {
  SetLastError(0);
  if (QueryAttributes(path) != INVALID_FILE_ATTRIBUTES) return kProbeExists;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kProbeMissing
                                                                        : kProbeNoAnswer;
}

}  // namespace

bool IsNetworkPath(const wchar_t* path) {
  if (!path || !path[0] || !path[1]) return false;
  const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (slash(path[0]) && slash(path[1])) return true;
  if (path[1] != L':') return false;
  // GetDriveTypeW wants a root with its backslash, such as "Z:\".
  const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_REMOTE;
}

int ProbeFileExists(const wchar_t* path, DWORD timeoutMs) {
  if (!path) path = L"";
  if (!IsNetworkPath(path)) {
    SetLastError(0);
    return QueryAttributes(path) != INVALID_FILE_ATTRIBUTES ? kProbeExists : kProbeMissing;
  }
  FileProbe* probe = new FileProbe;
  probe->path = path;
  probe->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!probe->event) {
    delete probe;
    return ClassifiedProbe(path);
  }
  InterlockedIncrement(&g_liveProbes);
  HANDLE thread = CreateThread(nullptr, 0, FileProbeThreadProc, probe, 0, nullptr);
  if (!thread) {
    // No worker exists to drop its reference, so both are dropped here: 2 to 1 to 0, which frees
    // the record.
    ReleaseFileProbe(probe);
    ReleaseFileProbe(probe);
    return ClassifiedProbe(path);
  }
  if (g_keepThreads)
    g_keptThreads.push_back(thread);
  else
    CloseHandle(thread);
  int result = kProbeNoAnswer;
  // The result fields are read only after the signal; after a time-out the worker may still be
  // writing them.
  if (WaitForSingleObject(probe->event, timeoutMs) == WAIT_OBJECT_0) {
    if (probe->attributes != INVALID_FILE_ATTRIBUTES)
      result = kProbeExists;
    else if (probe->lastError == ERROR_FILE_NOT_FOUND || probe->lastError == ERROR_PATH_NOT_FOUND)
      result = kProbeMissing;
  }
  ReleaseFileProbe(probe);
  return result;
}

DWORD WINAPI FileProbeThreadProc(void* parameter) {
  FileProbe* probe = static_cast<FileProbe*>(parameter);
  SetLastError(0);
  const DWORD attributes = QueryAttributes(probe->path.c_str());
  // Saved at once, before another API call can change it.
  const DWORD error = GetLastError();
  probe->attributes = attributes;
  probe->lastError = error;
  SetEvent(probe->event);
  ReleaseFileProbe(probe);
  return 0;
}

void ReleaseFileProbe(FileProbe* probe) {
  if (!probe) return;
  if (InterlockedDecrement(&probe->refCount) != 0) return;
  CloseHandle(probe->event);
  delete probe;
  InterlockedDecrement(&g_liveProbes);
}

void SetFileAttributesQueryForTesting(DWORD (*query)(const wchar_t* path)) { g_query = query; }

// Exchanging 0 for 0 changes nothing and serves as an atomic read.
LONG LiveFileProbeCount() { return InterlockedCompareExchange(&g_liveProbes, 0, 0); }

void KeepFileProbeThreadsForTesting(bool keep) { g_keepThreads = keep; }

void JoinFileProbeThreadsForTesting() {
  for (HANDLE thread : g_keptThreads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  g_keptThreads.clear();
}
