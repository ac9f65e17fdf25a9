// brimvale-startup-bench [--update-check | --no-update-check] FILE.pdf
// brimvale-startup-bench --slow-start FILE.pdf
// brimvale-startup-bench --delete-page FILE.pdf
// brimvale-startup-bench --stamps IMAGE FILE.pdf
// brimvale-startup-bench --minimal
//
// Starts brimvale.exe on FILE kRuns times and times, from the process start,
// the first moment the page's white is on screen (median and each run),
// then, in the last run, a zoom step and its repaint. With --minimal it
// times brimvale-minimal-window.exe, started the same way, to its white
// window: the floor Wine sets. With --slow-start it times
// brimvale-slow-start.exe, the program paused in its frame's WM_CREATE: the
// figure must show the pause. With --delete-page it starts the program once
// and times Delete Page of the first page in its window. With --stamps it
// times start-up with the Date stamp alone, then with the Date stamp and 50
// user stamps imported from IMAGE, in a stamps folder of its own that takes
// the place of the program's for the runs. Needs a display; the program's data folder
// is used as it is, except that --update-check and --no-update-check first set the last update
// check to never or to today, so that the program does or does not ask its update host at start-up.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <objidl.h>

#include <gdiplus.h>

#include "annotations/stamp_library.h"
#include "app/commands.h"
#include "document/app_state.h"
#include "document/document_access.h"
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

constexpr int kRuns = 5;

// True when a column through the middle of the client area shows the
// page's white: a frame not painted yet reads black, the pane background
// grey, and neither counts. The column is copied out in one piece: a
// pixel at a time the check itself would take longer than a paint.
bool PageIsShown(HWND frame) {
  RECT client;
  GetClientRect(frame, &client);
  const int top = client.bottom / 4, height = client.bottom / 2;
  if (height <= 0) return false;
  HDC dc = GetDC(frame);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP column = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int white = 0;
  if (memory && column && bits) {
    HGDIOBJ old = SelectObject(memory, column);
    BitBlt(memory, 0, 0, 1, height, dc, client.right / 2, top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
      if ((pixels[y] & 0xFFFFFF) == 0xFFFFFF) ++white;
    SelectObject(memory, old);
  }
  if (column) DeleteObject(column);
  if (memory) DeleteDC(memory);
  ReleaseDC(frame, dc);
  return white >= 32;
}

struct Launch {
  bool shown = false;
  double frameMs = 0;  // the frame visible
  double shownMs = 0;  // the page's white on screen
};

// Starts line's program and waits for its frame of windowClass to show
// white. The process is left running for the caller.
Launch StartAndWait(const std::wstring& program, const std::wstring& line,
                    const wchar_t* windowClass, PROCESS_INFORMATION* process) {
  Launch launch;
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  *process = {};
  const double start = NowMs();
  if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, process))
    return launch;
  Search search = {process->dwProcessId, nullptr, windowClass};
  while (NowMs() - start < 60000) {
    if (!search.frame) {
      EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
      if (search.frame) launch.frameMs = NowMs() - start;
    } else if (PageIsShown(search.frame)) {
      launch.shownMs = NowMs() - start;
      launch.shown = true;
      break;
    }
    Sleep(2);
  }
  return launch;
}

HWND FrameOf(const PROCESS_INFORMATION& process, const wchar_t* windowClass) {
  Search search = {process.dwProcessId, nullptr, windowClass};
  EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
  return search.frame;
}

void EndProcess(const PROCESS_INFORMATION& process, HWND frame) {
  if (frame) PostMessageW(frame, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64];
  if (owner == search->processId && GetClassNameW(window, name, 64) &&
      wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
    search->frame = window;
    return FALSE;
  }
  return TRUE;
}

