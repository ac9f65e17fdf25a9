/*
 * Gathers the highlights and strikethroughs of the active document, with the text under them and
 * their notes, and sets them as wrapped lines on the pages of a new PDF, which is then saved and
 * handed to a launcher. CreateMarkupSummaryDocument runs the steps in order: collect, build, ask
 * for a file name, save, launch. While building, a SummaryLayout carries the current page, the
 * writing height y and the loaded fonts from one WriteTextLinesToPages call to the next. Pages are
 * finished before their document is copied or released.
 */
#include "annotations/markup_summary.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "annotations/markups.h"
#include "annotations/text_drop_fonts.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/document_slot.h"
#include "document/page_text.h"
#include "common/modal_loop.h"
#include "document/path_keys.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_text.h"

namespace {

constexpr int kSubtypeHighlight = 9;
constexpr int kSubtypeStrikeOut = 12;

void ShowSummaryMessage(const wchar_t* text, UINT icon) {
  ShowMessageBox(g_app.mainWindow, text, kProductTitle, MB_OK | icon);
}

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// The characters of the text page inside the box, as a person reads them.
std::wstring BoundedText(FPDF_TEXTPAGE textPage, double left, double top, double right,
                         double bottom) {
  // The first call, without a buffer, gives the number of units needed; the second fills the
  // buffer. The smaller of the two counts is used, so nothing beyond the filled part is read.
  const int n = FPDFText_GetBoundedText(textPage, left, top, right, bottom, nullptr, 0);
  if (n <= 0) return {};
  std::vector<unsigned short> buffer(static_cast<size_t>(n) + 1, 0);
  const int got = FPDFText_GetBoundedText(textPage, left, top, right, bottom, buffer.data(), n);
  if (got <= 0) return {};
  const int count = std::min(n, got);
  return ReadableEngineText(std::wstring(buffer.begin(), buffer.begin() + count));
}

// The embedded font of the row, loaded once per summary; null when none.
FPDF_FONT EmbeddedFont(SummaryLayout& layout, int row) {
  // Mapped first, so that rows which share a font also share one cache entry. A failed load is
  // stored as null and is not tried again.
  row = TextDropFontRow(row);
  auto found = layout.fonts.embedded.find(row);
  if (found != layout.fonts.embedded.end()) return found->second;
  FPDF_FONT font = nullptr;
  const std::vector<unsigned char> data = LoadTextDropFontData(row);
  if (!data.empty())
    font = FPDFText_LoadFont(layout.document, data.data(), static_cast<unsigned>(data.size()),
                             FPDF_FONT_TRUETYPE, 1);
  layout.fonts.embedded[row] = font;
  return font;
}

// The embedded font of an installed face, loaded once per summary; null
// when none.
FPDF_FONT FallbackFont(SummaryLayout& layout, const std::wstring& face) {
  auto found = layout.fonts.fallback.find(face);
  if (found != layout.fonts.fallback.end()) return found->second;
  FPDF_FONT font = nullptr;
  const std::vector<unsigned char> data = LoadFaceFontData(face, 400);
  if (!data.empty())
    font = FPDFText_LoadFont(layout.document, data.data(), static_cast<unsigned>(data.size()),
                             FPDF_FONT_TRUETYPE, 1);
  layout.fonts.fallback[face] = font;
  return font;
}

// Text objects added to a page reach its content stream only through FPDFPage_GenerateContent, so
// this must run before the page is closed, copied or saved. Without a current page it does
// nothing.
void FinishPage(SummaryLayout& layout) {
  if (!layout.page) return;
  FPDFPage_GenerateContent(layout.page.get());
  layout.page.reset();
}

// The engine's content generation slows with every page already in the
// document it writes, so a summary is written a few pages at a time.
constexpr int kPagesPerScratchDocument = 4;

// Moves the pages of the scratch document to the target and starts a new
// scratch document; sets failed when that cannot be done.
void MoveScratchPages(SummaryLayout& layout) {
  // Nothing to move when the summary is written straight into its final document, where target is
  // null.
  if (!layout.target || !layout.scratch) return;
  // A null index list imports every page, and the target's page count as position puts them at its
  // end, so the page order is kept.
  if (!FPDF_ImportPagesByIndex(layout.target, layout.scratch.get(), nullptr, 0,
                               FPDF_GetPageCount(layout.target)))
    layout.failed = true;
  // Fonts loaded into the scratch document go with it.
  for (auto& [row, font] : layout.fonts.embedded)
    if (font) FPDFFont_Close(font);
  layout.fonts.embedded.clear();
  // After a failed import no new scratch document is made. layout.document is then null,
  // StartNewPage opens no more pages, and the failed flag makes BuildMarkupSummary return null.
  layout.scratch.reset(layout.failed ? nullptr : FPDF_CreateNewDocument());
  layout.document = layout.scratch.get();
  if (!layout.document) layout.failed = true;
}

// Finishes the current page and appends a new one.
void StartNewPage(SummaryLayout& layout) {
  // The page must be finished first, since the move below copies the scratch document's pages and
  // then closes that document. With a limit of 4, the start of the fifth page moves the first
  // four.
  FinishPage(layout);
  if (layout.target && layout.document &&
      FPDF_GetPageCount(layout.document) >= kPagesPerScratchDocument)
    MoveScratchPages(layout);
  if (layout.document)
    layout.page.reset(FPDFPage_New(layout.document, FPDF_GetPageCount(layout.document),
                                   layout.pageWidth, layout.pageHeight));
}

// True when a line of the summary of items needs an embedded font, which a
// summary written through scratch documents would embed once per document.
bool SummaryNeedsEmbeddedFont(const std::vector<MarkupSummaryItem>& items,
                              const std::wstring& path) {
  // The document name is checked too, because it is written under the title. The remaining fixed
  // words and page numbers are plain ASCII.
  if (NeedsEmbeddedFont(SummaryDocumentName(path))) return true;
  return std::any_of(items.begin(), items.end(), [](const MarkupSummaryItem& item) {
    return NeedsEmbeddedFont(item.text) || NeedsEmbeddedFont(item.note);
  });
}

// MeasureSummaryTextWidth with the GDI+ objects made once per font and
// size, and each text measured once. Lives while GDI+ runs.
class SummaryMeasurer {
 public:
  SummaryMeasurer() : bitmap_(1, 1, PixelFormat32bppPARGB), graphics_(&bitmap_) {
    graphics_.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  }

