/*
 * Adds highlights and strikethroughs to the open PDF through PDFium, and finds, lists, reads and
 * removes them. A selection becomes a character range, then text rectangles, then the
 * quadrilaterals of an annotation; hit testing and text extraction later read those quadrilaterals
 * back. Annotations are addressed by page and index, and removing one shifts the later indices of
 * its page, so a stored index holds only until then. The commands that add or remove annotations
 * end with FinishMarkupEdit and a repaint, while SetDocumentAnnotationContents and
 * RemoveEveryAnnotation do neither themselves.
 */
#include "annotations/markups.h"

#include <algorithm>

#include "annotations/note_tooltip.h"
#include "annotations/placed_items.h"
#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/content_change.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "document/shelf.h"
#include "fpdf_edit.h"
#include "view/nav_tree.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/text_selection.h"
#include "document/shelf.h"

ContextMarkup g_contextMarkup;

namespace {

// A string longer than this is not read: the engine hands back whatever
// the file holds.
constexpr unsigned long kMaxStringBytes = 64ul << 20;

bool IsMarkupSubtype(int subtype) {
  return subtype == kMarkupHighlight || subtype == kMarkupStrikeOut;
}

bool IsSpaceUnit(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' '; }

// Trailing NULs go together with the spaces, leading ones stay. A text of spaces only becomes
// empty, which GetTextUnderMarkup relies on to skip a piece.
void TrimSpaces(std::wstring& text) {
  while (!text.empty() && (text.back() == L'\0' || IsSpaceUnit(text.back()))) text.pop_back();
  size_t start = 0;
  while (start < text.size() && IsSpaceUnit(text[start])) ++start;
  text.erase(0, start);
}

// The bounding box of a quadrilateral; false when a corner is not finite.
bool QuadBounds(const FS_QUADPOINTSF& q, float* left, float* top, float* right, float* bottom) {
  // No corner order is assumed: the smallest and largest coordinates are taken, so quadrilaterals
  // from other programs work too. A slanted one yields the upright box around it.
  const float xs[4] = {q.x1, q.x2, q.x3, q.x4};
  const float ys[4] = {q.y1, q.y2, q.y3, q.y4};
  // NaN is the value that differs from itself, and the 3e38 limits catch the infinities, as the
  // largest float is about 3.4e38. One bad corner rejects the whole quadrilateral.
  for (int i = 0; i < 4; ++i)
    if (!(xs[i] == xs[i] && ys[i] == ys[i]) || xs[i] > 3e38f || xs[i] < -3e38f || ys[i] > 3e38f ||
        ys[i] < -3e38f)
      return false;
  *left = *std::min_element(xs, xs + 4);
  *right = *std::max_element(xs, xs + 4);
  *bottom = *std::min_element(ys, ys + 4);
  *top = *std::max_element(ys, ys + 4);
  return true;
}

// The colour of a markup without a readable colour entry: the first of its
// appearance objects with a visible fill or stroke decides.
COLORREF ObjectColor(FPDF_ANNOTATION annotation) {
  const int count = FPDFAnnot_GetObjectCount(annotation);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFAnnot_GetObject(annotation, i);
    if (!object) continue;
    unsigned r = 0, g = 0, b = 0, a = 0;
    // A path that is only stroked still reports the default black fill.
    int fillMode = FPDF_FILLMODE_ALTERNATE;
    FPDF_BOOL stroked = 0;
    // Only a path can be known to have no fill; other objects, and a path whose mode cannot be
    // read, count as filled. A red line that is only stroked has fill mode none, so its default
    // black is passed over and the stroke test below returns red.
    const bool filled = FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_PATH ||
                        !FPDFPath_GetDrawMode(object, &fillMode, &stroked) ||
                        fillMode != FPDF_FILLMODE_NONE;
    if (filled && FPDFPageObj_GetFillColor(object, &r, &g, &b, &a) && a > 0) return RGB(r, g, b);
    if (FPDFPageObj_GetStrokeColor(object, &r, &g, &b, &a) && a > 0) return RGB(r, g, b);
  }
  return kDefaultMarkupColor;
}