// Delete Page in the running program: the command, its question answered
// OK, then the time from the question's window gone until the frame's
// thread answers again, that is until the page is gone and the view shows
// the next one. Wine takes its own time to close a message box.
void TimeDeletePage(const PROCESS_INFORMATION& process, HWND frame) {
  WaitForInputIdle(process.hProcess, 10000);
  PostMessageW(frame, WM_COMMAND, IDM_EDIT_DELETE_PAGE, 0);
  Search question = {process.dwProcessId, nullptr, L"#32770"};
  const double asked = NowMs();
  while (!question.frame && NowMs() - asked < 10000) {
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&question));
    Sleep(2);
  }
  if (!question.frame) {
    std::printf("delete page: no question shown\n");
    return;
  }
  const double ok = NowMs();
  PostMessageW(question.frame, WM_COMMAND, IDOK, 0);
  while (IsWindow(question.frame) && NowMs() - ok < 60000) Sleep(1);
  const double closed = NowMs();
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
  std::printf(
      "delete page in the window: %.1f ms from the question gone to the frame answering again "
      "(the question itself took %.1f ms to close after OK)\n",
      NowMs() - closed, closed - ok);
  // The change is dropped: every question the close asks is answered No.
  PostMessageW(frame, WM_CLOSE, 0, 0);
  const double closing = NowMs();
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT && NowMs() - closing < 10000) {
    Search ask = {process.dwProcessId, nullptr, L"#32770"};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&ask));
    if (ask.frame) PostMessageW(ask.frame, WM_COMMAND, IDNO, 0);
  }
}

// Empties folder of its files and removes it.
void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

// Fills the program's (empty) stamps folder with image imported as a stamp
// and copies of it up to the user stamp cap, listed. True when the library
// then loads the Date stamp and every copy.
bool FillStampsFolder(const std::wstring& image) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool filled = false;
  {
    const std::wstring folder = g_app.stampsFolder;
    GenerateDateStampImage();
    LoadStampLibrary();
    if (ImportStampImage(image)) {
      const std::wstring first = GetStampLibrary().back().path;
      for (int i = 2; i <= kMaxUserStamps; ++i)
        CopyFileW(first.c_str(), (folder + L"copy " + std::to_wstring(i) + L".png").c_str(), FALSE);
      // Without a list the library takes every image of the folder and
      // writes the list.
      ReleaseStampLibrary();
      DeleteFileW((folder + kStampListFileName).c_str());
      LoadStampLibrary();
      filled = GetStampLibrary().size() == static_cast<size_t>(kMaxUserStamps) + 1;
    }
    ReleaseStampLibrary();
  }
  Gdiplus::GdiplusShutdown(token);
  return filled;
}
// Starts line's program kRuns times, each to its page's white on screen,
// and keeps the times; the last run of the program itself (zoomSteps) also
// times two zoom steps, and with deletePage the first run times Delete Page
// and ends the runs. 0 when every run showed its page.
int TimeStartups(const std::wstring& program, const std::wstring& line, const wchar_t* windowClass,
                 bool zoomSteps, bool deletePage, const wchar_t* label, std::vector<double>& frames,
                 std::vector<double>& shown, std::wstring& runs) {
  for (int run = 0; run < kRuns; ++run) {
    PROCESS_INFORMATION process = {};
    const Launch launch = StartAndWait(program, line, windowClass, &process);
    if (!process.hProcess) {
      std::printf("could not start %ls\n", program.c_str());
      return 1;
    }
    HWND frame = FrameOf(process, windowClass);
    if (!launch.shown) {
      std::printf("startup%ls: no page shown within 60 s\n", label);
      EndProcess(process, frame);
      return 1;
    }
    frames.push_back(launch.frameMs);
    shown.push_back(launch.shownMs);
    wchar_t one[32];
    swprintf(one, 32, L"%s%.0f", run ? L" " : L"", launch.shownMs);
    runs += one;
    if (deletePage) {
      TimeDeletePage(process, frame);
      EndProcess(process, frame);
      return 0;
    }
    if (run == kRuns - 1 && zoomSteps) {
      // The program goes on starting up after its first paint; a message
      // sent before it is idle waits for that, which is no part of a zoom
      // step.
      WaitForInputIdle(process.hProcess, 10000);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
      // A zoom step renders the page again inside the command; the repaint
      // then copies the new bitmap. The first step meets a text size not
      // drawn before; the second step the next one.
      for (int step = 1; step <= 2; ++step) {
        double zoomStart = NowMs();
        SendMessageW(frame, WM_COMMAND, IDM_VIEW_ZOOM_IN, 0);
        double rendered = NowMs() - zoomStart;
        RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW);
        std::printf("zoom in, step %d: re-render %.1f ms, with repaint %.1f ms\n", step, rendered,
                    NowMs() - zoomStart);
      }
    }
    EndProcess(process, frame);
  }
  return 0;
}

