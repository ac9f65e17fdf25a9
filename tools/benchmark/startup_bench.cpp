// brimvale-startup-bench [--update-check | --no-update-check] FILE.pdf
// brimvale-startup-bench --minimal
//
// Starts brimvale.exe on FILE and times, from the process start, the first
// paint that shows the page, then a zoom step and its repaint. With
// --minimal it times brimvale-minimal-window.exe, started the same way, to
// its first paint: the floor Wine sets. Needs a display; the program's data
// folder is used as it is, except that --update-check and --no-update-check
// first set the last update check to never or to today, so that the
// program does or does not ask its update host at start-up.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "settings/settings_file.h"
#include "update/update_text.h"

namespace {

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

struct Search {
  DWORD processId;
  HWND frame;
  const wchar_t* windowClass;
};

BOOL CALLBACK FindFrame(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64];
  if (owner == search->processId && GetClassNameW(window, name, 64) &&
      wcscmp(name, search->windowClass) == 0 && IsWindowVisible(window)) {
    search->frame = window;
    return FALSE;
  }
  return TRUE;
}

// True when a column through the middle of the client area shows anything
// but the pane background, that is when the page has been painted.
bool PageIsPainted(HWND frame) {
  RECT client;
  GetClientRect(frame, &client);
  HDC dc = GetDC(frame);
  bool painted = false;
  for (int y = client.bottom / 4; y < client.bottom * 3 / 4 && !painted; y += 8) {
    COLORREF c = GetPixel(dc, client.right / 2, y);
    painted = c != RGB(70, 70, 70) && c != CLR_INVALID;
  }
  ReleaseDC(frame, dc);
  return painted;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* label = L"";
  if (argc == 3 &&
      (wcscmp(argv[1], L"--update-check") == 0 || wcscmp(argv[1], L"--no-update-check") == 0)) {
    const bool check = wcscmp(argv[1], L"--update-check") == 0;
    wchar_t settings[MAX_PATH];
    GetSettingsFilePath(settings, MAX_PATH);
    if (!*settings) {
      std::fputws(L"no settings file path\n", stderr);
      return 1;
    }
    WriteSettingValue(settings, GetSettingEntry(SettingId::UpdatesLastCheckDate),
                      check ? 0 : GetTodayYmd());
    label = check ? L" with the update check" : L" without the update check";
    ++argv;
    --argc;
  }
  if (argc != 2) {
    std::fputws(
        L"usage: brimvale-startup-bench [--update-check | --no-update-check] FILE.pdf | "
        L"--minimal\n",
        stderr);
    return 2;
  }
  const bool minimal = wcscmp(argv[1], L"--minimal") == 0;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program = self;
  program = program.substr(0, program.find_last_of(L'\\') + 1) +
            (minimal ? L"brimvale-minimal-window.exe" : L"brimvale.exe");
  std::wstring line = L"\"" + program + L"\"";
  if (!minimal) line += L" \"" + std::wstring(argv[1]) + L"\"";
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const double start = NowMs();
  if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("could not start %ls\n", program.c_str());
    return 1;
  }
  Search search = {process.dwProcessId, nullptr, minimal ? L"BrimvaleMinimalWnd" : L"BrimvaleWnd"};
  double frameMs = 0, paintMs = 0;
  while (NowMs() - start < 60000) {
    if (!search.frame) {
      EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
      if (search.frame) frameMs = NowMs() - start;
    } else if (PageIsPainted(search.frame)) {
      paintMs = NowMs() - start;
      break;
    }
    Sleep(2);
  }
  int result = 0;
  if (!paintMs) {
    std::printf("startup: no painted page within 60 s\n");
    result = 1;
  } else {
    std::printf("startup%s%ls: frame after %.1f ms, first painted %s after %.1f ms\n",
                minimal ? " of a minimal window program" : "", label, frameMs,
                minimal ? "window" : "page", paintMs);
  }
  if (paintMs && !minimal) {
    // The program goes on starting up after its first paint; a message sent
    // before it is idle waits for that, which is no part of a zoom step.
    WaitForInputIdle(process.hProcess, 10000);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(search.frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    // A zoom step renders the page again inside the command; the repaint
    // then copies the new bitmap. The first step meets a text size not
    // drawn before; the second step the next one.
    for (int step = 1; step <= 2; ++step) {
      double zoomStart = NowMs();
      SendMessageW(search.frame, WM_COMMAND, IDM_VIEW_ZOOM_IN, 0);
      double rendered = NowMs() - zoomStart;
      RedrawWindow(search.frame, nullptr, nullptr, RDW_UPDATENOW);
      std::printf("zoom in, step %d: re-render %.1f ms, with repaint %.1f ms\n", step, rendered,
                  NowMs() - zoomStart);
    }
  }
  if (paintMs) PostMessageW(search.frame, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}
