/*
 * Shows the note of the markup under the pointer in a single tracking tooltip, created on first
 * need and then reused. ShowMarkupNoteTooltip hit-tests the point and sends new text only when the
 * markup found differs from the key held in g_markupNoteTooltip; otherwise it just moves the tip.
 * Hiding clears that key but keeps the window, and HideStaleMarkupNoteTooltip compares the key
 * with what the pane shows now.
 */
#include "annotations/note_tooltip.h"

#include <commctrl.h>

#include <string>

#include "annotations/markups.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_annot.h"
#include "view/pane_geometry.h"

MarkupNoteTooltip g_markupNoteTooltip;

namespace {

constexpr UINT_PTR kToolId = 1;

// The control finds its tool by hwnd and uId, so every message must carry the same pair. TTF_TRACK
// with TTF_ABSOLUTE leaves showing and placing to this code. The text is borrowed, so it must
// outlive the message it is sent with.
TTTOOLINFOW ToolInfo(const wchar_t* text) {
  TTTOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = g_app.mainWindow;
  info.uId = kToolId;
  info.lpszText = const_cast<wchar_t*>(text);
  return info;
}

// Visual styles would draw the tip in the theme's colours instead of ours.
void TurnOffVisualStyles(HWND window) {
  HMODULE uxtheme = LoadSystemLibrary(L"uxtheme.dll");
  if (!uxtheme) return;
  using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  auto setTheme = reinterpret_cast<SetWindowThemeFunction>(
      reinterpret_cast<void*>(GetProcAddress(uxtheme, "SetWindowTheme")));
  if (setTheme) setTheme(window, L"", L"");
  FreeLibrary(uxtheme);
}

bool CreateTooltipWindow() {
  MarkupNoteTooltip& tip = g_markupNoteTooltip;
  if (tip.window) return true;
  if (!g_app.mainWindow) return false;
  HINSTANCE instance =
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(g_app.mainWindow, GWLP_HINSTANCE));
  tip.window = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               g_app.mainWindow, nullptr, instance, nullptr);
  if (!tip.window) return false;
  // Setting a maximum width makes the control wrap long notes and honour their line breaks.
  SendMessageW(tip.window, TTM_SETMAXTIPWIDTH, 0, 360);
  SendMessageW(tip.window, TTM_SETDELAYTIME, TTDT_AUTOPOP, 32767);
  TurnOffVisualStyles(tip.window);
  SendMessageW(tip.window, TTM_SETTIPBKCOLOR, RGB(255, 247, 153), 0);
  SendMessageW(tip.window, TTM_SETTIPTEXTCOLOR, RGB(33, 33, 33), 0);
  TTTOOLINFOW info = ToolInfo(L"");
  SendMessageW(tip.window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}

}  // namespace

void HideMarkupNoteTooltip() {
  MarkupNoteTooltip& tip = g_markupNoteTooltip;
  // Below 0 no tip is up, so hiding again sends no message; the key is reset either way.
  if (tip.window && tip.hoveredAnnot >= 0) {
    TTTOOLINFOW info = ToolInfo(nullptr);
    SendMessageW(tip.window, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
  }
  tip.hoveredPane = -1;
  tip.hoveredAnnot = -1;
  tip.hoveredDocument = nullptr;
  tip.hoveredSerial = 0;
  tip.hoveredPage = -1;
}

void HideStaleMarkupNoteTooltip() {
  const MarkupNoteTooltip& tip = g_markupNoteTooltip;
  if (tip.hoveredAnnot < 0 || tip.hoveredPane < 0 || tip.hoveredPane > 1) return;
  const PaneState& state = g_app.panes[tip.hoveredPane];
  FPDF_DOCUMENT document = GetPaneDocument(tip.hoveredPane);
  // The handle alone does not prove identity: a document loaded later may get the same address,
  // and the serial tells the two apart.
  if (!state.pdfPage || document != tip.hoveredDocument ||
      GetDocumentSerial(document) != tip.hoveredSerial || state.currentPage != tip.hoveredPage)
    HideMarkupNoteTooltip();
}

void ShowMarkupNoteTooltip(int x, int y) {
  const int pane = HitTestPaneAtX(x);
  const bool hasPage = pane >= 0 && pane <= 1 && g_app.panes[pane].pdfPage;
  const int index = hasPage ? HitTestMarkupAtPoint(pane, x, y) : -1;
  if (index < 0) {
    HideMarkupNoteTooltip();
    return;
  }
  const PaneState& state = g_app.panes[pane];
  MarkupNoteTooltip& tip = g_markupNoteTooltip;
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  const uint64_t serial = GetDocumentSerial(document);
  ScopedAnnot annotation(FPDFPage_GetAnnot(state.pdfPage, index));
  if (tip.window && pane == tip.hoveredPane && index == tip.hoveredAnnot &&
      document == tip.hoveredDocument && serial == tip.hoveredSerial &&
      state.currentPage == tip.hoveredPage) {
    // The tip shows this note already: a move reads no more than its
    // length, and an emptied note hides it.
    if (FPDFAnnot_GetStringValue(annotation.get(), "Contents", nullptr, 0) <= 2) {
      // A length of 2 bytes is the UTF-16 terminator alone, so nothing is left to show.
      HideMarkupNoteTooltip();
      return;
    }
  } else {
    std::wstring note = GetAnnotationString(annotation.get(), "Contents");
    // Only what a tip can show is handed to it.
    constexpr size_t kMaxTipCharacters = 4096;
    if (note.size() > kMaxTipCharacters) note.resize(kMaxTipCharacters);
    // Emptiness is tested first, so a markup without a note never creates the window.
    if (note.empty() || !CreateTooltipWindow()) {
      HideMarkupNoteTooltip();
      return;
    }
    TTTOOLINFOW info = ToolInfo(note.c_str());
    // The text goes in before the activation, so the tip does not come up with the previous note.
    SendMessageW(tip.window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(tip.window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    tip.hoveredPane = pane;
    tip.hoveredAnnot = index;
    tip.hoveredDocument = document;
    tip.hoveredSerial = serial;
    tip.hoveredPage = state.currentPage;
  }
  POINT point = {x, y};
  // TTM_TRACKPOSITION takes screen coordinates: a pointer at screen point (300, 200) puts the tip
  // at (316, 220).
  ClientToScreen(g_app.mainWindow, &point);
  SendMessageW(tip.window, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x + 16, point.y + 20));
}

void DestroyMarkupNoteTooltip() {
  // Hiding messages the window, so it must come before the window is destroyed.
  HideMarkupNoteTooltip();
  if (g_markupNoteTooltip.window) DestroyWindow(g_markupNoteTooltip.window);
  g_markupNoteTooltip.window = nullptr;
}