  // Returns points. The text is measured at four pixels to the point and the result divided by 4,
  // which keeps quarter points: at 10 pt the em is 40 pixels, and a measured 404 pixels gives 101.
  double Width(const std::wstring& text, int row, int sizePt) {
    if (text.empty()) return 0;
    if (row > 5) row = 0;
    row = TextDropFontRow(row);
    const int em = std::max(1, static_cast<int>(sizePt * 4 + 0.5));
    // The row and the size are appended as a tail of fixed length, so two different texts, rows or
    // sizes cannot give the same key.
    std::wstring key = text;
    key.push_back(static_cast<wchar_t>(row));
    key.append(reinterpret_cast<const wchar_t*>(&em), sizeof(em) / sizeof(wchar_t));
    auto found = widths_.find(key);
    if (found != widths_.end()) return found->second;
    const double width = std::max(Measure(text, row, em), 1) / 4.0;
    widths_.emplace(std::move(key), width);
    return width;
  }

 private:
  // The pixel width as MeasureTextDrop gives it: in the face the text is
  // written in.
  int Measure(const std::wstring& text, int row, int em) {
    const std::wstring face = TextDropFaceFor(row, text);
    // A new key creates an empty pointer, which is filled below. It stays empty when the family
    // cannot be opened, and the text then counts as one pixel wide.
    std::unique_ptr<Gdiplus::Font>& font = fonts_[{face, IsTextDropFontBold(row), em}];
    if (!font) {
      Gdiplus::FontFamily family(face.c_str());
      if (family.GetLastStatus() != Gdiplus::Ok) return 1;
      font = std::make_unique<Gdiplus::Font>(
          &family, static_cast<Gdiplus::REAL>(em),
          IsTextDropFontBold(row) ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
          Gdiplus::UnitPixel);
    }
    if (font->GetLastStatus() != Gdiplus::Ok) return 1;
    // Far larger than any line to be set, so that GDI+ does not wrap the text and the bounds cover
    // it in one piece.
    const Gdiplus::RectF layout(0, 0, 100000, 100000);
    Gdiplus::RectF bounds;
    if (graphics_.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.get(), layout,
                                Gdiplus::StringFormat::GenericTypographic(),
                                &bounds) != Gdiplus::Ok)
      return 1;
    // Rounded up with one pixel added, so a line is rather taken as too wide than too narrow:
    // 402.3 becomes 404.
    return std::max(1, static_cast<int>(std::ceil(bounds.Width)) + 1);
  }

