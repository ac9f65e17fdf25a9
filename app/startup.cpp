/*
 * Takes the process from its command line to the message loop, in one of three roles: print child,
 * read-only viewer or main instance. A main instance that finds another one running passes its
 * path over with WM_COPYDATA and ends; viewers skip that check, so several can run side by side.
 * The frame's class name tells the roles apart between processes: the hand-off looks for the main
 * class, and the counting and closing callbacks look for the viewer class. The helpers for
 * parsing, decoding and placement take plain values and show no window.
 */
#include "app/startup.h"

#include <commctrl.h>

#include <cstring>

#include "annotations/placed_item_setup.h"
#include "annotations/tool_windows.h"
#include "app/about_window.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/security_info_window.h"
#include "app/settings_window.h"
#include "app/shortcuts_window.h"
#include "common/frame_refresh.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/open_document.h"
#include "document/page_text_fill.h"
#include "document/path_keys.h"
#include "document/shelf.h"
#include "print/print_child.h"
#include "settings/settings.h"
#include "shell/default_viewer.h"
#include "shell/desktop_shortcut.h"

// The Local prefix puts the name in the session's own namespace, so each logged-on session can
// have its own first instance.
const wchar_t kSingleInstanceMutexName[] = L"Local\\Brimvale.brimvale.primary";

namespace {

constexpr size_t kMaxPath = MAX_PATH - 1;  // characters before the terminator

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
  return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

bool SameFilePath(const std::wstring& a, const std::wstring& b) {
  return PathsEqualIgnoreCase(a.c_str(), b.c_str());
}

// Empty on failure. A result that fills the buffer means the path was cut, and a cut path must not
// be compared with another one.
std::wstring OwnExecutablePath() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n);
}

// A message-only window whose handle travels as the hand-off's wParam, so
// the receiver can tell which process sent it.
HWND CreateHandOffSenderWindow() {
  // Uses the system's STATIC class, so no class has to be registered for it. The handle may be
  // null, and the hand-off is then sent without a sender.
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Each message goes to the first taker. The dialog-like windows come before the accelerators, so
// that keys typed in them are not turned into frame commands. Returns the exit code carried by
// WM_QUIT.
int RunMessageLoop(HWND frame, HACCEL accelerators) {
  MSG message;
  for (;;) {
    // Idle time keeps the active document's page texts for its first search.
    FillPageTextsUntilMessage();
    // Zero means WM_QUIT and -1 an error; both end the loop, so a failing call cannot spin.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    if (HandleAboutBoxMessage(&message) || HandleSecurityInfoMessage(&message)) continue;
    if (HandleToolWindowMessage(&message)) continue;
    if (HandleSettingsWindowMessage(&message) || HandleShortcutsWindowMessage(&message)) continue;
    if (accelerators && TranslateAcceleratorW(frame, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void SetFrameIcons(HWND frame, HINSTANCE instance) {
  auto load = [&](int w, int h) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, w, h, LR_DEFAULTCOLOR));
  };
  HICON large = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  SendMessageW(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessageW(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(frame, WM_SETICON, ICON_SMALL2, reinterpret_cast<LPARAM>(large));
}

bool RegisterFrameClass(HINSTANCE instance, const wchar_t* className) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = MainFrameWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows expects a system colour used as a class brush to be given as its index plus one, which
  // keeps index 0 distinct from "no brush".
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = className;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  return RegisterClassExW(&wc) != 0;
}

// Must run before the new frame is created. The count starts at 1 to include that coming window,
// so with two viewers open n is 3.
ViewerPlacement PlaceViewerWindow() {
  int n = 1;
  EnumWindows(CountViewerWindowsEnumProc, reinterpret_cast<LPARAM>(&n));
  HWND main = FindWindowW(kMainFrameClass, nullptr);
  RECT mainRect;
  // A minimised main window reports a rectangle far off the screen, so it is treated like no main
  // window: default size, on the primary monitor.
  bool anchored = main && !IsIconic(main) && GetWindowRect(main, &mainRect);
  HMONITOR monitor = anchored ? MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  RECT work;
  if (GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  return ComputeViewerPlacement(n, anchored ? &mainRect : nullptr, work,
                                GetSystemMetrics(SM_CYCAPTION));
}

}  // namespace

// The switches count only at the very start of the line, and nothing after --print is read here.
// For example, --viewer "C:\a b.pdf" x gives viewer set and the path C:\a b.pdf.
StartupCommand ParseStartupCommandLine(const wchar_t* commandLine) {
  StartupCommand result;
  const wchar_t* s = commandLine ? commandLine : L"";
  if (StartsWith(s, L"--print")) {
    result.print = true;
    return result;
  }
  if (StartsWith(s, L"--viewer")) {
    result.viewer = true;
    // Steps over the eight characters of --viewer; the spaces after it are skipped as well, so the
    // path starts at its quote or first letter.
    s += 8;
    if (*s == L' ')
      while (*s == L' ') s++;
  }
  std::wstring path;
  // A quoted path ends at the next quote and the rest is ignored; without a closing quote it runs
  // to the end. An unquoted path is the whole remainder, inner spaces included.
  if (*s == L'"') {
    path = s + 1;
    size_t quote = path.find(L'"');
    if (quote != std::wstring::npos) path.resize(quote);
  } else {
    path = s;
  }
  // A longer path is refused rather than cut to a different file.
  if (path.size() > kMaxPath) {
    result.pathTooLong = true;
    return result;
  }
  result.path = path;
  return result;
}

// Makes a relative path absolute against this process's current directory, which is needed before
// another process with a different one receives it. It does not check that the file exists. On
// failure *full is unchanged.
bool ResolveFullPath(const std::wstring& path, std::wstring* full) {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
  // When the buffer is too small the call returns the size it needs, so a value of MAX_PATH or
  // more means nothing usable was written.
  if (n == 0 || n >= MAX_PATH) return false;
  full->assign(buffer, n);
  return true;
}

bool DecodeHandOff(const COPYDATASTRUCT* data, std::wstring* path) {
  if (!data || data->dwData != kHandOffTag || !data->lpData || data->cbData < 2) return false;
  // An odd byte count cannot be whole UTF-16 units. The upper limit is 260 units, terminator
  // included.
  if (data->cbData % 2 != 0 || data->cbData > MAX_PATH * sizeof(wchar_t)) return false;
  const wchar_t* text = static_cast<const wchar_t*>(data->lpData);
  size_t units = data->cbData / 2;
  size_t length = 0;
  while (length < units && text[length]) length++;
  // The scan stops at the units received, so it never reads beyond cbData even when the text has
  // no terminator.
  if (length == units) return false;  // not terminated
  if (length == 0 || length > kMaxPath) return false;
  for (size_t i = length; i < units; i++)
    if (text[i]) return false;  // text after the terminator
  path->assign(text, length);
  return true;
}

// Compares the full image path of the window's process with this program's own, ignoring case, so
// a copy run from another folder does not match. Any step that fails gives false.
bool IsWindowOfOwnExecutable(HWND window) {
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId) || !processId) return false;
  // The limited query right is enough for reading the image name, and is granted in cases where
  // fuller access is refused.
  ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process.valid()) return false;
  wchar_t image[MAX_PATH];
  DWORD size = MAX_PATH;
  BOOL ok = QueryFullProcessImageNameW(process.get(), 0, image, &size);
  process.Close();
  if (!ok) return false;
  std::wstring own = OwnExecutablePath();
  return !own.empty() && SameFilePath(own, std::wstring(image, size));
}

