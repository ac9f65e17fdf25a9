/*
 * Builds a cursor from pixels that a callback paints into a 32-bit bitmap, then joins that bitmap
 * with a blank mask. Failure at any step returns null, and the scoped objects release whatever
 * bitmaps were made.
 */
#include "view/argb_cursor.h"

#include <algorithm>
#include <vector>

#include "common/scoped_win32.h"

HCURSOR CreateArgbCursor(int size, int hotX, int hotY,
                         const std::function<void(uint32_t* pixels)>& draw) {
  if (size <= 0) return nullptr;
  BITMAPV5HEADER header = {};
  header.bV5Size = sizeof(header);
  header.bV5Width = size;
  header.bV5Height = -size;  // top-down rows
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  ScopedGdiObject color(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return nullptr;
  // The pixels belong to the bitmap, so draw must not keep the pointer after it returns.
  uint32_t* pixels = static_cast<uint32_t*>(bits);
  std::fill(pixels, pixels + size * size, 0u);
  draw(pixels);
  // Completes GDI calls that draw may have left batched before the bitmap is read.
  GdiFlush();
  // Rows of a one-bit bitmap are padded to 16 bits; zero bits are black.
  std::vector<BYTE> maskBits(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
  // With size 33 a row takes (33 + 15) / 16 * 2 = 6 bytes.
  ScopedGdiObject mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
  if (!mask) return nullptr;
  ICONINFO info = {};
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(hotX);
  info.yHotspot = static_cast<DWORD>(hotY);
  info.hbmMask = static_cast<HBITMAP>(mask.get());
  info.hbmColor = static_cast<HBITMAP>(color.get());
  // The system copies both bitmaps, so the local ones can go.
  return CreateIconIndirect(&info);
}