  // Must stay declared before graphics_, which is constructed on it and has to be destroyed first.
  Gdiplus::Bitmap bitmap_;
  Gdiplus::Graphics graphics_;
  std::map<std::tuple<std::wstring, bool, int>, std::unique_ptr<Gdiplus::Font>> fonts_;
  std::unordered_map<std::wstring, double> widths_;
};

}  // namespace

// Null entries are loads that failed and were remembered, so they are skipped.
SummaryFonts::~SummaryFonts() {
  for (auto& [row, font] : embedded)
    if (font) FPDFFont_Close(font);
  for (auto& [face, font] : fallback)
    if (font) FPDFFont_Close(font);
}

// The uncached counterpart of SummaryMeasurer::Width, with the same scale of four pixels to the
// point and the same fallback to row 0 for a row above 5.
double MeasureSummaryTextWidth(const std::wstring& text, int row, int sizePt) {
  if (text.empty()) return 0;
  if (row > 5) row = 0;
  int width = 1;
  int height = 1;
  MeasureTextDrop(text, std::max(1, static_cast<int>(sizePt * 4 + 0.5)), row, width, height);
  return std::max(width, 1) / 4.0;
}

std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int row, int sizePt,
                                          double maxWidth) {
  return WrapTextToWidth(text, row, sizePt, maxWidth, MeasureSummaryTextWidth);
}