// True once a main frame was found and brought forward, whatever it answers to the message; false
// lets the caller start up as a normal instance.
bool HandOffToFirstInstance(const std::wstring& path) {
  HWND frame = nullptr;
  // The first instance owns the mutex before its frame exists, so a second start may arrive too
  // early. Fifty tries with 50 ms between them wait about 2.5 seconds.
  for (int attempt = 0; attempt < 50; attempt++) {
    frame = FindWindowW(kMainFrameClass, nullptr);
    if (frame) break;
    Sleep(50);
  }
  if (!frame) return false;
  if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  SetForegroundWindow(frame);
  if (!path.empty()) {
    HWND sender = CreateHandOffSenderWindow();
    COPYDATASTRUCT data = {};
    data.dwData = kHandOffTag;
    // Counts the terminator too, because DecodeHandOff refuses text without one.
    data.cbData = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(path.c_str());
    // Must be sent and not posted: the path and the sender window have to stay alive until the
    // receiver has returned.
    SendMessageW(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                 reinterpret_cast<LPARAM>(&data));
    if (sender) DestroyWindow(sender);
  }
  return true;
}

// For a main window from (100, 100) to (1100, 900), caption 23 and n = 1 on a large screen, the
// size is 650 x 720 and the position x = 1100 + 46 - 650 = 496, y = 100 - 23 = 77. Each further
// viewer moves 46 right and 23 up until the work area stops it.
ViewerPlacement ComputeViewerPlacement(int n, const RECT* mainRect, const RECT& work,
                                       int captionHeight) {
  ViewerPlacement p;
  int w0 = 740, h0 = 720;
  if (mainRect) {
    w0 = static_cast<int>(static_cast<float>(mainRect->right - mainRect->left) * 0.65f + 0.5f);
    h0 = static_cast<int>(static_cast<float>(mainRect->bottom - mainRect->top) * 0.9f + 0.5f);
  }
  int aw = (work.right - work.left) - 40;
  int ah = (work.bottom - work.top) - 40;
  // Leaves 40 of the work area free in each direction. A work area of 40 or less would give no
  // usable limit, so the wanted size then stands.
  p.width = aw > 0 ? (w0 < aw ? w0 : aw) : w0;
  p.height = ah > 0 ? (h0 < ah ? h0 : ah) : h0;
  // The minimum comes after the limit and wins over it: a work area 620 wide allows 580, but the
  // window still gets 600.
  if (p.width < 600) p.width = 600;
  if (p.height < 480) p.height = 480;
  // Without a main window there is nothing to cascade from, so x and y keep the defaults of
  // ViewerPlacement.
  if (!mainRect) return p;
  int c = captionHeight * n;
  p.x = mainRect->right + 2 * c - p.width;
  p.y = mainRect->top - c;
  if (p.x + p.width > work.right) p.x = work.right - p.width;
  if (p.y + p.height > work.bottom) p.y = work.bottom - p.height;
  // Left and top are corrected last, so a window larger than the work area overhangs on the right
  // and bottom and keeps its title bar reachable.
  if (p.x < work.left) p.x = work.left;
  if (p.y < work.top) p.y = work.top;
  return p;
}

