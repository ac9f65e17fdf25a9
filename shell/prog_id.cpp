/*
 * Registers the program for PDF files in the user's part of the registry and decides whether PDFs
 * already open with it. The decision takes two ProgIDs, the one stored as the user's choice and
 * the one the association service reports, and puts each through the same ownership test. That
 * test knows the program by its own ProgID or, when packaged, by the application id stored under a
 * foreign one. Failed lookups become empty strings, which the test counts as not ours.
 */
#include "shell/prog_id.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

#include "common/scoped_win32.h"

namespace {

// Ends in the same text as kProgId, which is what OpenWithProgids lists; the two have to change
// together.
constexpr wchar_t kProgIdKey[] = L"Software\\Classes\\brimvale.pdf";

// Closes its key at the end of the scope. put() does not close a key already held, so each object
// is filled once.
class ScopedKey {
 public:
  ScopedKey() = default;
  ~ScopedKey() {
    if (key_) RegCloseKey(key_);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY get() const { return key_; }
  HKEY* put() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

// Creates or opens HKCU\path and sets its default value; false on failure.
bool SetDefaultValue(const std::wstring& path, const std::wstring& data) {
  ScopedKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
    return false;
  // The registry counts bytes and expects the terminator among them: three characters take (3 + 1)
  // * 2 = 8.
  const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        bytes) == ERROR_SUCCESS;
}

// A REG_SZ value of at most maxBytes, terminated whatever the data holds.
bool ReadString(HKEY root, const wchar_t* path, const wchar_t* name, DWORD maxBytes,
                std::wstring* value) {
  value->clear();
  ScopedKey key;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  // One character more than the query may fill, so a zero remains even after unterminated data:
  // 510 bytes give 256 characters, 255 of them for data. A longer value makes the query fail and
  // is refused, not cut.
  std::wstring buffer(maxBytes / sizeof(wchar_t) + 1, L'\0');
  DWORD type = 0;
  DWORD size = maxBytes;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // Stored data may or may not include its terminator. "brimvale.pdf" with one is 26 bytes, so 13
  // characters here, then 12 after the cut at the first zero.
  buffer.resize(size / sizeof(wchar_t));
  const size_t end = buffer.find(L'\0');
  if (end != std::wstring::npos) buffer.resize(end);
  *value = buffer;
  return true;
}

std::wstring UserChoiceProgId() {
  std::wstring value;
  // The result can be ignored because ReadString empties value before it tries anything.
  ReadString(HKEY_CURRENT_USER,
             L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.pdf\\UserChoice",
             L"ProgId", 255 * sizeof(wchar_t), &value);
  return value;
}

std::wstring EffectiveDefaultProgId() {
  ScopedComApartment com;
  ScopedCom<IApplicationAssociationRegistration> registration;
  if (FAILED(CoCreateInstance(CLSID_ApplicationAssociationRegistration, nullptr,
                              CLSCTX_INPROC_SERVER, IID_PPV_ARGS(registration.put()))))
    return {};
  LPWSTR progId = nullptr;
  if (FAILED(registration->QueryCurrentDefault(L".pdf", AT_FILEEXTENSION, AL_EFFECTIVE, &progId)) ||
      !progId)
    return {};
  std::wstring value(progId, wcsnlen(progId, 255));
  CoTaskMemFree(progId);
  return value;
}

}  // namespace

bool RegisterProgId() {
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::wstring key = kProgIdKey;
  if (!SetDefaultValue(key, L"Brimvale PDF Document")) return false;
  SetDefaultValue(key + L"\\DefaultIcon", L"\"" + std::wstring(exe) + L"\",0");
  // Both quotes matter: without them a space in the program's or the document's path would split
  // it into several arguments.
  if (!SetDefaultValue(key + L"\\shell\\open\\command", L"\"" + std::wstring(exe) + L"\" \"%1\""))
    return false;
  ScopedKey openWith;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\.pdf\\OpenWithProgids", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, openWith.put(),
                      nullptr) == ERROR_SUCCESS)
    RegSetValueExW(openWith.get(), kProgId, 0, REG_NONE, nullptr, 0);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return true;
}

bool ReadProgIdAppUserModelId(HKEY root, const wchar_t* progId, std::wstring* value) {
  // Looks at no more than 256 characters; 255 is the longest name a registry key can have.
  if (!progId || wcsnlen(progId, 256) > 255) return false;
  const std::wstring path = std::wstring(L"Software\\Classes\\") + progId + L"\\Application";
  return ReadString(root, path.c_str(), L"AppUserModelID", 1024, value);
}

bool ProgIdBelongsToApp(const wchar_t* appUserModelId, const wchar_t* progId,
                        AppUserModelIdReader read) {
  if (!progId || !*progId) return false;
  if (_wcsicmp(progId, kProgId) == 0) return true;
  if (!appUserModelId || !*appUserModelId) return false;
  // A missing or different id under HKCU does not settle it; HKLM is still tried.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::wstring id;
    if (read(root, progId, &id) && !id.empty() && _wcsicmp(id.c_str(), appUserModelId) == 0)
      return true;
  }
  return false;
}

std::wstring GetProcessAppUserModelId() {
  // Windows 8 and later; looked up so that older systems and Wine without it
  // count as not packaged.
  using Function = LONG(WINAPI*)(UINT32*, PWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto function = kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                               GetProcAddress(kernel, "GetCurrentApplicationUserModelId")))
                         : nullptr;
  if (!function) return {};
  wchar_t id[512] = L"";
  UINT32 length = 512;
  // A process without package identity gets an error code here, which ends as the empty id.
  if (function(&length, id) != ERROR_SUCCESS) return {};
  id[511] = L'\0';
  return id;
}

bool IsDefaultPdfViewer() {
  const std::wstring appUserModelId = GetProcessAppUserModelId();
  const std::wstring choice = UserChoiceProgId();
  const std::wstring effective = EffectiveDefaultProgId();
  // Either match is enough: a stored choice naming another program does not overrule an effective
  // default that names this one.
  return ProgIdBelongsToApp(appUserModelId.c_str(), choice.c_str()) ||
         ProgIdBelongsToApp(appUserModelId.c_str(), effective.c_str());
}