// Breaks the text at line ends, then fits each paragraph word by word. Runs of spaces shrink to
// one, and empty paragraphs are kept as empty lines. If each character were 10 wide and maxWidth
// 50, "one two" would give "one" and "two", and "abcdefg" would give "abcde" and "fg".
std::vector<std::wstring> WrapTextToWidth(const std::wstring& text, int row, int sizePt,
                                          double maxWidth, const SummaryTextWidth& width) {
  // The const reference keeps the temporary made by this expression alive until the function
  // returns.
  const SummaryTextWidth& measure = width ? width : SummaryTextWidth(MeasureSummaryTextWidth);
  auto widthOf = [&](const std::wstring& s) { return s.empty() ? 0.0 : measure(s, row, sizePt); };
  std::vector<std::wstring> lines;
  size_t p = 0;
  // The test includes p == text.size(), so an empty text still gives one empty line, and "a\n"
  // gives "a" and an empty line.
  while (p <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", p);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring paragraph = text.substr(p, end - p);
    std::wstring current;
    size_t w = 0;
    // A width only grows as words are added: a paragraph that fits whole
    // is the line the word-by-word fitting would give.
    std::wstring joined;
    // Joins the words with single spaces just as the loop further down does, so both ways lead to
    // the same line.
    for (size_t at = 0; at < paragraph.size();) {
      size_t space = paragraph.find(L' ', at);
      if (space == std::wstring::npos) space = paragraph.size();
      if (space > at) {
        if (!joined.empty()) joined.push_back(L' ');
        joined.append(paragraph, at, space - at);
      }
      at = space + 1;
    }
    if (!joined.empty() && maxWidth >= widthOf(joined)) {
      current = joined;
      // Marks the whole paragraph as used, so the word loop below is skipped and its many
      // measurements are saved.
      w = paragraph.size();
    }
    while (w < paragraph.size()) {
      size_t space = paragraph.find(L' ', w);
      if (space == std::wstring::npos) space = paragraph.size();
      const std::wstring word = paragraph.substr(w, space - w);
      w = space + 1;
      if (word.empty()) continue;
      const std::wstring candidate = current.empty() ? word : current + L" " + word;
      if (maxWidth >= widthOf(candidate)) {
        current = candidate;
        continue;
      }
      // The word does not fit behind the current line, so that line is closed and the word is
      // tried on a line of its own.
      if (!current.empty()) {
        lines.push_back(current);
        current.clear();
      }
      if (widthOf(word) <= maxWidth) {
        current = word;
        continue;
      }
      std::wstring chunk;
      for (wchar_t c : word) {
        // The test for an empty chunk lets a single character through even when it is wider than
        // maxWidth; otherwise empty lines would be added.
        if (!chunk.empty() && widthOf(chunk + c) > maxWidth) {
          lines.push_back(chunk);
          chunk.assign(1, c);
        } else {
          chunk.push_back(c);
        }
      }
      // The rest of a split word stays open, so the next word can still join it on the same line.
      current = chunk;
    }
    lines.push_back(current);
    if (end >= text.size()) break;
    // A CR LF pair counts as one break: in "a\r\nb" p goes from 0 to 3, not to an empty paragraph
    // between the two characters.
    p = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Writes the text from layout.y downwards and leaves y at the baseline of the last line, where the
// next call goes on. The indent narrows the wrap width by as much as it moves the lines to the
// right, so the right edge stays the same.
void WriteTextLinesToPages(SummaryLayout& layout, const std::wstring& text, const char* fontName,
                           int row, int32_t sizePt, double indent, uint8_t red, uint8_t green,
                           uint8_t blue) {
  const std::vector<std::wstring> lines =
      WrapTextToWidth(text, row, sizePt, layout.wrapWidth - indent, layout.width);
  const float lineHeight = static_cast<float>(sizePt) * 1.34f;
  for (const std::wstring& line : lines) {
    // Page coordinates grow upwards, so y falls with each line. At 10 pt a line takes 13.4: with a
    // margin of 50, a y of 63 would put the baseline at 49.6, so a new page is started.
    if (layout.margin > layout.y - lineHeight) {
      StartNewPage(layout);
      layout.y = layout.pageHeight - layout.margin;
    }
    layout.y -= lineHeight;
    // Comes after y has moved, so an empty line still takes up its height.
    if (line.empty() || !layout.page) continue;
    FPDF_PAGEOBJECT object = nullptr;
    if (NeedsEmbeddedFont(line)) {
      // Characters the row's face lacks come from a face that has them.
      const std::wstring face = FindFallbackFace(row, line);
      FPDF_FONT font = face.empty() ? EmbeddedFont(layout, row) : FallbackFont(layout, face);
      if (font)
        object = FPDFPageObj_CreateTextObj(layout.document, font, static_cast<float>(sizePt));
    }
    // Also reached when the embedded font could not be loaded; the line is then set in the
    // standard font instead of being dropped.
    if (!object)
      object = FPDFPageObj_NewTextObj(layout.document, fontName, static_cast<float>(sizePt));
    if (!object) continue;
    // The engine takes zero-terminated UTF-16. wchar_t is 16 bits wide on Windows, so the units
    // are copied one to one.
    std::u16string units(line.begin(), line.end());
    FPDFText_SetText(object, reinterpret_cast<FPDF_WIDESTRING>(units.c_str()));
    FPDFPageObj_SetFillColor(object, red, green, blue, 255);
    // A pure shift: the text starts at the origin, and the last two values move it to its place.
    // Inserting the object afterwards hands its ownership to the page.
    FPDFPageObj_Transform(object, 1, 0, 0, 1, layout.margin + indent, layout.y);
    FPDFPage_InsertObject(layout.page.get(), object);
  }
}

// Returns the items in page order and, within a page, from top to bottom. Pages and annotations
// that cannot be loaded are passed over, and markups without text are kept. A null document gives
// an empty list.
std::vector<MarkupSummaryItem> CollectMarkupSummaryItems(FPDF_DOCUMENT document) {
  std::vector<MarkupSummaryItem> items;
  if (!document) return items;
  const int pageCount = FPDF_GetPageCount(document);
  for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
    ScopedPage page(FPDF_LoadPage(document, pageIndex));
    if (!page) continue;
    // Loaded for the first markup with quadrilaterals: most pages have none.
    ScopedTextPage textPage;
    // Remembers the attempt and not its result, so a text page that fails to load is not tried
    // again for each further markup.
    bool textPageTried = false;
    std::vector<MarkupSummaryItem> pageItems;
    const int annotCount = FPDFPage_GetAnnotCount(page.get());
    for (int a = 0; a < annotCount; ++a) {
      ScopedAnnot annot(FPDFPage_GetAnnot(page.get(), a));
      if (!annot) continue;
      const int subtype = FPDFAnnot_GetSubtype(annot.get());
      if (subtype != kSubtypeHighlight && subtype != kSubtypeStrikeOut) continue;
      MarkupSummaryItem item;
      item.page = pageIndex;
      item.isHighlight = subtype == kSubtypeHighlight ? 1 : 0;
      item.note = GetAnnotationString(annot.get(), "Contents");
      const size_t quads = FPDFAnnot_CountAttachmentPoints(annot.get());
      if (quads > 0 && !textPageTried) {
        textPage.reset(FPDFText_LoadPage(page.get()));
        textPageTried = true;
      }
      if (textPage) {
        for (size_t q = 0; q < quads; ++q) {
          FS_QUADPOINTSF quad = {};
          if (!FPDFAnnot_GetAttachmentPoints(annot.get(), q, &quad)) continue;
          // The corners are not assumed to come in a fixed order; the smallest and largest
          // coordinates give the upright box around them.
          const double xs[] = {quad.x1, quad.x2, quad.x3, quad.x4};
          const double ys[] = {quad.y1, quad.y2, quad.y3, quad.y4};
          const double left = *std::min_element(xs, xs + 4);
          const double right = *std::max_element(xs, xs + 4);
          const double top = *std::max_element(ys, ys + 4);
          const double bottom = *std::min_element(ys, ys + 4);
          // The highest edge of all the quadrilaterals becomes the key for the sort below.
          if (top > item.top) item.top = top;
          const std::wstring inside = BoundedText(textPage.get(), left, top, right, bottom);
          if (inside.empty()) continue;
          // A markup over several lines has one box per line, and their texts are joined by a
          // space: "end of" and "line" become "end of line".
          if (!item.text.empty()) item.text.push_back(L' ');
          item.text += inside;
        }
      }
      pageItems.push_back(std::move(item));
    }
    // The larger y is higher on the page, so a markup at 700 comes before one at 520. The stable
    // sort keeps markups at equal height in annotation order.
    std::stable_sort(
        pageItems.begin(), pageItems.end(),
        [](const MarkupSummaryItem& a, const MarkupSummaryItem& b) { return a.top > b.top; });
    for (MarkupSummaryItem& item : pageItems) items.push_back(std::move(item));
  }
  return items;
}

// Returns a document the caller must close, or null when a document, the first page or a move of
// pages fails. The items must be grouped by page, as CollectMarkupSummaryItems gives them. Without
// a width function GDI+ must be running, since a SummaryMeasurer is then created.
FPDF_DOCUMENT BuildMarkupSummary(const std::vector<MarkupSummaryItem>& items,
                                 const std::wstring& path, const SummaryTextWidth& width) {
  ScopedDocument document(FPDF_CreateNewDocument());
  if (!document) return nullptr;
  {
    // Lives in an inner block, so the pages and fonts it holds are closed before the finished
    // document is handed over.
    SummaryLayout layout;
    layout.document = document.get();
    // Without embedded fonts the pages are written in scratch documents and moved to the target in
    // groups. Otherwise they go straight into the final document, so that each font is embedded
    // once.
    if (!SummaryNeedsEmbeddedFont(items, path)) {
      layout.target = document.get();
      layout.scratch.reset(FPDF_CreateNewDocument());
      layout.document = layout.scratch.get();
    }
    std::optional<SummaryMeasurer> measurer;
    layout.width = width;
    if (!width) {
      measurer.emplace();
      // The lambda refers to measurer, so it may be called only inside this block.
      layout.width = [&measurer](const std::wstring& text, int row, int sizePt) {
        return measurer->Width(text, row, sizePt);
      };
    }
    if (layout.document)
      layout.page.reset(FPDFPage_New(layout.document, 0, layout.pageWidth, layout.pageHeight));
    if (!layout.page) return nullptr;
    layout.y = layout.pageHeight - layout.margin;
    WriteTextLinesToPages(layout, L"Markup Summary", "Helvetica-Bold", 1, 16, 0, 30, 30, 30);
    WriteTextLinesToPages(layout, SummaryDocumentName(path), "Helvetica", 0, 10, 0, 110, 110, 110);
    layout.y -= 8;
    for (size_t i = 0; i < items.size(); ++i) {
      const MarkupSummaryItem& item = items[i];
      // A heading is written when the page differs from that of the item before: items on pages 0,
      // 0 and 2 give "Page 1" once and then "Page 3".
      if (i == 0 || items[i - 1].page != item.page) {
        layout.y -= 6;
        WriteTextLinesToPages(layout, L"Page " + std::to_wstring(item.page + 1), "Helvetica-Bold",
                              1, 12, 0, 40, 70, 140);
      }
      const std::wstring kind = item.isHighlight ? L"Highlight" : L"Strikethrough";
      const std::wstring line =
          item.text.empty() ? kind + L" (no text)" : kind + L": \"" + item.text + L"\"";
      WriteTextLinesToPages(layout, line, "Helvetica", 0, 10, 14, 70, 70, 70);
      if (!item.note.empty())
        WriteTextLinesToPages(layout, L"Note: " + item.note, "Helvetica", 0, 10, 28, 0, 0, 0);
      layout.y -= 6;
    }
    // The last page is still open and must be finished before the move. With 6 pages, four were
    // moved when the fifth began and the last two follow here.
    FinishPage(layout);
    if (layout.target) MoveScratchPages(layout);
    if (layout.failed) return nullptr;
  }
  return document.release();
}

std::wstring SummaryDocumentName(const std::wstring& path) {
  if (path.empty()) return L"document";
  const size_t separator = LastSeparator(path);
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Cuts at the last dot of the file name: "report.v2.pdf" suggests "report.v2 - Markup
// Summary.pdf". Without a path the stem is "document".
std::wstring SuggestedSummaryFileName(const std::wstring& path) {
  std::wstring stem = L"document";
  if (!path.empty()) {
    stem = SummaryDocumentName(path);
    const size_t dot = stem.rfind(L'.');
    if (dot != std::wstring::npos) stem.resize(dot);
  }
  return stem + L" - Markup Summary.pdf";
}

// The folder comes back without its trailing separator; a bare file name gives an empty string.
std::wstring SummaryStartFolder(const std::wstring& path) {
  const size_t separator = LastSeparator(path);
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// The target is compared with the shared document and those of both panes before anything is
// written. The summary then goes to a temporary file that takes the target's place, so a failed
// write leaves the old file standing, and the temporary is deleted if the replacement fails.
SummarySaveResult SaveMarkupSummary(FPDF_DOCUMENT summary, const std::wstring& target) {
  const DocumentSlot slots[] = {SharedDocumentSlot(), PaneDocumentSlot(0), PaneDocumentSlot(1)};
  for (const DocumentSlot& slot : slots)
    if (slot.document && slot.path[0] && PathsEqualIgnoreCase(slot.path, target.c_str()))
      return SummarySaveResult::kTargetOpen;
  if (IsFileInUse(target.c_str())) return SummarySaveResult::kTargetOpen;
  const std::wstring temporary = WriteTemporaryCopy(summary, target.c_str());
  if (temporary.empty()) return SummarySaveResult::kWriteFailed;
  if (ReplaceFileWithTemporary(temporary.c_str(), target.c_str())) return SummarySaveResult::kSaved;
  DeleteFileW(temporary.c_str());
  return SummarySaveResult::kWriteFailed;
}

void CreateMarkupSummaryDocument(SeparateViewerLauncher launch) {
  const DocumentSlot slot = GetDocumentSlot(g_app.activePane);
  if (!slot.document) {
    ShowSummaryMessage(L"No document is open.", MB_ICONINFORMATION);
    return;
  }
  const std::wstring path = slot.path;
  const std::vector<MarkupSummaryItem> items = CollectMarkupSummaryItems(slot.document);
  if (items.empty()) {
    ShowSummaryMessage(L"This document has no highlights or strikethroughs to summarize.",
                       MB_ICONINFORMATION);
    return;
  }
  // Built whole before the dialog opens. Nothing after this point uses slot.document, so it does
  // not matter if the dialog's message loop closes or replaces that document.
  ScopedDocument summary(BuildMarkupSummary(items, path));
  if (!summary) {
    ShowSummaryMessage(L"Could not create the summary document.", MB_ICONERROR);
    return;
  }

  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.title = L"Save Markup Summary";
  request.filters = {{L"PDF Files (*.pdf)", L"*.pdf"}, {L"All Files", L"*.*"}};
  request.defaultExtension = L"pdf";
  request.fileName = SuggestedSummaryFileName(path);
  request.initialFolder = SummaryStartFolder(path);
  request.options = FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST;
  std::wstring target;
  bool chosen = false;
  {
    // A hand-off that comes while the dialog runs waits for its end; the
    // target is checked against the documents open after it.
    ScopedModalLoop loop;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    chosen = ShowSaveFileDialog(request, target);
    // Each successful CoInitializeEx needs its own CoUninitialize, also when COM was already
    // running on the thread. A failed call must not be balanced.
    if (SUCCEEDED(com)) CoUninitialize();
  }
  if (!chosen || target.empty()) return;

  const SummarySaveResult result = SaveMarkupSummary(summary.get(), target);
  // The in-memory summary is closed before any message or launch, since from here on just the
  // saved file counts.
  summary.reset();
  if (result == SummarySaveResult::kTargetOpen) {
    ShowSummaryMessage(
        L"The summary cannot be saved over a document that is open. Choose another file name.",
        MB_ICONERROR);
    return;
  }
  if (result == SummarySaveResult::kWriteFailed) {
    ShowSummaryMessage(L"Could not write the summary file.", MB_ICONERROR);
    return;
  }
  // Reached only after a successful save. An empty launcher means the file is saved without being
  // opened.
  if (launch) launch(target.c_str());
}
