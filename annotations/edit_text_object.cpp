#include "annotations/edit_text_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/content_change.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "common/modal_loop.h"
#include "fpdf_text_positions.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"
#include "document/shelf.h"

EditTextTarget g_editTextTarget;

namespace {

constexpr wchar_t kNoTextHere[] =
    L"There's no editable text here. Right-click directly on the text you want to edit.";
constexpr wchar_t kEmptyText[] = L"That text block is empty or could not be read.";
constexpr wchar_t kTooLarge[] =
    L"That text block is too large to edit here. Edit Text is meant for small runs such as a "
    L"label, value, or heading.";
constexpr wchar_t kNoFont[] = L"Could not read this text's font, so it can't be edited safely.";
constexpr wchar_t kInsideForm[] =
    L"This text is part of a form object (content the page reuses from elsewhere), which "
    L"can't be rewritten here, so editing it is blocked.";
constexpr wchar_t kNoOutlines[] =
    L"This text uses a font that can't be regenerated (typically a Type 3 font, whose glyphs "
    L"are drawn by procedures rather than outlines). Editing it would erase the text, so it's "
    L"blocked.";
constexpr wchar_t kOtherNoOutlines[] =
    L"Another item on this page uses a font that can't be regenerated (typically a Type 3 "
    L"font, such as a section sign or similar symbol). Editing any text on this page would "
    L"erase it, so editing is blocked here.";
constexpr wchar_t kCannotEmpty[] = L"The text can't be emptied here.";
constexpr wchar_t kMissingGlyphs[] =
    L"The font used by this text doesn't include one or more of the characters you typed -- "
    L"they would appear as empty boxes. (Embedded document fonts often contain only the "
    L"characters originally used.)";
constexpr wchar_t kApplyFailed[] = L"Could not apply the edited text.";

// Form objects nest; deeper ones are not searched.
constexpr int kMaxFormDepth = 16;
// Texts longer than this many bytes are not read at all.
constexpr unsigned long kMaxTextBytes = 64 * 1024;

void Tell(const wchar_t* text) { ShowMessageBox(g_app.mainWindow, text, kEditTextCaption, MB_OK); }

bool IsPrintable(uint32_t unit) { return (unit >= 0x21 && unit <= 0x7E) || unit >= 0xA0; }

int32_t RoundHalfAway(double value) {
  return static_cast<int32_t>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

float GlyphWidth(FPDF_FONT font, uint32_t code, float size) {
  float width = 0;
  if (!FPDFFont_GetGlyphWidth(font, code, size, &width) || !std::isfinite(width)) return 0;
  return width;
}

// The object's text up to its first NUL; empty when it has none or cannot
// be read. tooLong is set for a text past kMaxTextBytes, which is not read.
std::wstring ObjectText(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage, bool* tooLong) {
  if (tooLong) *tooLong = false;
  unsigned long bytes = FPDFTextObj_GetText(object, textPage, nullptr, 0);
  if (bytes == 0) return {};
  if (bytes > kMaxTextBytes) {
    if (tooLong) *tooLong = true;
    return {};
  }
  std::vector<unsigned short> buffer(bytes / 2 + 1, 0);
  FPDFTextObj_GetText(object, textPage, buffer.data(), bytes);
  buffer.back() = 0;
  std::wstring text;
  for (unsigned short unit : buffer) {
    if (!unit) break;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

bool ContainsObject(FPDF_PAGEOBJECT form, FPDF_PAGEOBJECT object, int depth) {
  if (depth > kMaxFormDepth) return false;
  const int count = FPDFFormObj_CountObjects(form);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(form, static_cast<unsigned long>(i));
    if (!child) continue;
    if (child == object) return true;
    if (FPDFPageObj_GetType(child) == FPDF_PAGEOBJ_FORM && ContainsObject(child, object, depth + 1))
      return true;
  }
  return false;
}

// The object's text-to-page matrix inverted, for mapping page points into
// its text space; false for a matrix that cannot be inverted.
struct InverseMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  double TextX(double x, double y) const { return a * x + c * y + e; }
};
bool InvertObjectMatrix(FPDF_PAGEOBJECT object, InverseMatrix* inverse, double* pointsPerUnit) {
  FS_MATRIX m = {1, 0, 0, 1, 0, 0};
  if (!FPDFPageObj_GetMatrix(object, &m)) return false;
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  inverse->a = m.d / det;
  inverse->b = -m.b / det;
  inverse->c = -m.c / det;
  inverse->d = m.a / det;
  inverse->e = (double(m.c) * m.f - double(m.d) * m.e) / det;
  inverse->f = (double(m.b) * m.e - double(m.a) * m.f) / det;
  *pointsPerUnit = std::hypot(double(m.a), double(m.b));
  return *pointsPerUnit > 0;
}

// The characters of object on the text page, its own spaces included, their
// left edges in its text space.
std::vector<TextCharSample> SampleCharacters(FPDF_TEXTPAGE textPage, FPDF_PAGEOBJECT object,
                                             FPDF_FONT font, float fontSize,
                                             const InverseMatrix& inverse) {
  std::vector<TextCharSample> samples;
  const int count = FPDFText_CountChars(textPage);
  for (int i = 0; i < count; ++i) {
    if (FPDFText_GetTextObject(textPage, i) != object) continue;
    // The engine's own spaces, put where gaps look like one, are not the
    // object's.
    if (FPDFText_IsGenerated(textPage, i) == 1) continue;
    const uint32_t code = FPDFText_GetUnicode(textPage, i);
    if (!IsPrintable(code & 0xFFFF) && code != L' ') continue;
    // The origin is where the character's advance begins; its tight box
    // would add the glyph's side bearings to every gap.
    double x = 0, y = 0;
    if (!FPDFText_GetCharOrigin(textPage, i, &x, &y)) continue;
    TextCharSample sample;
    sample.code = code;
    sample.left = inverse.TextX(x, y);
    sample.advance = GlyphWidth(font, code, fontSize);
    samples.push_back(sample);
  }
  return samples;
}

bool LooksLikeBox(const GlyphFingerprint& glyph) {
  return glyph.valid && glyph.bezierToCount == 0 && glyph.moveToCount >= 1 &&
         glyph.lineToCount >= 3;
}

// Whether the typed text can be drawn by the font: every character above
// U+0020 has an outline, and none is the font's common box for unknown
// characters. The box is the glyph of U+FFFD when U+E000 and U+4E00 draw
// the same; a font with a replacement glyph of its own (curved, so no box)
// shows its box through U+E000 and U+4E00 alone.
bool FontCoversText(FPDF_FONT font, float size, const std::wstring& text) {
  const GlyphFingerprint replacement = FingerprintGlyphPath(font, 0xFFFD, size);
  const GlyphFingerprint privateUse = FingerprintGlyphPath(font, 0xE000, size);
  const GlyphFingerprint han = FingerprintGlyphPath(font, 0x4E00, size);
  const bool pairAgrees = privateUse.valid && han.valid && privateUse.hash == han.hash;
  GlyphFingerprint unknown;
  bool boxKnown = false;
  if (LooksLikeBox(replacement)) {
    boxKnown = pairAgrees && privateUse.hash == replacement.hash;
    unknown = replacement;
  } else if (pairAgrees && LooksLikeBox(privateUse)) {
    boxKnown = true;
    unknown = privateUse;
  }
  for (wchar_t unit : text) {
    if (static_cast<uint32_t>(unit) <= 0x20) continue;
    const GlyphFingerprint glyph = FingerprintGlyphPath(font, static_cast<uint32_t>(unit), size);
    if (!glyph.valid || (boxKnown && glyph.hash == unknown.hash)) return false;
  }
  return true;
}

// The offsets that keep each space of edited visible: a space without a
// glyph width takes spaceWidth. Every character advances by charSpacing
// more, the object's own character spacing, which the offsets would
// otherwise take back.
std::vector<float> SpacedOffsets(FPDF_FONT font, float size, const std::wstring& edited,
                                 float spaceWidth, float charSpacing) {
  std::vector<float> offsets;
  float x = 0;
  for (size_t j = 0; j + 1 < edited.size(); ++j) {
    float w = GlyphWidth(font, static_cast<uint32_t>(edited[j]), size);
    if (edited[j] == L' ' && w < 0.01f) w = spaceWidth;
    x += w + charSpacing;
    offsets.push_back(x);
  }
  return offsets;
}

// What the pane showed when the edit began; the edit goes on only when the
// pane still shows it after the prompt.
struct EditSubject {
  int pane = -1;
  int charIndex = -1;
  FPDF_DOCUMENT document = nullptr;
  FPDF_PAGE page = nullptr;
  FPDF_TEXTPAGE textPage = nullptr;
  int pageIndex = -1;
  FPDF_PAGEOBJECT object = nullptr;
};

bool SubjectStillShown(const EditSubject& subject, const std::wstring& stored) {
  if (g_editTextTarget.pane != subject.pane || g_editTextTarget.charIndex != subject.charIndex)
    return false;
  const PaneState& pane = g_app.panes[subject.pane];
  if (GetPaneDocument(subject.pane) != subject.document || pane.pdfPage != subject.page ||
      pane.textPage != subject.textPage || pane.currentPage != subject.pageIndex)
    return false;
  if (FPDFText_GetTextObject(subject.textPage, subject.charIndex) != subject.object) return false;
  return ObjectText(subject.object, subject.textPage, nullptr) == stored;
}

}  // namespace

GlyphFingerprint FingerprintGlyphPath(FPDF_FONT font, uint32_t code, float fontSize) {
  GlyphFingerprint print;
  if (!font) return print;
  FPDF_GLYPHPATH path = FPDFFont_GetGlyphPath(font, code, fontSize);
  if (!path) return print;
  const int count = FPDFGlyphPath_CountGlyphSegments(path);
  if (count <= 0) return print;
  print.valid = 1;
  print.segmentCount = count;
  uint32_t h = 2166136261u;
  auto fold = [&h](int32_t value) { h = (h ^ static_cast<uint32_t>(value)) * 16777619u; };
  for (int i = 0; i < count; ++i) {
    FPDF_PATHSEGMENT segment = FPDFGlyphPath_GetGlyphPathSegment(path, i);
    if (!segment) continue;
    float x = 0, y = 0;
    if (!FPDFPathSegment_GetPoint(segment, &x, &y)) continue;
    const int type = FPDFPathSegment_GetType(segment);
    const int close = FPDFPathSegment_GetClose(segment) ? 1 : 0;
    if (type == FPDF_SEGMENT_MOVETO) print.moveToCount++;
    if (type == FPDF_SEGMENT_LINETO) print.lineToCount++;
    if (type == FPDF_SEGMENT_BEZIERTO) print.bezierToCount++;
    fold(type);
    fold(close);
    fold(RoundHalfAway(double(x) * 100));
    fold(RoundHalfAway(double(y) * 100));
  }
  print.hash = h;
  return print;
}

bool TextObjectHasOutlineGlyphs(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage) {
  if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) return true;
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  if (!font) return true;
  char name[128] = {};
  const size_t length = FPDFFont_GetBaseFontName(font, name, sizeof(name));
  if (length > 1 && name[0]) return true;
  float size = 0;
  if (!FPDFTextObj_GetFontSize(object, &size) || !(size > 0)) size = 12;
  const std::wstring text = ObjectText(object, textPage, nullptr);
  if (text.empty()) return true;
  int looked = 0;
  for (wchar_t unit : text) {
    if (!IsPrintable(static_cast<uint32_t>(unit))) continue;
    if (FingerprintGlyphPath(font, static_cast<uint32_t>(unit), size).valid) return true;
    if (++looked == 8) break;
  }
  return looked == 0;
}

