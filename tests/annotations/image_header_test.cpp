// The image header reader on hand-written headers of every format it
// knows, cut short, and with the EXIF orientation of JPEG and TIFF.
#include "annotations/image_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "annotations/image_bytes.h"

namespace {

using image_bytes::Be16;
using image_bytes::Be32;
using image_bytes::Le16;
using image_bytes::Le32;
using image_bytes::Segment;
using image_bytes::Tiff;

// The length 13 covers the two 4-byte sizes and the five bytes after them; the checksum stays
// zero. Width takes bytes 16 to 19, so Png(20, 10) cut to 20 bytes has a width but no height.
std::string Png(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) +
         std::string("\x08\x06\0\0\0", 5) + Be32(0);
}

// An orientation of 0 leaves the EXIF segment out; any other value, valid or not, goes in under
// tag 274. The frame stores height before width. Without EXIF, the 0xDB segment fills bytes 20 to
// 88, so a cut at 40 bytes ends inside it, before the frame.
std::string Jpeg(uint32_t w, uint32_t h, int orientation = 0, uint8_t frame = 0xC0) {
  std::string jpeg = "\xFF\xD8";
  jpeg += Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  if (orientation) jpeg += Segment(0xE1, std::string("Exif\0\0", 6) + Tiff({{274, orientation}}));
  jpeg += Segment(0xDB, std::string(65, '\1'));
  jpeg +=
      Segment(frame, std::string("\x08", 1) + Be16(h) + Be16(w) + "\x03" + std::string(9, '\1'));
  return jpeg + Segment(0xDA, std::string(10, '\0'));
}

// Negative sizes are written as two's complement: -500 becomes 0xFFFFFE0C, which marks rows stored
// top-down and must read back as 500.
std::string Bmp(int32_t w, int32_t h) {
  return "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(static_cast<uint32_t>(w)) +
         Le32(static_cast<uint32_t>(h)) + Le16(1) + Le16(24);
}

// The icon lists a 16 by 16 image and then one whose size bytes are 0, meaning 256; the larger one
// is expected. Orientation 9 lies outside 1 to 8 and falls back to 1.
TEST(ImageHeader, ReadsTheSizeOfEveryFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    uint32_t width, height;
    int32_t orientation;
  } const cases[] = {
      {"PNG", Png(20000, 15000), true, 20000, 15000, 1},
      {"PNG of no pixels", Png(0, 10), false, 0, 0, 1},
      {"PNG cut short", Png(20, 10).substr(0, 20), false, 0, 0, 1},
      {"JPEG baseline", Jpeg(4032, 3024), true, 4032, 3024, 1},
      {"JPEG progressive", Jpeg(640, 480, 0, 0xC2), true, 640, 480, 1},
      {"JPEG turned", Jpeg(4032, 3024, 6), true, 4032, 3024, 6},
      {"JPEG bad orientation", Jpeg(40, 30, 9), true, 40, 30, 1},
      {"JPEG cut in its segments", Jpeg(40, 30).substr(0, 40), false, 0, 0, 1},
      {"JPEG without a frame", "\xFF\xD8" + Segment(0xDA, std::string(4, '\0')), false, 0, 0, 1},
      {"GIF", "GIF89a" + Le16(300) + Le16(200) + std::string(3, '\0'), true, 300, 200, 1},
      {"BMP", Bmp(1000, 500), true, 1000, 500, 1},
      {"BMP top-down", Bmp(1000, -500), true, 1000, 500, 1},
      {"BMP core",
       "BM" + Le32(0) + Le32(0) + Le32(26) + Le32(12) + Le16(64) + Le16(32) + Le16(1) + Le16(24),
       true, 64, 32, 1},
      {"BMP of negative width", Bmp(-4, 4), false, 0, 0, 1},
      {"TIFF", Tiff({{256, 5000}, {257, 7000}, {274, 8}}), true, 5000, 7000, 8},
      {"TIFF without a height", Tiff({{256, 5000}}), false, 0, 0, 1},
      {"ICO",
       std::string("\0\0\1\0", 4) + Le16(2) + std::string("\x10\x10", 2) + std::string(14, '\0') +
           std::string("\0\0", 2) + std::string(14, '\0'),
       true, 256, 256, 1},
      {"text", "not an image at all", false, 0, 0, 1},
      {"nothing", "", false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a fresh info, because the fields are compared after a failed read too:
    // those cases expect 0 by 0 and orientation 1.
    ImageHeaderInfo info;
    EXPECT_EQ(
        ReadImageHeaderInfo(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), info),
        c.read);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.orientation, c.orientation);
  }
}

}  // namespace
