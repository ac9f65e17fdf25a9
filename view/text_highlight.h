// Fills the text rectangles of a character range as seen in a pane: the
// drawing shared by the selection and the search hits.
#ifndef BRIMVALE_VIEW_TEXT_HIGHLIGHT_H_
#define BRIMVALE_VIEW_TEXT_HIGHLIGHT_H_

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include "fpdf_text.h"

// Fills, with brush, every rectangle the engine reports for characters
// [first, first + count) of textPage, mapped into the pane (which shows that
// page) at any rotation. graphics draws in pane pixels; rectangles wholly
// outside width x height are skipped.
void FillTextRange(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, int pane,
                   FPDF_TEXTPAGE textPage, int first, int count, float width, float height);

#endif
