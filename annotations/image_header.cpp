/*
 * Takes an image's pixel size, and for JPEG and TIFF its orientation, from fixed or followed
 * offsets in the header bytes. ReadImageHeaderInfo tries one reader per format on a local result
 * and copies it to the caller after a match with a non-zero size. Each reader checks its signature
 * and that the buffer reaches the fields it needs, because the byte helpers check no bounds
 * themselves. ReadTiffIfd serves both TIFF files and the EXIF block that ReadJpeg finds.
 */
#include "annotations/image_header.h"

#include <cstring>

namespace {

constexpr uint16_t kTiffWidthTag = 256;
constexpr uint16_t kTiffHeightTag = 257;
constexpr uint16_t kOrientationTag = 274;
// An IFD of more entries than this is not read.
constexpr uint32_t kMaxIfdEntries = 1024;

uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
// Be16 returns uint32_t, so the shift by 16 stays unsigned. The bytes 00 00 02 80 give 640.
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return (uint32_t{p[1]} << 8) | p[0]; }
uint32_t Le32(const uint8_t* p) { return (Le16(p + 2) << 16) | Le16(p); }

// The length is passed in because some signatures contain zero bytes, where a string comparison
// would stop.
bool StartsWith(const uint8_t* bytes, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// A TIFF structure (a TIFF file, or the one inside a JPEG's EXIF segment)
// in bytes[0, size): reads the first IFD's width, height and orientation.
// False when the structure is not TIFF or its IFD lies outside the bytes.
bool ReadTiffIfd(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                 int32_t& orientation) {
  if (size < 8) return false;
  bool little;
  if (bytes[0] == 'I' && bytes[1] == 'I')
    little = true;
  else if (bytes[0] == 'M' && bytes[1] == 'M')
    little = false;
  else
    return false;
  auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
  auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
  if (u16(bytes + 2) != 42) return false;
  const uint32_t ifd = u32(bytes + 4);
  // The offset must leave room for the two count bytes. The size is at least 8 here, so size - 2
  // cannot wrap.
  if (ifd < 8 || ifd > size - 2) return false;
  const uint32_t count = u16(bytes + ifd);
  // Dividing the room left avoids a product that might overflow: an IFD at 8 in 50 bytes leaves
  // 40, room for 3 whole entries, so a count of 4 is refused.
  if (count > kMaxIfdEntries || (size - ifd - 2) / 12 < count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + ifd + 2 + 12 * static_cast<size_t>(i);
    const uint32_t tag = u16(entry);
    const uint32_t type = u16(entry + 2);
    if (u32(entry + 4) != 1) continue;  // one value, held in the entry
    uint32_t value;
    // A 16-bit value sits in the first two bytes of the four-byte field in either byte order, so
    // both types are read from the same offset.
    if (type == 3)
      value = u16(entry + 8);
    else if (type == 4)
      value = u32(entry + 8);
    else
      continue;
    if (tag == kTiffWidthTag)
      width = value;
    else if (tag == kTiffHeightTag)
      height = value;
    else if (tag == kOrientationTag && value >= 1 && value <= 8)
      orientation = static_cast<int32_t>(value);
  }
  return true;
}

bool ReadPng(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  // The size test comes before the memcmp at 12, and 24 bytes reach to the end of the height at
  // 20.
  if (!StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8) || size < 24 ||
      std::memcmp(bytes + 12, "IHDR", 4) != 0)
    return false;
  info.width = Be32(bytes + 16);
  info.height = Be32(bytes + 20);
  return true;
}

bool ReadGif(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!(StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) || size < 10)
    return false;
  info.width = Le16(bytes + 6);
  info.height = Le16(bytes + 8);
  return true;
}

