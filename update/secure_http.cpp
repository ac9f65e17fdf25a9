/*
 * Performs one blocking GET through a session, a connection and a request handle, opened in that
 * order and closed in reverse by ScopedInternet. SecureHttpGet clears both outputs first; each
 * step that matters then goes on or leaves through Fail with a reason. Redirects are turned off
 * before the request is sent, and the answering address is compared before the body is read. The
 * port and the time-out are plain globals, read by each call without a lock.
 */
#include "update/secure_http.h"

#include <winhttp.h>

#include <cwchar>
#include <vector>

#include "update/update_config.h"

namespace {

constexpr DWORD kTimeoutMs = 10000;

INTERNET_PORT g_port = INTERNET_DEFAULT_HTTPS_PORT;
DWORD g_timeoutMs = kTimeoutMs;

class ScopedInternet {
 public:
  explicit ScopedInternet(HINTERNET handle) : handle_(handle) {}
  ~ScopedInternet() {
    if (handle_) WinHttpCloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  ScopedInternet(const ScopedInternet&) = delete;
  ScopedInternet& operator=(const ScopedInternet&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

bool Fail(std::wstring* error, const std::wstring& reason) {
  *error = reason;
  return false;
}

// WinHTTP follows redirects by default, also to other hosts: the policy
// "never" turns a redirect into its own 3xx response.
bool RefuseRedirects(HINTERNET request) {
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  bool ok = WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
  DWORD disable = WINHTTP_DISABLE_REDIRECTS;
  // Either option is enough for success. The call stands to the left of "|| ok" so that it runs
  // even when the first one has already succeeded.
  ok = WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof(disable)) || ok;
  return ok;
}

// The address that answered, in case a redirect was followed after all.
bool AnsweredFromHost(HINTERNET request, const wchar_t* host) {
  std::vector<wchar_t> url(2048, L'\0');
  // The size is in bytes, not characters, and leaves out the last element so that the text stays
  // terminated.
  DWORD size = static_cast<DWORD>((url.size() - 1) * sizeof(wchar_t));
  // Wine answers this query with ERROR_INVALID_PARAMETER; the redirect
  // policy set on the request is then the only guard.
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_URL, url.data(), &size))
    return GetLastError() == ERROR_INVALID_PARAMETER;
  wchar_t answered[256] = L"";
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = answered;
  parts.dwHostNameLength = 256;
  if (!WinHttpCrackUrl(url.data(), 0, 0, &parts)) return false;
  // Host names are compared without regard to case here, unlike the exact match in
  // IsUpdateServiceHost.
  return _wcsicmp(answered, host) == 0 && parts.nScheme == INTERNET_SCHEME_HTTPS;
}

}  // namespace

void SetSecureHttpForTesting(WORD port, DWORD timeoutMs) {
  g_port = port ? port : INTERNET_DEFAULT_HTTPS_PORT;
  g_timeoutMs = timeoutMs ? timeoutMs : kTimeoutMs;
}

bool SecureHttpGet(const wchar_t* host, const wchar_t* path, std::string* body,
                   std::wstring* error) {
  body->clear();
  error->clear();
  if (!host || !*host || !path)
    return Fail(error, std::wstring(L"Could not connect to ") + kUpdateHost);
  ScopedInternet session(WinHttpOpen(kUpdateUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.get()) return Fail(error, L"WinHttpOpen failed");
  // The same limit goes to resolving, connecting, sending and receiving separately, so a whole
  // request can take longer than one time-out.
  const int t = static_cast<int>(g_timeoutMs);
  WinHttpSetTimeouts(session.get(), t, t, t, t);
  ScopedInternet connection(WinHttpConnect(session.get(), host, g_port, 0));
  if (!connection.get()) return Fail(error, std::wstring(L"Could not connect to ") + kUpdateHost);
  // The secure flag is what selects TLS; a port set for testing does not change that.
  ScopedInternet request(WinHttpOpenRequest(connection.get(), L"GET", path, nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            WINHTTP_FLAG_SECURE));
  // Nothing is sent unless WinHTTP has accepted at least one of the redirect settings.
  if (!request.get() || !RefuseRedirects(request.get()))
    return Fail(error, L"WinHttpOpenRequest failed");
  // The wait for the response headers has a time-out of its own.
  DWORD responseTimeout = g_timeoutMs;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                   sizeof(responseTimeout));
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0))
    return Fail(error, L"Network unreachable");
  if (!WinHttpReceiveResponse(request.get(), nullptr))
    return Fail(error, L"No response from server");
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return Fail(error, L"Could not read response status");
  // Integer division keeps the class of the status: 204 gives 2 and passes, 302 gives 3 and fails.
  // A refused redirect therefore ends here.
  if (status / 100 != 2) {
    wchar_t reason[64];
    swprintf(reason, 64, L"Server returned HTTP %lu", static_cast<unsigned long>(status));
    return Fail(error, reason);
  }
  if (!AnsweredFromHost(request.get(), host)) return Fail(error, L"Redirected to another host");
  std::vector<char> chunk;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &available)) {
      body->clear();
      return Fail(error, L"Read failed");
    }
    if (available == 0) break;
    // Tested before the buffer grows, so the server cannot make it exceed the limit. With 65000
    // bytes held, 536 more reach exactly 65536 and pass, while 600 more are refused. The first
    // test also keeps the sum from overflowing.
    if (available > kMaxHttpBody || body->size() + available > kMaxHttpBody) {
      body->clear();
      return Fail(error, L"Response too large");
    }
    chunk.resize(available);
    DWORD read = 0;
    // A count above what was asked for would make the append below read past the end of chunk.
    if (!WinHttpReadData(request.get(), chunk.data(), available, &read) || read > available) {
      body->clear();
      return Fail(error, L"Read failed");
    }
    // Nothing read counts as the end of the body; going on could loop without progress.
    if (read == 0) break;
    body->append(chunk.data(), read);
  }
  return true;
}
