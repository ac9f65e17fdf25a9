#include "settings/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <type_traits>

#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/path_keys.h"

namespace {

constexpr wchar_t kSettingsFileName[] = L"brimvale.ini";
constexpr wchar_t kTextColorsSection[] = L"TextColors";
constexpr wchar_t kMarkupColorsSection[] = L"MarkupColors";
// The number is the zero-based row, so the first colour uses Color0_Name and Color0_Value.
constexpr wchar_t kColorNameKeyFormat[] = L"Color%d_Name";
constexpr wchar_t kColorValueKeyFormat[] = L"Color%d_Value";
constexpr wchar_t kRecentPathKeyFormat[] = L"Path%d";

// Limits the stored count as well as the user's maximum, and is the least number of Path keys that
// SaveRecentFiles rewrites.
constexpr int kMaxRecentFiles = 20;
// Larger than NamedColor::name, so a longer name is still read and then cut to 31 characters by
// SyncColorTableWithIni.
constexpr int kColorNameBuffer = 64;
// Twice what "#RRGGBB" needs, so an overlong value is seen as malformed instead of being cut to a
// valid one.
constexpr int kColorValueBuffer = 16;
constexpr int kKeyBuffer = 32;
constexpr int32_t kShowMaximized = 3;  // SW_SHOWMAXIMIZED
constexpr int32_t kShowNormal = 1;     // SW_SHOWNORMAL

// Kept apart from the string because an empty test path has its own meaning: no settings file,
// rather than the one in the data folder.
bool g_testPathSet = false;
std::wstring g_testPath;

// Accessors of a bool or int32 field of g_settings.
template <auto Field>
int32_t GetSettingsField() {
  return static_cast<int32_t>(g_settings.*Field);
}

// T is taken from the field itself, so one template serves bool and int32_t fields. As a template
// argument the field costs no parameter, and the instance fits the plain function pointers in
// kEntries.
template <auto Field>
void SetSettingsField(int32_t value) {
  using T = std::remove_reference_t<decltype(g_settings.*Field)>;
  g_settings.*Field = static_cast<T>(value);
}

// The same for a field of g_app.
template <auto Field>
int32_t GetAppField() {
  return static_cast<int32_t>(g_app.*Field);
}

template <auto Field>
void SetAppField(int32_t value) {
  using T = std::remove_reference_t<decltype(g_app.*Field)>;
  g_app.*Field = static_cast<T>(value);
}

// A pointer to member cannot name one element of an array, so the wheel actions need accessors of
// their own. The index is the modifier mask: 0 none, 1 Shift, 2 Ctrl, 3 both.
template <int Index>
int32_t GetWheelAction() {
  return g_settings.wheelActions[Index];
}

template <int Index>
void SetWheelAction(int32_t value) {
  g_settings.wheelActions[Index] = value;
}

// The zoom mode sits in an array of panes, so the pane number is the template argument here.
template <int Pane>
int32_t GetPaneZoomMode() {
  return g_app.panes[Pane].zoomMode;
}

template <int Pane>
void SetPaneZoomMode(int32_t value) {
  // The cast checks nothing. The callers keep value within 0..3: the table by its range,
  // ApplyDerivedValues by leaving out 4.
  g_app.panes[Pane].zoomMode = static_cast<ZoomMode>(value);
}

// The split is per mille in the file, a fraction in memory.
int32_t GetLeftPanelSplit() {
  // Adding 0.5 rounds to the nearest value. As a float, 0.35 is slightly less than 0.35, so plain
  // truncation would store 349 and the split would creep down with each save.
  return static_cast<int32_t>(static_cast<double>(g_app.leftPanelSplit) * 1000.0 + 0.5);
}

void SetLeftPanelSplit(int32_t value) {
  g_app.leftPanelSplit = static_cast<float>(value) / 1000.0f;
}

using S = Settings;
using A = AppState;
using R = SettingRule;
using Id = SettingId;

// Values that LoadSettings later derives from others (pane zoom modes, pan
// scroll, grouping, panel visibility) are first read into their fields.
constexpr SettingEntry kEntries[] = {
    {Id::DefaultsZoomMode, L"Defaults", L"ZoomMode", 0, R::RangeElseFallback, 0, 4, 0,
     GetSettingsField<&S::defaultZoomMode>, SetSettingsField<&S::defaultZoomMode>},
    {Id::DefaultsPanScroll, L"Defaults", L"PanScroll", 1, R::RangeElseFallback, 0, 2, 1,
     GetSettingsField<&S::defaultPanScroll>, SetSettingsField<&S::defaultPanScroll>},
    {Id::DefaultsNavPane, L"Defaults", L"NavPane", 1, R::RangeElseFallback, 0, 2, 1,
     GetSettingsField<&S::defaultNavPane>, SetSettingsField<&S::defaultNavPane>},
    {Id::DefaultsStampPane, L"Defaults", L"StampPane", 0, R::RangeElseFallback, 0, 2, 0,
     GetSettingsField<&S::defaultStampPane>, SetSettingsField<&S::defaultStampPane>},
    {Id::DefaultsBindersPanel, L"Defaults", L"BindersPanel", 1, R::RangeElseFallback, 0, 2, 1,
     GetSettingsField<&S::defaultBindersPanel>, SetSettingsField<&S::defaultBindersPanel>},
    {Id::LastUsedZoomMode0, L"LastUsed", L"ZoomMode0", 0, R::RangeElseFallback, 0, 3, 0,
     GetPaneZoomMode<0>, SetPaneZoomMode<0>},
    {Id::LastUsedZoomMode1, L"LastUsed", L"ZoomMode1", 0, R::RangeElseFallback, 0, 3, 0,
     GetPaneZoomMode<1>, SetPaneZoomMode<1>},
    {Id::LastUsedPanScroll, L"LastUsed", L"PanScroll", 0, R::Flag, 0, 1, 0,
     GetAppField<&A::panScroll>, SetAppField<&A::panScroll>},
    {Id::UpdatesCheckAuto, L"Updates", L"CheckAuto", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::checkUpdatesAutomatically>,
     SetSettingsField<&S::checkUpdatesAutomatically>},
    {Id::UpdatesLastCheckDate, L"Updates", L"LastCheckDate", 0, R::None, 0, 0, 0,
     GetSettingsField<&S::lastUpdateCheckDate>, SetSettingsField<&S::lastUpdateCheckDate>},
    {Id::MarkupHlColorIdx, L"Markup", L"HlColorIdx", 0, R::None, 0, 0, 0,
     GetSettingsField<&S::highlightColorIndex>, SetSettingsField<&S::highlightColorIndex>},
    {Id::MarkupStrikeColorIdx, L"Markup", L"StrikeColorIdx", 6, R::None, 0, 0, 0,
     GetSettingsField<&S::strikeColorIndex>, SetSettingsField<&S::strikeColorIndex>},
    {Id::MarkupHlOpacity, L"Markup", L"HlOpacity", 100, R::Clamp, kMinHighlightOpacity,
     kMaxHighlightOpacity, 0, GetSettingsField<&S::highlightOpacity>,
     SetSettingsField<&S::highlightOpacity>},
    {Id::MarkupDlgX, L"Markup", L"DlgX", -1, R::None, 0, 0, 0, GetSettingsField<&S::markupPaletteX>,
     SetSettingsField<&S::markupPaletteX>},
    {Id::MarkupDlgY, L"Markup", L"DlgY", -1, R::None, 0, 0, 0, GetSettingsField<&S::markupPaletteY>,
     SetSettingsField<&S::markupPaletteY>},
    {Id::TextDialogX, L"TextDialog", L"X", -1, R::None, 0, 0, 0, GetSettingsField<&S::textDialogX>,
     SetSettingsField<&S::textDialogX>},
    {Id::TextDialogY, L"TextDialog", L"Y", -1, R::None, 0, 0, 0, GetSettingsField<&S::textDialogY>,
     SetSettingsField<&S::textDialogY>},
    {Id::TextDialogSizePt, L"TextDialog", L"SizePt", 12, R::Clamp, kMinTextSizePt, kMaxTextSizePt,
     0, GetSettingsField<&S::textSizePt>, SetSettingsField<&S::textSizePt>},
    {Id::TextDialogFontIdx, L"TextDialog", L"FontIdx", 0, R::None, 0, 0, 0,
     GetSettingsField<&S::textFontIndex>, SetSettingsField<&S::textFontIndex>},
    {Id::TextDialogColorIdx, L"TextDialog", L"ColorIdx", 0, R::None, 0, 0, 0,
     GetSettingsField<&S::textColorIndex>, SetSettingsField<&S::textColorIndex>},
    {Id::StampImportAlphaEnabled, L"StampImport", L"AlphaEnabled", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::stampAlphaEnabled>, SetSettingsField<&S::stampAlphaEnabled>},
    {Id::StampImportAlphaThreshold, L"StampImport", L"AlphaThreshold", 220, R::Clamp, 0, 255, 0,
     GetSettingsField<&S::stampAlphaThreshold>, SetSettingsField<&S::stampAlphaThreshold>},
    {Id::BindersRestoreView, L"Binders", L"RestoreView", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::restoreBinderFileView>, SetSettingsField<&S::restoreBinderFileView>},
    {Id::BindersRestoreOpenDocs, L"Binders", L"RestoreOpenDocs", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::restoreOpenDocs>, SetSettingsField<&S::restoreOpenDocs>},
    {Id::NavigationMarkupGroupingDefault, L"Navigation", L"MarkupGroupingDefault", 1,
     R::RangeElseFallback, 0, 2, 1, GetSettingsField<&S::markupGroupingDefault>,
     SetSettingsField<&S::markupGroupingDefault>},
    {Id::NavigationMarkupsUnderBookmarks, L"Navigation", L"MarkupsUnderBookmarks", 1, R::Flag, 0, 1,
     0, GetSettingsField<&S::markupsUnderBookmarks>, SetSettingsField<&S::markupsUnderBookmarks>},
    {Id::NetworkOpenTimeoutSeconds, L"Network", L"OpenTimeoutSeconds", 3, R::Clamp, 1, 60, 0,
     GetSettingsField<&S::networkOpenTimeoutSeconds>,
     SetSettingsField<&S::networkOpenTimeoutSeconds>},
    {Id::SecuritySkipTrustAlwaysConfirm, L"Security", L"SkipTrustAlwaysConfirm", 0, R::Flag, 0, 1,
     0, GetSettingsField<&S::skipTrustAlwaysConfirm>, SetSettingsField<&S::skipTrustAlwaysConfirm>},
    {Id::SecurityBypassInternetWarning, L"Security", L"BypassInternetWarning", 0, R::Flag, 0, 1, 0,
     GetSettingsField<&S::bypassInternetWarning>, SetSettingsField<&S::bypassInternetWarning>},
    {Id::RecentFilesEnabled, L"RecentFiles", L"Enabled", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::recentFilesEnabled>, SetSettingsField<&S::recentFilesEnabled>},
    {Id::RecentFilesMaxEntries, L"RecentFiles", L"MaxEntries", 5, R::Clamp, 1, kMaxRecentFiles, 0,
     GetSettingsField<&S::recentFilesMax>, SetSettingsField<&S::recentFilesMax>},
    {Id::RecentFilesCount, L"RecentFiles", L"Count", 0, R::Clamp, 0, kMaxRecentFiles, 0, nullptr,
     nullptr},
    // An out-of-range wheel action becomes a page turn, not the key's default.
    {Id::MouseWheelNoModifier, L"MouseWheel", L"NoModifier", 1, R::RangeElseFallback, 0, 3, 0,
     GetWheelAction<0>, SetWheelAction<0>},
    {Id::MouseWheelShift, L"MouseWheel", L"Shift", 0, R::RangeElseFallback, 0, 3, 0,
     GetWheelAction<1>, SetWheelAction<1>},
    {Id::MouseWheelCtrl, L"MouseWheel", L"Ctrl", 3, R::RangeElseFallback, 0, 3, 0,
     GetWheelAction<2>, SetWheelAction<2>},
    {Id::MouseWheelCtrlShift, L"MouseWheel", L"CtrlShift", 2, R::RangeElseFallback, 0, 3, 0,
     GetWheelAction<3>, SetWheelAction<3>},
    {Id::BookModePageTurnWheel, L"BookMode", L"PageTurnWheel", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::bookPageTurnWheel>, SetSettingsField<&S::bookPageTurnWheel>},
    {Id::BookModeRevertToFit, L"BookMode", L"RevertToFit", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::bookRevertToFit>, SetSettingsField<&S::bookRevertToFit>},
    {Id::BookModeEqualizePanes, L"BookMode", L"EqualizePanes", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::bookEqualizePanes>, SetSettingsField<&S::bookEqualizePanes>},
    {Id::WindowX, L"Window", L"X", -1, R::None, 0, 0, 0, nullptr, nullptr},
    {Id::WindowY, L"Window", L"Y", -1, R::None, 0, 0, 0, nullptr, nullptr},
    {Id::WindowWidth, L"Window", L"Width", 1100, R::None, 0, 0, 0, nullptr, nullptr},
    {Id::WindowHeight, L"Window", L"Height", 800, R::None, 0, 0, 0, nullptr, nullptr},
    {Id::WindowMaximised, L"Window", L"Maximised", 0, R::None, 0, 0, 0, nullptr, nullptr},
    {Id::PanelsNavVisible, L"Panels", L"NavVisible", 0, R::Flag, 0, 1, 0,
     GetAppField<&A::bookmarksVisible>, SetAppField<&A::bookmarksVisible>},
    {Id::PanelsStampVisible, L"Panels", L"StampVisible", 0, R::Flag, 0, 1, 0,
     GetAppField<&A::stampPanelVisible>, SetAppField<&A::stampPanelVisible>},
    {Id::PanelsNavWidth, L"Panels", L"NavWidth", 190, R::Clamp, 150, 500, 0,
     GetAppField<&A::leftPanelWidth>, SetAppField<&A::leftPanelWidth>},
    {Id::PanelsStampWidth, L"Panels", L"StampWidth", 180, R::Clamp, 120, 400, 0,
     GetAppField<&A::stampPanelWidth>, SetAppField<&A::stampPanelWidth>},
    {Id::PanelsPaneDivPos, L"Panels", L"PaneDivPos", 0, R::None, 0, 0, 0,
     GetAppField<&A::paneDividerPos>, SetAppField<&A::paneDividerPos>},
    {Id::PanelsLeftPanelSplitBp, L"Panels", L"LeftPanelSplitBp", 500, R::Clamp, 50, 950, 0,
     GetLeftPanelSplit, SetLeftPanelSplit},
    {Id::BindersRestoreOnLaunch, L"Binders", L"RestoreOnLaunch", 1, R::Flag, 0, 1, 0,
     GetSettingsField<&S::restoreBindersOnLaunch>, SetSettingsField<&S::restoreBindersOnLaunch>},
    {Id::BindersPanelVisible, L"Binders", L"PanelVisible", 0, R::Flag, 0, 1, 0,
     GetAppField<&A::bindersPanelVisible>, SetAppField<&A::bindersPanelVisible>},
};

static_assert(std::size(kEntries) == static_cast<size_t>(SettingId::Count),
              "one entry per SettingId");

// GetSettingEntry uses an id as an index and ReadEntryRange walks neighbouring ids. A row out of
// place would silently connect a key to the wrong field, so the order is proved at compile time.
constexpr bool EntriesFollowIds() {
  for (size_t i = 0; i < std::size(kEntries); ++i)
    if (static_cast<size_t>(kEntries[i].id) != i) return false;
  return true;
}
static_assert(EntriesFollowIds(), "entries in SettingId order");

// The order SaveAllSettings writes the integer keys in, around the recent
// list (after RecentFilesMaxEntries) and the window (after the book mode).
constexpr SettingId kWriteBeforeRecentList[] = {
    Id::DefaultsZoomMode,
    Id::DefaultsPanScroll,
    Id::DefaultsNavPane,
    Id::DefaultsStampPane,
    Id::DefaultsBindersPanel,
    Id::LastUsedZoomMode0,
    Id::LastUsedZoomMode1,
    Id::LastUsedPanScroll,
    Id::UpdatesCheckAuto,
    Id::UpdatesLastCheckDate,
    Id::TextDialogX,
    Id::TextDialogY,
    Id::TextDialogSizePt,
    Id::TextDialogFontIdx,
    Id::TextDialogColorIdx,
    Id::MarkupHlColorIdx,
    Id::MarkupStrikeColorIdx,
    Id::MarkupHlOpacity,
    Id::MarkupDlgX,
    Id::MarkupDlgY,
    Id::StampImportAlphaEnabled,
    Id::StampImportAlphaThreshold,
    Id::BindersRestoreView,
    Id::NavigationMarkupGroupingDefault,
    Id::NavigationMarkupsUnderBookmarks,
    Id::NetworkOpenTimeoutSeconds,
    Id::SecuritySkipTrustAlwaysConfirm,
    Id::SecurityBypassInternetWarning,
    Id::RecentFilesEnabled,
    Id::RecentFilesMaxEntries,
};

constexpr SettingId kWriteBeforeWindow[] = {
    Id::MouseWheelNoModifier,  Id::MouseWheelShift,       Id::MouseWheelCtrl,
    Id::MouseWheelCtrlShift,   Id::BookModePageTurnWheel, Id::BookModeRevertToFit,
    Id::BookModeEqualizePanes,
};

constexpr SettingId kWriteAfterWindow[] = {
    Id::PanelsNavVisible,       Id::PanelsNavWidth,         Id::PanelsStampVisible,
    Id::PanelsStampWidth,       Id::PanelsPaneDivPos,       Id::PanelsLeftPanelSplitBp,
    Id::BindersRestoreOnLaunch, Id::BindersRestoreOpenDocs, Id::BindersPanelVisible,
};

// An empty result means there is no usable path; callers stop on it. The first call in a process
// may also create the file.
std::wstring CurrentSettingsPath() {
  wchar_t path[MAX_PATH];
  GetSettingsFilePath(path, MAX_PATH);
  return path;
}

// FormatKey(L"Path%d", 3) gives "Path3". The longest format here stays far below the 32 characters
// of the buffer.
std::wstring FormatKey(const wchar_t* format, int index) {
  wchar_t key[kKeyBuffer];
  std::swprintf(key, kKeyBuffer, format, index);
  return key;
}

// Both ends are included. The range must not contain RecentFilesCount or a Window id: their rows
// have no accessors, and the call through entry.set would go through null.
void ReadEntryRange(const wchar_t* path, SettingId first, SettingId last) {
  for (int32_t i = static_cast<int32_t>(first); i <= static_cast<int32_t>(last); ++i) {
    const SettingEntry& entry = kEntries[i];
    entry.set(ReadSettingValue(path, entry));
  }
}

// The ids come from the three write lists. A row added to kEntries is loaded if its id falls in a
// range of LoadSettings, but it is saved only when it is also put in one of these lists.
void WriteEntries(const wchar_t* path, std::span<const SettingId> ids) {
  for (SettingId id : ids) {
    const SettingEntry& entry = GetSettingEntry(id);
    // Written as it stands in memory; the row's rule is applied when the value is read back.
    WriteSettingValue(path, entry, entry.get());
  }
}

// Applies the derived rules to the values just read: the "last used" choices
// keep what was read, every other choice sets the value itself.
void ApplyDerivedValues() {
  // 4 means last used and keeps the two modes read from LastUsed. The values 0 to 3 are zoom modes
  // themselves and replace both panes' modes.
  if (g_settings.defaultZoomMode != 4) {
    SetPaneZoomMode<0>(g_settings.defaultZoomMode);
    SetPaneZoomMode<1>(g_settings.defaultZoomMode);
  }
  // Here and below, 2 keeps the value read and 0 or 1 replaces it.
  if (g_settings.defaultPanScroll != 2) g_app.panScroll = g_settings.defaultPanScroll == 1;
  if (g_settings.markupGroupingDefault != 2)
    g_settings.markupsUnderBookmarks = g_settings.markupGroupingDefault == 1;
  // With NavPane=1 and NavVisible=0 the pane opens; with NavPane=2 the same file leaves it hidden.
  if (g_settings.defaultNavPane != 2) g_app.bookmarksVisible = g_settings.defaultNavPane == 1;
  if (g_settings.defaultStampPane != 2) g_app.stampPanelVisible = g_settings.defaultStampPane == 1;
  if (g_settings.defaultBindersPanel != 2)
    g_app.bindersPanelVisible = g_settings.defaultBindersPanel == 1;
}

void LoadRecentFiles(const wchar_t* path) {
  g_settings.recentFiles.clear();
  // The row's rule holds the count within 0..20, so an absurd number in the file cannot stretch
  // the loop.
  const int32_t count = ReadSettingValue(path, GetSettingEntry(Id::RecentFilesCount));
  const SettingEntry& countEntry = GetSettingEntry(Id::RecentFilesCount);
  for (int32_t i = 0; i < count; ++i) {
    // One character more than a path may have: a value that fills the
    // buffer was cut, and a cut path names another file.
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length =
        GetPrivateProfileStringW(countEntry.section, FormatKey(kRecentPathKeyFormat, i).c_str(),
                                 L"", value, MAX_PATH + 1, path);
    // A cut value reports 260 characters here, one less than the buffer, so 259 is the longest
    // path accepted. Blank keys are skipped, which can leave the list shorter than the stored
    // count.
    if (value[0] && length < MAX_PATH) g_settings.recentFiles.push_back(value);
  }
}

// The rectangle of saved, its right and bottom edges kept within 32 bits.
RECT ToRect(const SavedWindowRect& saved) {
  // Added in 64 bits because the saved numbers are not bounded: x = 2147483000 with a width of
  // 1000 would overflow an int32_t, and here the edge stops at INT32_MAX.
  const int64_t right = static_cast<int64_t>(saved.x) + saved.width;
  const int64_t bottom = static_cast<int64_t>(saved.y) + saved.height;
  return {saved.x, saved.y, static_cast<LONG>(std::min<int64_t>(right, INT32_MAX)),
          static_cast<LONG>(std::min<int64_t>(bottom, INT32_MAX))};
}

// Places the frame from the saved rectangle and sets the start-up show
// command.
void RestoreWindowPlacement(const wchar_t* path) {
  // These rows have no rule, so the condition below has to reject unusable numbers.
  SavedWindowRect saved = {ReadSettingValue(path, GetSettingEntry(Id::WindowX)),
                           ReadSettingValue(path, GetSettingEntry(Id::WindowY)),
                           ReadSettingValue(path, GetSettingEntry(Id::WindowWidth)),
                           ReadSettingValue(path, GetSettingEntry(Id::WindowHeight))};
  const bool maximised = ReadSettingValue(path, GetSettingEntry(Id::WindowMaximised)) != 0;
  HWND frame = g_app.mainWindow;
  // -1 is the default for a position never saved. One coordinate of exactly -1 is enough to leave
  // the frame where it is.
  if (!g_readOnlyViewer && saved.x != -1 && saved.y != -1 && saved.width > 0 && saved.height > 0 &&
      frame && IsWindow(frame)) {
    const RECT rect = ToRect(saved);
    // The nearest monitor is taken, so a position on a display that has since been unplugged still
    // finds a work area.
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // If the monitor cannot be queried, the saved rectangle is used unadjusted.
    if (monitor && GetMonitorInfoW(monitor, &info)) saved = FitWindowToWorkArea(saved, info.rcWork);
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    placement.flags = 0;
    placement.showCmd = maximised ? kShowMaximized : kShowNormal;
    // Set for a maximised window as well: it is the size the window returns to when it is
    // restored.
    placement.rcNormalPosition = ToRect(saved);
    SetWindowPlacement(frame, &placement);
  }
  // Does not depend on the rectangle, so a file with Maximised=1 and no position still starts
  // maximised.
  g_startupShowCommand = maximised && !g_readOnlyViewer ? kShowMaximized : 0;
}

void SaveWindowPlacement(const wchar_t* path) {
  HWND frame = g_app.mainWindow;
  // Without a live frame nothing is written, and the placement already in the file stays.
  if (!frame || !IsWindow(frame)) return;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(frame, &placement)) return;
  // The normal rectangle is the restored one even while the window is maximised or minimised, so
  // those states do not replace the user's size.
  const RECT& normal = placement.rcNormalPosition;
  WriteSettingValue(path, GetSettingEntry(Id::WindowX), normal.left);
  WriteSettingValue(path, GetSettingEntry(Id::WindowY), normal.top);
  WriteSettingValue(path, GetSettingEntry(Id::WindowWidth), normal.right - normal.left);
  WriteSettingValue(path, GetSettingEntry(Id::WindowHeight), normal.bottom - normal.top);
  // A minimised window is stored as not maximised.
  WriteSettingValue(path, GetSettingEntry(Id::WindowMaximised),
                    placement.showCmd == static_cast<UINT>(kShowMaximized) ? 1 : 0);
}

