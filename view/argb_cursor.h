// Cursors drawn by the program: 32-bit ARGB pixels with an all-black mask.
// UI thread only.
#ifndef BRIMVALE_VIEW_ARGB_CURSOR_H_
#define BRIMVALE_VIEW_ARGB_CURSOR_H_

#include <windows.h>

#include <cstdint>
#include <functional>

// A size x size cursor with the hotspot at (hotX, hotY). draw fills the
// cleared pixels: top-down rows of size premultiplied 0xAARRGGBB values.
// Null when the bitmaps or the cursor cannot be made; the caller destroys
// the cursor (or keeps it for the process's life).
HCURSOR CreateArgbCursor(int size, int hotX, int hotY,
                         const std::function<void(uint32_t* pixels)>& draw);

#endif  // BRIMVALE_VIEW_ARGB_CURSOR_H_
