/*
 * Turns a font row and a text into one face, then measures and draws the text in it with GDI+ or
 * fetches font data for embedding. Measuring, ascent and drawing all ask TextDropFaceFor for the
 * face, so they agree on it for the same row and text. Glyph coverage comes from GDI and is kept
 * in function statics for the life of the process, so fonts installed later are not noticed. Row
 * numbers are folded into the table's range before they index it.
 */
#include "annotations/text_drop_fonts.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

// The row order is shared with kFiles in LoadTextDropFontData, so a row moved here must move there
// too. Row 0 also stands in for every row number out of range.
const TextDropFont TextDropFonts[kTextDropFontCount] = {
    {L"Helvetica", "Helvetica", L"Arial", 400, 0.718, 0.207},
    {L"Helvetica Bold", "Helvetica-Bold", L"Arial", 700, 0.718, 0.207},
    {L"Times Roman", "Times-Roman", L"Times New Roman", 400, 0.683, 0.217},
    {L"Times Bold", "Times-Bold", L"Times New Roman", 700, 0.683, 0.217},
    {L"Courier", "Courier", L"Courier New", 400, 0.629, 0.157},
    {L"Courier Bold", "Courier-Bold", L"Courier New", 700, 0.629, 0.157},
};

namespace {

// A font file larger than this is not read.
constexpr LONGLONG kMaxFontFileBytes = 64ll << 20;

// The whole file at path, empty when it cannot be read or is too large.
std::vector<unsigned char> ReadFontFile(const std::wstring& path) {
  std::vector<unsigned char> data;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  LARGE_INTEGER size = {};
  // The upper limit also keeps the size within a DWORD, so the cast for ReadFile loses nothing.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 12 && size.QuadPart <= kMaxFontFileBytes) {
    data.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A short read counts as a failure: callers take any non-empty result as a complete font.
    if (!ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) ||
        read != data.size())
      data.clear();
  }
  CloseHandle(file);
  return data;
}

std::wstring FontsFolder() {
  std::wstring folder;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &known)) && known) folder = known;
  // The shell's buffer has to be freed whether or not the call succeeded; CoTaskMemFree accepts
  // null.
  CoTaskMemFree(known);
  if (folder.empty()) {
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    // When the buffer is too small the call returns the length it needs, so n must be below
    // MAX_PATH for the buffer to hold a path.
    if (n && n < MAX_PATH) folder = std::wstring(windows) + L"\\Fonts";
  }
  return folder;
}

// GetFontData's table name for a whole font collection ("ttcf").
constexpr DWORD kCollectionTag = 0x66637474;

// The caller owns the font. The size matters little here, since the callers ask for character
// ranges and file data, not for pixels.
HFONT CreateFaceFont(const std::wstring& face, int weight) {
  LOGFONTW logFont = {};
  logFont.lfHeight = -100;
  logFont.lfWeight = weight;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so a longer name is
  // cut but still terminated.
  wcsncpy(logFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&logFont);
}

// Sorted, inclusive ranges of the characters a face has glyphs for.
using CharacterRanges = std::vector<std::pair<wchar_t, wchar_t>>;

// Asks GDI twice, first for the size and then for the data. Any failure gives an empty list, which
// Covers treats as a face without glyphs.
CharacterRanges ReadFaceRanges(const std::wstring& face, int weight) {
  CharacterRanges ranges;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return ranges;
  HFONT font = CreateFaceFont(face, weight);
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (size >= sizeof(GLYPHSET) && size <= (1u << 20)) {
      std::vector<BYTE> buffer(size);
      auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
      set->cbThis = size;
      if (GetFontUnicodeRanges(dc, set) == size) {
        // The count is held to what fits in the buffer, whatever cRanges says.
        const DWORD count =
            std::min<DWORD>(set->cRanges, (size - offsetof(GLYPHSET, ranges)) / sizeof(WCRANGE));
        for (DWORD i = 0; i < count; ++i) {
          const WCRANGE& range = set->ranges[i];
          if (range.cGlyphs == 0) continue;
          // The range is stored with its last character: wcLow 0x20 with 95 glyphs ends at 0x20 +
          // 95 - 1 = 0x7E. With no glyphs the end would fall before the start, hence the skip
          // above.
          const unsigned last = std::min(0xFFFFu, unsigned{range.wcLow} + range.cGlyphs - 1);
          ranges.emplace_back(range.wcLow, static_cast<wchar_t>(last));
        }
        // Covers searches by bisection and depends on this order.
        std::sort(ranges.begin(), ranges.end());
      }
    }
    // A font cannot be deleted properly while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return ranges;
}

// True when ranges hold every character of text that is asked about: not a
// control, a blank or half of a surrogate pair.
bool Covers(const CharacterRanges& ranges, const std::wstring& text) {
  for (wchar_t c : text) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0xD800 && c <= 0xDFFF)) continue;
    // Pairing c with 0xFFFF makes the search stop at the first range that starts after c, so the
    // one before it is the only candidate. With ranges 0x20-0x7E and 0xA0-0xFF, 0xE9 lands in the
    // second and passes; 0x160 also gets the second, which ends too early, and fails.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(c, wchar_t{0xFFFF}));
    if (after == ranges.begin() || std::prev(after)->second < c) return false;
  }
  return true;
}