static bool IsViewerFrame(HWND window) {
  wchar_t name[64];
  if (!GetClassNameW(window, name, 64)) return false;
  return std::wcscmp(name, kViewerFrameClass) == 0;
}

// counter is the address of an int that must outlive the EnumWindows call. TRUE keeps the
// enumeration going.
BOOL CALLBACK CountViewerWindowsEnumProc(HWND window, LPARAM counter) {
  if (IsViewerFrame(window)) ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

BOOL CALLBACK CloseViewerWindowsEnumProc(HWND window, LPARAM) {
  // Posted, so the enumeration does not wait for a viewer to finish closing.
  if (IsViewerFrame(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// Returns 0 after a hand-off or the default-viewer marker, 1 when the frame's class or window
// cannot be made, and otherwise the result of the print child or the message loop.
int RunBrimvale(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
  StartupCommand command = ParseStartupCommandLine(commandLine);
  // The document operations reach the placed items through these.
  InstallPlacedItemHooks();
  // The print child reads its own arguments and creates no window.
  if (command.print) return RunPrintChild();
  g_readOnlyViewer = command.viewer;

  std::wstring path;
  bool pathRefused = command.pathTooLong;
  // An empty path is skipped because resolving it would fail and bring up the error for a plain
  // start without a file.
  if (!command.path.empty() && !ResolveFullPath(command.path, &path)) pathRefused = true;
  if (pathRefused) {
    ShowMessageBox(nullptr, L"The file's path is too long to open.", kProductTitle,
                   MB_ICONERROR | MB_OK);
    // After the message the program still starts, just without a document.
    path.clear();
  }

  // The set-as-default flow's marker coming back: report and end, in either
  // role and whether or not a main instance runs.
  if (HandleDefaultViewerReturn(path)) return 0;

  if (!g_readOnlyViewer) {
    ScopedHandle mutex(CreateMutexW(nullptr, TRUE, kSingleInstanceMutexName));
    // GetLastError must be read before any other system call can replace the mutex result. If the
    // hand-off finds no frame, this process carries on as a main instance.
    if (mutex.valid() && GetLastError() == ERROR_ALREADY_EXISTS && HandOffToFirstInstance(path))
      return 0;
    // The first instance keeps its handle for its whole life.
    mutex.release();
  }

  const wchar_t* className = g_readOnlyViewer ? kViewerFrameClass : kMainFrameClass;
  if (!RegisterFrameClass(instance, className)) return 1;
  ViewerPlacement place;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 1100, height = 800;
  if (g_readOnlyViewer) {
    place = PlaceViewerWindow();
    x = place.x;
    y = place.y;
    width = place.width;
    height = place.height;
  }
  HWND frame = CreateWindowExW(WS_EX_ACCEPTFILES, className, FrameBaseTitle(),
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, width, height, nullptr,
                               nullptr, instance, nullptr);
  if (!frame) return 1;
  // A non-zero g_startupShowCommand overrides the command passed in. It is read after the frame is
  // created.
  ShowWindow(frame, g_startupShowCommand ? g_startupShowCommand : showCommand);
  UpdateWindow(frame);
  HACCEL accelerators = LoadAcceleratorsW(instance, L"APPACCEL");
  SetFrameIcons(frame, instance);
  DropShelfEntriesWithoutCopy();
  if (!path.empty()) OpenDocumentInPane(path.c_str(), 0, kRegisterOrdinary, true, nullptr);
  if (g_readOnlyViewer) {
    // The call is a toggle, so the test is needed: on a hidden panel it would show it.
    if (g_app.bindersPanelVisible) ToggleBindersPanel();
    // Viewers get four fifths of the width, rounded, but at least 150: 250 becomes 200, and 180
    // gives 144 and is raised to 150.
    g_app.leftPanelWidth = static_cast<int>(static_cast<float>(g_app.leftPanelWidth) * 0.8f + 0.5f);
    if (g_app.leftPanelWidth < 150) g_app.leftPanelWidth = 150;
    RelayoutMainWindow();
  }
  AskDesktopShortcutQuestionOnce(frame);
  return RunMessageLoop(frame, accelerators);
}
