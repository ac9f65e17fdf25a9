// The update service of the test programs: the loopback server.
#include "update/update_config.h"

const wchar_t kUpdateHost[] = L"localhost";
const char kAppInstallerPackageName[] = "Brimvale.PdfViewer.Test";
const char kAppInstallerPublisher[] = "CN=Brimvale Test";
