// Fonts a document names without embedding them come from the system
// through FPDF_SYSFONTINFO: the engine lists, maps and reads them through
// the caller's interface, and the platform's own interface reads them from
// GDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_test_util.h"
#include "fpdf_sysfontinfo.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// The face the fixtures name; installed with the program's fonts.
constexpr char kFace[] = "Liberation Mono";

// The bytes of kFace's font file as GDI reads them; empty when missing.
std::string FontFileOfFace() {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW wanted = {};
  wanted.lfHeight = -1000;
  wanted.lfCharSet = ANSI_CHARSET;
  wcscpy_s(wanted.lfFaceName, L"Liberation Mono");
  HFONT font = CreateFontIndirectW(&wanted);
  HGDIOBJ old = SelectObject(dc, font);
  std::string bytes;
  wchar_t face[LF_FACESIZE] = {};
  // GDI substitutes another font when the wanted one is missing and reports no error. Asking which
  // face was really selected is what exposes that.
  GetTextFaceW(dc, LF_FACESIZE, face);
  // Table 0 at offset 0 stands for the whole font file, and a null buffer asks only for its size.
  const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
  if (wcscmp(face, L"Liberation Mono") == 0 && size != GDI_ERROR && size > 0) {
    bytes.resize(size);
    if (GetFontData(dc, 0, 0, bytes.data(), size) != size) bytes.clear();
  }
  // The old font goes back first because a font should not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return bytes;
}

// One page of text in a TrueType font named kFace, embedded as font_file
// when that is not empty.
std::string MonoTextPdf(const std::string& font_file) {
  // In a PDF name #20 stands for a space, so the font is called exactly what kFace says. The
  // descriptor refers to object 7 only when there is a font file, and otherwise the engine has to
  // find the face elsewhere.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
      ">> /Contents 4 0 R >>",
      fixtures::StreamObject("BT /F1 36 Tf 72 700 Td (System fonts 0123) Tj ET"),
      "<< /Type /Font /Subtype /TrueType /BaseFont /Liberation#20Mono /Encoding "
      "/WinAnsiEncoding /FontDescriptor 6 0 R >>",
      std::string("<< /Type /FontDescriptor /FontName /Liberation#20Mono /Flags 33 /FontBBox "
                  "[-50 -300 650 850] /ItalicAngle 0 /Ascent 830 /Descent -300 /CapHeight 660 "
                  "/StemV 80") +
          (font_file.empty() ? "" : " /FontFile2 7 0 R") + " >>",
  };
  // Adds object 7 under the same condition as the reference to it above; the two must stay in
  // step. Length1 is the size of the font program once decoded.
  if (!font_file.empty())
    objects.push_back(
        fixtures::StreamObject(font_file, "/Length1 " + std::to_string(font_file.size())));
  return fixtures::BuildPdf(objects);
}

// Passes every call on to the platform's interface and notes what the
// engine asked.
struct RecordingFontInfo : FPDF_SYSFONTINFO {
  // Not owned: it has to stay valid for as long as the engine may call the recorder.
  FPDF_SYSFONTINFO* inner = nullptr;
  int enumerations = 0;
  int releases = 0;
  // Goes up when MapFont or GetFont returns a font and down in DeleteFont, so 0 means that every
  // font was given back.
  int fontsOpen = 0;
  // Counts only calls that pass a buffer, so questions about the size alone do not add to it.
  unsigned long bytesRead = 0;
  std::vector<std::string> mapped;  // faces MapFont or GetFont answered with a font
};

RecordingFontInfo* Recorder(FPDF_SYSFONTINFO* self) {
  // The cast holds because these callbacks are installed only on a RecordingFontInfo, and the
  // engine passes back the pointer it was given.
  return static_cast<RecordingFontInfo*>(self);
}

RecordingFontInfo MakeRecorder(FPDF_SYSFONTINFO* inner) {
  RecordingFontInfo info;
  info.version = 1;
  info.inner = inner;
  // Counts the call and does not pass it on, so the platform's interface is still usable when the
  // test installs it directly later. The callbacks capture nothing, as C function pointers
  // require, and reach their state through self. That is also why the struct can be returned by
  // value.
  info.Release = [](FPDF_SYSFONTINFO* self) { Recorder(self)->releases++; };
  info.EnumFonts = [](FPDF_SYSFONTINFO* self, void* mapper) {
    RecordingFontInfo* r = Recorder(self);
    r->enumerations++;
    // The inner interface gets itself as the first argument, not the recorder, because its
    // functions expect their own struct. The forwarding calls below do the same.
    r->inner->EnumFonts(r->inner, mapper);
  };
  info.MapFont = [](FPDF_SYSFONTINFO* self, int weight, FPDF_BOOL italic, int charset, int pitch,
                    const char* face, FPDF_BOOL* exact) -> void* {
    RecordingFontInfo* r = Recorder(self);
    void* font = r->inner->MapFont(r->inner, weight, italic, charset, pitch, face, exact);
    // Only an answered request is recorded, so a face in mapped was really found.
    if (font) {
      r->mapped.push_back(face);
      r->fontsOpen++;
    }
    return font;
  };
  info.GetFont = [](FPDF_SYSFONTINFO* self, const char* face) -> void* {
    RecordingFontInfo* r = Recorder(self);
    void* font = r->inner->GetFont(r->inner, face);
    if (font) {
      r->mapped.push_back(face);
      r->fontsOpen++;
    }
    return font;
  };
  info.GetFontData = [](FPDF_SYSFONTINFO* self, void* font, unsigned int table,
                        unsigned char* buffer, unsigned long size) -> unsigned long {
    RecordingFontInfo* r = Recorder(self);
    unsigned long n = r->inner->GetFontData(r->inner, font, table, buffer, size);
    if (buffer) r->bytesRead += n;
    return n;
  };
  info.GetFaceName = [](FPDF_SYSFONTINFO* self, void* font, char* buffer,
                        unsigned long size) -> unsigned long {
    RecordingFontInfo* r = Recorder(self);
    return r->inner->GetFaceName(r->inner, font, buffer, size);
  };
  info.GetFontCharset = [](FPDF_SYSFONTINFO* self, void* font) {
    RecordingFontInfo* r = Recorder(self);
    return r->inner->GetFontCharset(r->inner, font);
  };
  info.DeleteFont = [](FPDF_SYSFONTINFO* self, void* font) {
    RecordingFontInfo* r = Recorder(self);
    r->fontsOpen--;
    r->inner->DeleteFont(r->inner, font);
  };
  return info;
}

