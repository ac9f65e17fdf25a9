// The secure GET against the loopback HTTPS server: statuses, body limits,
// time-outs, redirects, the query string and the certificate check.
#include <gtest/gtest.h>

#include <string>

#include "update/secure_http.h"
#include "update/tls_server.h"

namespace update_test {
namespace {

class SecureHttp : public ServerTest {
 protected:
  bool Get(const wchar_t* path, const wchar_t* host = L"localhost") {
    body_ = "unset";
    return SecureHttpGet(host, path, &body_, &error_);
  }
  std::string body_;
  std::wstring error_;
};

TEST_F(SecureHttp, KeepsTheQueryStringOfThePath) {
  ASSERT_TRUE(Get(L"/echo/a?b=1&c=two")) << testing::PrintToString(error_);
  EXPECT_EQ(body_, "/echo/a?b=1&c=two");
  EXPECT_EQ(error_, L"");
}

TEST_F(SecureHttp, AcceptsOnlyTwoHundredStatuses) {
  const struct {
    const wchar_t* path;
    bool ok;
    const wchar_t* error;
  } cases[] = {
      {L"/status/200", true, L""},
      {L"/status/201", true, L""},
      {L"/status/299", true, L""},
      {L"/status/404", false, L"Server returned HTTP 404"},
      {L"/status/500", false, L"Server returned HTTP 500"},
      {L"/no/such/file", false, L"Server returned HTTP 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(Get(c.path), c.ok);
    EXPECT_EQ(error_, c.error);
    if (!c.ok) {
      EXPECT_EQ(body_, "");
    }
  }
}

TEST_F(SecureHttp, LimitsTheBodyTo65536Bytes) {
  ASSERT_TRUE(Get(L"/size/65536")) << testing::PrintToString(error_);
  EXPECT_EQ(body_.size(), 65536u);
  EXPECT_FALSE(Get(L"/size/65537"));
  EXPECT_EQ(error_, L"Response too large");
  EXPECT_EQ(body_, "");
}

TEST_F(SecureHttp, RefusesARedirectToAnotherHost) {
  EXPECT_FALSE(Get(L"/redirect-away"));
  EXPECT_EQ(error_, L"Server returned HTTP 302");
  EXPECT_EQ(body_, "");
}

TEST_F(SecureHttp, GivesUpOnASlowServer) {
  SetSecureHttpForTesting(port_, 1000);
  EXPECT_FALSE(Get(L"/slow"));
  EXPECT_EQ(error_, L"No response from server");
  EXPECT_EQ(body_, "");
}

// The certificate names localhost only: the same server by its address
// fails the certificate check, which is never switched off.
TEST_F(SecureHttp, ChecksTheCertificate) {
  EXPECT_FALSE(Get(L"/echo/x", L"127.0.0.1"));
  EXPECT_EQ(error_, L"Network unreachable");
  EXPECT_EQ(body_, "");
}

// A certificate that names localhost but that no trusted authority signed
// fails the check as well.
TEST_F(SecureHttp, RefusesACertificateNobodyTrusts) {
  const WORD untrusted = ServerPort(L"untrusted-port");
  ASSERT_NE(untrusted, 0);
  ASSERT_TRUE(Get(L"/echo/x")) << "the trusted server answers";
  SetSecureHttpForTesting(untrusted, 2000);
  EXPECT_FALSE(Get(L"/echo/x"));
  EXPECT_EQ(error_, L"Network unreachable");
  EXPECT_EQ(body_, "");
}

}  // namespace
}  // namespace update_test
