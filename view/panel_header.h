// The header labels above the left column's panels: a STATIC child that
// paints itself in the button face with the panel header font. UI thread
// only.
#ifndef BRIMVALE_VIEW_PANEL_HEADER_H_
#define BRIMVALE_VIEW_PANEL_HEADER_H_

#include <windows.h>

// Creates the label at (0, 0) with size 0 x 0, gives it
// g_app.panelHeaderFont (made from the message font on the first call) and
// its painting. Null on failure.
HWND CreatePanelHeaderLabel(HWND parent, HINSTANCE instance, const wchar_t* text, int id);

// The label's subclass: erases nothing, paints the text one line high,
// vertically centred, 4 px in from the left, without prefixes.
LRESULT CALLBACK PanelHeaderSubclassProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);

#endif  // BRIMVALE_VIEW_PANEL_HEADER_H_