// True for '#' followed by exactly six hexadecimal digits; rgb gets them.
bool ParseColorValue(const wchar_t* value, unsigned int* rgb) {
  if (value[0] != L'#') return false;
  int consumed = 0;
  // %n reports how many characters were taken, so "#FFF" stops at 3 and is refused.
  if (std::swscanf(value + 1, L"%6x%n", rgb, &consumed) != 1) return false;
  // Index 7 is looked at only after six characters were consumed, so it lies at most on the
  // terminator. It rejects longer values such as "#FF00001".
  return consumed == 6 && value[7] == L'\0';
}

}  // namespace

std::span<const SettingEntry> GetSettingEntries() { return kEntries; }

// The id is not checked; SettingId::Count would index past the table.
const SettingEntry& GetSettingEntry(SettingId id) { return kEntries[static_cast<size_t>(id)]; }

// With the table's rows, an HlOpacity of 5 is clamped to 20, a NoModifier of 7 becomes the
// fallback 0 although its default is 1, and a flag of -3 becomes 1. Fallback and default are
// separate values: the default stands in for a missing key, the fallback for one out of range.
int32_t ApplySettingRule(const SettingEntry& entry, int32_t value) {
  switch (entry.rule) {
    case SettingRule::Clamp:
      return std::clamp(value, entry.low, entry.high);
    case SettingRule::RangeElseFallback:
      return value < entry.low || value > entry.high ? entry.fallback : value;
    case SettingRule::Flag:
      return value != 0 ? 1 : 0;
    case SettingRule::None:
      break;
  }
  return value;
}

