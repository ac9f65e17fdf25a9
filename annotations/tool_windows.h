// The two modeless tool windows owned by the main window: Mark Up
// ("BrimvaleMarkupDlg": highlight and strikethrough colours, highlight
// opacity) and Add Text ("BrimvaleAddTextDlg": the text, font, size and
// colour of the next text drop). Each exists at most once; both keep their
// choices in the settings. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_TOOL_WINDOWS_H_
#define BRIMVALE_ANNOTATIONS_TOOL_WINDOWS_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/scoped_win32.h"

extern const wchar_t kMarkupPaletteClass[];  // "BrimvaleMarkupDlg"
extern const wchar_t kAddTextDialogClass[];  // "BrimvaleAddTextDlg"

constexpr int kHighlightColorComboId = 760;
constexpr int kStrikeColorComboId = 761;
constexpr int kOpacityTrackbarId = 762;
constexpr int kAddTextEditId = 720;
constexpr int kAddTextSizeComboId = 721;
constexpr int kAddTextFontComboId = 723;
constexpr int kAddTextColorComboId = 724;

struct MarkupPaletteState {
  HWND window = nullptr;
  HWND highlightCombo = nullptr;
  HWND strikeCombo = nullptr;
  HWND opacityTrackbar = nullptr;
  HWND opacityLabel = nullptr;
  ScopedGdiObject font;  // the message font, given to every control
  bool classRegistered = false;
};
extern MarkupPaletteState g_markupPalette;

struct AddTextDialogState {
  HWND window = nullptr;
  HWND textEdit = nullptr;
  HWND fontCombo = nullptr;
  HWND sizeCombo = nullptr;
  HWND colorCombo = nullptr;
  ScopedGdiObject font;  // the message font, given to every control
  bool classRegistered = false;
};
extern AddTextDialogState g_addTextDialog;

// The text the next text drop carries; mirrors the Add Text window's box.
extern std::wstring g_pendingTextDropText;

// The preview of the next text drop while the Add Text window is open.
struct TextDropPreview {
  bool shown = false;
  POINT position = {0, 0};        // client point of the last pointer position in pane 0
  int32_t extraQuarterTurns = 0;  // 0..3, clockwise
};
extern TextDropPreview g_textDropPreview;

// The six font names and the sizes the Add Text window offers.
constexpr int kTextDropFontCount = 6;
extern const wchar_t* const kTextDropFontNames[kTextDropFontCount];
constexpr int kTextDropSizeCount = 18;
extern const int kTextDropSizes[kTextDropSizeCount];

// Brings the window to the front when it exists, else creates and shows
// it. A window that cannot be made leaves the state closed.
void ShowMarkupPalette();
void ShowAddTextDialog();
// Edit > Mark Up (Ctrl+M): closes the Mark Up window when it is open,
// opens it otherwise.
void ToggleMarkupPalette();
// Sets the opacity label to "N%" of the highlight opacity.
void UpdateOpacityLabel();
// Copies the Add Text box into g_pendingTextDropText.
void ReadTextDropText();
// Gives msg to an open tool window's dialog handling (Tab, Esc); true when
// it was used.
bool HandleToolWindowMessage(MSG* msg);
// Esc in the main window: closes Add Text when open, else Mark Up; true
// when one was closed.
bool CloseToolWindowOnEscape();

// The size a Size box text stands for: its leading decimal digits, 0 when
// there are none.
int ParseLeadingInt(const wchar_t* text);
// A saved tool-window position is used only when it is not negative and not
// 8000 pixels or more left of or above the main window rectangle.
bool IsSavedToolPositionUsable(int x, int y, const RECT& mainRect);

LRESULT CALLBACK MarkupPaletteWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AddTextDlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_ANNOTATIONS_TOOL_WINDOWS_H_
