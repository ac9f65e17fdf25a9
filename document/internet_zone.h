// The Internet-zone gate: reading a file's zone mark (its Zone.Identifier
// stream) and deciding whether the file may be opened, asking the user
// through the gate window when it came from the Internet or a Restricted
// zone. UI thread only.
#ifndef BRIMVALE_DOCUMENT_INTERNET_ZONE_H_
#define BRIMVALE_DOCUMENT_INTERNET_ZONE_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/path_keys.h"

constexpr int32_t kZoneInternet = 3;
constexpr int32_t kZoneRestricted = 4;
// At most this many bytes of a stream are read, in one read.
constexpr DWORD kMaxZoneStreamBytes = 4094;

// What a zone mark says.
struct ZoneMark {
  int32_t zone = 0;          // the ZoneId value; 0 when absent
  std::wstring hostUrl;      // HostUrl; empty when absent
  std::wstring referrerUrl;  // ReferrerUrl; empty when absent
};

enum class ZoneStreamStatus {
  kNoStream,    // the file has no mark (or its file system keeps none)
  kUnreadable,  // a mark exists but could not be opened or read
  kRead,        // read; the parse decides
};

// Removes spaces and tabs, and only those, at both ends.
void TrimSpacesAndTabs(std::wstring& text);

// Parses a stream's bytes (UTF-16LE after FF FE, else UTF-8 with or
// without EF BB BF). True when a ZoneId line was seen; the last of a
// repeated key wins, sections are not looked at.
bool ParseZoneIdentifierBytes(const std::vector<unsigned char>& bytes, ZoneMark& mark);

// The name of path's zone stream, in the "\\?\" form when the plain name
// would reach 260 characters.
std::wstring GetZoneStreamPath(const wchar_t* path);

// Reads path's zone stream into mark (reset first). kRead with the parse's
// result in hasZoneId.
ZoneStreamStatus ReadZoneStream(const wchar_t* path, ZoneMark& mark, bool& hasZoneId);

// The rule of the gate that decides a path, in the order they are tried.
enum class InternetGateStep {
  kNoPath,
  kNoMark,          // no stream, or a readable one without ZoneId
  kOtherZone,       // a zone other than Internet and Restricted
  kBypassed,        // [Security] BypassInternetWarning
  kSessionTrusted,  // answered Yes earlier in this run
  kInUserBinder,    // a member of a user binder
  kAsk,             // the gate window decides; a mark that cannot be read ends here too
};

// Which rule decides path; mark receives what the stream said.
InternetGateStep DecideInternetGate(const wchar_t* path, ZoneMark& mark);

// The gate: true when the caller may go on with path, false when the user
// declined (the caller skips the file without a further message). Yes
// trusts the path until the process ends; Trust Always deletes the mark.
bool ConfirmOpenInternetFile(HWND owner, const wchar_t* path);

// Path keys answered Yes in this run; created on first use, never saved.
PathKeySet& GetSessionTrustedFiles();

// The binder library's membership test (user binders only: Working
// Documents lists every opened file and exempts none). Null: no binders.
void SetBinderMembershipTest(bool (*isMember)(const wchar_t* path));

// Tests: answers in place of the gate window (null restores the window).
using InternetGateDialog = std::function<int(
    HWND owner, const wchar_t* path, const std::wstring& host, const std::wstring& referrer)>;
void SetInternetGateDialogForTesting(InternetGateDialog dialog);

#endif  // BRIMVALE_DOCUMENT_INTERNET_ZONE_H_
