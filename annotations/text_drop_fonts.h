// The six text-drop fonts, each both a PDF standard font and a screen
// family, and measuring text in them with GDI+ at four pixels per point.
// GDI+ must be started. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_
#define BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_

#include <cstdint>
#include <string>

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
// when the family cannot be had.
double GetTextDropFontAscent(int fontRow, double sizePt);

#endif  // BRIMVALE_ANNOTATIONS_TEXT_DROP_FONTS_H_