int32_t ReadSettingValue(const wchar_t* path, const SettingEntry& entry) {
  const UINT raw = GetPrivateProfileIntW(entry.section, entry.key, entry.defaultValue, path);
  // The API returns an unsigned number, so a stored -1 arrives as 4294967295; the cast brings back
  // -1. A default used for a missing key passes through the rule too.
  return ApplySettingRule(entry, static_cast<int32_t>(raw));
}

void ChangeSetting(SettingId id, int32_t value) {
  const SettingEntry& entry = GetSettingEntry(id);
  if (entry.set) entry.set(ApplySettingRule(entry, value));
}

void WriteSettingValue(const wchar_t* path, const SettingEntry& entry, int32_t value) {
  // Enough for the longest value, "-2147483648", and its terminator.
  wchar_t text[16];
  std::swprintf(text, std::size(text), L"%d", value);
  WritePrivateProfileStringW(entry.section, entry.key, text, path);
}

void SetSettingsFilePathForTesting(const wchar_t* path) {
  // Null goes back to the data folder, while an empty string is itself a test path that yields no
  // file.
  g_testPathSet = path != nullptr;
  g_testPath = path ? path : L"";
}

void GetSettingsFilePath(wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  // Cleared first, so that an early return leaves an empty string for the caller to test.
  buffer[0] = L'\0';
  std::wstring path;
  if (g_testPathSet) {
    path = g_testPath;
  } else {
    wchar_t folder[MAX_PATH];
    if (FAILED(GetAppDataFolder(folder, MAX_PATH)) || !folder[0]) return;
    path = std::wstring(folder) + kSettingsFileName;
  }
  // The path is given whole or not at all; the extra character is the terminator.
  if (path.empty() || path.size() + 1 > capacity) return;
  std::wmemcpy(buffer, path.c_str(), path.size() + 1);

  if (g_settingsFileCreationTried || g_readOnlyViewer) return;
  // Set before the attempt, so a folder that refuses the file is not tried again in this process.
  // CREATE_NEW leaves an existing file as it is.
  g_settingsFileCreationTried = true;
  ScopedHandle file(
      CreateFileW(buffer, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return;
  // The byte-order mark keeps the profile functions writing UTF-16LE.
  static const unsigned char kBom[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file.get(), kBom, sizeof(kBom), &written, nullptr);
}

// The ranges skip the count of recent files and the window rows, which have no accessors and are
// read by LoadRecentFiles and RestoreWindowPlacement.
void LoadSettings() {
  const std::wstring settingsPath = CurrentSettingsPath();
  // Without a path the fields keep the values they already have.
  if (settingsPath.empty()) return;
  const wchar_t* path = settingsPath.c_str();
  ReadEntryRange(path, Id::DefaultsZoomMode, Id::UpdatesLastCheckDate);
  // Reads the palette but may also write to the file: rows that are missing or malformed are put
  // back from the table.
  SyncColorTableWithIni(path, kTextColorsSection, g_settings.textColors, kTextColorCount);
  SyncColorTableWithIni(path, kMarkupColorsSection, g_settings.markupColors, kMarkupColorCount);
  ReadEntryRange(path, Id::MarkupHlColorIdx, Id::RecentFilesMaxEntries);
  LoadRecentFiles(path);
  ReadEntryRange(path, Id::MouseWheelNoModifier, Id::BookModeEqualizePanes);
  RestoreWindowPlacement(path);
  ReadEntryRange(path, Id::PanelsNavVisible, Id::BindersPanelVisible);
  // Has to come last: it overrides visibility and zoom fields that the ranges above fill, and an
  // earlier call would be undone by them.
  ApplyDerivedValues();
}

void SaveAllSettings() {
  if (g_readOnlyViewer) return;
  const std::wstring settingsPath = CurrentSettingsPath();
  if (settingsPath.empty()) return;
  const wchar_t* path = settingsPath.c_str();
  WriteEntries(path, kWriteBeforeRecentList);
  // Finds the settings path again by itself, because it is also called alone when the list
  // changes.
  SaveRecentFiles();
  WriteEntries(path, kWriteBeforeWindow);
  SaveWindowPlacement(path);
  WriteEntries(path, kWriteAfterWindow);
}

// The table is both input and output. A well-formed pair in the file replaces the row; otherwise
// the row stays and is written to the file, which is how a new file gets its palette.
void SyncColorTableWithIni(const wchar_t* path, const wchar_t* section, NamedColor* table,
                           int count) {
  if (!path || !path[0] || !table) return;
  for (int i = 0; i < count; ++i) {
    const std::wstring nameKey = FormatKey(kColorNameKeyFormat, i);
    const std::wstring valueKey = FormatKey(kColorValueKeyFormat, i);
    wchar_t name[kColorNameBuffer] = {};
    wchar_t value[kColorValueBuffer] = {};
    GetPrivateProfileStringW(section, nameKey.c_str(), L"", name, kColorNameBuffer, path);
    GetPrivateProfileStringW(section, valueKey.c_str(), L"", value, kColorValueBuffer, path);
    NamedColor& row = table[i];
    unsigned int rgb = 0;
    // Name and colour are taken together or not at all, so a good name beside a broken colour does
    // not leave a half-changed row.
    if (name[0] && ParseColorValue(value, &rgb)) {
      // One place is kept for the terminator, which limits the name to 31 characters.
      const size_t length = std::min<size_t>(std::wcslen(name), std::size(row.name) - 1);
      std::wmemcpy(row.name, name, length);
      row.name[length] = L'\0';
      // Red is in the top byte: "#C81E1E" gives 200, 30, 30.
      row.r = static_cast<uint8_t>((rgb >> 16) & 0xFF);
      row.g = static_cast<uint8_t>((rgb >> 8) & 0xFF);
      row.b = static_cast<uint8_t>(rgb & 0xFF);
      continue;
    }
    // The row keeps its colours in memory, but the file is left alone.
    if (g_readOnlyViewer) continue;
    wchar_t repaired[kColorValueBuffer];
    std::swprintf(repaired, kColorValueBuffer, L"#%02X%02X%02X", row.r, row.g, row.b);
    WritePrivateProfileStringW(section, nameKey.c_str(), row.name, path);
    WritePrivateProfileStringW(section, valueKey.c_str(), repaired, path);
  }
}

// Puts paths in front in their given order, after taking older mentions out regardless of case.
// With A, B, C stored and a maximum of 3, adding C, D gives C, D, A. The argument must not be the
// recent list itself, since the loop erases from that list while walking paths.
void AddRecentFiles(const std::vector<std::wstring>& paths) {
  if (!g_settings.recentFilesEnabled || paths.empty()) return;
  std::vector<std::wstring>& list = g_settings.recentFiles;
  for (const std::wstring& added : paths) {
    std::erase_if(list, [&added](const std::wstring& entry) {
      return PathsEqualIgnoreCase(entry.c_str(), added.c_str());
    });
  }
  list.insert(list.begin(), paths.begin(), paths.end());
  // Clamped again because the field itself enforces no bounds. The lower limit of 1 keeps at least
  // the newest path.
  const size_t limit =
      static_cast<size_t>(std::clamp(g_settings.recentFilesMax, 1, kMaxRecentFiles));
  // The newest are in front, so the cut drops the oldest.
  if (list.size() > limit) list.resize(limit);
  SaveRecentFiles();
}

// path must not point into an entry of the list, because the erasing moves and destroys entries
// while path is still being compared.
void RemoveRecentFile(const wchar_t* path) {
  if (!path || !path[0] || g_settings.recentFiles.empty()) return;
  const size_t removed = std::erase_if(g_settings.recentFiles, [path](const std::wstring& entry) {
    return PathsEqualIgnoreCase(entry.c_str(), path);
  });
  // The file is left untouched when nothing matched.
  if (removed > 0) SaveRecentFiles();
}

void SaveRecentFiles() {
  if (g_readOnlyViewer) return;
  const std::wstring settingsPath = CurrentSettingsPath();
  if (settingsPath.empty()) return;
  const wchar_t* path = settingsPath.c_str();
  const SettingEntry& countEntry = GetSettingEntry(Id::RecentFilesCount);
  const std::vector<std::wstring>& list = g_settings.recentFiles;
  const int count = static_cast<int>(list.size());
  WriteSettingValue(path, countEntry, count);
  // Runs past the end of the list to blank the leftover keys. With 3 entries, Path0 to Path2 get
  // paths and Path3 to Path19 become empty, so removed files do not linger in the settings.
  for (int i = 0; i < std::max(count, kMaxRecentFiles); ++i) {
    const wchar_t* value = i < count ? list[static_cast<size_t>(i)].c_str() : L"";
    WritePrivateProfileStringW(countEntry.section, FormatKey(kRecentPathKeyFormat, i).c_str(),
                               value, path);
  }
}

// Keeps a margin of 32 pixels on each side where the area allows it. For a work area of 1920 x
// 1040 at 0, 0, a saved 2000 x 800 at 1900, -50 becomes 1856 x 800 at 32, 32.
SavedWindowRect FitWindowToWorkArea(const SavedWindowRect& saved, const RECT& workArea) {
  // The sums are done in 64 bits, since saved positions can be any 32-bit value.
  const int64_t areaWidth = static_cast<int64_t>(workArea.right) - workArea.left;
  const int64_t areaHeight = static_cast<int64_t>(workArea.bottom) - workArea.top;
  // 400 and 300 are floors for the limit, not for the window: a smaller saved size is kept, and a
  // tiny work area does not squeeze the window below them.
  const int64_t width = std::min<int64_t>(saved.width, std::max<int64_t>(400, areaWidth - 64));
  const int64_t height = std::min<int64_t>(saved.height, std::max<int64_t>(300, areaHeight - 64));
  // The size must be settled before this, as the right-hand limit uses it. That limit is applied
  // last and wins: on an area 300 wide starting at 0, a window 400 wide goes to x = -132.
  const int64_t x = std::min<int64_t>(std::max<int64_t>(saved.x, workArea.left + 32LL),
                                      workArea.right - width - 32);
  const int64_t y = std::min<int64_t>(std::max<int64_t>(saved.y, workArea.top + 32LL),
                                      workArea.bottom - height - 32);
  return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
          static_cast<int32_t>(height)};
}