COLORREF MarkupColor(FPDF_ANNOTATION annotation) {
  unsigned r = 0, g = 0, b = 0, a = 0;
  // The engine refuses this call for an annotation with an appearance stream of its own, because
  // the stream's colours are the ones drawn. Those are then looked up in the appearance objects.
  if (FPDFAnnot_GetColor(annotation, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a))
    return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
  return ObjectColor(annotation);
}

FPDF_DOCUMENT ActiveDocument() { return GetPaneDocument(g_app.activePane); }

}  // namespace

const NamedColor& MarkupColorRow(const Settings& settings, int32_t index) {
  // Both bounds are tested because the index comes from the settings. The returned reference
  // points into settings and must not outlive it.
  if (index < 0 || index >= kMarkupColorCount) index = 0;
  return settings.markupColors[index];
}

MarkupColorChoice ChooseHighlightColor(const Settings& settings) {
  const NamedColor& row = MarkupColorRow(settings, settings.highlightColorIndex);
  const int percent =
      std::clamp(settings.highlightOpacity, kMinHighlightOpacity, kMaxHighlightOpacity);
  // Integer division rounds down: 20 percent gives 51, 50 gives 127 and 100 gives 255. The clamp
  // above keeps the product within a byte.
  return {row.r, row.g, row.b, static_cast<uint8_t>(percent * 255 / 100)};
}

MarkupColorChoice ChooseStrikeColor(const Settings& settings) {
  const NamedColor& row = MarkupColorRow(settings, settings.strikeColorIndex);
  return {row.r, row.g, row.b, 255};
}

bool AddMarkupAnnotation(FPDF_PAGE page, FPDF_TEXTPAGE textPage, int first, int count, int subtype,
                         const MarkupColorChoice& color) {
  if (!page || !textPage || first < 0 || count < 1) return false;
  // This call must come before FPDFText_GetRect: the text page keeps the rectangles of the last
  // counted range, and the indices below refer to them. A selection over several lines gives
  // several rectangles.
  const int rects = FPDFText_CountRects(textPage, first, count);
  if (rects <= 0) return false;
  // Created only once there are rectangles, so a range without any leaves no empty annotation on
  // the page. The scoped handle closes the handle; the annotation itself stays.
  ScopedAnnot annotation(FPDFPage_CreateAnnot(page, subtype));
  if (!annotation.get()) return false;
  // A new annotation has flags 0, which printing skips.
  FPDFAnnot_SetFlags(annotation.get(), FPDF_ANNOT_FLAG_PRINT);
  FPDFAnnot_SetColor(annotation.get(), FPDFANNOT_COLORTYPE_Color, color.red, color.green,
                     color.blue, color.alpha);
  // The union starts inside out, so the first rectangle replaces all four sides. Rectangles
  // spanning x 10 to 50 and 5 to 80 end as 5 to 80.
  double uLeft = 1e18, uTop = -1e18, uRight = -1e18, uBottom = 1e18;
  for (int i = 0; i < rects; ++i) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!FPDFText_GetRect(textPage, i, &left, &top, &right, &bottom)) continue;
    FS_QUADPOINTSF quad;
    // The corners go top left, top right, bottom left, bottom right: row by row, not around the
    // outline. Going around would cross the shape in programs that expect this order.
    quad.x1 = static_cast<float>(left);
    quad.y1 = static_cast<float>(top);
    quad.x2 = static_cast<float>(right);
    quad.y2 = static_cast<float>(top);
    quad.x3 = static_cast<float>(left);
    quad.y3 = static_cast<float>(bottom);
    quad.x4 = static_cast<float>(right);
    quad.y4 = static_cast<float>(bottom);
    FPDFAnnot_AppendAttachmentPoints(annotation.get(), &quad);
    uLeft = std::min(uLeft, left);
    uTop = std::max(uTop, top);
    uRight = std::max(uRight, right);
    uBottom = std::min(uBottom, bottom);
  }
  FS_RECTF rect = {static_cast<float>(uLeft), static_cast<float>(uTop), static_cast<float>(uRight),
                   static_cast<float>(uBottom)};
  FPDFAnnot_SetRect(annotation.get(), &rect);
  return true;
}

void FinishMarkupEdit() {
  *GetPaneModifiedFlag(g_app.activePane) = true;
  MarkActiveDocumentChanged();
  DocumentContentChanged(ActiveDocument());
}

