/*
 * Starts the program that lies beside the test executable, finds its windows, waits for it to end
 * and reads the pixels it shows. Start fills info_, which the waiting and closing methods depend
 * on, and WaitForFrame fills frame_, the window that is later asked to close.
 * ScopedFreshDataFolder moves the user's data folder aside and puts it back, so it should be
 * created before Start and outlive the process. Windows are matched by process id as well as
 * class, so another running copy is not picked up.
 */
#include "app/app_process.h"

#include <shlobj.h>

namespace brimvale_test {

std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"brimvale.exe";
}

// Tests the condition before the clock, so it is checked at least once even with a timeout of 0.
// Messages are dispatched between checks so that the test's own windows keep answering while it
// waits.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(20);
  }
  return true;
}

AppProcess::~AppProcess() { Close(); }

bool AppProcess::Start(const std::wstring& arguments, const wchar_t* folder) {
  std::wstring program = ProgramPath();
  // The quotes keep a path with spaces together as the first argument.
  std::wstring line = L"\"" + program + L"\" " + arguments;
  // CreateProcessW may write into its command line, so it gets a writable, terminated copy instead
  // of the string's own data.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  return CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &info_) != 0;
}

namespace {
struct FrameSearch {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};
// Returning FALSE ends the enumeration at the first match. Hidden windows are passed over, so the
// wait lasts until the frame is actually shown.
BOOL CALLBACK FindProcessFrame(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<FrameSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64];
  if (owner == search->processId && GetClassNameW(window, name, 64) &&
      wcscmp(name, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND AppProcess::WaitForFrame(const wchar_t* className) {
  FrameSearch search = {info_.dwProcessId, className, nullptr};
  WaitFor([&] {
    EnumWindows(FindProcessFrame, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  frame_ = search.found;
  return frame_;
}

// Gives -1 when nothing was started or the time ran out, which a test cannot tell from a process
// that itself exits with -1.
int AppProcess::WaitForExit(int timeoutMs) {
  if (!info_.hProcess) return -1;
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<int>(code);
}

// Does nothing without a process, so the destructor may follow an explicit call. The program gets
// ten seconds to close by itself before it is terminated.
void AppProcess::Close() {
  if (!info_.hProcess) return;
  if (frame_ && IsWindow(frame_)) PostMessageW(frame_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(info_.hProcess, 1);
  CloseHandle(info_.hProcess);
  CloseHandle(info_.hThread);
  info_ = {};
  frame_ = nullptr;
}

void AppProcess::CloseSavingChecked() {
  if (!info_.hProcess) return;
  if (frame_ && IsWindow(frame_)) PostMessageW(frame_, WM_CLOSE, 0, 0);
  HWND list = nullptr;
  WaitFor([&] {
    // The program may exit without showing the list, and then there is nothing to confirm.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0) return true;
    list = FindProcessWindow(info_.dwProcessId, L"BrimvaleExitSave");
    return list != nullptr;
  });
  if (list) {
    PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(list, IDOK)));
  }
  // The frame was already asked to close. Clearing it keeps Close from posting a second WM_CLOSE,
  // so it only waits and releases the handles.
  frame_ = nullptr;
  Close();
}

uint32_t Capture::At(int x, int y) const {
  // Pixels are masked to 24 bits, so this value cannot equal a real colour. Otherwise, in a
  // capture 100 wide, the point 5, 2 is read from index 205.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
}

Capture CaptureClient(HWND window) {
  Capture capture;
  RECT client;
  GetClientRect(window, &client);
  capture.width = client.right;
  capture.height = client.bottom;
  if (capture.width <= 0 || capture.height <= 0) return capture;
  // PrintWindow returns only the background under Wine: copy from the
  // window's own device context.
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = capture.width;
  // A negative height makes the rows run from top to bottom, the order At expects. With 32 bits a
  // pixel the rows have no padding, so the block can be copied in one piece.
  info.bmiHeader.biHeight = -capture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, capture.width, capture.height, windowDc, 0, 0, SRCCOPY);
  // GDI may batch its drawing; the flush finishes the copy before the bits are read directly.
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  capture.pixels.assign(p, p + static_cast<size_t>(capture.width) * capture.height);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, windowDc);
  return capture;
}

namespace {
std::wstring DataFolder() {
  PWSTR base = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base)))
    folder = std::wstring(base) + L"\\Brimvale";
  CoTaskMemFree(base);
  return folder;
}

// Goes depth first, because RemoveDirectoryW removes only an empty folder. The search handle is
// closed before that, as an open one would hold the folder.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following these two would recurse into the folder itself and its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}
}  // namespace

ScopedFreshDataFolder::ScopedFreshDataFolder(bool welcomeAsked) : folder_(DataFolder()) {
  if (folder_.empty()) return;
  saved_ = folder_ + L".saved-by-test-" + std::to_wstring(GetCurrentProcessId());
  if (!MoveFileW(folder_.c_str(), saved_.c_str())) saved_.clear();
  if (!welcomeAsked) return;
  CreateDirectoryW(folder_.c_str(), nullptr);
  HANDLE file = CreateFileW(SettingsFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // The UTF-16 little-endian mark. WritePrivateProfileStringW keeps a file in Unicode only if it
  // already is one. The handle is closed first because it was opened without sharing.
  const unsigned char bom[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file, bom, 2, &written, nullptr);
  CloseHandle(file);
  WritePrivateProfileStringW(L"Onboarding", L"DesktopShortcutPromptShown", L"1",
                             SettingsFile().c_str());
}

ScopedFreshDataFolder::~ScopedFreshDataFolder() {
  if (folder_.empty()) return;
  // The fresh folder has to go first, since MoveFileW does not replace an existing folder.
  RemoveTree(folder_);
  if (!saved_.empty()) MoveFileW(saved_.c_str(), folder_.c_str());
}

std::wstring WindowTitle(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// Each search resumes behind the last match, so windows of other processes and hidden ones are
// skipped. A null caption matches any title.
HWND FindProcessWindow(DWORD process, const wchar_t* className, const wchar_t* caption) {
  for (HWND w = FindWindowExW(nullptr, nullptr, className, caption); w;
       w = FindWindowExW(nullptr, w, className, caption)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

}  // namespace brimvale_test
