// Edit Text Object: retyping a short run of page text (a label, a value, a
// heading) in place, in the text object's own font, size, position and
// colour, and regenerating the page's content. UI thread only; every
// message goes through the UI seam, owned by g_app.mainWindow, with the
// caption kEditTextCaption and only an OK button.
#ifndef BRIMVALE_ANNOTATIONS_EDIT_TEXT_OBJECT_H_
#define BRIMVALE_ANNOTATIONS_EDIT_TEXT_OBJECT_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "fpdf_edit.h"
#include "fpdf_text.h"

// Where the last right-click on a page happened, written by the page
// context menu on every right-click over a pane with a loaded page.
struct EditTextTarget {
  int32_t pane = -1;       // the pane clicked, which the menu makes active
  int32_t charIndex = -1;  // character under the pointer on its text page, -1: none
};
extern EditTextTarget g_editTextTarget;

// A summary of one glyph's outline.
struct GlyphFingerprint {
  uint8_t valid = 0;  // 1 when the font gives a path with at least one segment
  int32_t segmentCount = 0;
  int32_t moveToCount = 0;    // segments of engine type 2
  int32_t lineToCount = 0;    // type 0
  int32_t bezierToCount = 0;  // type 1
  uint32_t hash = 0;          // FNV-1a over every segment's type, close flag and point
};

// One character of a text object as laid out on the page.
struct TextCharSample {
  uint32_t code = 0;  // Unicode value; its low 16 bits are the UTF-16 unit
  double left = 0;    // its origin (left edge of its advance), in the object's text space
  float advance = 0;  // the font's glyph width for code at the object's font size
};

constexpr wchar_t kEditTextCaption[] = L"Edit Text Object";
constexpr wchar_t kEditTextLabel[] = L"Edit this text (one line):";
// Longest existing text that is offered for editing.
constexpr int kEditTextMaxChars = 200;

// The one-line text input: shows initial, owned by owner, with
// kEditTextCaption and kEditTextLabel; true and the typed text in edited on
// OK, false on cancel.
using EditTextPrompt =
    std::function<bool(HWND owner, const std::wstring& initial, std::wstring& edited)>;

// The command. Does nothing in a viewer process or without a target
// character on a pane with a document, a page and a text page. Otherwise
// refuses, with a message, text that is not there, empty, longer than
// kEditTextMaxChars, in a font it cannot read, inside a form object, or on
// a page with a font that regeneration would erase; asks for the new text
// through prompt (inside a modal loop of ours, so hand-offs wait) and,
// after checking that the pane still shows the same document, page and
// object, refuses characters the font cannot draw, replaces the text
// (keeping space gaps visible through FPDFText_SetPositions) and
// regenerates the page. On success the document is modified and every pane
// that shows the page reloads and re-renders it. A failure to write the
// content leaves the document as it was and says so.
void EditTextObject(const EditTextPrompt& prompt);

// True when the characters of object on text_page show gaps that stand for
// spaces between characters other than space (gaps next to a space of the
// text are its spacing, and such a text is offered as stored, each run of
// spaces at its length); then text is the object's visible text with spaces put into those
// gaps and spaceWidth the width of one space, in the object's text space at
// fontSize (the units of FPDFFont_GetGlyphWidth), and *charSpacing (when
// given) the gap every character keeps after it in those units. False
// leaves all three untouched.
bool RebuildTextWithSpaces(FPDF_TEXTPAGE textPage, FPDF_PAGEOBJECT object, FPDF_FONT font,
                           float fontSize, std::wstring& text, float& spaceWidth,
                           float* charSpacing = nullptr);

// The outline summary of the glyph of Unicode value code at fontSize; the
// zero record (not valid) when the font gives no path or no segments.
GlyphFingerprint FingerprintGlyphPath(FPDF_FONT font, uint32_t code, float fontSize);

// False only for a text object whose font has no outlines (a font without a
// base font name, such as a Type 3 font, none of whose first 8 printable
// characters has a glyph path): regenerating the page would erase it.
bool TextObjectHasOutlineGlyphs(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage);

// True when object is one of the objects of a form object on page, at any
// depth: the content generator does not rewrite those.
bool IsObjectInsideForm(FPDF_PAGE page, FPDF_PAGEOBJECT object);

#endif  // BRIMVALE_ANNOTATIONS_EDIT_TEXT_OBJECT_H_