struct InstalledFace {
  std::wstring name;
  CharacterRanges ranges;
};

// Called by GDI for each font found; param is the name list. A face is reported once per character
// set, so names already listed are skipped. Returning 1 keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD type, LPARAM param) {
  auto* names = reinterpret_cast<std::vector<std::wstring>*>(param);
  // Vertical faces ("@...") draw turned; only TrueType faces can be embedded.
  if ((type & TRUETYPE_FONTTYPE) && logFont->lfFaceName[0] != L'@' &&
      std::find(names->begin(), names->end(), logFont->lfFaceName) == names->end() &&
      names->size() < 4096)
    names->push_back(logFont->lfFaceName);
  return 1;
}

// The installed TrueType faces with their character ranges, read once.
const std::vector<InstalledFace>& InstalledFaces() {
  // The first call pays for reading every face. A failure to get a device context is kept too: the
  // list then stays empty for the process.
  static const std::vector<InstalledFace> faces = [] {
    std::vector<InstalledFace> result;
    std::vector<std::wstring> names;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return result;
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &all, CollectFace, reinterpret_cast<LPARAM>(&names), 0);
    DeleteDC(dc);
    for (const std::wstring& name : names) {
      // Coverage is read at regular weight only, even when the text will be drawn bold.
      CharacterRanges ranges = ReadFaceRanges(name, FW_NORMAL);
      if (!ranges.empty()) result.push_back(InstalledFace{name, std::move(ranges)});
    }
    return result;
  }();
  return faces;
}

}  // namespace

std::vector<unsigned char> LoadTextDropFontData(int row) {
  // Two candidate file names for each row, in the order of TextDropFonts; the first that can be
  // read wins.
  static const wchar_t* const kFiles[kTextDropFontCount][2] = {
      {L"arial.ttf", L"LiberationSans-Regular.ttf"},  {L"arialbd.ttf", L"LiberationSans-Bold.ttf"},
      {L"times.ttf", L"LiberationSerif-Regular.ttf"}, {L"timesbd.ttf", L"LiberationSerif-Bold.ttf"},
      {L"cour.ttf", L"LiberationMono-Regular.ttf"},   {L"courbd.ttf", L"LiberationMono-Bold.ttf"},
  };
  row = TextDropFontRow(row);
  const std::wstring folder = FontsFolder();
  if (!folder.empty()) {
    for (const wchar_t* name : kFiles[row]) {
      std::vector<unsigned char> data = ReadFontFile(folder + L"\\" + name);
      if (!data.empty()) return data;
    }
  }
  return LoadFaceFontData(TextDropFonts[row].screenFamily, TextDropFonts[row].weight);
}

