// The settings file "brimvale.ini" in the per-user data folder: its path and
// one-time creation, reading every key into g_settings and the view state of
// g_app, writing them back, the colour sections and the recent-files list.
// Everything goes through the profile functions; every value is text. A
// read-only viewer process reads but never writes or creates the file.
// UI thread only.
#ifndef BRIMVALE_SETTINGS_SETTINGS_FILE_H_
#define BRIMVALE_SETTINGS_SETTINGS_FILE_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/settings.h"

// The integer keys of the file, in the order LoadSettings reads them.
enum class SettingId : int32_t {
  DefaultsZoomMode,
  DefaultsPanScroll,
  DefaultsNavPane,
  DefaultsStampPane,
  DefaultsBindersPanel,
  LastUsedZoomMode0,
  LastUsedZoomMode1,
  LastUsedPanScroll,
  UpdatesCheckAuto,
  UpdatesLastCheckDate,
  MarkupHlColorIdx,
  MarkupStrikeColorIdx,
  MarkupHlOpacity,
  MarkupDlgX,
  MarkupDlgY,
  TextDialogX,
  TextDialogY,
  TextDialogSizePt,
  TextDialogFontIdx,
  TextDialogColorIdx,
  StampImportAlphaEnabled,
  StampImportAlphaThreshold,
  BindersRestoreView,
  BindersRestoreOpenDocs,
  NavigationMarkupGroupingDefault,
  NavigationMarkupsUnderBookmarks,
  NetworkOpenTimeoutSeconds,
  SecuritySkipTrustAlwaysConfirm,
  SecurityBypassInternetWarning,
  RecentFilesEnabled,
  RecentFilesMaxEntries,
  RecentFilesCount,
  MouseWheelNoModifier,
  MouseWheelShift,
  MouseWheelCtrl,
  MouseWheelCtrlShift,
  BookModePageTurnWheel,
  BookModeRevertToFit,
  BookModeEqualizePanes,
  WindowX,
  WindowY,
  WindowWidth,
  WindowHeight,
  WindowMaximised,
  PanelsNavVisible,
  PanelsStampVisible,
  PanelsNavWidth,
  PanelsStampWidth,
  PanelsPaneDivPos,
  PanelsLeftPanelSplitBp,
  BindersRestoreOnLaunch,
  BindersPanelVisible,
  Count,
};

// How a value read from the file is checked.
enum class SettingRule : uint8_t {
  Clamp,              // below low becomes low, above high becomes high
  RangeElseFallback,  // outside low..high becomes fallback
  Flag,               // value != 0, stored as 0 or 1
  None,               // taken as it stands
};

// One integer key: where it lives, its default and check, and the field it
// is read into and written from. get and set are null for the keys that a
// step of their own handles (the recent-files count, the window placement).
struct SettingEntry {
  SettingId id;
  const wchar_t* section;
  const wchar_t* key;
  int32_t defaultValue;  // for a missing key
  SettingRule rule;
  int32_t low;
  int32_t high;
  int32_t fallback;  // RangeElseFallback only
  int32_t (*get)();
  void (*set)(int32_t value);
};

// Every integer key, indexed by SettingId.
std::span<const SettingEntry> GetSettingEntries();
const SettingEntry& GetSettingEntry(SettingId id);

// value checked by the entry's rule.
int32_t ApplySettingRule(const SettingEntry& entry, int32_t value);

// Sets the field of id's entry (in g_settings or g_app) to value checked by
// the entry's rule. Writes nothing; nothing for a key without a field.
void ChangeSetting(SettingId id, int32_t value);

// Reads the entry's key from the file at path as a signed decimal (the
// default when missing) and returns it checked by the entry's rule.
int32_t ReadSettingValue(const wchar_t* path, const SettingEntry& entry);

// Writes value under the entry's key as "%d". Failures are ignored.
void WriteSettingValue(const wchar_t* path, const SettingEntry& entry, int32_t value);

// Fills buffer (capacity characters, 260 in practice) with the settings
// file's path, or leaves it empty when the data folder is unknown or the
// path does not fit. The first call of a main process tries once to create
// the file holding only the UTF-16LE byte-order mark; an existing file is
// left alone and a failure is not reported.
void GetSettingsFilePath(wchar_t* buffer, size_t capacity);

// Tests: path replaces the data folder's file (an empty string acts as an
// unknown data folder); null restores the normal path. Creation still
// follows GetSettingsFilePath's rules.
void SetSettingsFilePathForTesting(const wchar_t* path);

// Reads every key into g_settings and the view state of g_app (panel
// visibility and sizes, pan scroll, the panes' zoom modes), the colour
// tables and the recent list, and places g_app.mainWindow from the saved
// rectangle, setting g_startupShowCommand. Values out of range are replaced
// silently; a recent path of 260 characters or more is skipped. Does
// nothing when the path is empty.
void LoadSettings();

// Writes every key of g_settings and of the view state, the recent list
// and, when the frame's placement can be read, the window rectangle.
// Nothing in a viewer process or without a path.
void SaveAllSettings();

// Reads rows Color<i>_Name / Color<i>_Value, i = 0 .. count-1, of section
// into table. A row with an empty name or a value other than '#' and six
// hexadecimal digits keeps its current name and colour and, outside a viewer
// process, is written back as "#RRGGBB". Does nothing for an empty path.
void SyncColorTableWithIni(const wchar_t* path, const wchar_t* section, NamedColor* table,
                           int count);

// Puts paths at the front of g_settings.recentFiles in their order (the
// first becomes the most recent), dropping older entries equal to one of
// them with A to Z folded, cuts the list to recentFilesMax (1..20) and
// saves it. Nothing when tracking is off or paths is empty.
void AddRecentFiles(const std::vector<std::wstring>& paths);

// Removes every entry equal to path with A to Z folded; saves the list only
// when something was removed. Works whether or not tracking is on.
void RemoveRecentFile(const wchar_t* path);

// Writes [RecentFiles] Count and Path0 .. Path<max(n, 20) - 1>, entries
// beyond the list blanked. Nothing in a viewer process or without a path.
void SaveRecentFiles();

// A window's normal rectangle as the file keeps it.
struct SavedWindowRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Shrinks a saved rectangle to the work area less 64 pixels (at least
// 400 x 300) and moves it at least 32 pixels inside the work area's
// left/top and right/bottom edges, right/bottom winning.
SavedWindowRect FitWindowToWorkArea(const SavedWindowRect& saved, const RECT& workArea);

#endif  // BRIMVALE_SETTINGS_SETTINGS_FILE_H_
