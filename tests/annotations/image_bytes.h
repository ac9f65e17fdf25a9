// Byte builders for the image-file fixtures: big- and little-endian
// integers, JPEG segments and a small TIFF structure (as EXIF holds one).
#ifndef BRIMVALE_TESTS_ANNOTATIONS_IMAGE_BYTES_H_
#define BRIMVALE_TESTS_ANNOTATIONS_IMAGE_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace image_bytes {

inline std::string Be16(uint32_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
inline std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
inline std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A JPEG segment: the marker, the length and body.
inline std::string Segment(uint8_t marker, const std::string& body) {
  return std::string("\xFF", 1) + static_cast<char>(marker) + Be16(body.size() + 2) + body;
}

// A little-endian TIFF structure with one IFD of SHORT entries.
inline std::string Tiff(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
  std::string tiff = std::string("II*\0", 4) + Le32(8) + Le16(entries.size());
  for (const auto& [tag, value] : entries) tiff += Le16(tag) + Le16(3) + Le32(1) + Le32(value);
  return tiff + Le32(0);
}

}  // namespace image_bytes

#endif  // BRIMVALE_TESTS_ANNOTATIONS_IMAGE_BYTES_H_
