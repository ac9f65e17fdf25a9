/*
 * Makes the image files that the stamp tests import and sets up the global state they run in.
 * Pictures come about in two ways: drawn on a GDI+ bitmap and saved through an encoder, or put
 * together as PNG bytes from a header, chunks and a zlib stream that is either stored or made of
 * long repeats. The bitmap route needs GDI+ running, which the fixture's SetUp starts and its
 * TearDown stops. Between tests the library, the placed items and the selection in g_app are
 * emptied, and that has to happen before GDI+ shuts down.
 */
#include "annotations/stamp_fixture.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "annotations/stamp_library.h"
#include "document/app_state.h"
#include "settings/settings.h"

namespace stamp_test {
namespace {

bool FindEncoder(const wchar_t* mime, CLSID& clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // GDI+ asks for size bytes, not count structures: the strings the structures point to lie in the
  // same buffer, so it must outlive the loop. When nothing matches, clsid is left unset.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, mime) == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

bool SaveWith(Gdiplus::Bitmap& bitmap, const std::wstring& path, const wchar_t* mime) {
  CLSID clsid;
  // The order of the && matters: clsid has a value only after FindEncoder succeeds.
  return FindEncoder(mime, clsid) && bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC covers type and data. An empty IEND therefore
  // has length 0 and a CRC over its four letters.
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(out, Crc32(body));
}

// A zlib stream of stored (uncompressed) blocks.
std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t at = 0;
  // A do loop, so that empty input still produces one final block of length 0.
  do {
    // A stored block has a 16-bit length. For example, 70000 bytes become blocks of 65535 and
    // 4465.
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    // Length, then its complement, both low byte first: 4465 is 0x1171 and gives 71 11 8E EE.
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 runs over the uncompressed bytes and, unlike the block lengths, is stored high byte
  // first.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

std::string PngHeader(uint32_t width, uint32_t height, char colourType, char bitDepth) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  // Bit depth precedes colour type in the header, the reverse of the parameter order. Sizes are
  // not checked, so a test can claim any.
  ihdr += bitDepth;
  ihdr += colourType;
  ihdr += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  PutChunk(png, "IHDR", ihdr);
  return png;
}

// Bits into bytes, first bit lowest, as deflate packs them.
class BitWriter {
 public:
  void Put(uint32_t value, int count) {  // value's low bits, lowest first
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  void PutCode(uint32_t code, int count) {  // a Huffman code, highest first
    for (int i = count - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  std::string Finish() {
    // The last partial byte is filled up with zero bits. The state is not reset, so call this once
    // per stream.
    if (used_) out_ += static_cast<char>(current_);
    return out_;
  }

 private:
  void Bit(uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == 8) {
      out_ += static_cast<char>(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  uint32_t current_ = 0;
  int used_ = 0;
};

// A zlib stream of count zero bytes: one literal, then copies of 258 at
// distance 1, then literals; one fixed-Huffman block.
std::string ZeroZlib(uint64_t count) {
  BitWriter bits;
  bits.Put(1, 1);  // last block
  bits.Put(1, 2);  // fixed Huffman
  uint64_t left = count;
  auto literalZero = [&bits] { bits.PutCode(0x30, 8); };
  if (left > 0) {
    // A copy at distance 1 repeats the byte before it, so one literal has to come first. A count
    // of 600 gives one literal, two copies (516 bytes) and 83 literals.
    literalZero();
    --left;
  }
  while (left >= 258) {
    bits.PutCode(0xC5, 8);  // length 258 (symbol 285)
    bits.PutCode(0, 5);     // distance 1
    left -= 258;
  }
  for (; left > 0; --left) literalZero();
  bits.PutCode(0, 7);  // end of block
  std::string out = "\x78\x01" + bits.Finish();
  // Adler-32 of zeros: a stays 1, b grows by 1 a byte.
  PutBigEndian(out, static_cast<uint32_t>((count % 65521) << 16) | 1u);
  return out;
}

bool InMiddleThird(int x, int y, int width, int height) {
  return x >= width / 3 && x < 2 * width / 3 && y >= height / 3 && y < 2 * height / 3;
}

}  // namespace

void StampFolderTest::SetUp() {
  SettingsFileTest::SetUp();
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
  ASSERT_FALSE(stamps_.path().empty());
  ASSERT_FALSE(sources_.path().empty());
  const std::wstring folder = stamps_.path() + L"\\";
  // The stored folder ends in a backslash, unlike folder().
  wcsncpy(g_app.stampsFolder, folder.c_str(), MAX_PATH - 1);
  g_settings.stampAlphaEnabled = true;
  g_settings.stampAlphaThreshold = 220;
  g_app.placedItems.clear();
  g_app.selectedItem = SelectedItem();
  ReleaseStampLibrary();
}

void StampFolderTest::TearDown() {
  // Placed items can share bitmaps with library entries, so both must let go before
  // GdiplusShutdown; a bitmap destroyed after it would call into a stopped GDI+.
  ReleaseStampLibrary();
  g_app.placedItems.clear();
  g_app.selectedItem = SelectedItem();
  g_app.stampsFolder[0] = L'\0';
  Gdiplus::GdiplusShutdown(gdiplus_);
  SettingsFileTest::TearDown();
}

std::wstring StampFolderTest::StampFile(const std::wstring& name) const {
  return stamps_.File(name);
}

std::wstring StampFolderTest::SourceFile(const std::wstring& name) const {
  return sources_.File(name);
}

bool WriteArgbPng(const std::wstring& path, int width, int height, uint32_t argb) {
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
  {
    // The inner block ends the Graphics before the bitmap is saved.
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(argb));
  }
  return SaveWith(bitmap, path, L"image/png");
}

bool WriteWhiteJpeg(const std::wstring& path, int width, int height) {
  Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
  {
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    graphics.FillRectangle(&black, width / 3, height / 3, width / 3, height / 3);
  }
  return SaveWith(bitmap, path, L"image/jpeg");
}

bool WritePalettePng(const std::wstring& path, int width, int height) {
  std::string png = PngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, 8);
  // Index 0 is white and 1 is black. The explicit length is needed because the bytes contain
  // zeros, where a plain literal would end.
  PutChunk(png, "PLTE", std::string("\xFF\xFF\xFF\x00\x00\x00", 6));
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) raw += InMiddleThird(x, y, width, height) ? '\1' : '\0';
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", std::string());
  return WriteBytes(path, png);
}

bool WritePngHeaderOnly(const std::wstring& path, uint32_t width, uint32_t height) {
  std::string png = PngHeader(width, height, 6, 8);
  PutChunk(png, "IDAT", StoredZlib(std::string(64, '\0')));
  PutChunk(png, "IEND", std::string());
  return WriteBytes(path, png);
}

bool WriteBlackGreyPng(const std::wstring& path, uint32_t width, uint32_t height) {
  std::string png = PngHeader(width, height, 0, 8);
  // Each row is a filter byte plus width grey bytes. The cast keeps the product in 64 bits.
  PutChunk(png, "IDAT", ZeroZlib(static_cast<uint64_t>(height) * (width + 1)));
  PutChunk(png, "IEND", std::string());
  return WriteBytes(path, png);
}

bool FileExists(const std::wstring& path) {
  // Also true for a directory of that name.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

uint32_t ReadPixel(const std::wstring& path, int x, int y) {
  std::unique_ptr<Gdiplus::Bitmap> image = LoadImageFileAsArgb(path);
  // 0 is also what a transparent black pixel reads as, so 0 alone does not prove a failed decode.
  if (!image) return 0;
  Gdiplus::Color colour;
  if (image->GetPixel(x, y, &colour) != Gdiplus::Ok) return 0;
  return colour.GetValue();
}

std::vector<std::wstring> UserStampNames() {
  std::vector<std::wstring> names;
  for (const StampLibraryEntry& entry : GetStampLibrary())
    if (!entry.isSystem) names.push_back(entry.name);
  return names;
}

}  // namespace stamp_test
