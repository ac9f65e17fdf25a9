// The "File from the Internet" window of the Internet-zone gate. UI thread
// only; at most one at a time.
#ifndef BRIMVALE_DOCUMENT_MOTW_GATE_H_
#define BRIMVALE_DOCUMENT_MOTW_GATE_H_

#include <windows.h>

#include <string>

constexpr int kGateAnswerNo = 0;
constexpr int kGateAnswerYes = 1;
constexpr int kGateAnswerTrustAlways = 2;

constexpr int kGateTrustAlwaysId = 5001;
constexpr wchar_t kGateWindowClass[] = L"BrimvaleMotwGate";

// Shows the gate window modally over owner and returns kGateAnswerNo (No,
// Esc, the close box, or no window could be shown, or a gate is already
// up), kGateAnswerYes or kGateAnswerTrustAlways. While it runs the frame
// queues commands and hand-offs as for every modal loop of ours.
int RunInternetFileGateDialog(HWND owner, const wchar_t* path, const std::wstring& hostUrl,
                              const std::wstring& referrerUrl);

// The source line's text: the host address, else the referrer, else
// "(source not recorded)"; more than 110 characters are cut to 107 and "...".
std::wstring FormatGateSource(const std::wstring& hostUrl, const std::wstring& referrerUrl);

LRESULT CALLBACK MotwGateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_DOCUMENT_MOTW_GATE_H_