// Start-up with the Date stamp alone beside the Date stamp and 50 stamps
// imported from image, each in a stamps folder of the bench's own; the
// program's own folder is put back after.
int TimeStampStartups(const std::wstring& program, const std::wstring& line,
                      const std::wstring& image) {
  InitDataFolders();
  std::wstring folder = g_app.stampsFolder;
  if (folder.empty()) {
    std::printf("startup with stamps: no stamps folder\n");
    return 1;
  }
  folder.pop_back();
  const std::wstring saved = folder + L".bench-saved";
  if (GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES ||
      !MoveFileW(folder.c_str(), saved.c_str())) {
    std::printf("startup with stamps: could not put %ls aside\n", folder.c_str());
    return 1;
  }
  std::vector<double> frames, shown[2];  // the frames' times are not shown
  std::wstring runs[2];
  int result = 1;
  CreateDirectoryW(folder.c_str(), nullptr);
  if (TimeStartups(program, line, L"BrimvaleWnd", false, false, L" with the Date stamp alone",
                   frames, shown[0], runs[0]) == 0) {
    if (!FillStampsFolder(image))
      std::printf("startup with stamps: could not import %ls as 50 stamps\n", image.c_str());
    else
      result = TimeStartups(program, line, L"BrimvaleWnd", false, false,
                            L" with the Date stamp and 50 stamps", frames, shown[1], runs[1]);
  }
  RemoveFolder(folder + L"\\");
  MoveFileW(saved.c_str(), folder.c_str());
  if (result != 0) return result;
  const double alone = Median(shown[0]), full = Median(shown[1]);
  std::printf(
      "startup with the Date stamp and 50 imported 12-megapixel photos: the page's white shown "
      "after %.1f ms (median of %d: %ls); with the Date stamp alone %.1f ms (median of %d: %ls); "
      "ratio %.2f (goal 1.20)\n",
      full, kRuns, runs[1].c_str(), alone, kRuns, runs[0].c_str(), alone > 0 ? full / alone : 0.0);
  return 0;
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
  const bool minimal = argc == 2 && wcscmp(argv[1], L"--minimal") == 0;
  // The first start's welcome question would hold every run's commands.
  wchar_t settings[MAX_PATH];
  GetSettingsFilePath(settings, MAX_PATH);
  if (*settings && !minimal)
    WritePrivateProfileStringW(L"Onboarding", L"DesktopShortcutPromptShown", L"1", settings);
  const bool slow = argc == 3 && wcscmp(argv[1], L"--slow-start") == 0;
  const bool deletePage = argc == 3 && wcscmp(argv[1], L"--delete-page") == 0;
  const bool stamps = argc == 4 && wcscmp(argv[1], L"--stamps") == 0;
  std::wstring image;
  if (stamps) {
    image = argv[2];
    argv += 2;
    argc -= 2;
    // No update check in these runs: it is no part of the comparison.
    if (*settings)
      WriteSettingValue(settings, GetSettingEntry(SettingId::UpdatesLastCheckDate), GetTodayYmd());
  }
  if (deletePage) {
    ++argv;
    --argc;
  }
  if (slow) {
    label = L" paused 1000 ms in WM_CREATE (check: the figure shows the pause)";
    ++argv;
    --argc;
  }
  if (argc != 2) {
    std::fputws(
        L"usage: brimvale-startup-bench [--update-check | --no-update-check | --slow-start | "
        L"--delete-page | --stamps IMAGE] FILE.pdf | --minimal\n",
        stderr);
    return 2;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program = self;
  program = program.substr(0, program.find_last_of(L'\\') + 1) +
            (minimal ? L"brimvale-minimal-window.exe"
                     : (slow ? L"brimvale-slow-start.exe" : L"brimvale.exe"));
  std::wstring line = L"\"" + program + L"\"";
  if (!minimal) line += L" \"" + std::wstring(argv[1]) + L"\"";
  if (stamps) return TimeStampStartups(program, line, image);
  const wchar_t* windowClass = minimal ? L"BrimvaleMinimalWnd" : L"BrimvaleWnd";
  std::vector<double> frames, shown;
  std::wstring runs;
  const int result = TimeStartups(program, line, windowClass, !minimal && !slow, deletePage, label,
                                  frames, shown, runs);
  if (result != 0 || deletePage) return result;
  std::printf("startup%s%ls: frame after %.1f ms, %s shown after %.1f ms (median of %d: %ls)\n",
              minimal ? " of a minimal window program" : "", label, Median(frames),
              minimal ? "its white window" : "the page's white", Median(shown), kRuns,
              runs.c_str());
  return 0;
}
