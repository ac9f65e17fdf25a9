// The program's options with their defaults. One process-wide record; a
// process without a settings file works with these values.
#ifndef BRIMVALE_SETTINGS_SETTINGS_H_
#define BRIMVALE_SETTINGS_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

// What the mouse wheel does for a combination of modifier keys.
enum WheelAction : int32_t {
  WheelPageTurn = 0,
  WheelPanVertical = 1,
  WheelPanHorizontal = 2,
  WheelZoom = 3,
};

// A named colour of the text-drop and markup palettes.
struct NamedColor {
  wchar_t name[32];  // at most 31 characters
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

constexpr int kTextColorCount = 8;
constexpr int kMarkupColorCount = 7;

// The ranges the settings file and every control hold these values to.
constexpr int32_t kMinHighlightOpacity = 20;  // percent
constexpr int32_t kMaxHighlightOpacity = 100;
constexpr int32_t kMinTextSizePt = 4;  // points
constexpr int32_t kMaxTextSizePt = 96;

// The built-in palettes; the settings file may rename and recolour rows.
constexpr NamedColor kDefaultTextColors[kTextColorCount] = {
    {L"Black", 0, 0, 0},      {L"Red", 200, 30, 30},     {L"Green", 0, 130, 0},
    {L"Blue", 20, 50, 200},   {L"Gray", 120, 120, 120},  {L"Orange", 235, 110, 0},
    {L"Yellow", 210, 170, 0}, {L"Purple", 125, 35, 170},
};
constexpr NamedColor kDefaultMarkupColors[kMarkupColorCount] = {
    {L"Yellow", 255, 235, 60}, {L"Green", 130, 230, 130}, {L"Cyan", 120, 220, 235},
    {L"Pink", 255, 150, 200},  {L"Orange", 255, 180, 80}, {L"Blue", 120, 160, 255},
    {L"Red", 235, 80, 80},
};

struct Settings {
  bool restoreBindersOnLaunch = true;
  bool bookPageTurnWheel = true;
  bool bookRevertToFit = true;
  bool bookEqualizePanes = true;
  bool stampAlphaEnabled = true;
  bool recentFilesEnabled = true;
  bool restoreOpenDocs = true;
  // Indexed by the modifiers held: bit 0 Shift, bit 1 Ctrl.
  int32_t wheelActions[4] = {WheelPanVertical, WheelPageTurn, WheelZoom, WheelPanHorizontal};
  int32_t stampAlphaThreshold = 220;
  int32_t recentFilesMax = 5;
  int32_t networkOpenTimeoutSeconds = 3;
  bool checkUpdatesAutomatically = true;
  bool restoreBinderFileView = true;
  int32_t strikeColorIndex = 6;
  int32_t highlightOpacity = 100;
  int32_t textDialogX = -1;  // -1 = default placement
  int32_t textDialogY = -1;
  int32_t textSizePt = 12;
  int32_t textFontIndex = 0;
  int32_t textColorIndex = 0;
  int32_t markupPaletteX = -1;  // -1 = default placement
  int32_t markupPaletteY = -1;
  int32_t defaultPanScroll = 1;       // 0 off, 1 on, 2 last used
  int32_t defaultNavPane = 1;         // 0 hidden, 1 visible, 2 last used
  int32_t defaultBindersPanel = 1;    // 0 hidden, 1 visible, 2 last used
  int32_t markupGroupingDefault = 1;  // 0 own list, 1 under bookmarks, 2 last used
  NamedColor textColors[kTextColorCount] = {
      kDefaultTextColors[0], kDefaultTextColors[1], kDefaultTextColors[2], kDefaultTextColors[3],
      kDefaultTextColors[4], kDefaultTextColors[5], kDefaultTextColors[6], kDefaultTextColors[7],
  };
  NamedColor markupColors[kMarkupColorCount] = {
      kDefaultMarkupColors[0], kDefaultMarkupColors[1], kDefaultMarkupColors[2],
      kDefaultMarkupColors[3], kDefaultMarkupColors[4], kDefaultMarkupColors[5],
      kDefaultMarkupColors[6],
  };
  bool skipTrustAlwaysConfirm = false;
  bool bypassInternetWarning = false;
  bool markupsUnderBookmarks = false;     // the grouping in effect
  std::vector<std::wstring> recentFiles;  // most recent first
  int32_t lastUpdateCheckDate = 0;        // year * 10000 + month * 100 + day
  int32_t highlightColorIndex = 0;
  int32_t defaultZoomMode = 0;   // a ZoomMode, or 4 = last used
  int32_t defaultStampPane = 0;  // 0 hidden, 1 visible, 2 last used
};

extern Settings g_settings;

// 3 when the saved placement asks for a maximised main window, else 0.
extern int g_startupShowCommand;

// Set the first time GetSettingsFilePath tries to create the settings file.
extern bool g_settingsFileCreationTried;

#endif
