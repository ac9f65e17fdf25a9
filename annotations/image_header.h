// The pixel size and EXIF orientation of an image file read from its own
// header bytes, so that a size can be refused or a scale planned before
// anything is decoded. PNG, JPEG, GIF, BMP, TIFF and ICO. Pure byte
// parsing: every offset is checked against the buffer, nothing is
// allocated.
#ifndef BRIMVALE_ANNOTATIONS_IMAGE_HEADER_H_
#define BRIMVALE_ANNOTATIONS_IMAGE_HEADER_H_

#include <cstddef>
#include <cstdint>

struct ImageHeaderInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  // The EXIF orientation tag (1..8) of a JPEG or TIFF; 1 when there is none
  // or it is out of range. 5..8 turn the picture a quarter: the shown size
  // is then height x width.
  int32_t orientation = 1;
};

// True and info filled when the bytes start with a header of a known format
// that states a width and height above 0 (the file's own size: for a GIF
// its logical screen, for an ICO its largest entry). False for anything
// else (info untouched), whatever the rest of the file holds.
bool ReadImageHeaderInfo(const uint8_t* bytes, size_t size, ImageHeaderInfo& info);

#endif  // BRIMVALE_ANNOTATIONS_IMAGE_HEADER_H_
