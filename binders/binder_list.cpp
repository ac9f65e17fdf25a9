#include "binders/binder_list.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "common/ui_seam.h"
#include "binders/binder_file.h"
#include "binders/binder_records.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/file_probe.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace {

constexpr wchar_t kSection[] = L"Binders";
// SaveBinderList writes at least this many Path keys, blank ones included, to clear paths left
// from a longer list.
constexpr int kMinimumPathKeys = 20;

bool g_testListPathSet = false;
std::wstring g_testListPath;

// Listed binders that did not answer in time or did not read as binder
// text: they stay in the settings' list and are tried again later.
std::vector<std::wstring> g_unreachedBinders;

void KeepUnreachedBinder(const std::wstring& path) {
  for (const std::wstring& kept : g_unreachedBinders)
    if (PathsEqualIgnoreCase(kept.c_str(), path.c_str())) return;
  g_unreachedBinders.push_back(path);
}

std::wstring SettingsPath() {
  wchar_t path[MAX_PATH];
  GetSettingsFilePath(path, MAX_PATH);
  return path;
}

std::wstring PathKey(int index) { return L"Path" + std::to_wstring(index); }

bool HasBinderExtension(const wchar_t* path) {
  const size_t length = std::wcslen(path);
  // More than four characters are needed, so ".lst" alone is refused and the pointer stays inside
  // the string.
  return length > 4 && ComparePathsIgnoreCase(path + length - 4, L".lst") == 0;
}

// A binder file on a network share is asked on the probe's thread, so a
// sleeping server cannot hold the start-up or a refresh.
int ProbeBinderFile(const std::wstring& path) {
  return ProbeFileExists(path.c_str(),
                         static_cast<DWORD>(g_settings.networkOpenTimeoutSeconds) * 1000);
}

bool FileExists(const std::wstring& path) { return ProbeBinderFile(path) == kProbeExists; }

// The listed paths that name existing files, Working Documents left out;
// those that do not answer are kept for the next write of the list.
std::vector<std::wstring> ReadListedPaths(const wchar_t* ini) {
  const int count = std::clamp(static_cast<int>(GetPrivateProfileIntW(kSection, L"Count", 0, ini)),
                               0, kMaxUserBinders);
  std::vector<std::wstring> paths;
  for (int i = 0; i < count; ++i) {
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(kSection, PathKey(i).c_str(), L"", value, MAX_PATH, ini);
    if (!value[0] || IsWorkingDocumentsListPath(value)) continue;
    const int probe = ProbeBinderFile(value);
    if (probe == kProbeNoAnswer) KeepUnreachedBinder(value);
    if (probe != kProbeExists) continue;
    paths.emplace_back(value);
  }
  return paths;
}

}  // namespace

void ClearUnreachedBindersForTesting() { g_unreachedBinders.clear(); }

void SetWorkingDocumentsListPathForTesting(const wchar_t* path) {
  g_testListPathSet = path != nullptr;
  g_testListPath = path ? path : L"";
}

std::wstring GetWorkingDocumentsListPath() {
  if (g_testListPathSet) return g_testListPath;
  wchar_t folder[MAX_PATH];
  if (FAILED(GetAppDataFolder(folder, MAX_PATH)) || !folder[0]) return std::wstring();
  // The two parts are joined without a separator, so the folder has to come with its own.
  return std::wstring(folder) + kWorkingDocumentsFileName;
}

bool IsWorkingDocumentsListPath(const wchar_t* path) {
  if (!path || !path[0]) return false;
  const std::wstring listPath = GetWorkingDocumentsListPath();
  return !listPath.empty() && PathsEqualIgnoreCase(listPath.c_str(), path);
}

int CountUserBinders() {
  return static_cast<int>(std::count_if(g_binderLibrary.begin(), g_binderLibrary.end(),
                                        [](const Binder& b) { return !b.isWorkingDocuments; }));
}

void ShowBinderLimitMessage() {
  wchar_t text[300];
  std::swprintf(text, std::size(text),
                L"Cannot load another binder \u2014 the maximum of %d binders is already "
                L"loaded.\n\nClose a binder first (right-click the binder name in the Binder "
                L"Library panel \u2192 Close Binder).",
                kMaxUserBinders);
  ShowMessageBox(g_app.mainWindow, text, L"Binder Limit", MB_ICONINFORMATION | MB_OK);
}

std::vector<std::wstring> ReadBinderListPaths() {
  const std::wstring ini = SettingsPath();
  if (ini.empty()) return {};
  return ReadListedPaths(ini.c_str());
}

int LoadBinder(const wchar_t* listPath) {
  if (!listPath || !listPath[0]) return kBinderLoadFailed;
  // This comes before the limit test, so naming a loaded binder still gives its index when the
  // library is full.
  const int loaded = FindBinderByListPath(listPath);
  if (loaded >= 0) return loaded;
  if (CountUserBinders() >= kMaxUserBinders) {
    ShowBinderLimitMessage();
    return kBinderLimitReached;
  }
  // Only a .lst that reads as binder text is adopted: a binder's file is
  // rewritten silently later, which must never hit a PDF chosen by mistake.
  if (!HasBinderExtension(listPath)) return kBinderLoadFailed;
  Binder binder;
  // Read into a local record, so a failure leaves the library as it was.
  if (!ReadBinderFile(listPath, binder)) return kBinderLoadFailed;
  g_binderLibrary.push_back(std::move(binder));
  SaveBinderList();
  return static_cast<int>(g_binderLibrary.size()) - 1;
}

