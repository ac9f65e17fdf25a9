// The loopback HTTPS server the update tests talk to (started by the ctest
// fixture): its port, and SecureHttpGet pointed at it.
#ifndef BRIMVALE_TESTS_UPDATE_TLS_SERVER_H_
#define BRIMVALE_TESTS_UPDATE_TLS_SERVER_H_

#include <windows.h>

#include <cstdio>
#include <string>

#include "update/secure_http.h"

namespace update_test {

// The server's port from the fixture's port file ("port", or
// "untrusted-port" for the server whose certificate nobody trusts); 0 when
// it is missing.
inline WORD ServerPort(const wchar_t* name = L"port") {
  FILE* file = _wfopen((BRIMVALE_TLS_TEST_DIR L"/" + std::wstring(name)).c_str(), L"r");
  if (!file) return 0;
  unsigned port = 0;
  if (fscanf(file, "%u", &port) != 1 || port > 65535) port = 0;
  fclose(file);
  return static_cast<WORD>(port);
}

// Percent-encodes text for a query value.
inline std::wstring QueryEncode(const std::string& text) {
  std::wstring out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.') {
      out.push_back(c);
    } else {
      wchar_t hex[4];
      swprintf(hex, 4, L"%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Points every request of the test at the server, with short time-outs.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = ServerPort();
    ASSERT_NE(port_, 0) << "the loopback server's port file is missing; run through ctest";
    SetSecureHttpForTesting(port_, 2000);
  }
  void TearDown() override { SetSecureHttpForTesting(0, 0); }
  // Sets the body the server gives for /downloads/version.json.
  void SetVersionDocument(const std::string& body) {
    std::string reply;
    std::wstring error;
    ASSERT_TRUE(SecureHttpGet(L"localhost", (L"/control/version?v=" + QueryEncode(body)).c_str(),
                              &reply, &error))
        << testing::PrintToString(error);
  }
  WORD port_ = 0;
};

}  // namespace update_test

#endif  // BRIMVALE_TESTS_UPDATE_TLS_SERVER_H_
