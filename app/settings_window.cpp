/*
 * Runs the Settings window: it loads g_settings into a table of controls, and on OK reads them
 * back, limits the values and applies them. ShowSettingsDialog creates the window and fills
 * g_settingsDialog with the handles that the other functions use. OK goes through
 * ReadSettingsDialogInput to a plain SettingsDialogInput and from there through
 * ApplySettingsDialogInput into g_settings, then saves and closes. The buttons that delete stamps
 * or clear lists act at once, whatever is pressed afterwards. Closing enables the owner before the
 * window is destroyed, and WM_DESTROY resets the shared state so that the window can open again.
 */
#include "app/settings_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "annotations/stamp_library.h"
#include "app/dialog_window.h"
#include "app/shortcuts_window.h"
#include "binders/working_documents.h"
#include "common/frame_refresh.h"
#include "common/general_window.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "shell/default_viewer.h"
#include "shell/desktop_shortcut.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

const wchar_t kSettingsWindowClass[] = L"BrimvaleSettings";

// Describes the one window that can be open; its window field is null while there is none, and the
// functions below test that field.
SettingsDialogState g_settingsDialog;

namespace {

// The right column of boxes ends at 334 + 310 = 644, which leaves 12 at the right edge, as at the
// left. The bottom buttons end at 509 + 38 = 547, 14 above the lower edge. Moving a control
// outward may need a larger client area.
constexpr int kClientWidth = 656;
constexpr int kClientHeight = 561;
// For captions and group boxes, which nothing looks up later; ControlSlot has no slot for it.
constexpr int kNoId = -1;
// These limits serve twice, as the range of the spin control and as the clamp on OK, so that the
// arrows and typed text end up within the same bounds. The list length starts at 1; the checkbox,
// not a zero, turns the list off.
constexpr int kTimeoutMin = 1;
constexpr int kTimeoutMax = 60;
constexpr int kRecentMaxMin = 1;
constexpr int kRecentMaxMax = 20;
// Counts the terminating null, so at most 31 characters are read. For longer text NumberEditValue
// uses the spin position.
constexpr int kNumberTextChars = 32;

constexpr DWORD kGroupBox = BS_GROUPBOX;
constexpr DWORD kLabel = SS_LEFT;
// A drop-down list takes no typed text, so its value is just an index. The height of 200 that
// kControls gives each combo includes the opened list.
constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// BS_MULTILINE is what lets the line break in these captions show as two lines.
constexpr DWORD kTwoLineButton = BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP;
constexpr DWORD kNumberEdit = ES_NUMBER | ES_CENTER | WS_BORDER | WS_TABSTOP;
// UDS_SETBUDDYINT writes the position into the edit, and UDS_ALIGNRIGHT places the arrows at the
// edit's right edge. That is why the spin rows in kControls can have zero position and size.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT;

// Every control in creation (tab) order.
constexpr DialogControl kControls[] = {
    {L"BUTTON", L"Startup Defaults", kNoId, kGroupBox, 0, 12, 12, 310, 203},
    {L"STATIC", L"Zoom Mode", kNoId, kLabel, 0, 40, 38, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_ZOOM_MODE, kCombo, 0, 120, 34, 176, 200},
    {L"STATIC", L"Pan Scroll", kNoId, kLabel, 0, 40, 66, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_PAN_SCROLL, kCombo, 0, 120, 62, 176, 200},
    {L"STATIC", L"Bookmarks", kNoId, kLabel, 0, 40, 94, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_BOOKMARKS_PANEL, kCombo, 0, 120, 90, 176, 200},
    {L"STATIC", L"Binders", kNoId, kLabel, 0, 40, 122, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_BINDERS_PANEL, kCombo, 0, 120, 118, 176, 200},
    {L"STATIC", L"Annotation", kNoId, kLabel, 0, 40, 150, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_STAMP_PANEL, kCombo, 0, 120, 146, 176, 200},
    {L"STATIC", L"Markups", kNoId, kLabel, 0, 40, 178, 76, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_MARKUP_GROUPING, kCombo, 0, 120, 174, 176, 200},
    {L"BUTTON", L"Mouse Wheel", kNoId, kGroupBox, 0, 334, 12, 310, 203},
    {L"STATIC", L"(no modifier)", kNoId, kLabel, 0, 362, 38, 120, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_WHEEL_BASE + 0, kCombo, 0, 486, 34, 130, 200},
    {L"STATIC", L"Shift", kNoId, kLabel, 0, 362, 68, 120, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_WHEEL_BASE + 1, kCombo, 0, 486, 64, 130, 200},
    {L"STATIC", L"Ctrl", kNoId, kLabel, 0, 362, 98, 120, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_WHEEL_BASE + 2, kCombo, 0, 486, 94, 130, 200},
    {L"STATIC", L"Ctrl + Shift", kNoId, kLabel, 0, 362, 128, 120, 18},
    {L"COMBOBOX", nullptr, IDC_SETTINGS_WHEEL_BASE + 3, kCombo, 0, 486, 124, 130, 200},
    {L"BUTTON", L"Reset to Defaults", IDC_SETTINGS_WHEEL_RESET, kButton, 0, 346, 158, 110, 26},
    {L"BUTTON", L"Stamps", kNoId, kGroupBox, 0, 12, 225, 310, 130},
    {L"BUTTON", L"White \u2192 transparent conversion", IDC_SETTINGS_STAMP_ALPHA, kCheck, 0, 40,
     247, 280, 20},
    {L"STATIC", L"Threshold", kNoId, kLabel, 0, 40, 279, 70, 18},
    {TRACKBAR_CLASSW, nullptr, IDC_SETTINGS_STAMP_THRESHOLD, TBS_NOTICKS, 0, 115, 275, 145, 22},
    {L"STATIC", nullptr, IDC_SETTINGS_STAMP_THRESHOLD_VALUE, kLabel, 0, 270, 279, 40, 18},
    {L"BUTTON", L"Clear Orphaned Files", IDC_SETTINGS_CLEAR_ORPHANS, kButton, 0, 40, 307, 130, 26},
    {L"BUTTON", L"Delete All Stamps", IDC_SETTINGS_DELETE_STAMPS, kButton, 0, 180, 307, 130, 26},
    {L"BUTTON", L"Book Mode UI Overrides", kNoId, kGroupBox, 0, 334, 225, 310, 130},
    {L"BUTTON", L"Page turn wheel", IDC_SETTINGS_BOOK_PAGE_TURN_WHEEL, kCheck, 0, 362, 247, 280,
     20},
    {L"BUTTON", L"Revert to fit", IDC_SETTINGS_BOOK_REVERT_TO_FIT, kCheck, 0, 362, 271, 280, 20},
    {L"BUTTON", L"Equalize panes", IDC_SETTINGS_BOOK_EQUALIZE_PANES, kCheck, 0, 362, 295, 280, 20},
    {L"BUTTON", L"App", kNoId, kGroupBox, 0, 12, 365, 310, 113},
    {L"BUTTON", L"Restore last view for binder files", IDC_SETTINGS_RESTORE_VIEW, kCheck, 0, 40,
     389, 280, 20},
    {L"BUTTON", L"Check for updates automatically", IDC_SETTINGS_CHECK_UPDATES, kCheck, 0, 40, 417,
     280, 20},
    {L"STATIC", L"Network open timeout (sec)", kNoId, kLabel, 0, 40, 449, 185, 18},
    {L"EDIT", nullptr, IDC_SETTINGS_TIMEOUT_EDIT, kNumberEdit, 0, 230, 445, 55, 22},
    {UPDOWN_CLASSW, nullptr, IDC_SETTINGS_TIMEOUT_SPIN, kSpin, 0, 0, 0, 0, 0},
    {L"BUTTON", L"Document History", kNoId, kGroupBox, 0, 334, 365, 310, 113},
    {L"BUTTON", L"Working Documents persist across sessions", IDC_SETTINGS_RESTORE_OPEN_DOCS,
     kCheck, 0, 362, 387, 280, 20},
    {L"BUTTON", L"Track recently closed documents", IDC_SETTINGS_RECENT_ENABLED, kCheck, 0, 362,
     415, 280, 20},
    {L"STATIC", L"Maximum entries", kNoId, kLabel, 0, 362, 447, 110, 18},
    {L"EDIT", nullptr, IDC_SETTINGS_RECENT_MAX_EDIT, kNumberEdit, 0, 477, 443, 60, 22},
    {UPDOWN_CLASSW, nullptr, IDC_SETTINGS_RECENT_MAX_SPIN, kSpin, 0, 0, 0, 0, 0},
    {L"BUTTON", L"Clear", IDC_SETTINGS_CLEAR_RECENT, kButton, 0, 542, 441, 90, 26},
    {L"BUTTON", L"Set as Default\nPDF Viewer", IDC_SETTINGS_SET_DEFAULT_VIEWER, kTwoLineButton, 0,
     12, 509, 130, 38},
    {L"BUTTON", L"Create Desktop\nShortcut", IDC_SETTINGS_DESKTOP_SHORTCUT, kTwoLineButton, 0, 152,
     509, 130, 38},
    {L"BUTTON", L"Cancel", IDCANCEL, kButton, 0, 566, 509, 78, 38},
    {L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 478, 509, 78, 38},
};

// Ties a help text to a control id. AddTooltips passes the pointer on as it is, so the text should
// be a literal or live as long.
struct Tooltip {
  int id;
  const wchar_t* text;
};

// Controls without an entry here simply show no tip.
constexpr Tooltip kTooltips[] = {
    {IDC_SETTINGS_ZOOM_MODE, L"Zoom mode applied when a new document opens."},
    {IDC_SETTINGS_PAN_SCROLL,
     L"When scrolling pans past a page edge, automatically continue to the next/previous page."},
    {IDC_SETTINGS_BOOKMARKS_PANEL, L"Whether the bookmarks panel is shown at startup."},
    {IDC_SETTINGS_BINDERS_PANEL, L"Whether the binders panel is shown at startup."},
    {IDC_SETTINGS_STAMP_PANEL, L"Whether the stamp panel is shown at startup."},
    {IDC_SETTINGS_WHEEL_RESET,
     L"Reset the four wheel mappings above to their factory defaults. Other settings on this "
     L"dialog are unaffected."},
    {IDC_SETTINGS_BOOK_PAGE_TURN_WHEEL,
     L"In Book Mode, the Wheel turns pages and Shift+Wheel pans. Ctrl and Ctrl+Shift keep their "
     L"global settings."},
    {IDC_SETTINGS_BOOK_REVERT_TO_FIT,
     L"Book Mode always renders at Fit Page: on mode entry, on file open, and on every page "
     L"turn."},
    {IDC_SETTINGS_BOOK_EQUALIZE_PANES,
     L"Lock the two panes to a 50/50 split while Book Mode is active."},
    {IDC_SETTINGS_STAMP_ALPHA,
     L"Convert near-white pixels in imported PNGs to transparent so stamps blend with the page "
     L"background."},
    {IDC_SETTINGS_STAMP_THRESHOLD,
     L"Brightness cutoff (0..255). Lower = darker shades also become transparent."},
    {IDC_SETTINGS_CLEAR_ORPHANS,
     L"Clean up Stamp library by removing entries whose source file is missing."},
    {IDC_SETTINGS_DELETE_STAMPS,
     L"Delete every user-imported stamp. System stamps are not affected."},
    {IDC_SETTINGS_RESTORE_VIEW,
     L"When you re-open a file from a binder, restore the page, pan, and zoom from your last "
     L"session with that file."},
    {IDC_SETTINGS_TIMEOUT_EDIT,
     L"How long to wait for a file on a network location to respond before reporting it "
     L"unreachable. Raise it if you open files from a NAS or share that wakes from sleep."},
    {IDC_SETTINGS_SET_DEFAULT_VIEWER,
     L"Open the Windows app-picker so you can set Brimvale as the default PDF handler."},
};

// The index of an item is the number kept in the settings, so reordering a list would change the
// meaning of values already saved. An added or removed item also needs the matching last index in
// ApplySettingsDialogInput. "Last Used" stands at the end of these lists, where FillCombo lands
// for a value out of range.
constexpr const wchar_t* kZoomModeItems[] = {L"Fit Page", L"Fit Width", L"Actual Size",
                                             L"Custom Fit", L"Last Used"};
constexpr const wchar_t* kPanScrollItems[] = {L"Off", L"On", L"Last Used"};
constexpr const wchar_t* kPanelItems[] = {L"Hidden", L"Visible", L"Last Used"};
constexpr const wchar_t* kMarkupGroupingItems[] = {L"Interleave With Bookmarks",
                                                   L"Group Under Bookmarks", L"Last Used"};

constexpr wchar_t kClearOrphansCaption[] = L"Clear Orphaned Files";
constexpr wchar_t kDeleteStampsCaption[] = L"Delete All Stamps";
constexpr wchar_t kClearRecentCaption[] = L"Clear Recent Documents";
constexpr wchar_t kShortcutCaption[] = L"Desktop Shortcut";

// Lives outside SettingsDialogState because the window class outlasts each window, while that
// state is reset at every close.
bool g_settingsClassRegistered = false;

// Maps a control id to the field that holds its handle, or null for labels, group boxes and push
// buttons, which are handled by id alone. A new control whose value is to be loaded and read needs
// a case here, or its field stays null and the helpers below skip it.
HWND* ControlSlot(SettingsDialogState& s, int id) {
  switch (id) {
    case IDC_SETTINGS_ZOOM_MODE:
      return &s.zoomMode;
    case IDC_SETTINGS_PAN_SCROLL:
      return &s.panScroll;
    case IDC_SETTINGS_BOOKMARKS_PANEL:
      return &s.bookmarksPanel;
    case IDC_SETTINGS_BINDERS_PANEL:
      return &s.bindersPanel;
    case IDC_SETTINGS_STAMP_PANEL:
      return &s.stampPanel;
    case IDC_SETTINGS_MARKUP_GROUPING:
      return &s.markupGrouping;
    case IDC_SETTINGS_WHEEL_BASE + 0:
      return &s.wheel[0];
    case IDC_SETTINGS_WHEEL_BASE + 1:
      return &s.wheel[1];
    case IDC_SETTINGS_WHEEL_BASE + 2:
      return &s.wheel[2];
    case IDC_SETTINGS_WHEEL_BASE + 3:
      return &s.wheel[3];
    case IDC_SETTINGS_STAMP_ALPHA:
      return &s.stampAlpha;
    case IDC_SETTINGS_STAMP_THRESHOLD:
      return &s.stampThreshold;
    case IDC_SETTINGS_STAMP_THRESHOLD_VALUE:
      return &s.stampThresholdValue;
    case IDC_SETTINGS_BOOK_PAGE_TURN_WHEEL:
      return &s.bookPageTurnWheel;
    case IDC_SETTINGS_BOOK_REVERT_TO_FIT:
      return &s.bookRevertToFit;
    case IDC_SETTINGS_BOOK_EQUALIZE_PANES:
      return &s.bookEqualizePanes;
    case IDC_SETTINGS_RESTORE_VIEW:
      return &s.restoreView;
    case IDC_SETTINGS_CHECK_UPDATES:
      return &s.checkUpdates;
    case IDC_SETTINGS_TIMEOUT_EDIT:
      return &s.timeoutEdit;
    case IDC_SETTINGS_TIMEOUT_SPIN:
      return &s.timeoutSpin;
    case IDC_SETTINGS_RESTORE_OPEN_DOCS:
      return &s.restoreOpenDocs;
    case IDC_SETTINGS_RECENT_ENABLED:
      return &s.recentEnabled;
    case IDC_SETTINGS_RECENT_MAX_EDIT:
      return &s.recentMaxEdit;
    case IDC_SETTINGS_RECENT_MAX_SPIN:
      return &s.recentMaxSpin;
    default:
      return nullptr;
  }
}

// --- Opening ---------------------------------------------------------------

void FillCombo(HWND combo, std::span<const wchar_t* const> items, int32_t value) {
  // A combo that does not exist is skipped.
  if (!combo) return;
  for (const wchar_t* item : items)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // A value that is no index of the list selects the last item. With three items last is 2: a
  // value of 1 selects index 1, while 7 or -1 selects index 2.
  const int32_t last = static_cast<int32_t>(items.size()) - 1;
  const int32_t selected = value >= 0 && value <= last ? value : last;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void SetChecked(HWND box, bool checked) {
  if (box) SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The order matters. The edit is attached first, so that setting the position writes the number
// into it, and the range comes before the position, which the control limits to the range in
// force.
void SetUpSpin(HWND spin, HWND edit, int low, int high, int position) {
  if (!spin) return;
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  SendMessageW(spin, UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

// Called once when the controls are filled and again on each scroll message of the slider, so the
// number beside it follows the thumb.
void ShowThresholdValue(const SettingsDialogState& s) {
  if (!s.stampThreshold || !s.stampThresholdValue) return;
  wchar_t text[16];
  swprintf(text, 16, L"%d", static_cast<int>(SendMessageW(s.stampThreshold, TBM_GETPOS, 0, 0)));
  SetWindowTextW(s.stampThresholdValue, text);
}

// Loads the current settings into the controls. It needs the handles that CreateSettingsControls
// has stored, and it changes no setting, so Cancel has nothing to undo.
void CopyOptionsIntoControls(const SettingsDialogState& s) {
  const Settings& o = g_settings;
  FillCombo(s.zoomMode, kZoomModeItems, o.defaultZoomMode);
  FillCombo(s.panScroll, kPanScrollItems, o.defaultPanScroll);
  FillCombo(s.bookmarksPanel, kPanelItems, o.defaultNavPane);
  FillCombo(s.bindersPanel, kPanelItems, o.defaultBindersPanel);
  FillCombo(s.stampPanel, kPanelItems, o.defaultStampPane);
  FillCombo(s.markupGrouping, kMarkupGroupingItems, o.markupGroupingDefault);
  const wchar_t* wheelItems[4];
  // The four modifier rows offer the same four actions, so one array of names serves all of them;
  // the loop index is an action here and a row in the next line.
  for (int i = 0; i < 4; ++i) wheelItems[i] = WheelActionName(i);
  for (int i = 0; i < 4; ++i) FillCombo(s.wheel[i], wheelItems, o.wheelActions[i]);
  SetChecked(s.stampAlpha, o.stampAlphaEnabled);
  if (s.stampThreshold) {
    // The range is set before the position because a new trackbar runs from 0 to 100: a stored
    // threshold of 240 would otherwise be cut to 100.
    SendMessageW(s.stampThreshold, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageW(s.stampThreshold, TBM_SETRANGEMAX, FALSE, 255);
    SendMessageW(s.stampThreshold, TBM_SETPOS, TRUE, o.stampAlphaThreshold);
  }
  // Has to follow TBM_SETPOS, since it reads the number back from the slider.
  ShowThresholdValue(s);
  SetChecked(s.bookPageTurnWheel, o.bookPageTurnWheel);
  SetChecked(s.bookRevertToFit, o.bookRevertToFit);
  SetChecked(s.bookEqualizePanes, o.bookEqualizePanes);
  SetChecked(s.restoreView, o.restoreBinderFileView);
  SetChecked(s.checkUpdates, o.checkUpdatesAutomatically);
  SetUpSpin(s.timeoutSpin, s.timeoutEdit, kTimeoutMin, kTimeoutMax, o.networkOpenTimeoutSeconds);
  SetChecked(s.restoreOpenDocs, o.restoreOpenDocs);
  SetChecked(s.recentEnabled, o.recentFilesEnabled);
  SetUpSpin(s.recentMaxSpin, s.recentMaxEdit, kRecentMaxMin, kRecentMaxMax, o.recentFilesMax);
}

// TTTOOLINFOW_V2_SIZE: the size every version of the control accepts.
void AddTooltips(SettingsDialogState& s) {
  // The tip window is owned by the settings window and so is destroyed along with it.
  s.tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, s.window,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!s.tooltip) return;
  SetWindowPos(s.tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(s.tooltip, TTM_ACTIVATE, TRUE, 0);
  // Setting a maximum width is what makes the long texts wrap; without it a tip is a single line.
  SendMessageW(s.tooltip, TTM_SETMAXTIPWIDTH, 0, 320);
  for (const Tooltip& tip : kTooltips) {
    // Finds the control by id, so the children must already exist when the tips are added.
    HWND control = GetDlgItem(s.window, tip.id);
    if (!control) continue;
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tip watch that
    // control's mouse messages itself, so the window procedure need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = s.window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The cast is there only because the structure's field is not const.
    tool.lpszText = const_cast<wchar_t*>(tip.text);
    SendMessageW(s.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Creates the children in table order and stores the handles, then loads the values and adds the
// tips, both of which need the finished children. It stops at the first control that fails and
// leaves the cleanup to the caller, which destroys the window along with the children made so far.
bool CreateSettingsControls(SettingsDialogState& s) {
  for (const DialogControl& control : kControls) {
    HWND child = AddDialogControl(s.window, static_cast<HFONT>(s.font.get()), control);
    if (!child) return false;
    if (HWND* slot = ControlSlot(s, control.id)) *slot = child;
  }
  CopyOptionsIntoControls(s);
  AddTooltips(s);
  return true;
}

// --- Reading and applying --------------------------------------------------

int32_t Selection(HWND combo) {
  // A missing combo gives -1, the same as CB_GETCURSEL without a selection, and StoreSelection
  // then leaves the setting as it was.
  return combo ? static_cast<int32_t>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) : -1;
}

// A missing box counts as unchecked.
bool IsChecked(HWND box) { return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The up-down control keeps its last valid position when the typed text is
// out of its range, so the edit's own text is read first.
int32_t NumberEditValue(HWND edit, HWND spin) {
  // Typing 75 as the timeout returns 75 here, and ApplySettingsDialogInput cuts it to 60. Empty or
  // non-numeric text fails to parse and falls through to the spin position; with no spin control
  // either, the result is 0, which the clamp raises to the lower limit.
  wchar_t text[kNumberTextChars] = {};
  int32_t value = 0;
  if (edit && GetWindowTextLengthW(edit) < kNumberTextChars) {
    GetWindowTextW(edit, text, kNumberTextChars);
    if (ParseDialogNumber(text, &value)) return value;
  }
  return spin ? static_cast<int32_t>(SendMessageW(spin, UDM_GETPOS32, 0, 0)) : 0;
}

// Takes a selection only when it is an item of the combo.
void StoreSelection(int32_t selection, int32_t last, int32_t& field) {
  if (selection >= 0 && selection <= last) field = selection;
}

// Brings the recent list in line with the switch and the maximum just applied, saving only in the
// cases handled here. With 12 entries and a new maximum of 5 the first 5 stay. A list cleared by
// the switch has size 0, so the second test does not save it again. recentFilesMax must already be
// clamped, as it is converted to an unsigned size.
void CutRecentList() {
  std::vector<std::wstring>& recent = g_settings.recentFiles;
  if (!g_settings.recentFilesEnabled) {
    recent.clear();
    SaveRecentFiles();
  }
  if (recent.size() > static_cast<size_t>(g_settings.recentFilesMax)) {
    recent.resize(static_cast<size_t>(g_settings.recentFilesMax));
    SaveRecentFiles();
  }
}

// Carries the book overrides over to panes that are already in Book Mode; in other view modes it
// does nothing. With both overrides on, the loop only sets the zoom mode and RefitPanes does the
// layout once. With only revert to fit, each loaded pane is laid out and rendered in the loop and
// the frame is repainted.
void ApplyBookModeOverrides() {
  if (g_app.viewMode != ViewBook) return;
  // Reset ahead of any layout, so that the refit at the end works with the new divider.
  if (g_settings.bookEqualizePanes) g_app.paneDividerPos = 0;
  if (g_settings.bookRevertToFit) {
    // Runs before the loop changes the zoom. An existing saved view is kept: saving again on a
    // second OK would replace the user's view with Fit Page.
    if (!g_bookModeSavedView.saved) SaveBookModeView();
    for (int pane = 0; pane < 2; ++pane) {
      // A pane without a page has nothing to lay out or render, and keeps its zoom mode.
      if (!g_app.panes[pane].pdfPage) continue;
      g_app.panes[pane].zoomMode = ZoomFitPage;
      // Refitting to the centred divider below lays out and renders it.
      if (g_settings.bookEqualizePanes) continue;
      LayoutPaneForZoomMode(pane, false, 0);
      RenderPanePage(pane);
    }
  } else {
    // Drops the kept view, so switching the override on later saves the view of that moment.
    g_bookModeSavedView.saved = false;
  }
  // The panes are refitted to the centred divider, as Equal Panes does.
  if (g_settings.bookEqualizePanes)
    RefitPanes();
  else
    RepaintFrame(true);
}

// --- Immediate actions -----------------------------------------------------

std::wstring FormatCount(const wchar_t* format, int count) {
  // The format must take exactly one int, and the finished text has to fit in 128 characters with
  // its null.
  wchar_t text[128];
  swprintf(text, 128, format, count);
  return text;
}

// Works at once; pressing Cancel in the settings window later brings nothing back.
void ClearOrphanedStampFiles(HWND window) {
  const size_t orphans = ListStampFolderPngs(true).size();
  if (orphans == 0) {
    ShowMessageBox(window, L"No orphaned files found.", kClearOrphansCaption,
                   MB_OK | MB_ICONINFORMATION);
    return;
  }
  const std::wstring question =
      FormatCount(L"%d file(s) will be deleted. Continue?", static_cast<int>(orphans));
  if (ShowMessageBox(window, question.c_str(), kClearOrphansCaption, MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  int deleted = 0;
  // The folder is listed again after the answer, since it may have changed while the question was
  // open. Only successful deletions count: if 3 files were announced and one is locked, the report
  // says 2.
  for (const std::wstring& path : ListStampFolderPngs(true))
    if (DeleteFileW(path.c_str())) ++deleted;
  const std::wstring report = FormatCount(L"%d file(s) deleted.", deleted);
  ShowMessageBox(window, report.c_str(), kClearOrphansCaption, MB_OK | MB_ICONINFORMATION);
}

// Also takes effect at once; any answer but OK leaves the stamps alone.
void DeleteAllStamps(HWND window) {
  if (ShowMessageBox(window, L"This will delete all stamps and cannot be undone.",
                     kDeleteStampsCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK)
    DeleteAllUserStamps();
}

// Changes only what the combos show. The factory actions reach g_settings on OK, and Cancel
// discards them.
void ResetWheelCombos(const SettingsDialogState& s) {
  for (int i = 0; i < 4; ++i)
    if (s.wheel[i]) SendMessageW(s.wheel[i], CB_SETCURSEL, kFactoryWheelActions[i], 0);
}

// Empties the list and saves it straight away, independent of OK. An empty list is reported
// instead of asking a pointless question.
void ClearRecentDocuments(HWND window) {
  std::vector<std::wstring>& recent = g_settings.recentFiles;
  if (recent.empty()) {
    ShowMessageBox(window, L"The Recent Documents list is already empty.", kClearRecentCaption,
                   MB_OK);
    return;
  }
  const int count = static_cast<int>(recent.size());
  wchar_t question[128];
  // The ending completes "entr": a count of 1 reads "1 recent document entry", a count of 3 "3
  // recent document entries".
  swprintf(question, 128, L"This will clear %d recent document entr%ls. Continue?", count,
           count == 1 ? L"y" : L"ies");
  if (ShowMessageBox(window, question, kClearRecentCaption, MB_YESNO) != IDYES) return;
  recent.clear();
  SaveRecentFiles();
}

void CreateShortcutAndReport(HWND window) {
  if (CreateDesktopShortcut()) {
    ShowMessageBox(window, L"A Brimvale shortcut has been added to your desktop.", kShortcutCaption,
                   MB_OK);
  } else {
    ShowMessageBox(window, L"Could not create the desktop shortcut.", kShortcutCaption,
                   MB_OK | MB_ICONERROR);
  }
}

// Combos, checkboxes and edits send their notifications here as well, but their ids match no case,
// so their changes wait until OK reads them.
void OnSettingsCommand(HWND window, int id) {
  switch (id) {
    case IDOK:
      // Reading comes first because the handles it uses are gone once the window closes.
      // SaveAllSettings then writes what was just applied, and the close is posted so that this
      // handler returns before the window is destroyed.
      ApplySettingsDialog();
      SaveAllSettings();
      PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case IDCANCEL:
      // Same way out as OK, without applying: the posted WM_CLOSE is what enables the owner again.
      PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case IDC_SETTINGS_CLEAR_ORPHANS:
      ClearOrphanedStampFiles(window);
      break;
    case IDC_SETTINGS_DELETE_STAMPS:
      DeleteAllStamps(window);
      break;
    case IDC_SETTINGS_WHEEL_RESET:
      ResetWheelCombos(g_settingsDialog);
      break;
    case IDC_SETTINGS_SET_DEFAULT_VIEWER:
      RunSetAsDefaultViewerFlow(window);
      break;
    case IDC_SETTINGS_CLEAR_RECENT:
      ClearRecentDocuments(window);
      break;
    case IDC_SETTINGS_DESKTOP_SHORTCUT:
      CreateShortcutAndReport(window);
      break;
  }
}

void OnSettingsDestroy() {
  SettingsDialogState& s = g_settingsDialog;
  // Uses owner before the next line clears it.
  if (s.owner) SetForegroundWindow(s.owner);
  // Clears the window handle too, which lets ShowSettingsDialog create a new window instead of
  // raising the old one.
  s = SettingsDialogState();
}

}  // namespace

// Accepts optional spaces, one optional sign, at least one digit and optional spaces, and nothing
// else: " +15 " gives 15, while "", "-" and "12a" fail. On failure *value is left untouched, so
// the caller can fall back to another source. Numbers too large for int32_t are cut to its limits
// instead of failing.
bool ParseDialogNumber(const wchar_t* text, int32_t* value) {
  if (!text) return false;
  const wchar_t* p = text;
  while (*p == L' ') ++p;
  bool negative = false;
  // The pointer moves past either sign, but only a minus sets the flag.
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  if (*p < L'0' || *p > L'9') return false;
  int64_t number = 0;
  // Stopping at INT32_MAX + 1 after each digit keeps the next multiplication far inside int64_t,
  // however many digits follow. That one extra unit lets -2147483648 come out exactly, while a
  // positive 2147483648 is cut to 2147483647 at the end.
  for (; *p >= L'0' && *p <= L'9'; ++p)
    number = std::min<int64_t>(number * 10 + (*p - L'0'), int64_t{INT32_MAX} + 1);
  while (*p == L' ') ++p;
  // Anything left after the trailing spaces, such as a letter or a decimal point, rejects the
  // whole text.
  if (*p) return false;
  if (negative) number = -number;
  *value = static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
  return true;
}

// Takes a snapshot of the controls without changing any setting, so applying needs no window.
// Values are raw here: selections may be -1 and numbers may lie outside their limits. With the
// window closed the result is a default SettingsDialogInput.
SettingsDialogInput ReadSettingsDialogInput() {
  const SettingsDialogState& s = g_settingsDialog;
  SettingsDialogInput input;
  if (!s.window) return input;
  input.zoomMode = Selection(s.zoomMode);
  input.panScroll = Selection(s.panScroll);
  input.bookmarksPanel = Selection(s.bookmarksPanel);
  input.bindersPanel = Selection(s.bindersPanel);
  input.stampPanel = Selection(s.stampPanel);
  input.markupGrouping = Selection(s.markupGrouping);
  input.checkUpdates = IsChecked(s.checkUpdates);
  input.restoreView = IsChecked(s.restoreView);
  input.timeoutSeconds = NumberEditValue(s.timeoutEdit, s.timeoutSpin);
  input.stampAlpha = IsChecked(s.stampAlpha);
  // Without a slider the current threshold is passed through, so applying the input keeps it.
  input.stampThreshold =
      s.stampThreshold ? static_cast<int32_t>(SendMessageW(s.stampThreshold, TBM_GETPOS, 0, 0))
                       : g_settings.stampAlphaThreshold;
  input.recentEnabled = IsChecked(s.recentEnabled);
  input.restoreOpenDocs = IsChecked(s.restoreOpenDocs);
  input.recentMax = NumberEditValue(s.recentMaxEdit, s.recentMaxSpin);
  for (int i = 0; i < 4; ++i) input.wheel[i] = Selection(s.wheel[i]);
  input.bookPageTurnWheel = IsChecked(s.bookPageTurnWheel);
  input.bookRevertToFit = IsChecked(s.bookRevertToFit);
  input.bookEqualizePanes = IsChecked(s.bookEqualizePanes);
  return input;
}

// Moves the input into g_settings and makes the open views follow. Every number is limited here,
// so the input may hold any int32_t. The settings file as a whole is left to the caller; only a
// shortened or cleared recent list is saved on the way.
void ApplySettingsDialogInput(const SettingsDialogInput& input) {
  Settings& o = g_settings;
  // The second argument is the last valid index of the list shown: 4 for the five zoom modes, 2
  // for the lists of three. A selection of -1 keeps the old setting.
  StoreSelection(input.zoomMode, 4, o.defaultZoomMode);
  StoreSelection(input.panScroll, 2, o.defaultPanScroll);
  StoreSelection(input.bookmarksPanel, 2, o.defaultNavPane);
  StoreSelection(input.bindersPanel, 2, o.defaultBindersPanel);
  StoreSelection(input.stampPanel, 2, o.defaultStampPane);
  StoreSelection(input.markupGrouping, 2, o.markupGroupingDefault);
  o.checkUpdatesAutomatically = input.checkUpdates;
  o.restoreBinderFileView = input.restoreView;
  // A typed 0 becomes 1 and a typed 75 becomes 60.
  o.networkOpenTimeoutSeconds = std::clamp(input.timeoutSeconds, kTimeoutMin, kTimeoutMax);
  o.stampAlphaEnabled = input.stampAlpha;
  o.stampAlphaThreshold = std::clamp(input.stampThreshold, 0, 255);
  o.recentFilesEnabled = input.recentEnabled;
  o.restoreOpenDocs = input.restoreOpenDocs;
  o.recentFilesMax = std::clamp(input.recentMax, kRecentMaxMin, kRecentMaxMax);
  // Needs the switch and the clamped maximum that were stored just above.
  CutRecentList();
  PostRefreshBinders();
  for (int i = 0; i < 4; ++i) StoreSelection(input.wheel[i], 3, o.wheelActions[i]);
  o.bookPageTurnWheel = input.bookPageTurnWheel;
  o.bookRevertToFit = input.bookRevertToFit;
  o.bookEqualizePanes = input.bookEqualizePanes;
  // Comes last because it reads the book options just assigned.
  ApplyBookModeOverrides();
}

void ApplySettingsDialog() { ApplySettingsDialogInput(ReadSettingsDialogInput()); }

// Does nothing in a read-only viewer, and raises the window if it is already open. Otherwise the
// window stays hidden until its controls are complete, so a failure on the way shows nothing and
// leaves the owner enabled.
void ShowSettingsDialog(HWND owner) {
  if (g_readOnlyViewer) return;
  SettingsDialogState& s = g_settingsDialog;
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  if (!RegisterGeneralWindowClass(kSettingsWindowClass, SettingsWndProc,
                                  &g_settingsClassRegistered))
    return;
  HWND window = CreateGeneralWindow(owner, kSettingsWindowClass, L"Brimvale \u2014 Settings",
                                    kClientWidth, kClientHeight);
  if (!window) return;
  // Stored before the controls are made, because they and the tips are created as children or
  // tools of s.window, and WM_DESTROY resets the state only for this handle.
  s.window = window;
  s.owner = owner;
  s.font.reset(CreateMessageFont());
  if (!CreateSettingsControls(s)) {
    // DestroyWindow sends WM_DESTROY straight away, and with owner cleared OnSettingsDestroy does
    // not pull the owner to the foreground.
    s.owner = nullptr;  // never disabled
    DestroyWindow(window);
    return;
  }
  // Only now, with no early return left, because the owner is enabled again by WM_CLOSE of this
  // window.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetFocus(s.zoomMode);
}

// IsDialogMessageW gives this ordinary window Tab, Enter and Esc like a dialog. True means that
// the message has been processed and must not be translated or dispatched again.
bool HandleSettingsWindowMessage(MSG* msg) {
  return g_settingsDialog.window && IsDialogMessageW(g_settingsDialog.window, msg);
}

LRESULT CALLBACK SettingsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnSettingsCommand(window, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      // For a scroll message from a control lParam is its handle, so other senders are ignored.
      if (reinterpret_cast<HWND>(lParam) == g_settingsDialog.stampThreshold)
        ShowThresholdValue(g_settingsDialog);
      return 0;
    case WM_CLOSE:
      // Has to happen before DestroyWindow: a disabled owner cannot take the activation, and
      // Windows would pick another window.
      if (g_settingsDialog.owner) EnableWindow(g_settingsDialog.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // A window that is not the stored one, such as one destroyed before its handle was kept,
      // must not reset the state.
      if (window == g_settingsDialog.window) OnSettingsDestroy();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
