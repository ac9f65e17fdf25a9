// The arithmetic of a print job: which pages the dialog's choice covers and
// where each page goes on the sheet. No window, no engine.
#ifndef BRIMVALE_PRINT_PRINT_LAYOUT_H_
#define BRIMVALE_PRINT_PRINT_LAYOUT_H_

enum class PrintRangeChoice {
  All,          // every page
  CurrentPage,  // the caller's current page
  Pages,        // the dialog's "Pages" range
};

// Pages [from, to], 0-based; empty when count is 0.
struct PrintPageRange {
  int from = 0;
  int to = -1;
  int count() const { return to >= from ? to - from + 1 : 0; }
};

// The pages to print for a document of pageCount pages: the current page,
// the dialog's 1-based range rangeFirst..rangeLast, or all, clamped so that
// both ends lie in the document and the end is not below the start. Empty
// for a document without pages.
PrintPageRange ChoosePrintPages(PrintRangeChoice choice, int rangeFirst, int rangeLast,
                                int currentPage, int pageCount);

// A page's place on the printable area, in device pixels.
struct PagePlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Fits a page of pageWidth x pageHeight points into a printable area of
// areaWidth x areaHeight pixels, keeping its aspect, and centres it (sizes
// and offsets truncated toward zero). False, with nothing placed, for a
// page or area without size (or one the arithmetic cannot represent).
bool FitPageToPrintableArea(int areaWidth, int areaHeight, double pageWidth, double pageHeight,
                            PagePlacement* placement);

#endif  // BRIMVALE_PRINT_PRINT_LAYOUT_H_
