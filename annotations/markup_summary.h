// The Markup Summary: every highlight and strikethrough of the active
// document, with its marked text and note, written page by page into a new
// PDF that is saved where the user chooses and opened in a separate viewer.
// The open document is never changed. UI thread only; GDI+ must be started
// for the default text widths.
#ifndef BRIMVALE_ANNOTATIONS_MARKUP_SUMMARY_H_
#define BRIMVALE_ANNOTATIONS_MARKUP_SUMMARY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/scoped_engine.h"
#include "fpdfview.h"

struct MarkupSummaryItem {
  int32_t page = 0;         // 0-based
  uint8_t isHighlight = 0;  // 1 highlight (subtype 9), 0 strikethrough (12)
  double top = -1e18;       // greatest y of the quadrilaterals
  std::wstring text;        // the page's text inside the quadrilaterals
  std::wstring note;        // "Contents"
};

// Width in points of text in a TextDropFonts row at sizePt.
using SummaryTextWidth = std::function<double(const std::wstring& text, int row, int sizePt)>;

// The GDI+ width: the text measured at max(1, int(size x 4 + 0.5)) pixels,
// (ceil(width) + 1) / 4; 0 for an empty text.
double MeasureSummaryTextWidth(const std::wstring& text, int row, int sizePt);

// Fonts loaded into the summary document, closed with the record.
struct SummaryFonts {
  SummaryFonts() = default;
  ~SummaryFonts();
  SummaryFonts(const SummaryFonts&) = delete;
  SummaryFonts& operator=(const SummaryFonts&) = delete;
  std::map<int, FPDF_FONT> embedded;  // TextDropFonts row -> TrueType font, null if none
  // Installed face -> its TrueType font, for text the row's face lacks.
  std::map<std::wstring, FPDF_FONT> fallback;
};

struct SummaryLayout {
  float pageWidth = 612;
  float pageHeight = 792;
  float margin = 54;
  double wrapWidth = 504;
  float y = 738;
  FPDF_DOCUMENT document = nullptr;  // where pages are written: the caller's, or scratch
  // Not null: the summary. The pages are written in the scratch document and
  // moved there a few at a time; failed is set when a move fails.
  FPDF_DOCUMENT target = nullptr;
  ScopedDocument scratch;  // with target: the layout's own, where document points
  ScopedPage page;         // the current page; its content is the caller's to generate
  bool failed = false;
  SummaryTextWidth width;  // empty: MeasureSummaryTextWidth
  SummaryFonts fonts;
};

// Breaks text into lines no wider than maxWidth: paragraphs at CR, LF and
// CR LF, words at single spaces, a word too wide broken between
// characters. Never empty: a text without words gives one empty line.
std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int row, int sizePt,
                                          double maxWidth);
std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int row, int sizePt,
                                          double maxWidth, const SummaryTextWidth& width);

// Wraps text to wrapWidth - indent and writes each line at the cursor in the
// standard font fontName, or, for a line with characters outside that
// font's set, in an embedded TrueType font of the row's family; starts a
// new page when a line would fall below the margin. A line whose text
// object cannot be made only takes its space.
void WriteTextLinesToPages(SummaryLayout& layout, const std::wstring& text, const char* fontName,
                           int row, int32_t sizePt, double indent, uint8_t red, uint8_t green,
                           uint8_t blue);

// The markups of document, page by page, each page's sorted by top,
// descending, in annotation order where equal. What cannot be read is
// skipped.
std::vector<MarkupSummaryItem> CollectMarkupSummaryItems(FPDF_DOCUMENT document);

// The summary document of items for the document at path (may be empty).
// Returns null when the document or its first page cannot be made; the
// caller closes the result.
FPDF_DOCUMENT BuildMarkupSummary(const std::vector<MarkupSummaryItem>& items,
                                 const std::wstring& path, const SummaryTextWidth& width = {});

// The parts of a document path the summary uses; '\\' and '/' both end a
// folder. The file name is "document" for an empty path.
std::wstring SummaryDocumentName(const std::wstring& path);
std::wstring SuggestedSummaryFileName(const std::wstring& path);
std::wstring SummaryStartFolder(const std::wstring& path);  // empty without a separator

enum class SummarySaveResult { kSaved, kTargetOpen, kWriteFailed };

// Writes summary to target through a temporary file beside it and a
// replace. Refuses a target that is a document open here or a file in use.
SummarySaveResult SaveMarkupSummary(FPDF_DOCUMENT summary, const std::wstring& target);

// Starts a viewer process for a path; true when it started.
using SeparateViewerLauncher = bool (*)(const wchar_t* path);

// The command: builds the summary of the active document, asks for the
// target, saves it and opens it with launch. Shows its own messages.
void CreateMarkupSummaryDocument(SeparateViewerLauncher launch);

#endif  // BRIMVALE_ANNOTATIONS_MARKUP_SUMMARY_H_