void CreateMarkupFromSelection(unsigned subtype, unsigned red, unsigned green, unsigned blue,
                               unsigned alpha) {
  // A reference to the live selection, so everything needed from it is read before
  // ClearTextSelection runs.
  const TextSelection& selection = g_app.selection;
  if (g_readOnlyViewer || !selection.active || selection.pane < 0 || selection.pane > 1) return;
  const int pane = selection.pane;
  PaneState& state = g_app.panes[pane];
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!state.textPage || !state.pdfPage || !document) return;
  if (selection.anchorChar < 0 || selection.caretChar < 0) return;
  // The caret may lie before the anchor, and both end characters belong to the selection. Anchor
  // 12 with caret 8 gives first 8 and count 5; equal positions give one character.
  const int first = std::min(selection.anchorChar, selection.caretChar);
  const int count = std::abs(selection.caretChar - selection.anchorChar) + 1;
  const MarkupColorChoice color = {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                   static_cast<uint8_t>(blue), static_cast<uint8_t>(alpha)};
  if (!AddMarkupAnnotation(state.pdfPage, state.textPage, first, count, static_cast<int>(subtype),
                           color))
    return;
  FinishMarkupEdit();
  ClearTextSelection();
  RepaintFrame(false);
}

void HighlightSelection() {
  // The colour is taken from the settings when the command runs, so a change in the palette
  // applies to the next markup and leaves existing ones alone.
  const MarkupColorChoice c = ChooseHighlightColor(g_settings);
  CreateMarkupFromSelection(kMarkupHighlight, c.red, c.green, c.blue, c.alpha);
}

void StrikeThroughSelection() {
  const MarkupColorChoice c = ChooseStrikeColor(g_settings);
  CreateMarkupFromSelection(kMarkupStrikeOut, c.red, c.green, c.blue, c.alpha);
}

int HitTestMarkupAtPagePoint(FPDF_PAGE page, double x, double y) {
  if (!page) return -1;
  int result = -1;
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedAnnot annotation(FPDFPage_GetAnnot(page, i));
    if (!annotation.get() || !IsMarkupSubtype(FPDFAnnot_GetSubtype(annotation.get()))) continue;
    const size_t quads = FPDFAnnot_CountAttachmentPoints(annotation.get());
    for (size_t q = 0; q < quads; ++q) {
      FS_QUADPOINTSF quad;
      float left, top, right, bottom;
      if (!FPDFAnnot_GetAttachmentPoints(annotation.get(), q, &quad) ||
          !QuadBounds(quad, &left, &top, &right, &bottom))
        continue;
      // Page y grows upwards, so bottom is the smaller value.
      if (x >= left && x <= right && y >= bottom && y <= top) {
        // The break leaves only the loop over quadrilaterals. The scan goes on to later
        // annotations, and a later hit overwrites this one, which is how the topmost markup wins.
        result = i;
        break;
      }
    }
  }
  return result;
}

int HitTestMarkupAtPoint(int pane, int x, int y) {
  if (pane < 0 || pane > 1) return -1;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || state.bitmapWidth == 0) return -1;
  RECT rect;
  GetPaneRect(&rect, pane);
  double px = 0, py = 0;
  // The client point is first made relative to the pane's corner, then turned into page
  // coordinates, the space the quadrilaterals are stored in.
  PanePointToPage(pane, x - rect.left, y - rect.top, &px, &py);
  return HitTestMarkupAtPagePoint(state.pdfPage, px, py);
}

bool ReadAnnotationString(FPDF_ANNOTATION annotation, const char* key, std::wstring* value) {
  value->clear();
  if (!annotation || !key) return false;
  // The engine writes nothing into a buffer shorter than the value: its
  // length is asked first and the whole value read at once.
  const unsigned long length = FPDFAnnot_GetStringValue(annotation, key, nullptr, 0);
  // The length is in bytes and includes a two-byte terminator, so 2 is an empty string. An absent
  // value ends here too and cannot be told apart from an empty one.
  if (length <= 2) return true;
  // The text is UTF-16, so an odd byte count cannot be a whole value. The size limit is tested
  // before the buffer is allocated.
  if (length > kMaxStringBytes || (length & 1ul) != 0) return false;
  std::vector<unsigned short> buffer(length / 2, 0);
  const unsigned long written = FPDFAnnot_GetStringValue(annotation, key, buffer.data(), length);
  if (written != length) return false;
  size_t units = length / 2;
  // Drops the terminator: "Hi" arrives as 6 bytes, or 3 units, and 2 units are kept.
  if (buffer[units - 1] == 0) --units;
  value->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(units));
  return true;
}