void SaveBinderList() {
  if (g_binderListWriteSuppressed || g_readOnlyViewer) return;
  const std::wstring ini = SettingsPath();
  if (ini.empty()) return;
  std::vector<const std::wstring*> paths;
  for (const Binder& binder : g_binderLibrary) {
    if (!binder.isWorkingDocuments && !binder.listPath.empty()) paths.push_back(&binder.listPath);
  }
  std::erase_if(g_unreachedBinders,
                [](const std::wstring& path) { return FindBinderByListPath(path.c_str()) >= 0; });
  for (const std::wstring& path : g_unreachedBinders)
    if (paths.size() < static_cast<size_t>(kMaxUserBinders)) paths.push_back(&path);
  const int count = static_cast<int>(paths.size());
  WritePrivateProfileStringW(kSection, L"Count", std::to_wstring(count).c_str(), ini.c_str());
  for (int i = 0; i < std::max(count, kMinimumPathKeys); ++i) {
    const wchar_t* value = i < count ? paths[static_cast<size_t>(i)]->c_str() : L"";
    WritePrivateProfileStringW(kSection, PathKey(i).c_str(), value, ini.c_str());
  }
}

void ReloadBinderList() {
  const std::wstring ini = SettingsPath();
  if (ini.empty()) return;
  // The list read now says again which binders did not answer.
  g_unreachedBinders.clear();
  const std::vector<std::wstring> paths = ReadListedPaths(ini.c_str());
  std::vector<Binder> library;
  const int working = FindWorkingDocumentsBinder();
  if (working >= 0) library.push_back(std::move(g_binderLibrary[static_cast<size_t>(working)]));
  g_binderListWriteSuppressed = true;
  for (const std::wstring& path : paths) {
    // One record per file: two would overwrite each other's changes.
    const bool taken = std::any_of(library.begin(), library.end(), [&path](const Binder& b) {
      return PathsEqualIgnoreCase(b.listPath.c_str(), path.c_str());
    });
    if (taken || !HasBinderExtension(path.c_str())) continue;
    Binder fresh;
    const bool read = ReadBinderFile(path.c_str(), fresh);
    const int loaded = FindBinderByListPath(path.c_str());
    if (loaded >= 0 && !g_binderLibrary[static_cast<size_t>(loaded)].isWorkingDocuments) {
      library.push_back(read ? std::move(fresh)
                             : std::move(g_binderLibrary[static_cast<size_t>(loaded)]));
    } else if (read) {
      library.push_back(std::move(fresh));
    } else {
      KeepUnreachedBinder(path);
    }
  }
  g_binderLibrary = std::move(library);
  g_binderListWriteSuppressed = false;
  SaveBinderList();
}

bool ReloadBinderFromFile(int binder) {
  if (!IsValidBinderIndex(binder)) return false;
  Binder& record = g_binderLibrary[static_cast<size_t>(binder)];
  if (record.listPath.empty()) return false;
  if (const int probe = ProbeBinderFile(record.listPath); probe != kProbeExists) {
    // A share that does not answer keeps the binder listed for the next start.
    if (probe == kProbeNoAnswer) KeepUnreachedBinder(record.listPath);
    g_binderLibrary.erase(g_binderLibrary.begin() + binder);
    SaveBinderList();
    return true;
  }
  Binder fresh;
  fresh.bold = record.isWorkingDocuments;
  if (!ReadBinderFile(record.listPath.c_str(), fresh)) return false;
  if (record.isWorkingDocuments) {
    fresh.name = kWorkingDocumentsName;
    fresh.isWorkingDocuments = true;
  }
  record = std::move(fresh);
  return true;
}

void EnsureWorkingDocumentsBinder() {
  if (FindWorkingDocumentsBinder() >= 0) return;
  const std::wstring path = GetWorkingDocumentsListPath();
  if (path.empty()) return;
  Binder binder;
  binder.bold = true;
  // A read-only viewer gets a record without a list path, which WriteBinderFile refuses to write.
  if (!g_readOnlyViewer) {
    if (!g_settings.restoreOpenDocs || !FileExists(path) || !ReadBinderFile(path.c_str(), binder)) {
      // An unreadable list is not deleted: it may not be ours.
      if (!g_settings.restoreOpenDocs) DeleteFileW(path.c_str());
      binder.files.clear();
      binder.fileViews.clear();
      binder.listPath = path;
      binder.collapsed = false;
      // If a file is still there, because it could not be read or deleted, the record stays
      // unvalidated and WriteBinderFile will not replace it.
      binder.fileValidated = !FileExists(path);
    }
  }
  binder.name = kWorkingDocumentsName;
  binder.isWorkingDocuments = true;
  // Inserting at the front moves the binders already loaded up by one index.
  g_binderLibrary.insert(g_binderLibrary.begin(), std::move(binder));
}

void LoadBinderListAtStartup() {
  g_unreachedBinders.clear();
  const std::wstring ini = SettingsPath();
  if (ini.empty()) return;
  if (g_settings.restoreBindersOnLaunch) {
    const std::vector<std::wstring> paths = ReadListedPaths(ini.c_str());
    g_binderListWriteSuppressed = true;
    for (const std::wstring& path : paths)
      if (LoadBinder(path.c_str()) == kBinderLoadFailed) KeepUnreachedBinder(path);
    g_binderListWriteSuppressed = false;
    SaveBinderList();
  }
  EnsureWorkingDocumentsBinder();
}