bool IsObjectInsideForm(FPDF_PAGE page, FPDF_PAGEOBJECT object) {
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT top = FPDFPage_GetObject(page, i);
    if (top && FPDFPageObj_GetType(top) == FPDF_PAGEOBJ_FORM && ContainsObject(top, object, 1))
      return true;
  }
  return false;
}

// Spaces hidden in positioning. Gaps are measured between character
// origins in the object's text space (mapped through the inverse of its
// matrix), the units of the glyph advances, so that a scaled text matrix or
// CTM with a small Tf size compares like with like. The rule:
// - only gaps between two characters other than space count: next to a
//   space of the text's own the gap holds its word and character spacing,
//   and that space stays as it is;
// - the median of the gaps is the character spacing (0 where most
//   neighbours touch); what follows reads each gap beyond it;
// - candidates are gaps of at least 1 point on the page and at most the
//   font size; the space width is their lower median (the smaller middle
//   one), 0.3 x font size without candidates;
// - the text has hidden spaces when some gap reaches half a space width
//   (letter-spaced text, whose every gap is alike, is left as it is);
// - each gap then gets round(gap / space width) spaces, so one for a gap of
//   about one space width and two for a double gap.
bool RebuildTextWithSpaces(FPDF_TEXTPAGE textPage, FPDF_PAGEOBJECT object, FPDF_FONT font,
                           float fontSize, std::wstring& text, float& spaceWidth,
                           float* charSpacing) {
  if (!textPage || !object || !font || !(fontSize > 0)) return false;
  InverseMatrix inverse;
  double pointsPerUnit = 1;
  if (!InvertObjectMatrix(object, &inverse, &pointsPerUnit)) return false;
  const std::vector<TextCharSample> samples =
      SampleCharacters(textPage, object, font, fontSize, inverse);
  if (samples.size() < 2) return false;

  // gaps[i] follows samples[i]; NaN next to a space of the text.
  std::vector<float> gaps;
  std::vector<float> measured;
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    if (samples[i].code == L' ' || samples[i + 1].code == L' ') {
      gaps.push_back(std::nanf(""));
      continue;
    }
    gaps.push_back(
        static_cast<float>(samples[i + 1].left - (samples[i].left + samples[i].advance)));
    measured.push_back(gaps.back());
  }
  if (measured.empty()) return false;
  // The character spacing: the gap most neighbours share, which every gap
  // holds; the rule reads the gaps beyond it.
  std::vector<float> sorted = measured;
  std::sort(sorted.begin(), sorted.end());
  const float spacing = sorted[(sorted.size() - 1) / 2];
  std::vector<float> candidates;
  for (float gap : measured)
    if ((gap - spacing) * pointsPerUnit >= 1.0 && gap - spacing <= fontSize)
      candidates.push_back(gap - spacing);
  std::sort(candidates.begin(), candidates.end());
  const float width =
      candidates.empty() ? 0.3f * fontSize : candidates[(candidates.size() - 1) / 2];
  if (!(width > 0)) return false;
  const float maxGap = std::max(0.0f, sorted.back() - spacing);
  if (maxGap < 0.5f * width) return false;

  std::wstring rebuilt(1, static_cast<wchar_t>(samples[0].code & 0xFFFF));
  for (size_t i = 1; i < samples.size(); ++i) {
    const float gap = gaps[i - 1] - spacing;
    const int spaces = std::isnan(gap) ? 0 : std::max(0, RoundHalfAway(double(gap) / width));
    rebuilt.append(static_cast<size_t>(spaces), L' ');
    rebuilt.push_back(static_cast<wchar_t>(samples[i].code & 0xFFFF));
  }
  text = rebuilt;
  spaceWidth = width;
  if (charSpacing) *charSpacing = spacing;
  return true;
}