std::wstring GetAnnotationString(FPDF_ANNOTATION annotation, const char* key) {
  std::wstring value;
  // The result can be ignored because a failed read leaves value empty. Callers that must tell a
  // failure from an empty note use ReadAnnotationString.
  ReadAnnotationString(annotation, key, &value);
  return value;
}

std::wstring GetDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index) {
  std::wstring text;
  ReadDocumentAnnotationContents(document, pageIndex, index, &text);
  return text;
}

std::wstring GetAnnotationContents(int pageIndex, int index) {
  return GetDocumentAnnotationContents(ActiveDocument(), pageIndex, index);
}

bool ReadDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index,
                                    std::wstring* text) {
  text->clear();
  if (!document || pageIndex < 0 || index < 0) return false;
  ScopedPage page(FPDF_LoadPage(document, pageIndex));
  if (!page.get()) return false;
  // Declared after the page so that it is destroyed first: an annotation handle must be closed
  // before the page it came from.
  ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), index));
  return annotation.get() && ReadAnnotationString(annotation.get(), "Contents", text);
}

bool SetDocumentAnnotationContents(FPDF_DOCUMENT document, int pageIndex, int index,
                                   const std::wstring& text) {
  if (!document || pageIndex < 0 || index < 0) return false;
  ScopedPage page(FPDF_LoadPage(document, pageIndex));
  if (!page.get()) return false;
  ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), index));
  if (!annotation.get()) return false;
  std::vector<unsigned short> units(text.begin(), text.end());
  // The engine reads up to the first zero unit, so the terminator is required, and a NUL inside
  // text would end the stored note there.
  units.push_back(0);
  return FPDFAnnot_SetStringValue(annotation.get(), "Contents", units.data()) != 0;
}

std::wstring GetTextUnderMarkup(FPDF_ANNOTATION annotation, FPDF_TEXTPAGE textPage) {
  std::wstring result;
  if (!annotation || !textPage) return result;
  const size_t quads = FPDFAnnot_CountAttachmentPoints(annotation);
  for (size_t q = 0; q < quads; ++q) {
    FS_QUADPOINTSF quad;
    float left, top, right, bottom;
    if (!FPDFAnnot_GetAttachmentPoints(annotation, q, &quad) ||
        !QuadBounds(quad, &left, &top, &right, &bottom))
      continue;
    // With no buffer the call returns only the number of characters. The second call fills a
    // buffer that has one spare zero unit, and its count is capped at n before the copy.
    const int n = FPDFText_GetBoundedText(textPage, left, top, right, bottom, nullptr, 0);
    if (n <= 0) continue;
    std::vector<unsigned short> buffer(static_cast<size_t>(n) + 1, 0);
    const int got = FPDFText_GetBoundedText(textPage, left, top, right, bottom, buffer.data(), n);
    if (got <= 0) continue;
    std::wstring piece =
        ReadableEngineText(std::wstring(buffer.begin(), buffer.begin() + std::min(got, n)));
    TrimSpaces(piece);
    if (piece.empty()) continue;
    // The separator is added only between pieces that have text, so "first " and "second" join as
    // "first second" and a blank quadrilateral leaves no double space.
    if (!result.empty()) result += L' ';
    result += piece;
  }
  return result;
}

