// Whether a path exists, asked so that a sleeping or unreachable network
// location cannot freeze the UI thread: a network path is asked on a
// short-lived thread that the caller waits for at most a given time.
#ifndef BRIMVALE_DOCUMENT_FILE_PROBE_H_
#define BRIMVALE_DOCUMENT_FILE_PROBE_H_

#include <windows.h>

#include <string>

constexpr int kProbeExists = 0;
constexpr int kProbeMissing = 1;
constexpr int kProbeNoAnswer = 2;  // time-out, or an error other than not found

// The record the waiter and the worker share; whoever drops the last of
// its two references frees it.
struct FileProbe {
  std::wstring path;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  DWORD lastError = 0;
  HANDLE event = nullptr;  // manual reset; signalled once the two above are stored
  volatile LONG refCount = 2;
};

// True for the paths the threaded probe takes: "\\" or "//" at the start
// (UNC, "\\?\UNC\" and the other extended forms) and drive letters that
// name a network drive.
bool IsNetworkPath(const wchar_t* path);

// kProbeExists, kProbeMissing or kProbeNoAnswer. A network path waits at
// most timeoutMs for its worker; after a time-out the worker goes on alone
// and frees the record. Other paths are asked on the calling thread and
// never give kProbeNoAnswer.
int ProbeFileExists(const wchar_t* path, DWORD timeoutMs);

DWORD WINAPI FileProbeThreadProc(void* probe);
void ReleaseFileProbe(FileProbe* probe);

// Tests: query replaces GetFileAttributesW in the probe (it sets the last
// error as that does); null restores it. LiveFileProbeCount counts records
// not yet freed.
void SetFileAttributesQueryForTesting(DWORD (*query)(const wchar_t* path));
LONG LiveFileProbeCount();

// Tests: while on, each worker's thread handle is kept so that
// JoinFileProbeThreadsForTesting can wait for the threads to end (a process
// that exits while a worker ends can hang under Wine).
void KeepFileProbeThreadsForTesting(bool keep);
void JoinFileProbeThreadsForTesting();

#endif  // BRIMVALE_DOCUMENT_FILE_PROBE_H_
