/*
 * Puts a marker PDF in the temporary folder and has the shell ask which program should open it, so
 * that choosing Brimvale starts it again on that path. The two legs may run in different processes
 * and meet only through the file's path, which both get from GetDefaultViewerMarkerPath; nothing
 * else is handed over. The outward leg stops at its first failed step with a message. The return
 * leg recognises the marker, removes it and then asks Windows afresh who the default is.
 */
#include "shell/default_viewer.h"

#include <shellapi.h>

#include <cwchar>

#include "common/replace_file.h"
#include "common/ui_seam.h"
#include "shell/prog_id.h"

// Objects 1, 2 and 3 start at bytes 9, 54 and 105, "xref" at 170; each
// cross-reference entry is 20 bytes with its space before the line feed.
const char kDefaultViewerMarkerPdf[] =
    "%PDF-1.4\n"
    "1 0 obj\n"
    "<</Type/Catalog/Pages 2 0 R>>\n"
    "endobj\n"
    "2 0 obj\n"
    "<</Type/Pages/Kids[3 0 R]/Count 1>>\n"
    "endobj\n"
    "3 0 obj\n"
    "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>\n"
    "endobj\n"
    "xref\n"
    "0 4\n"
    "0000000000 65535 f \n"
    "0000000009 00000 n \n"
    "0000000054 00000 n \n"
    "0000000105 00000 n \n"
    "trailer\n"
    "<</Size 4/Root 1 0 R>>\n"
    "startxref\n"
    "170\n"
    "%%EOF\n";
// sizeof counts the terminating zero as well: 311 - 1 = 310. An edit that keeps the length still
// has to keep the object offsets and the startxref number in step with the text.
static_assert(sizeof(kDefaultViewerMarkerPdf) - 1 == kDefaultViewerMarkerSize);

namespace {

constexpr wchar_t kFlowCaption[] = L"Set as Default PDF Viewer";

void StartOpenWithPicker(HWND owner, const wchar_t* path) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.hwnd = owner;
  info.lpVerb = L"openas";
  info.lpFile = path;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}

// Not null at any time: the setter puts the shell launcher back when given null, so the flow calls
// it unchecked.
PickerLauncher g_picker = StartOpenWithPicker;

}  // namespace

std::wstring GetDefaultViewerMarkerPath() {
  wchar_t temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  // On success the length excludes the terminator, so 259 is the most that fits in 260; a larger
  // number is the size needed, and then temp holds no path.
  if (n == 0 || n > MAX_PATH - 1) return {};
  std::wstring path(temp, n);
  if (path.back() != L'\\') path += L'\\';
  return path + L"Set Brimvale as default.pdf";
}

void RunSetAsDefaultViewerFlow(HWND owner) {
  if (IsDefaultPdfViewer()) {
    ShowMessageBox(owner,
                   L"Brimvale is already the Windows default PDF viewer.\n\nIf you would like to "
                   L"change the default to another application, that can be done through Apps > "
                   L"Default apps in Windows Settings.",
                   kFlowCaption, MB_OK);
    return;
  }
  // Registered before the picker opens, so that the shell can list Brimvale among the programs for
  // PDF files.
  if (!RegisterProgId()) {
    ShowMessageBox(owner, L"Could not register Brimvale as a PDF handler.", kFlowCaption,
                   MB_OK | MB_ICONERROR);
    return;
  }
  const std::wstring marker = GetDefaultViewerMarkerPath();
  if (marker.empty() ||
      !WriteWholeFileReplacing(marker.c_str(), kDefaultViewerMarkerPdf, kDefaultViewerMarkerSize)) {
    ShowMessageBox(owner,
                   L"Could not create the temporary file used to trigger the default-app picker.",
                   kFlowCaption, MB_OK | MB_ICONERROR);
    return;
  }
  // The picker's outcome comes back as a new start of the program.
  g_picker(owner, marker.c_str());
}

void SetOpenWithPickerForTesting(PickerLauncher launcher) {
  g_picker = launcher ? launcher : StartOpenWithPicker;
}

bool HandleDefaultViewerReturn(const std::wstring& path) {
  if (path.empty()) return false;
  const std::wstring marker = GetDefaultViewerMarkerPath();
  if (marker.empty() || _wcsicmp(marker.c_str(), path.c_str()) != 0) return false;
  // Removed before the message, which waits for the user. Being started on the marker proves just
  // that Brimvale was picked, perhaps for one time, so the text depends on a new look at the
  // default.
  DeleteFileW(marker.c_str());
  const wchar_t* text =
      IsDefaultPdfViewer()
          ? L"Brimvale is now the Windows default PDF viewer."
          : L"Brimvale was not set as the Windows default PDF viewer.\n\nTo make it the default, "
            L"run \"Set as Default PDF Viewer\" again and click \"Always\" when the system picker "
            L"appears.";
  ShowMessageBox(nullptr, text, kFlowCaption, MB_OK | MB_TOPMOST);
  return true;
}
