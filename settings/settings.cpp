/*
 * Defines the shared option record and two start-up values, starting from their defaults.
 */
#include "settings/settings.h"

Settings g_settings;
int g_startupShowCommand = 0;
bool g_settingsFileCreationTried = false;