void CollectMarkups(FPDF_DOCUMENT document, std::vector<MarkupEntry>& markups) {
  markups.clear();
  if (!document) return;
  const int pageCount = FPDF_GetPageCount(document);
  for (int p = 0; p < pageCount; ++p) {
    ScopedPage page(FPDF_LoadPage(document, p));
    if (!page.get()) continue;
    // The page's text is loaded for its first markup only.
    ScopedTextPage textPage;
    // Kept apart from the handle so that a failed load is not tried again for each further markup
    // of the page; their text then stays empty.
    bool textLoaded = false;
    const int count = FPDFPage_GetAnnotCount(page.get());
    for (int i = 0; i < count; ++i) {
      ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), i));
      if (!annotation.get()) continue;
      const int subtype = FPDFAnnot_GetSubtype(annotation.get());
      if (!IsMarkupSubtype(subtype)) continue;
      MarkupEntry entry;
      entry.page = p;
      entry.subtype = subtype;
      entry.color = MarkupColor(annotation.get());
      FS_RECTF rect;
      // Without a rectangle the sides keep their zeros, and the entry is sorted as if its top were
      // at y 0.
      if (FPDFAnnot_GetRect(annotation.get(), &rect)) {
        entry.left = rect.left;
        entry.top = rect.top;
        entry.right = rect.right;
        entry.bottom = rect.bottom;
        entry.hasRect = true;
      }
      if (!textLoaded) {
        textLoaded = true;
        textPage.reset(FPDFText_LoadPage(page.get()));
      }
      entry.text = GetTextUnderMarkup(annotation.get(), textPage.get());
      entry.note = GetAnnotationString(annotation.get(), "Contents");
      markups.push_back(std::move(entry));
    }
  }
  std::sort(markups.begin(), markups.end(), [](const MarkupEntry& a, const MarkupEntry& b) {
    if (a.page != b.page) return a.page < b.page;
    // Greater y is higher on the page, so this order reads from top to bottom.
    return a.top > b.top;
  });
}

void RemoveEveryAnnotation(FPDF_DOCUMENT document) {
  if (!document) return;
  const int pageCount = FPDF_GetPageCount(document);
  for (int p = 0; p < pageCount; ++p) {
    ScopedPage page(FPDF_LoadPage(document, p));
    if (!page.get()) continue;
    // Counting down keeps the remaining indices valid. Counting up with three annotations,
    // removing index 0 would turn 1 and 2 into 0 and 1, and every second one would be missed.
    for (int i = FPDFPage_GetAnnotCount(page.get()) - 1; i >= 0; --i)
      FPDFPage_RemoveAnnot(page.get(), i);
  }
}

void RemoveMarkupAnnotation() {
  if (g_readOnlyViewer) return;
  const ContextMarkup target = g_contextMarkup;
  // Cleared before the removal is tried, so neither success nor failure leaves an index that a
  // second command could apply to a different annotation.
  g_contextMarkup = ContextMarkup();
  FPDF_DOCUMENT document = ActiveDocument();
  if (!document || target.annotIndex < 0 || target.page < 0) return;
  {
    // The inner block closes this page handle before the steps below go on to work with the
    // document.
    ScopedPage page(FPDF_LoadPage(document, target.page));
    if (!page.get() || !FPDFPage_RemoveAnnot(page.get(), target.annotIndex)) return;
  }
  // Later annotations of the page move down by one: once index 2 is gone, the former 3 is 2. Only
  // a successful removal gets here, so the stored indices shift only when the page's did.
  ShiftPlacedItemsAfterAnnotationRemoved(document, target.page, target.annotIndex);
  HideMarkupNoteTooltip();
  FinishMarkupEdit();
  RepaintFrame(false);
}

void RemoveAllAnnotations() {
  if (g_readOnlyViewer) return;
  FPDF_DOCUMENT document = ActiveDocument();
  if (!document) return;
  // The handle alone does not identify the document: once it is closed, another one may get the
  // same address. The serial is compared as well after the question.
  const uint64_t serial = GetDocumentSerial(document);
  const int answer = ShowMessageBox(
      g_app.mainWindow,
      L"Remove every annotation from this document?\n\nThis permanently deletes all stamps and "
      L"text drops, along with any annotations added by other applications (form fields, links, "
      L"comments, signatures). This cannot be undone except by discarding all changes.\n\n"
      L"Continue?",
      L"Remove All Annotations", MB_OKCANCEL | MB_ICONWARNING);
  if (answer != IDOK) return;
  // The question ran a message loop: only the document the user confirmed
  // is stripped.
  if (ActiveDocument() != document || GetDocumentSerial(document) != serial) return;
  // Everything up to here can still return with nothing changed; from this point the removal runs
  // to its end without asking again.
  HideMarkupNoteTooltip();
  // Pending stamps and text drops go with the stored ones.
  ClearPlacedItemsOfDocument(document);
  RemoveEveryAnnotation(document);
  FinishMarkupEdit();
  RepaintFrame(false);
}