ScopedBitmap RenderFirstPage(const std::string& pdf) {
  // The page and the document are closed on return, and only the bitmap lives on. A null result
  // means that one of them did not load.
  ScopedDocument document = LoadFromBytes(pdf);
  if (!document) return nullptr;
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  if (!page) return nullptr;
  return RenderToEngineBitmap(page.get(), 612, 792);
}

TEST(EngineSystemFonts, NonEmbeddedFontIsMappedAndReadThroughTheCallersInterface) {
  const std::string font_file = FontFileOfFace();
  ASSERT_FALSE(font_file.empty()) << kFace << " is not installed";
  FPDF_SYSFONTINFO* platform = FPDF_GetDefaultSystemFontInfo();
  ASSERT_TRUE(platform);
  RecordingFontInfo recorder = MakeRecorder(platform);
  // The engine keeps this pointer, so the recorder has to stay in place until another interface is
  // set below.
  FPDF_SetSystemFontInfo(&recorder);

  ScopedBitmap system = RenderFirstPage(MonoTextPdf(""));
  // The reference picture: the same page with the font's own bytes inside the file.
  ScopedBitmap embedded = RenderFirstPage(MonoTextPdf(font_file));
  ASSERT_TRUE(system && embedded);
  // The list is fetched once and serves both documents.
  EXPECT_EQ(recorder.enumerations, 1);
  EXPECT_NE(std::find(recorder.mapped.begin(), recorder.mapped.end(), kFace),
            recorder.mapped.end());
  // At least the whole file's worth of bytes must have come through the recorder.
  EXPECT_GE(recorder.bytesRead, font_file.size());
  // The system's face draws the text exactly as the same face embedded.
  EXPECT_GT(CountNonWhite(ViewOf(system.get()), 0, 0, 612, 150), 500);
  // Two blank pages would also differ in no pixel. The count of non-white pixels before this rules
  // that out.
  EXPECT_EQ(CountDifferentPixels(ViewOf(system.get()), ViewOf(embedded.get())), 0);

  // Setting another interface releases this one, with its fonts deleted.
  FPDF_SetSystemFontInfo(platform);
  EXPECT_EQ(recorder.releases, 1);
  EXPECT_EQ(recorder.fontsOpen, 0);
  // Takes the platform's interface out of the engine before it is freed, so the engine is not left
  // holding a freed struct.
  FPDF_SetSystemFontInfo(nullptr);
  FPDF_FreeDefaultSystemFontInfo(platform);
}

TEST(EngineSystemFonts, PlatformInterfaceAnswersOnlyForInstalledFacesOutsideEastAsia) {
  FPDF_SYSFONTINFO* platform = FPDF_GetDefaultSystemFontInfo();
  ASSERT_TRUE(platform);
  struct Case {
    const char* face;
    int charset;
    bool found;
  };
  // The second case shows that letter case does not matter. The last two ask for the same missing
  // face and differ only in the charset: the Chinese one gets a substitute, the ANSI one gets
  // nothing.
  const Case cases[] = {{kFace, FXFONT_ANSI_CHARSET, true},
                        {"liberation mono", FXFONT_ANSI_CHARSET, true},
                        {"No Such Face Brimvale", FXFONT_ANSI_CHARSET, false},
                        {"No Such Face Brimvale", FXFONT_GB2312_CHARSET, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face + std::string(" charset ") + std::to_string(c.charset));
    FPDF_BOOL exact = 0;
    // Calls the interface directly, without installing it, so the answers are the platform's own
    // and the engine's font mapping plays no part.
    void* font = platform->MapFont(platform, FXFONT_FW_NORMAL, 0, c.charset, 0, c.face, &exact);
    EXPECT_EQ(font != nullptr, c.found);
    if (!font) continue;
    const unsigned long size = platform->GetFontData(platform, font, 0, nullptr, 0);
    EXPECT_GT(size, 1000u);
    // 'head' by its big-endian tag: 54 bytes in every TrueType font.
    EXPECT_EQ(platform->GetFontData(platform, font, 0x68656164, nullptr, 0), 54u);
    char name[64] = {};
    const unsigned long length = platform->GetFaceName(platform, font, name, sizeof(name));
    // The returned length includes the terminator, so a name of 15 characters gives 16.
    EXPECT_EQ(length, std::strlen(name) + 1);
    // Each font MapFont returns belongs to the caller until it is deleted, so this must come
    // before the interface is freed.
    platform->DeleteFont(platform, font);
  }
  FPDF_FreeDefaultSystemFontInfo(platform);
}

}  // namespace
}  // namespace enginetest