// The size limits match those of ReadFontFile. GetFontData answers GDI_ERROR for the collection
// table when the face is not in a collection, and the loop then goes on to table 0.
std::vector<unsigned char> LoadFaceFontData(const std::wstring& face, int weight) {
  std::vector<unsigned char> data;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return data;
  HFONT font = CreateFaceFont(face, weight);
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    // A face of a collection is given as the whole collection, whose first
    // face the engine loads; table 0 of such a face is no file of its own.
    for (DWORD table : {kCollectionTag, DWORD{0}}) {
      const DWORD size = GetFontData(dc, table, 0, nullptr, 0);
      if (size == GDI_ERROR || size <= 12 || size > static_cast<DWORD>(kMaxFontFileBytes)) continue;
      data.resize(size);
      if (GetFontData(dc, table, 0, data.data(), size) == size) break;
      // Clearing drops partial data, so a failed last attempt returns empty.
      data.clear();
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return data;
}

// An empty result means either that the row's own face will do or that no face will;
// TextDropFaceFor uses the screen family in both cases.
std::wstring FindFallbackFace(int row, const std::wstring& text) {
  row = TextDropFontRow(row);
  static std::vector<CharacterRanges> rows(kTextDropFontCount);
  static std::vector<bool> rowsRead(kTextDropFontCount, false);
  if (!rowsRead[row]) {
    // Marked before reading, so a failed read is not repeated; the row's ranges then stay empty
    // and the search moves on to the installed faces.
    rowsRead[row] = true;
    rows[row] = ReadFaceRanges(TextDropFonts[row].screenFamily, TextDropFonts[row].weight);
  }
  if (Covers(rows[row], text)) return std::wstring();
  for (const InstalledFace& face : InstalledFaces())
    if (Covers(face.ranges, text)) return face.name;
  return std::wstring();
}

// Text within Windows-1252 never reaches FindFallbackFace, which spares it the slow first reading
// of all installed faces.
std::wstring TextDropFaceFor(int row, const std::wstring& text) {
  std::wstring face = NeedsEmbeddedFont(text) ? FindFallbackFace(row, text) : std::wstring();
  return face.empty() ? std::wstring(TextDropFonts[TextDropFontRow(row)].screenFamily) : face;
}

int TextDropFontRow(int row) {
  // The unsigned comparison covers both ends: -1 becomes a huge number and gives 0, 5 stays 5, and
  // 6 gives 0.
  return static_cast<unsigned>(row) < static_cast<unsigned>(kTextDropFontCount) ? row : 0;
}

bool IsTextDropFontBold(int row) { return TextDropFonts[TextDropFontRow(row)].weight >= 700; }

void MeasureTextDrop(const std::wstring& text, int32_t emPixels, int fontRow, int& width,
                     int& height) {
  // Set first so that every early return below leaves a usable 1 x 1 size.
  width = 1;
  height = 1;
  if (text.empty()) return;
  const int row = TextDropFontRow(fontRow);
  // The bitmap only provides a Graphics to measure with. The rendering hint and string format must
  // match RenderTextDropBitmap, or the measured box would not fit the drawn text.
  Gdiplus::Bitmap bitmap(1, 1, PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(&bitmap);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  Gdiplus::FontFamily family(TextDropFaceFor(row, text).c_str());
  if (family.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Font font(&family, static_cast<Gdiplus::REAL>(emPixels),
                     IsTextDropFontBold(row) ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                     Gdiplus::UnitPixel);
  if (font.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::RectF layout(0, 0, 100000, 100000);
  Gdiplus::RectF bounds;
  if (graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, layout,
                             Gdiplus::StringFormat::GenericTypographic(), &bounds) != Gdiplus::Ok)
    return;
  // A measured width of 40.3 gives 41 + 1 = 42 pixels.
  width = std::max(1, static_cast<int>(std::ceil(bounds.Width)) + 1);
  height = std::max(1, static_cast<int>(std::ceil(bounds.Height)) + 1);
}

double GetTextDropFontAscent(int fontRow, double sizePt, const std::wstring& text) {
  const int row = TextDropFontRow(fontRow);
  Gdiplus::FontFamily family(TextDropFaceFor(row, text).c_str());
  if (family.GetLastStatus() == Gdiplus::Ok) {
    INT style = IsTextDropFontBold(row) ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    // A face without a bold style is drawn emboldened from its regular one.
    if (!family.IsStyleAvailable(style)) style = Gdiplus::FontStyleRegular;
    const UINT16 em = family.GetEmHeight(style);
    // Both metrics are in the font's design units, so their ratio scales the point size: an ascent
    // of 1600 in an em of 2000 gives 8 points at size 10.
    if (em != 0) return family.GetCellAscent(style) * sizePt / em;
  }
  return sizePt * TextDropFonts[row].ascent;
}

const NamedColor& TextColorRow(int row) {
  if (static_cast<unsigned>(row) >= static_cast<unsigned>(kTextColorCount)) row = 0;
  // The reference points into the live settings, so it shows later changes to them.
  return g_settings.textColors[row];
}

std::shared_ptr<Gdiplus::Bitmap> RenderTextDropBitmap(const std::wstring& text, int32_t sizePt,
                                                      int fontRow, int colorRow) {
  if (text.empty()) return nullptr;
  const int row = TextDropFontRow(fontRow);
  // Four pixels per point: 12 points give floor(48.5) = 48. Zero or a negative size ends up as 1.
  const int32_t em = std::max(1, static_cast<int32_t>(std::floor(sizePt * 4.0 + 0.5)));
  int width = 1;
  int height = 1;
  MeasureTextDrop(text, em, row, width, height);
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  {
    // The block ends the Graphics before the bitmap is handed out, so drawing is finished and the
    // bitmap is no longer in use by it.
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    Gdiplus::FontFamily family(TextDropFaceFor(row, text).c_str());
    Gdiplus::Font font(&family, static_cast<Gdiplus::REAL>(em),
                       IsTextDropFontBold(row) ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                       Gdiplus::UnitPixel);
    const NamedColor& color = TextColorRow(colorRow);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, color.r, color.g, color.b));
    // A layout rectangle of no size: nothing wraps or clips.
    graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font,
                        Gdiplus::RectF(0, 0, 0, 0), Gdiplus::StringFormat::GenericTypographic(),
                        &brush);
  }
  return bitmap;
}

// ASCII and 0xA0-0xFF pass directly, and the extras are the characters Windows-1252 places in
// 0x80-0x9F. The euro sign 0x20AC is among them and needs no embedding; 0x0105 is not and does.
// Surrogate halves also give true.
bool NeedsEmbeddedFont(const std::wstring& text) {
  static const wchar_t kWinAnsiExtras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                           0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                           0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
  for (wchar_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) continue;
    if (std::find(std::begin(kWinAnsiExtras), std::end(kWinAnsiExtras), c) ==
        std::end(kWinAnsiExtras))
      return true;
  }
  return false;
}
