// What a build of the program is told about its update service: the host
// and the package identity a downloaded installer manifest must declare.
// The values come from build options; the test programs link their own
// definitions (host "localhost").
#ifndef BRIMVALE_UPDATE_UPDATE_CONFIG_H_
#define BRIMVALE_UPDATE_UPDATE_CONFIG_H_

extern const wchar_t kUpdateHost[];            // the update service's host name
extern const char kAppInstallerPackageName[];  // Name of the main package or bundle
extern const char kAppInstallerPublisher[];    // its Publisher

// The running version and the user agent of every request.
constexpr wchar_t kRunningVersion[] = L"1.4.3.242";
constexpr wchar_t kUpdateUserAgent[] = L"Brimvale/1.4.3.242 UpdateCheck";

#endif  // BRIMVALE_UPDATE_UPDATE_CONFIG_H_
