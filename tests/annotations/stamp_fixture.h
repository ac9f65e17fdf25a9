// Stamp tests: a stamps folder of their own with GDI+ running, and image
// files made in the test (GDI+ encoders, or PNG bytes written by hand for
// palette images and broken headers).
#ifndef BRIMVALE_TESTS_ANNOTATIONS_STAMP_FIXTURE_H_
#define BRIMVALE_TESTS_ANNOTATIONS_STAMP_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"

namespace stamp_test {

// A settings file of its own (state reset as SettingsFileTest does);
// starts GDI+ and points g_app.stampsFolder at an empty folder of its own;
// afterwards empties the library and the placed items and stops GDI+.
class StampFolderTest : public settings_test::SettingsFileTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // folder() + "\" + name: a file of the stamps folder.
  std::wstring StampFile(const std::wstring& name) const;
  // A file of a second folder beside it, for import sources.
  std::wstring SourceFile(const std::wstring& name) const;
  const std::wstring& folder() const { return stamps_.path(); }

 private:
  ULONG_PTR gdiplus_ = 0;
  brimvale_test::TempFolder stamps_;
  brimvale_test::TempFolder sources_;
};

// A width x height 32-bit PNG filled with argb (0xAARRGGBB).
bool WriteArgbPng(const std::wstring& path, int width, int height, uint32_t argb);
// A width x height JPEG, white with a black square in its middle third.
bool WriteWhiteJpeg(const std::wstring& path, int width, int height);
// A width x height palette PNG (colour type 3, 8 bits), white with a black
// square in its middle third, written byte by byte.
bool WritePalettePng(const std::wstring& path, int width, int height);
// A PNG whose header claims width x height over a few bytes of pixel data.
bool WritePngHeaderOnly(const std::wstring& path, uint32_t width, uint32_t height);
// A valid width x height 8-bit grey PNG, all black, whose pixel data is a
// fixed-Huffman deflate stream of long repeats: a few bytes per 258 pixels,
// so a huge image is a small file that decodes at full cost.
bool WriteBlackGreyPng(const std::wstring& path, uint32_t width, uint32_t height);
using brimvale_test::ReadBytes;
using brimvale_test::WriteBytes;
bool FileExists(const std::wstring& path);

// Pixel (x, y) of the image file at path as 0xAARRGGBB; 0 when it does not
// decode.
uint32_t ReadPixel(const std::wstring& path, int x, int y);

// The names of the user stamps, in library order.
std::vector<std::wstring> UserStampNames();

}  // namespace stamp_test

#endif  // BRIMVALE_TESTS_ANNOTATIONS_STAMP_FIXTURE_H_
