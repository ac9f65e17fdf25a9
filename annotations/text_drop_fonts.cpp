#include "annotations/text_drop_fonts.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>

const TextDropFont TextDropFonts[kTextDropFontCount] = {
    {L"Helvetica", "Helvetica", L"Arial", 400, 0.718, 0.207},
    {L"Helvetica Bold", "Helvetica-Bold", L"Arial", 700, 0.718, 0.207},
    {L"Times Roman", "Times-Roman", L"Times New Roman", 400, 0.683, 0.217},
    {L"Times Bold", "Times-Bold", L"Times New Roman", 700, 0.683, 0.217},
    {L"Courier", "Courier", L"Courier New", 400, 0.629, 0.157},
    {L"Courier Bold", "Courier-Bold", L"Courier New", 700, 0.629, 0.157},
};

int TextDropFontRow(int row) {
  return static_cast<unsigned>(row) < static_cast<unsigned>(kTextDropFontCount) ? row : 0;
}

bool IsTextDropFontBold(int row) { return TextDropFonts[TextDropFontRow(row)].weight >= 700; }

void MeasureTextDrop(const std::wstring& text, int32_t emPixels, int fontRow, int& width,
                     int& height) {
  width = 1;
  height = 1;
  if (text.empty()) return;
  const int row = TextDropFontRow(fontRow);
  Gdiplus::Bitmap bitmap(1, 1, PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(&bitmap);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  Gdiplus::FontFamily family(TextDropFonts[row].screenFamily);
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
  width = std::max(1, static_cast<int>(std::ceil(bounds.Width)) + 1);
  height = std::max(1, static_cast<int>(std::ceil(bounds.Height)) + 1);
}

double GetTextDropFontAscent(int fontRow, double sizePt) {
  const int row = TextDropFontRow(fontRow);
  Gdiplus::FontFamily family(TextDropFonts[row].screenFamily);
  if (family.GetLastStatus() == Gdiplus::Ok) {
    const INT style = IsTextDropFontBold(row) ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    const UINT16 em = family.GetEmHeight(style);
    if (em != 0) return family.GetCellAscent(style) * sizePt / em;
  }
  return sizePt * TextDropFonts[row].ascent;
}
