// This platform's system fonts for the engine, from GDI: the installed
// TrueType and OpenType faces as GDI lists them, and a font's tables read
// through a memory device context. Where GDI would put another face in
// place of a missing one, that face is used only for the Chinese, Japanese
// and Korean character sets, for which the engine has no font of its own;
// for every other text the engine's own substitute fonts stay in use.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "fpdf_sysfontinfo.h"

namespace {

struct GdiFontInfo : FPDF_SYSFONTINFO {
  HDC dc = nullptr;  // memory DC the fonts are selected into; null after Release
};

HDC DcOf(FPDF_SYSFONTINFO* self) { return static_cast<GdiFontInfo*>(self)->dc; }

std::string ToCodePage(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string bytes(n - 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::wstring FromCodePage(const char* text) {
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring wide(n - 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  return wide;
}

bool IsEastAsian(int charset) {
  return charset == SHIFTJIS_CHARSET || charset == HANGEUL_CHARSET || charset == GB2312_CHARSET ||
         charset == CHINESEBIG5_CHARSET;
}

struct EnumContext {
  void* mapper;
};

int CALLBACK OnFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
  // Vertical variants ("@Face") and bitmap or vector fonts are of no use.
  if (font->lfFaceName[0] == L'@' || !(type & TRUETYPE_FONTTYPE)) return 1;
  const std::string face = ToCodePage(font->lfFaceName);
  if (!face.empty())
    FPDF_AddInstalledFont(reinterpret_cast<EnumContext*>(context)->mapper, face.c_str(),
                          font->lfCharSet);
  return 1;
}

void Release(FPDF_SYSFONTINFO* self) {
  GdiFontInfo* info = static_cast<GdiFontInfo*>(self);
  if (info->dc) DeleteDC(info->dc);
  info->dc = nullptr;
}

void EnumFonts(FPDF_SYSFONTINFO* self, void* mapper) {
  HDC dc = DcOf(self);
  if (!dc) return;
  LOGFONTW all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumContext context{mapper};
  EnumFontFamiliesExW(dc, &all, OnFontFamily, reinterpret_cast<LPARAM>(&context), 0);
}

// The face GDI actually gives for font, or empty.
std::wstring ActualFace(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  int n = GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  return n > 0 ? std::wstring(face) : std::wstring();
}

void* MapFont(FPDF_SYSFONTINFO* self, int weight, FPDF_BOOL italic, int charset, int pitchFamily,
              const char* face, FPDF_BOOL* exact) {
  if (exact) *exact = 0;
  HDC dc = DcOf(self);
  if (!dc || !face) return nullptr;
  const std::wstring name = FromCodePage(face);
  if (name.empty() || name.size() >= LF_FACESIZE) return nullptr;
  LOGFONTW wanted = {};
  wanted.lfHeight = -1000;
  wanted.lfWeight = weight > 0 && weight <= 1000 ? weight : FW_NORMAL;
  wanted.lfItalic = italic ? TRUE : FALSE;
  wanted.lfCharSet = static_cast<BYTE>(charset);
  wanted.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  wanted.lfPitchAndFamily =
      static_cast<BYTE>(((pitchFamily & FXFONT_FF_FIXEDPITCH) ? FIXED_PITCH : DEFAULT_PITCH) |
                        ((pitchFamily & FXFONT_FF_SCRIPT) == FXFONT_FF_SCRIPT ? FF_SCRIPT
                         : (pitchFamily & FXFONT_FF_ROMAN)                    ? FF_ROMAN
                                                                              : FF_DONTCARE));
  wcscpy_s(wanted.lfFaceName, name.c_str());
  HFONT font = CreateFontIndirectW(&wanted);
  if (!font) return nullptr;
  const bool same = _wcsicmp(ActualFace(dc, font).c_str(), name.c_str()) == 0;
  if (!same && !IsEastAsian(charset)) {
    DeleteObject(font);
    return nullptr;
  }
  if (exact) *exact = same ? 1 : 0;
  return font;
}

void* GetFont(FPDF_SYSFONTINFO* self, const char* face) {
  return MapFont(self, FW_NORMAL, 0, DEFAULT_CHARSET, 0, face, nullptr);
}

unsigned long GetFontData(FPDF_SYSFONTINFO* self, void* font, unsigned int table,
                          unsigned char* buffer, unsigned long size) {
  HDC dc = DcOf(self);
  if (!dc || !font) return 0;
  // GDI takes the tag in the byte order it has in the file.
  const DWORD tag =
      ((table & 0xFF) << 24) | ((table & 0xFF00) << 8) | ((table >> 8) & 0xFF00) | (table >> 24);
  HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
  DWORD total = ::GetFontData(dc, tag, 0, nullptr, 0);
  unsigned long result = 0;
  if (total != GDI_ERROR) {
    result = total;
    if (buffer && size >= total && total > 0) {
      DWORD read = ::GetFontData(dc, tag, 0, buffer, total);
      result = read == GDI_ERROR ? 0 : read;
    }
  }
  SelectObject(dc, old);
  return result;
}

unsigned long GetFaceName(FPDF_SYSFONTINFO* self, void* font, char* buffer, unsigned long size) {
  HDC dc = DcOf(self);
  if (!dc || !font) return 0;
  const std::string face = ToCodePage(ActualFace(dc, static_cast<HFONT>(font)).c_str());
  if (face.empty()) return 0;
  const unsigned long needed = static_cast<unsigned long>(face.size() + 1);
  if (buffer && size >= needed) std::memcpy(buffer, face.c_str(), needed);
  return needed;
}

int GetFontCharset(FPDF_SYSFONTINFO* self, void* font) {
  HDC dc = DcOf(self);
  if (!dc || !font) return 0;
  HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
  int charset = GetTextCharset(dc);
  SelectObject(dc, old);
  return charset;
}

void DeleteFont(FPDF_SYSFONTINFO*, void* font) {
  if (font) DeleteObject(static_cast<HFONT>(font));
}

}  // namespace

extern "C" {

FPDF_EXPORT FPDF_SYSFONTINFO* FPDF_CALLCONV FPDF_GetDefaultSystemFontInfo(void) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  GdiFontInfo* info = new GdiFontInfo();
  info->version = 1;
  info->Release = &Release;
  info->EnumFonts = &EnumFonts;
  info->MapFont = &MapFont;
  info->GetFont = &GetFont;
  info->GetFontData = &GetFontData;
  info->GetFaceName = &GetFaceName;
  info->GetFontCharset = &GetFontCharset;
  info->DeleteFont = &DeleteFont;
  info->dc = dc;
  return info;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_FreeDefaultSystemFontInfo(FPDF_SYSFONTINFO* font_info) {
  if (!font_info) return;
  Release(font_info);
  delete static_cast<GdiFontInfo*>(font_info);
}

}  // extern "C"
