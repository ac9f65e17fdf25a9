/*
 * Pure arithmetic on the caller's numbers, with no state. Out-of-range page choices are pulled
 * into the document rather than refused, while a page or area without usable size is refused.
 */
#include "print/print_layout.h"

#include <algorithm>
#include <cmath>

PrintPageRange ChoosePrintPages(PrintRangeChoice choice, int rangeFirst, int rangeLast,
                                int currentPage, int pageCount) {
  PrintPageRange range;
  if (pageCount <= 0) return range;
  const int last = pageCount - 1;
  int from = 0, to = last;
  if (choice == PrintRangeChoice::CurrentPage) {
    from = to = currentPage;
  } else if (choice == PrintRangeChoice::Pages) {
    from = rangeFirst - 1;
    to = rangeLast - 1;
  }
  // The start is settled first because the end is then held at or above it. In a 10-page document
  // 8..3 becomes [7, 7], and 12..15 becomes [9, 9].
  range.from = std::max(0, std::min(from, last));
  range.to = std::max(range.from, std::min(to, last));
  return range;
}

bool FitPageToPrintableArea(int areaWidth, int areaHeight, double pageWidth, double pageHeight,
                            PagePlacement* placement) {
  if (areaWidth <= 0 || areaHeight <= 0) return false;
  // Written as !(x > 0.0) so that NaN is refused too; x <= 0.0 would let it through.
  if (!(pageWidth > 0.0) || !(pageHeight > 0.0) || !std::isfinite(pageWidth) ||
      !std::isfinite(pageHeight))
    return false;
  // The smaller ratio wins. For 612 x 792 points on 4800 x 6600 pixels, 7.843 beats 8.333, giving
  // 4800 x 6211 at y = 194.
  const double s = std::min(areaWidth / pageWidth, areaHeight / pageHeight);
  const double dw = s * pageWidth;
  const double dh = s * pageHeight;
  // s is at most the area's own ratio, so dw and dh fit in the area; the
  // guard keeps a rounding slip from overflowing.
  const int width = static_cast<int>(std::min(dw, static_cast<double>(areaWidth)));
  const int height = static_cast<int>(std::min(dh, static_cast<double>(areaHeight)));
  if (width <= 0 || height <= 0) return false;
  placement->width = width;
  placement->height = height;
  placement->x = (areaWidth - width) / 2;
  placement->y = (areaHeight - height) / 2;
  return true;
}
