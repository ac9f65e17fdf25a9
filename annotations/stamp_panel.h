// The stamp panel ("BrimvaleStampPanel"): a child of the main window at its
// right edge in Single Page mode with the Mark Up, Add Text and Add Stamp
// buttons above the library's thumbnails. A tile is selected and removed
// with Delete, user stamps are reordered by dragging them up or down, and a
// stamp is placed by dragging it onto pane 0's page. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_STAMP_PANEL_H_
#define BRIMVALE_ANNOTATIONS_STAMP_PANEL_H_

#include <windows.h>

#include <cstdint>
#include <vector>

extern const wchar_t kStampPanelClass[];  // "BrimvaleStampPanel"

struct StampPanelState {
  int32_t hoverIndex = -1;     // hit-test result under the pointer while no button is down
  int32_t selectedIndex = -1;  // library index of the selected tile
  bool reordering = false;     // a user stamp is dragged within the list
  int32_t reorderFrom = -1;    // library index being moved
  int32_t reorderTo = -1;      // insertion index the marker shows
  int32_t pressY = 0;          // client y of the press on a tile
  int32_t scrollY = 0;         // pixels the tile list is scrolled up
};
extern StampPanelState g_stampPanel;

// Hit-test results besides library indexes.
constexpr int32_t kStampHitMarkUp = -4;
constexpr int32_t kStampHitAddText = -3;
constexpr int32_t kStampHitAddStamp = -2;
constexpr int32_t kStampHitNothing = -1;

// Client pixels: the tile list starts here and is clipped above it.
constexpr int32_t kStampTilesTop = 98;
constexpr int32_t kStampScrollStep = 88;  // per wheel notch

// A tile in content coordinates (the list unscrolled).
struct StampTileRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// One rectangle per library entry for a panel of clientWidth pixels;
// returns the content height (the bottom of the last tile plus its gap).
int32_t LayoutStampPanelThumbnails(int32_t clientWidth, std::vector<StampTileRect>& rects);

// What lies at client y of a panel clientWidth wide scrolled by scrollY:
// a button, nothing or a library index. x is not looked at.
int32_t HitTestStampPanelAt(int32_t clientWidth, int32_t y, int32_t scrollY);
// The same for the panel window with g_stampPanel.scrollY.
int32_t StampPanelHitTest(HWND panel, int32_t x, int32_t y);

// The scroll position after a wheel turn of delta (120 a notch), within
// 0..max(0, contentHeight - clientHeight).
int32_t ScrollStampPanel(int32_t scrollY, int32_t wheelDelta, int32_t contentHeight,
                         int32_t clientHeight);

// The insertion index for a reorder drag at client y: before the first
// user tile whose middle lies below the pointer, at most the library size.
int32_t StampReorderInsertionIndex(const std::vector<StampTileRect>& rects, int32_t y,
                                   int32_t scrollY);

// Paints the panel into dc over client (its whole client area).
void PaintStampPanel(HDC dc, const RECT& client);

// Registers the class once (arrow cursor, no background brush); false when
// that fails.
bool RegisterStampPanelClass(HINSTANCE instance);
// Creates the hidden panel as a child of frame, stampPanelWidth x 600;
// null on failure. The frame destroys it with itself.
HWND CreateStampPanel(HWND frame, HINSTANCE instance, int controlId);

LRESULT CALLBACK StampPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_ANNOTATIONS_STAMP_PANEL_H_
