// Shared by the print tests: documents made through the engine whose pages
// can be told apart on paper, and reading a print log back.
#ifndef BRIMVALE_TESTS_PRINT_PRINT_FIXTURE_H_
#define BRIMVALE_TESTS_PRINT_PRINT_FIXTURE_H_

#include <windows.h>

#include <string>
#include <vector>

#include "fpdf_edit.h"
#include "fpdfview.h"
#include "document/save_fixture.h"
#include "support/engine_env.h"

namespace print_test {

// A document whose page i is widths[i] x heights[i] points, filled black
// edge to edge, so that the printed black box shows where each page went.
inline brimvale_test::UniqueDocument BlackPagesDocument(const std::vector<double>& widths,
                                                        const std::vector<double>& heights) {
  brimvale_test::UniqueDocument document(FPDF_CreateNewDocument());
  for (size_t i = 0; i < widths.size(); ++i) {
    FPDF_PAGE page = FPDFPage_New(document.get(), static_cast<int>(i), widths[i], heights[i]);
    FPDF_PAGEOBJECT box = FPDFPageObj_CreateNewRect(0, 0, static_cast<float>(widths[i]),
                                                    static_cast<float>(heights[i]));
    FPDFPageObj_SetFillColor(box, 0, 0, 0, 255);
    FPDFPath_SetDrawMode(box, FPDF_FILLMODE_ALTERNATE, 0);
    FPDFPage_InsertObject(page, box);
    FPDFPage_GenerateContent(page);
    FPDF_ClosePage(page);
  }
  return document;
}

// The black box in a top-down 32-bit surface: its bounds, right and bottom
// exclusive; all zero when nothing is black.
struct BlackBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

inline BlackBox FindBlackBox(const DWORD* pixels, int width, int height) {
  BlackBox box{width, height, 0, 0};
  bool any = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == 0) {
        any = true;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return any ? box : BlackBox{};
}

// The messages of the log's lines after their time prefix, from byte
// offset on (the file's size before the step under test).
inline std::vector<std::string> ReadLogLines(const std::wstring& path, size_t offset = 0) {
  std::string bytes = save_test::ReadBytes(path);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 && offset < 3) offset = 3;
  std::vector<std::string> lines;
  size_t start = offset;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    std::string line = bytes.substr(start, end - start);
    lines.push_back(line.size() >= 22 ? line.substr(22) : line);
    start = end + 2;
  }
  return lines;
}

inline bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.compare(0, text.size(), text) == 0) return true;
  return false;
}

}  // namespace print_test

#endif  // BRIMVALE_TESTS_PRINT_PRINT_FIXTURE_H_
