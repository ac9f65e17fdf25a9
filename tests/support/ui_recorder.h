// Answers the UI seam for as long as it lives and records what was asked.
// Message boxes take the queued answers in order, then defaultAnswer; the
// open dialog answers dialogPaths and the save dialog savePath (cancel when
// empty), each request recorded.
#ifndef BRIMVALE_TESTS_SUPPORT_UI_RECORDER_H_
#define BRIMVALE_TESTS_SUPPORT_UI_RECORDER_H_

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "common/ui_seam.h"

namespace brimvale_test {

struct RecordedMessage {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

class UiRecorder {
 public:
  UiRecorder() {
    handler_.messageBox = [this](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
      messages.push_back({text ? text : L"", caption ? caption : L"", type});
      if (answers.empty()) return defaultAnswer;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    };
    handler_.openFileDialog = [this](const FileDialogRequest& request,
                                     std::vector<std::wstring>& paths) {
      openRequests.push_back(request);
      paths = dialogPaths;
      return !paths.empty();
    };
    handler_.saveFileDialog = [this](const FileDialogRequest& request, std::wstring& path) {
      saveRequests.push_back(request);
      path = savePath;
      return !path.empty();
    };
    previous_ = SetUiSeamHandler(&handler_);
  }
  ~UiRecorder() { SetUiSeamHandler(previous_); }
  UiRecorder(const UiRecorder&) = delete;
  UiRecorder& operator=(const UiRecorder&) = delete;

  // The texts of the recorded message boxes, in order.
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const RecordedMessage& message : messages) texts.push_back(message.text);
    return texts;
  }

  std::vector<RecordedMessage> messages;
  std::deque<int> answers;
  int defaultAnswer = IDCANCEL;
  std::vector<FileDialogRequest> openRequests;
  std::vector<std::wstring> dialogPaths;
  std::vector<FileDialogRequest> saveRequests;
  std::wstring savePath;

 private:
  UiSeamHandler handler_;
  UiSeamHandler* previous_ = nullptr;
};

}  // namespace brimvale_test

#endif  // BRIMVALE_TESTS_SUPPORT_UI_RECORDER_H_
