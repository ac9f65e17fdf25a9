#include "document/motw_gate.h"

#include <vector>

#include "common/general_window.h"
#include "common/modal_loop.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/file_names.h"
#include "settings/settings.h"

namespace {

struct GateState {
  HWND window = nullptr;  // set while the modal loop runs
  HWND owner = nullptr;
  ScopedGdiObject messageFont;
  ScopedGdiObject headingFont;
  // Starts as No, so closing the window without pressing a button counts as declining.
  int answer = kGateAnswerNo;
  bool classRegistered = false;
};

GateState g_gate;

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 280;
constexpr size_t kMaxSourceLength = 110;
constexpr double kHeadingScale = 1.2;

struct GateControl {
  const wchar_t* className;
  int x, y, width, height;
  int id;
  DWORD style;
  bool heading;
};

// Keeps classRegistered, because the window class outlives the window and its name can't be
// registered twice. The font handles are dropped, not deleted, so WM_DESTROY must have released
// them first.
void ClearGateState() {
  const bool registered = g_gate.classRegistered;
  g_gate = GateState();
  g_gate.classRegistered = registered;
}

void CreateFonts() {
  g_gate.messageFont.reset(CreateGeneralWindowFont());
  g_gate.headingFont.reset(CreateGeneralWindowFont(kHeadingScale));
}

void CreateChildren(HWND window, const wchar_t* path, const std::wstring& source) {
  const std::wstring file = std::wstring(L"File:    ") + GetFileNamePart(path);
  const std::wstring from = L"Source:  " + source;
  const GateControl controls[] = {
      {L"STATIC", 14, 14, 492, 22, -1, SS_LEFT, true},
      {L"STATIC", 14, 44, 492, 18, -1, SS_LEFT, false},
      {L"STATIC", 14, 66, 492, 18, -1, SS_LEFT, false},
      {L"STATIC", 14, 96, 492, 50, -1, SS_LEFT, false},
      {L"BUTTON", 14, 238, 130, 28, kGateTrustAlwaysId, BS_PUSHBUTTON | WS_TABSTOP, false},
      {L"BUTTON", 318, 238, 90, 28, IDOK, BS_PUSHBUTTON | WS_TABSTOP, false},
      {L"BUTTON", 416, 238, 90, 28, IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, false},
  };
  const wchar_t* texts[] = {
      L"This file came from the Internet.",
      file.c_str(),
      from.c_str(),
      L"Open it in Brimvale only if you trust the source. Malicious PDFs can exploit "
      L"vulnerabilities in the viewer.",
      L"&Trust Always",
      L"&Yes",
      L"&No",
  };
  for (size_t i = 0; i < std::size(controls); ++i) {
    const GateControl& c = controls[i];
    const ScopedGdiObject& font =
        c.heading && g_gate.headingFont ? g_gate.headingFont : g_gate.messageFont;
    AddGeneralControl(window, 0, c.className, texts[i], c.style, c.id, c.x, c.y, c.width, c.height,
                      static_cast<HFONT>(font.get()));
  }
}

bool IsGateMessage(const MSG& msg) {
  return msg.hwnd && (msg.hwnd == g_gate.window || IsChild(g_gate.window, msg.hwnd));
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Runs until the gate window is gone. Messages of other windows wait as in
// every modal loop of ours: paint is done, input dropped (their windows are
// disabled), the rest held and posted again when the loop ends.
void RunGateLoop() {
  // Declared first and so destroyed last: the held messages are posted again before the modal loop
  // counts as ended.
  ScopedModalLoop modal;
  std::vector<MSG> held;
  MSG msg;
  while (g_gate.window) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT. It is held like the others, so that the outer message loop still
    // receives it.
    if (got == 0) {
      held.push_back(msg);
      break;
    }
    if (got == -1) break;
    if (IsGateMessage(msg)) {
      // Handles Tab, the arrow keys and Esc, which arrives as IDCANCEL. A message it has handled
      // must not be dispatched again.
      if (!IsDialogMessageW(g_gate.window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    } else if (msg.message == WM_PAINT || msg.message == WM_NCPAINT) {
      // An unpainted window would have WM_PAINT generated again and again, keeping this loop
      // spinning.
      DispatchMessageW(&msg);
    } else if (!IsInput(msg.message) && msg.message != WM_TIMER) {
      held.push_back(msg);
    }
  }
  if (g_gate.window) {
    // Left by a quit or an error: the window goes, the answer stands.
    EnableWindow(g_gate.owner, TRUE);
    DestroyWindow(g_gate.window);
  }
  for (const MSG& m : held) {
    // PostQuitMessage restores the quit state with its exit code; messages without a window go
    // back to the thread's queue.
    if (m.message == WM_QUIT)
      PostQuitMessage(static_cast<int>(m.wParam));
    else if (m.hwnd)
      PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
    else
      PostThreadMessageW(GetCurrentThreadId(), m.message, m.wParam, m.lParam);
  }
}

// Cancelling the confirmation leaves the gate open with its answer unchanged. Only the answer is
// recorded here; the mark itself is not touched.
void OnTrustAlways(HWND window) {
  if (!g_settings.skipTrustAlwaysConfirm &&
      ShowMessageBox(window,
                     L"Trusting always will remove the internet-zone mark from this file. Other "
                     L"software (your browser's download history, email clients, antivirus, "
                     L"etc.) may also rely on that mark to flag the file. Once removed, those "
                     L"checks will be bypassed too.\n\nContinue?",
                     L"Confirm Trust Always", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
    return;
  g_gate.answer = kGateAnswerTrustAlways;
  // Posted, not sent, so the button finishes handling its click before it is destroyed.
  PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace

std::wstring FormatGateSource(const std::wstring& hostUrl, const std::wstring& referrerUrl) {
  std::wstring source = !hostUrl.empty()       ? hostUrl
                        : !referrerUrl.empty() ? referrerUrl
                                               : L"(source not recorded)";
  // Cuts the end, so the start of the address stays visible.
  if (source.size() > kMaxSourceLength) source = source.substr(0, kMaxSourceLength - 3) + L"...";
  return source;
}

int RunInternetFileGateDialog(HWND owner, const wchar_t* path, const std::wstring& hostUrl,
                              const std::wstring& referrerUrl) {
  if (g_gate.window) return kGateAnswerNo;
  ClearGateState();
  HWND window = nullptr;
  g_gate.owner = owner;
  if (RegisterGeneralWindowClass(kGateWindowClass, MotwGateWndProc, &g_gate.classRegistered))
    window = CreateGeneralWindow(owner, kGateWindowClass, L"File from the Internet", kClientWidth,
                                 kClientHeight);
  if (!window) {
    ClearGateState();
    return kGateAnswerNo;
  }
  g_gate.window = window;
  CreateFonts();
  CreateChildren(window, path ? path : L"", FormatGateSource(hostUrl, referrerUrl));
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(GetDlgItem(window, IDCANCEL));
  RunGateLoop();
  const int answer = g_gate.answer;
  ClearGateState();
  return answer;
}

LRESULT CALLBACK MotwGateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          g_gate.answer = kGateAnswerYes;
          PostMessageW(window, WM_CLOSE, 0, 0);
          return 0;
        case IDCANCEL:
          g_gate.answer = kGateAnswerNo;
          PostMessageW(window, WM_CLOSE, 0, 0);
          return 0;
        case kGateTrustAlwaysId:
          OnTrustAlways(window);
          return 0;
      }
      return 0;
    case WM_CLOSE:
      if (g_gate.owner) EnableWindow(g_gate.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      g_gate.messageFont.reset();
      g_gate.headingFont.reset();
      if (g_gate.owner) SetForegroundWindow(g_gate.owner);
      g_gate.window = nullptr;
      return 0;
    case WM_ACTIVATE:
      // The default would focus the window itself, where Enter and the
      // arrow keys reach no button.
      if (LOWORD(wParam) != WA_INACTIVE && !IsChild(window, GetFocus()))
        SetFocus(GetDlgItem(window, IDCANCEL));
      return 0;
    case WM_CTLCOLORSTATIC:
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
