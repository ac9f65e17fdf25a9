// Checks on what the update service hands over: the hosts an address may
// name, and the identity and package address an installer manifest
// declares. Pure functions, any thread.
#ifndef BRIMVALE_UPDATE_MANIFEST_CHECK_H_
#define BRIMVALE_UPDATE_MANIFEST_CHECK_H_

#include <string>

// True when host is updateHost or "www." followed by it, exactly (case
// included).
bool IsUpdateServiceHost(const wchar_t* host, const wchar_t* updateHost);

// True when manifest is an AppInstaller document whose one MainPackage or
// MainBundle element (a child of the root) has the attributes Name and
// Publisher equal to name and publisher, and a Uri that is an https
// address on updateHost. Any other Uri attribute (the root's, those of
// Dependencies, OptionalPackages and any element) must be an https address
// on updateHost as well. Comments, processing instructions and CDATA are
// skipped; a document type declaration, a malformed tag, a closing tag
// that does not close the open element, a second main element or a
// repeated attribute refuses the manifest.
bool ManifestNamesPackage(const std::string& manifest, const std::string& name,
                          const std::string& publisher, const wchar_t* updateHost);

#endif  // BRIMVALE_UPDATE_MANIFEST_CHECK_H_