namespace {

// The engine gives a run of spaces of the text as one space: the run's
// other spaces show in the gap after it. The character spacing is the
// median gap before a space, the word spacing what the narrowest gap after
// one holds beyond it, unless that is a whole number of space advances to
// 0.02 points (then it is a run of spaces itself and the word spacing 0);
// each further
// space adds a space advance with both.
std::wstring RestoreSpaceRuns(FPDF_TEXTPAGE textPage, FPDF_PAGEOBJECT object, FPDF_FONT font,
                              float fontSize, const std::wstring& stored) {
  if (!textPage || !object || !font || !(fontSize > 0)) return stored;
  InverseMatrix inverse;
  double pointsPerUnit = 1;
  if (!InvertObjectMatrix(object, &inverse, &pointsPerUnit)) return stored;
  const std::vector<TextCharSample> samples =
      SampleCharacters(textPage, object, font, fontSize, inverse);
  std::wstring sampled;
  for (const TextCharSample& sample : samples)
    sampled.push_back(static_cast<wchar_t>(sample.code & 0xFFFF));
  if (sampled != stored) return stored;
  std::vector<size_t> spaces;
  std::vector<double> before, after;
  for (size_t i = 1; i + 1 < samples.size(); ++i) {
    if (samples[i].code != L' ' || samples[i - 1].code == L' ' || samples[i + 1].code == L' ')
      continue;
    spaces.push_back(i);
    before.push_back(samples[i].left - (samples[i - 1].left + samples[i - 1].advance));
    after.push_back(samples[i + 1].left - (samples[i].left + samples[i].advance));
  }
  if (spaces.empty()) return stored;
  std::vector<double> sorted = before;
  std::sort(sorted.begin(), sorted.end());
  const double charSpacing = sorted[(sorted.size() - 1) / 2];
  const double spaceAdvance = GlyphWidth(font, L' ', fontSize) + charSpacing;
  if (!(spaceAdvance * pointsPerUnit >= 0.5)) return stored;
  double wordSpacing = std::max(0.0, *std::min_element(after.begin(), after.end()) - charSpacing);
  const double runs = std::round(wordSpacing / spaceAdvance);
  if (runs >= 1 && std::fabs(wordSpacing - runs * spaceAdvance) * pointsPerUnit < 0.02)
    wordSpacing = 0;
  const double step = spaceAdvance + wordSpacing;
  std::wstring restored;
  size_t next = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    restored.push_back(sampled[i]);
    if (next >= spaces.size() || spaces[next] != i) continue;
    const double extra = (after[next] - charSpacing - wordSpacing) / step;
    restored.append(static_cast<size_t>(std::clamp(RoundHalfAway(extra), 0, kEditTextMaxChars)),
                    L' ');
    ++next;
  }
  return restored.size() <= static_cast<size_t>(kEditTextMaxChars) ? restored : stored;
}

}  // namespace

