// The build's values; the build defines the three macros.
#include "update/update_config.h"

#define BRIMVALE_WIDEN2(x) L##x
#define BRIMVALE_WIDEN(x) BRIMVALE_WIDEN2(x)

const wchar_t kUpdateHost[] = BRIMVALE_WIDEN(BRIMVALE_UPDATE_HOST);
const char kAppInstallerPackageName[] = BRIMVALE_APPINSTALLER_PACKAGE_NAME;
const char kAppInstallerPublisher[] = BRIMVALE_APPINSTALLER_PUBLISHER;
