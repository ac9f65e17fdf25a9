// The six text-drop fonts, each both a PDF standard font and a screen
// family, the eight text-drop colours, and measuring and rendering text in
// them with GDI+ at four pixels per point. GDI+ must be started. UI thread
// only.
#ifndef BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_
#define BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace Gdiplus {
class Bitmap;
}

struct TextDropFont {
  const wchar_t* displayName;
  const char* pdfFont;  // name for FPDFText_LoadStandardFont
  const wchar_t* screenFamily;
  int weight;     // 400 regular, 700 bold
  double ascent;  // fractions of the em
  double descent;
};

constexpr int kTextDropFontCount = 6;
extern const TextDropFont TextDropFonts[kTextDropFontCount];

// The row itself when it is 0..5, else 0 (negative rows included).
int TextDropFontRow(int row);

// True when the row's font is drawn bold.
bool IsTextDropFontBold(int row);

// Measures text with a font of emPixels pixels in the row's screen family.
// width and height are the bounding box rounded up plus one pixel, each at
// least 1; an empty text, or a family or font that cannot be made, gives
// 1 x 1.
void MeasureTextDrop(const std::wstring& text, int32_t emPixels, int fontRow, int& width,
                     int& height);

// The ascent in points of the row's font at sizePt: the screen family's
// cell ascent scaled by its em height, or sizePt x the row's ascent fraction
// when the family cannot be had. With text, of the face text is drawn in
// (TextDropFaceFor).
double GetTextDropFontAscent(int fontRow, double sizePt, const std::wstring& text = {});

// The row of the text-drop colours (g_settings.textColors, the defaults or
// the settings file's [TextColors]); a row outside 0..7 means row 0.
const NamedColor& TextColorRow(int row);

// text drawn at max(1, int(sizePt x 4 + 0.5)) pixels per em in the font row
// and colour row, on a transparent 32-bit premultiplied ARGB bitmap of the
// measured size. Empty for an empty text or when the bitmap cannot be made.
// The result is shared by the items that show it.
std::shared_ptr<Gdiplus::Bitmap> RenderTextDropBitmap(const std::wstring& text, int32_t sizePt,
                                                      int fontRow, int colorRow);

// True when text holds a character the standard fonts cannot show (outside
// Windows-1252).
bool NeedsEmbeddedFont(const std::wstring& text);

// The TrueType data of the row's screen family, for embedding: its file in
// the Windows fonts folder under the usual names, else what GDI gives for
// the family. Empty when neither can be read or the data exceeds 64 MB.
std::vector<unsigned char> LoadTextDropFontData(int row);

// For text with a character the row's screen face has no glyph for: the
// first installed TrueType face (in the system's enumeration order) that
// has a glyph for every character of text. Empty when the row's face has
// them all, or no face has. The faces' character sets are read once a
// process (GDI's GetFontUnicodeRanges); characters outside the Basic
// Multilingual Plane and controls are not asked about.
std::wstring FindFallbackFace(int row, const std::wstring& text);
// The face text is measured, drawn and embedded in: FindFallbackFace's
// face, else the row's screen family.
std::wstring TextDropFaceFor(int row, const std::wstring& text);
// The TrueType data GDI gives for an installed face, for embedding (the
// whole collection for a face of one); empty when it cannot be read or
// exceeds 64 MB.
std::vector<unsigned char> LoadFaceFontData(const std::wstring& face, int weight);

#endif  // BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_