void EditTextObject(const EditTextPrompt& prompt) {
  const int paneIndex = g_editTextTarget.pane;
  if (g_readOnlyViewer || (paneIndex != 0 && paneIndex != 1) || g_editTextTarget.charIndex < 0)
    return;
  const PaneState& pane = g_app.panes[paneIndex];
  EditSubject subject;
  subject.pane = paneIndex;
  subject.charIndex = g_editTextTarget.charIndex;
  subject.document = GetPaneDocument(paneIndex);
  subject.page = pane.pdfPage;
  subject.textPage = pane.textPage;
  subject.pageIndex = pane.currentPage;
  if (!subject.textPage || !subject.page || !subject.document) return;

  FPDF_PAGEOBJECT object = FPDFText_GetTextObject(subject.textPage, subject.charIndex);
  if (!object) return Tell(kNoTextHere);
  subject.object = object;
  bool tooLong = false;
  const std::wstring stored = ObjectText(object, subject.textPage, &tooLong);
  if (tooLong || stored.size() > size_t(kEditTextMaxChars)) return Tell(kTooLarge);
  if (stored.empty()) return Tell(kEmptyText);
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  float size = 0;
  if (!font || !FPDFTextObj_GetFontSize(object, &size) || !(size > 0)) return Tell(kNoFont);
  // The content generator writes only the page's own objects: an edit
  // inside a form object would mark the document modified and be lost.
  if (IsObjectInsideForm(subject.page, object)) return Tell(kInsideForm);
  if (!TextObjectHasOutlineGlyphs(object, subject.textPage)) return Tell(kNoOutlines);
  const int objectCount = FPDFPage_CountObjects(subject.page);
  for (int i = 0; i < objectCount; ++i) {
    FPDF_PAGEOBJECT other = FPDFPage_GetObject(subject.page, i);
    if (!other || other == object || FPDFPageObj_GetType(other) != FPDF_PAGEOBJ_TEXT) continue;
    if (!TextObjectHasOutlineGlyphs(other, subject.textPage)) return Tell(kOtherNoOutlines);
  }

  std::wstring rebuiltText;
  float spaceWidth = 0;
  float charSpacing = 0;
  const bool rebuilt = RebuildTextWithSpaces(subject.textPage, object, font, size, rebuiltText,
                                             spaceWidth, &charSpacing);
  // A line-end hyphen is offered as the hyphen the object draws.
  const std::wstring initial = ReadableEngineText(
      rebuilt ? rebuiltText : RestoreSpaceRuns(subject.textPage, object, font, size, stored));

  std::wstring edited;
  bool accepted = false;
  {
    // Hand-offs and queued commands wait until the prompt has closed.
    ScopedModalLoop modal;
    accepted = prompt && prompt(g_app.mainWindow, initial, edited);
  }
  if (!accepted) return;
  // The prompt ran a message loop: the pane may show something else now.
  if (!SubjectStillShown(subject, stored)) return;
  font = FPDFTextObj_GetFont(object);
  if (!font) return Tell(kNoFont);

  edited.erase(std::remove_if(edited.begin(), edited.end(),
                              [](wchar_t c) { return c == L'\r' || c == L'\n'; }),
               edited.end());
  if (edited == initial) return;
  if (edited.empty()) return Tell(kCannotEmpty);
  if (!FontCoversText(font, size, edited)) return Tell(kMissingGlyphs);

  if (!FPDFText_SetText(object, reinterpret_cast<FPDF_WIDESTRING>(edited.c_str())))
    return Tell(kApplyFailed);
  const float w0 = GlyphWidth(font, L' ', size);
  if (edited.find(L' ') != std::wstring::npos && edited.size() >= 2 && (rebuilt || w0 < 0.01f)) {
    const std::vector<float> offsets =
        SpacedOffsets(font, size, edited, rebuilt ? spaceWidth : size * 0.25f, charSpacing);
    FPDFText_SetPositions(object, offsets.data(), static_cast<int>(offsets.size()));
  }

  ClearTextSelection();
  if (!FPDFPage_GenerateContent(subject.page)) {
    // The content stream was not written: reloading the page drops the
    // changed object, and the document stays as it was.
    DocumentContentChanged(subject.document);
    RepaintFrame(false);
    return Tell(kApplyFailed);
  }
  *GetPaneModifiedFlag(paneIndex) = true;
  MarkActiveDocumentChanged();
  DocumentContentChanged(subject.document);
  UpdateWindowTitle();
  RepaintFrame(false);
}
