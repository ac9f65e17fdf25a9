// Highlight and strikethrough markups: written straight into the open PDF
// as text-markup annotations, found under a point, listed for the
// navigation tree, given notes through their "Contents" string and removed.
// UI thread only; a pane is 0 or 1. Every operation that changes a document
// returns at once in a read-only viewer process and fails silently.
#ifndef BRIMVALE_ANNOTATIONS_MARKUPS_H_
#define BRIMVALE_ANNOTATIONS_MARKUPS_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fpdf_annot.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "settings/settings.h"

constexpr int kMarkupHighlight = FPDF_ANNOT_HIGHLIGHT;  // 9
constexpr int kMarkupStrikeOut = FPDF_ANNOT_STRIKEOUT;  // 12
// The colour of a markup whose colour cannot be read.
constexpr COLORREF kDefaultMarkupColor = RGB(255, 235, 60);

// One markup found in a document.
struct MarkupEntry {
  int32_t page = 0;  // 0-based
  // The annotation's rectangle in page points; all 0 without hasRect.
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool hasRect = false;
  int32_t subtype = kMarkupHighlight;  // 9 or 12
  COLORREF color = kDefaultMarkupColor;
  std::wstring text;  // the text under the markup
  std::wstring note;  // "Contents"; empty when absent
};

// The markup under the pointer at the last right-click on a page; -1, -1
// is none.
struct ContextMarkup {
  int32_t page = -1;
  int32_t annotIndex = -1;
};
extern ContextMarkup g_contextMarkup;

// The colour and alpha (0..255, kept by the engine as the opacity) of the
// next markup.
struct MarkupColorChoice {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

// The row of the markup colour table (settings.markupColors, the
// `MarkupColors` table); an index outside 0..6 means row 0.
const NamedColor& MarkupColorRow(const Settings& settings, int32_t index);
// Highlights: the HlColorIdx row with HlOpacity clamped to 20..100 as alpha
// (percent * 255 / 100). Strikethroughs: the StrikeColorIdx row, alpha 255.
MarkupColorChoice ChooseHighlightColor(const Settings& settings);
MarkupColorChoice ChooseStrikeColor(const Settings& settings);

// Adds a markup of subtype over count characters from first of the text
// page to page: one quadrilateral per text rectangle, the rectangle their
// union, flagged to print. False (and nothing added) when no rectangle covers the characters
// or the annotation cannot be created.
bool AddMarkupAnnotation(FPDF_PAGE page, FPDF_TEXTPAGE textPage, int first, int count, int subtype,
                         const MarkupColorChoice& color);

// Adds a markup over the current text selection, then marks the document
// modified, rebuilds the markup list, clears the selection and re-renders
// the panes on that page. Nothing without a selection in pane 0 or 1.
void CreateMarkupFromSelection(unsigned subtype, unsigned red, unsigned green, unsigned blue,
                               unsigned alpha);
// Space and Ctrl+Space, and the context menu's two commands.
void HighlightSelection();
void StrikeThroughSelection();

// The index of the last highlight or strikeout of page (in annotation
// order, so the one drawn on top) with a quadrilateral that holds the page
// point, bounds included; -1 when none.
int HitTestMarkupAtPagePoint(FPDF_PAGE page, double x, double y);
// The same for a client point of the main window over the pane's current
// page; -1 without a loaded page or rendered bitmap.
int HitTestMarkupAtPoint(int pane, int x, int y);

// The annotation's string value under key, read whole (the engine is asked
// for its length first). False, value empty, when it cannot be read whole:
// no annotation, longer than 64 MB, or changed while read. Absent is an
// empty value and true.
bool ReadAnnotationString(FPDF_ANNOTATION annotation, const char* key, std::wstring* value);
// The same, empty when absent or not read whole.
std::wstring GetAnnotationString(FPDF_ANNOTATION annotation, const char* key);
// "Contents" of annotation index of page pageIndex of document, read
// through a page handle of its own; empty when the index is negative or
// the page or annotation cannot be loaded.
std::wstring GetDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index);
// The same for the active document.
std::wstring GetAnnotationContents(int pageIndex, int index);
// "Contents" read whole into text; false when the page, the annotation or
// the whole value cannot be read (text then empty).
bool ReadDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index,
                                    std::wstring* text);
// Sets "Contents" of annotation index of page pageIndex (an empty text is
// written as an empty string). False when the page or the annotation
// cannot be loaded or the engine refuses.
bool SetDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index,
                                   const std::wstring& text);

// The text the markup's quadrilaterals cover, pieces joined by a space;
// empty without a text page or attachment points.
std::wstring GetTextUnderMarkup(FPDF_ANNOTATION annotation, FPDF_TEXTPAGE textPage);

// Replaces markups with every highlight and strikeout of document, sorted
// by page, then top downwards. Pages and annotations that cannot be read
// are skipped; empty for a null document.
void CollectMarkups(FPDF_DOCUMENT document, std::vector<MarkupEntry>& markups);

// Removes every annotation of every page of document, last index first.
// Pages that cannot be loaded are skipped.
void RemoveEveryAnnotation(FPDF_DOCUMENT document);

// The page context menu's Remove Markup: removes g_contextMarkup from the
// active document and re-loads the panes on that page; g_contextMarkup
// becomes none whatever happens.
void RemoveMarkupAnnotation();
// Edit > Remove All Annotations...: asks first, then removes every
// annotation of the active document and re-renders both panes.
void RemoveAllAnnotations();

// The steps that end every markup edit: the active document is modified,
// its shelf entry marked and the markup list rebuilt.
void FinishMarkupEdit();

#endif  // BRIMVALE_ANNOTATIONS_MARKUPS_H_
