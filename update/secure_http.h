// One HTTPS GET through WinHTTP, for the version document and the installer
// manifest. TLS with the system's certificate checks (never relaxed),
// redirects refused, a bounded body. Any thread.
#ifndef BRIMVALE_UPDATE_SECURE_HTTP_H_
#define BRIMVALE_UPDATE_SECURE_HTTP_H_

#include <windows.h>

#include <cstddef>
#include <string>

// The largest body accepted, in bytes.
constexpr size_t kMaxHttpBody = 65536;

// GETs path (with its query string, if any) from host over TLS. True with
// body holding the response of a 2xx status; false with error holding a
// short reason ("Could not connect to <update host>", "Server returned HTTP
// 404", "Response too large", "Read failed", ...) and body empty. A
// redirect is not followed: it fails with its status.
bool SecureHttpGet(const wchar_t* host, const wchar_t* path, std::string* body,
                   std::wstring* error);

// Tests: the port to connect to (0 restores 443) and the time-out of each
// step in milliseconds (0 restores 10000). Set before any request starts.
void SetSecureHttpForTesting(WORD port, DWORD timeoutMs);

#endif  // BRIMVALE_UPDATE_SECURE_HTTP_H_
