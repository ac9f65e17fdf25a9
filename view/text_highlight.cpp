/*
 * Turns a character range into the engine's page rectangles, maps each one to a quad in pane
 * pixels and fills those that reach into the drawing area.
 */
#include "view/text_highlight.h"

#include "view/pane_geometry.h"

void FillTextRange(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, int pane,
                   FPDF_TEXTPAGE textPage, int first, int count, float width, float height) {
  // The count call also builds the rectangle list that FPDFText_GetRect reads, so it must come
  // first, for the same range.
  const int rects = FPDFText_CountRects(textPage, first, count);
  for (int r = 0; r < rects; ++r) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!FPDFText_GetRect(textPage, r, &left, &top, &right, &bottom)) continue;
    float quad[8];
    float box[4];
    PageRectToPaneQuad(pane, left, bottom, right, top, quad, box);
    if (box[0] + box[2] <= 0 || box[1] + box[3] <= 0 || box[0] >= width || box[1] >= height)
      continue;
    const Gdiplus::PointF corners[4] = {
        {quad[0], quad[1]}, {quad[2], quad[3]}, {quad[4], quad[5]}, {quad[6], quad[7]}};
    graphics.FillPolygon(&brush, corners, 4, Gdiplus::FillModeAlternate);
  }
}
