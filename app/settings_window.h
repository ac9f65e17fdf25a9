// The Settings window ("BrimvaleSettings", Edit > Settings): the options of
// g_settings a user may change, in six groups, and the actions that take
// effect at once (clearing orphaned stamp files, deleting all stamps,
// setting the default viewer, clearing the recent list, the desktop
// shortcut). Nothing else reaches g_settings before OK, which applies the
// controls, writes the settings file and closes the window. It exists at
// most once; its owner is disabled while it is open; its message boxes go
// through the UI seam, owned by it. A read-only viewer never opens it.
// UI thread only.
#ifndef BRIMVALE_APP_SETTINGS_WINDOW_H_
#define BRIMVALE_APP_SETTINGS_WINDOW_H_

#include <windows.h>

#include <cstdint>

#include "common/scoped_win32.h"

extern const wchar_t kSettingsWindowClass[];  // "BrimvaleSettings"

constexpr int IDC_SETTINGS_STAMP_ALPHA = 2002;
constexpr int IDC_SETTINGS_STAMP_THRESHOLD = 2003;
constexpr int IDC_SETTINGS_STAMP_THRESHOLD_VALUE = 2004;
constexpr int IDC_SETTINGS_RECENT_ENABLED = 2005;
constexpr int IDC_SETTINGS_RECENT_MAX_EDIT = 2006;
constexpr int IDC_SETTINGS_RECENT_MAX_SPIN = 2007;
constexpr int IDC_SETTINGS_CLEAR_ORPHANS = 2008;
constexpr int IDC_SETTINGS_DELETE_STAMPS = 2009;
constexpr int IDC_SETTINGS_WHEEL_BASE = 2010;  // 2010 + i for wheelActions[i]
constexpr int IDC_SETTINGS_WHEEL_RESET = 2014;
constexpr int IDC_SETTINGS_ZOOM_MODE = 2015;
constexpr int IDC_SETTINGS_PAN_SCROLL = 2016;
constexpr int IDC_SETTINGS_BOOKMARKS_PANEL = 2017;
constexpr int IDC_SETTINGS_STAMP_PANEL = 2018;
constexpr int IDC_SETTINGS_SET_DEFAULT_VIEWER = 2019;
constexpr int IDC_SETTINGS_BINDERS_PANEL = 2020;
constexpr int IDC_SETTINGS_CHECK_UPDATES = 2021;
constexpr int IDC_SETTINGS_RESTORE_VIEW = 2022;
constexpr int IDC_SETTINGS_CLEAR_RECENT = 2023;
constexpr int IDC_SETTINGS_DESKTOP_SHORTCUT = 2024;
constexpr int IDC_SETTINGS_BOOK_PAGE_TURN_WHEEL = 2025;
constexpr int IDC_SETTINGS_BOOK_REVERT_TO_FIT = 2026;
constexpr int IDC_SETTINGS_BOOK_EQUALIZE_PANES = 2027;
constexpr int IDC_SETTINGS_RESTORE_OPEN_DOCS = 2028;
constexpr int IDC_SETTINGS_TIMEOUT_EDIT = 2029;
constexpr int IDC_SETTINGS_TIMEOUT_SPIN = 2030;
constexpr int IDC_SETTINGS_MARKUP_GROUPING = 2031;

// The factory wheel mapping that Reset to Defaults selects.
constexpr int32_t kFactoryWheelActions[4] = {1, 0, 3, 2};

struct SettingsDialogState {
  HWND window = nullptr;
  HWND owner = nullptr;
  ScopedGdiObject font;    // the message font, given to every control
  HWND tooltip = nullptr;  // null: no tooltips
  HWND zoomMode = nullptr;
  HWND panScroll = nullptr;
  HWND bookmarksPanel = nullptr;
  HWND bindersPanel = nullptr;
  HWND stampPanel = nullptr;
  HWND markupGrouping = nullptr;
  HWND wheel[4] = {};
  HWND stampAlpha = nullptr;
  HWND stampThreshold = nullptr;
  HWND stampThresholdValue = nullptr;
  HWND bookPageTurnWheel = nullptr;
  HWND bookRevertToFit = nullptr;
  HWND bookEqualizePanes = nullptr;
  HWND restoreView = nullptr;
  HWND checkUpdates = nullptr;
  HWND timeoutEdit = nullptr;
  HWND timeoutSpin = nullptr;
  HWND restoreOpenDocs = nullptr;
  HWND recentEnabled = nullptr;
  HWND recentMaxEdit = nullptr;
  HWND recentMaxSpin = nullptr;
};
extern SettingsDialogState g_settingsDialog;

// What the controls hold when OK is pressed. A combo selection is -1 when
// nothing is selected.
struct SettingsDialogInput {
  int32_t zoomMode = -1;
  int32_t panScroll = -1;
  int32_t bookmarksPanel = -1;
  int32_t bindersPanel = -1;
  int32_t stampPanel = -1;
  int32_t markupGrouping = -1;
  bool checkUpdates = false;
  bool restoreView = false;
  int32_t timeoutSeconds = 0;  // as typed; applying clamps it to 1..60
  bool stampAlpha = false;
  int32_t stampThreshold = 0;
  bool recentEnabled = false;
  bool restoreOpenDocs = false;
  int32_t recentMax = 0;  // as typed; applying clamps it to 1..20
  int32_t wheel[4] = {-1, -1, -1, -1};
  bool bookPageTurnWheel = false;
  bool bookRevertToFit = false;
  bool bookEqualizePanes = false;
};

// Brings the open window to the foreground, or creates it owned by owner
// with the current options and disables owner. Nothing in a read-only
// viewer. A window that cannot be made is not shown and nothing is
// reported; without a tooltip window it has no tooltips.
void ShowSettingsDialog(HWND owner);

// The decimal number of text (spaces around it allowed, a sign allowed;
// values beyond the int32 range saturate). False when text holds no number.
bool ParseDialogNumber(const wchar_t* text, int32_t* value);

// The controls of the open window; a number edit whose text is no number
// gives its up-down's position. Defaults when the window is closed.
SettingsDialogInput ReadSettingsDialogInput();

// Stores input in g_settings in the window's order and applies what must
// take effect at once: the recent list emptied when tracking is off and cut
// to the maximum (each written), the binder tree rebuilt, and in Book mode
// the equalised divider and the Fit Page of Revert to fit. Writes no other
// setting.
void ApplySettingsDialogInput(const SettingsDialogInput& input);

// ApplySettingsDialogInput(ReadSettingsDialogInput()). Called by OK only.
void ApplySettingsDialog();

// Gives msg to the open window's dialog handling (Tab, Enter, Esc); true
// when it was used.
bool HandleSettingsWindowMessage(MSG* msg);

LRESULT CALLBACK SettingsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_APP_SETTINGS_WINDOW_H_