bool ReadBmp(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!StartsWith(bytes, size, "BM", 2) || size < 26) return false;
  const uint32_t headerSize = Le32(bytes + 14);
  if (headerSize == 12) {
    info.width = Le16(bytes + 18);
    info.height = Le16(bytes + 20);
    return true;
  }
  if (headerSize < 16) return false;
  // Both are signed here. INT32_MIN has no positive counterpart, so it is refused before the
  // negation; a height of -600 becomes 600.
  const int32_t width = static_cast<int32_t>(Le32(bytes + 18));
  const int32_t height = static_cast<int32_t>(Le32(bytes + 22));
  // A negative height is a top-down bitmap.
  if (width <= 0 || height == INT32_MIN) return false;
  info.width = static_cast<uint32_t>(width);
  info.height = static_cast<uint32_t>(height < 0 ? -height : height);
  return true;
}

bool ReadIco(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!StartsWith(bytes, size, "\0\0\1\0", 4) || size < 6) return false;
  const uint32_t count = Le16(bytes + 4);
  if (count == 0 || (size - 6) / 16 < count) return false;
  uint32_t width = 0;
  uint32_t height = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 6 + 16 * static_cast<size_t>(i);
    // A size byte cannot hold 256, so 0 stands for it. The comparison below is strict, so the
    // first of several entries with the same area is kept.
    const uint32_t w = entry[0] ? entry[0] : 256;
    const uint32_t h = entry[1] ? entry[1] : 256;
    if (static_cast<uint64_t>(w) * h > static_cast<uint64_t>(width) * height) {
      width = w;
      height = h;
    }
  }
  info.width = width;
  info.height = height;
  return true;
}

bool ReadTiff(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!StartsWith(bytes, size, "II*\0", 4) && !StartsWith(bytes, size, "MM\0*", 4)) return false;
  // Read into a local so that a failure leaves info as it was. A missing size tag leaves 0, which
  // ReadImageHeaderInfo refuses.
  ImageHeaderInfo read;
  if (!ReadTiffIfd(bytes, size, read.width, read.height, read.orientation)) return false;
  info = read;
  return true;
}

// C4, C8 and CC lie in the same range but start no frame, so no size can be read from them.
bool IsJpegFrameMarker(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadJpeg(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!StartsWith(bytes, size, "\xFF\xD8", 2)) return false;
  // Carried along until the frame header, since the EXIF segment is met before it. It stays 1 when
  // ReadTiffIfd finds no usable tag.
  int32_t orientation = 1;
  size_t at = 2;
  while (at + 4 <= size) {
    if (bytes[at] != 0xFF) return false;
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    // The scan or the end before any frame header: no size to read.
    if (marker == 0xD9 || marker == 0xDA) return false;
    // The length counts its own two bytes but not the marker: 16 means a body of 14 and a step of
    // 18 to the next marker. Below 2, the body size would wrap.
    const size_t length = Be16(bytes + at + 2);
    if (length < 2 || length > size - at - 2) return false;
    const uint8_t* segment = bytes + at + 4;
    const size_t body = length - 2;
    if (IsJpegFrameMarker(marker)) {
      if (body < 5) return false;
      info.height = Be16(segment + 1);
      info.width = Be16(segment + 3);
      info.orientation = orientation;
      return true;
    }
    if (marker == 0xE1 && body > 6 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
      uint32_t ignoredWidth = 0;
      uint32_t ignoredHeight = 0;
      ReadTiffIfd(segment + 6, body - 6, ignoredWidth, ignoredHeight, orientation);
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool ReadImageHeaderInfo(const uint8_t* bytes, size_t size, ImageHeaderInfo& info) {
  if (!bytes) return false;
  ImageHeaderInfo read;
  // The signatures differ in their first byte, so at most one reader can match, and a reader that
  // fails leaves read unchanged.
  const bool known = ReadPng(bytes, size, read) || ReadJpeg(bytes, size, read) ||
                     ReadGif(bytes, size, read) || ReadBmp(bytes, size, read) ||
                     ReadTiff(bytes, size, read) || ReadIco(bytes, size, read);
  if (!known || read.width == 0 || read.height == 0) return false;
  info = read;
  return true;
}
