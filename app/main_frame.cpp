#include "app/main_frame.h"

#include <commctrl.h>
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/exit_save_window.h"
#include "app/frame_drags.h"
#include "app/frame_input.h"
#include "app/frame_layout.h"
#include "app/menu_states.h"
#include "app/menus.h"
#include "app/queued_work.h"
#include "app/startup.h"
#include "annotations/note_tooltip.h"
#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "annotations/placed_item_editing.h"
#include "annotations/text_drop_input.h"
#include "annotations/tool_windows.h"
#include "binders/binder_entry.h"
#include "binders/binder_list.h"
#include "binders/binder_setup.h"
#include "binders/binder_shelf.h"
#include "binders/binder_tree.h"
#include "binders/working_documents.h"
#include "common/frame_refresh.h"
#include "common/modal_loop.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "print/print_job.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "update/update_check.h"
#include "update/update_text.h"
#include "view/find_bar.h"
#include "view/links_history.h"
#include "view/nav_tree.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

const wchar_t kMainFrameClass[] = L"BrimvaleWnd";
const wchar_t kViewerFrameClass[] = L"BrimvaleViewerWnd";

namespace {

constexpr COLORREF kDividerColor = RGB(40, 40, 40);
constexpr COLORREF kEdgeColor = RGB(45, 45, 45);
constexpr UINT kCopyGlobalData = 0x0049;

ULONG_PTR g_gdiplusToken = 0;
// The last left press followed a link: the double-click it began selects
// nothing on the page the link led to.
bool g_pressFollowedLink = false;
bool g_frameComInitialised = false;  // OnCreate's CoInitializeEx succeeded
// GDI's fonts for the engine, for text whose font the document does not embed.
FPDF_SYSFONTINFO* g_systemFonts = nullptr;

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  SetDCBrushColor(dc, color);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

std::wstring SlotFileName(const wchar_t* path) { return GetFileNamePart(path); }

void FrameUpdateWindowTitle();
void FrameRepaint(bool erase);
void FrameRelayout();
void FrameViewModeChanged();

LRESULT OnCreate(HWND frame) {
  g_app.mainWindow = frame;
  FrameRefresh refresh;
  refresh.updateWindowTitle = FrameUpdateWindowTitle;
  refresh.updateStatusBar = FrameUpdateStatusBar;
  refresh.updateMenuStates = UpdateMenuBarStates;
  refresh.repaintFrame = FrameRepaint;
  refresh.relayoutMainWindow = FrameRelayout;
  refresh.viewModeChanged = FrameViewModeChanged;
  InstallFrameRefresh(refresh);
  // The UI thread is a single-threaded apartment for the frame's life: some
  // URL handlers behind ShellExecuteW, and the shell calls, need COM there.
  // The dialogs' own initialisations nest inside this one.
  g_frameComInitialised =
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  Gdiplus::GdiplusStartupInput gdiplusInput;
  // Without GDI+ no token is kept, so shutdown is not called with one.
  if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &gdiplusInput, nullptr) != Gdiplus::Ok)
    g_gdiplusToken = 0;
  FPDF_LIBRARY_CONFIG config = {};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  g_systemFonts = FPDF_GetDefaultSystemFontInfo();
  if (g_systemFonts) FPDF_SetSystemFontInfo(g_systemFonts);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                         ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  InitDataFolders();
  InstallBinderHooks();
  SetExitSaveDialog([](std::vector<UnsavedFileRow>& rows, const wchar_t* caption) {
    return RunExitSaveDialog(g_app.mainWindow, rows, caption) == 1;
  });
  if (!g_readOnlyViewer) ReadShelfIndex();
  LoadSettings();
  LoadBinderListAtStartup();
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(frame, GWLP_HINSTANCE));
  g_app.stampPanel = CreateStampPanel(frame, instance, IDC_STAMP_PANEL);
  if (g_readOnlyViewer) g_app.stampPanelVisible = false;
  CreateBookmarksPanel(frame, instance, IDC_BOOKMARKS_HEADER, IDC_BOOKMARKS_TREE);
  CreateBinderPanel(frame, instance, IDC_BINDER_HEADER, IDC_BINDER_TREE);
  SetBindersPanelToggle(ToggleBindersPanel);
  // A panel is shown only where its window exists.
  if (!g_app.bookmarksTree) g_app.bookmarksVisible = false;
  if (!g_app.binderTree) g_app.bindersPanelVisible = false;
  if (!g_app.stampPanel) g_app.stampPanelVisible = false;
  if (g_app.bookmarksVisible) {
    if (g_app.bookmarksHeader) ShowWindow(g_app.bookmarksHeader, SW_SHOW);
    ShowWindow(g_app.bookmarksTree, SW_SHOW);
  }
  if (g_app.stampPanelVisible && g_app.viewMode == ViewSinglePage)
    ShowWindow(g_app.stampPanel, SW_SHOW);
  if (g_app.bindersPanelVisible) {
    if (g_app.binderHeader) ShowWindow(g_app.binderHeader, SW_SHOW);
    ShowWindow(g_app.binderTree, SW_SHOW);
  }
  SetModalLoopEndedWindow(frame);
  CreateStatusBar(frame, instance);
  // Dropped files may come from processes of lower integrity. The hand-off
  // message is not let through: only our own instances send it.
  DragAcceptFiles(frame, TRUE);
  ChangeWindowMessageFilterEx(frame, WM_DROPFILES, MSGFLT_ALLOW, nullptr);
  ChangeWindowMessageFilterEx(frame, kCopyGlobalData, MSGFLT_ALLOW, nullptr);
  BuildMenuBar(frame);
  UpdateMenuStates();
  if (IsAutomaticUpdateCheckDue(g_settings.checkUpdatesAutomatically,
                                g_settings.lastUpdateCheckDate, GetTodayYmd()))
    StartUpdateCheck(frame, false);
  // Ahead of any input, after the first page is painted.
  PostMessageW(frame, WM_APP_AFTER_FIRST_PAINT, 0, 0);
  return 0;
}

// What start-up leaves until the first page is on screen: the find bar
// (hidden at start) and the stamp library.
void OnAfterFirstPaint(HWND frame) {
  RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(frame, GWLP_HINSTANCE));
  if (!g_app.findBar) CreateFindBar(frame, instance);
  // A Date stamp drawn on another day (or never) is drawn for today.
  // A viewer process shows no stamp panel: it loads no library.
  if (!g_readOnlyViewer) {
    EnsureDateStampIsCurrent();
    LoadStampLibrary();
    if (g_app.stampPanel) InvalidateRect(g_app.stampPanel, nullptr, TRUE);
  }
}

void OnClose(HWND frame) {
  // No edit is dropped without a question: binder members with shelved
  // changes are offered in the save list, other modified documents asked
  // about one by one.
  if (!CloseShelfForExit()) return;
  if (!g_readOnlyViewer && !g_settings.restoreOpenDocs) {
    const std::wstring list = GetWorkingDocumentsListPath();
    if (!list.empty()) DeleteFileW(list.c_str());
  }
  if (!g_readOnlyViewer) {
    int viewers = 0;
    EnumWindows(CountViewerWindowsEnumProc, reinterpret_cast<LPARAM>(&viewers));
    if (viewers > 0 &&
        ShowMessageBox(frame, L"Close All Viewer Windows?", kProductTitle, MB_YESNO) == IDYES)
      EnumWindows(CloseViewerWindowsEnumProc, 0);
  }
  DestroyWindow(frame);
}

void OnDestroy() {
  SetModalLoopEndedWindow(nullptr);
  DropQueuedWork();
  DestroyMarkupNoteTooltip();
  SaveAllSettings();
  SaveBinderList();
  SaveBinderFileView(-1);
  StopPrintJob();
  g_app.panelHeaderFont.reset();
  CloseAllDocuments();
  // Stamp images, and the placed stamps that share them, are GDI+ objects.
  g_app.placedItems.clear();
  ReleaseStampLibrary();
  g_app.stampPanel = nullptr;
  FPDF_DestroyLibrary();
  FPDF_FreeDefaultSystemFontInfo(g_systemFonts);
  g_systemFonts = nullptr;
  if (g_gdiplusToken) Gdiplus::GdiplusShutdown(g_gdiplusToken);
  g_gdiplusToken = 0;
  RemoveFrameRefresh();
  if (g_frameComInitialised) CoUninitialize();
  g_frameComInitialised = false;
  g_app.mainWindow = nullptr;
  g_app.paneAreaSize = SIZE{0, 0};
  g_app.statusBar = nullptr;
  g_app.zoomSlider = nullptr;
  SetBindersPanelToggle(nullptr);
  g_app.binderTree = nullptr;
  g_app.binderHeader = nullptr;
  PostQuitMessage(0);
}

// The note tooltip follows the pointer, except while the frame holds the
// mouse or the Add Text window places text in Single Page.
void UpdateNoteTooltipOnMouseMove(HWND frame, int x, int y) {
  if (GetCapture() == frame || (g_addTextDialog.window && g_app.viewMode == ViewSinglePage))
    HideMarkupNoteTooltip();
  else
    ShowMarkupNoteTooltip(x, y);
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, frame, 0};
  TrackMouseEvent(&track);
}

void OnLeftButtonDown(HWND frame, WPARAM keys, int x, int y) {
  g_pressFollowedLink = false;
  ResetPlacedItemDrag();
  if (GetFocus() != frame) SetFocus(frame);
  if (OnTextDropMouseDown(x, y, (keys & MK_SHIFT) != 0)) return;
  if (BeginFrameDrag(frame, x, y)) return;
  POINT point = {x, y};
  if (OpenFromEmptyPaneHint(point)) return;
  if (OnPlacedItemMouseDown(frame, x, y)) return;
  int pane = HitTestPaneAtX(x);
  if (pane < 0) return;
  bool changed = pane != g_app.activePane;
  SetActivePane(pane);
  if (keys & MK_SHIFT) {
    BeginPanDrag(pane, x, y);
    SetCapture(frame);
    if (g_app.viewMode != ViewSinglePage) RepaintFrame(false);
    return;
  }
  if (changed) RepaintFrame(false);
  // While text drops are placed, a click on a link is page area.
  if (!IsAddTextOpenInSinglePage() && OnLinkMouseDown(pane, x, y)) {
    g_pressFollowedLink = true;
    return;
  }
  OnSelectionMouseDown(pane, x, y, keys);
}

// The first click of a double-click has run the press rules: with Shift it
// panned, on a link it followed the link. Either way no word is selected.
void OnLeftButtonDoubleClick(WPARAM keys, int x, int y) {
  if ((keys & MK_SHIFT) || g_pressFollowedLink) return;
  OnSelectionDoubleClick(x, y);
}

// The text-drop preview follows the pointer; then a placed item's drag, a
// frame drag (panel edge, divider), a pan drag, the text selection.
void OnMouseMove(HWND frame, int x, int y) {
  UpdateNoteTooltipOnMouseMove(frame, x, y);
  OnTextDropMouseMove(x, y);
  if (OnPlacedItemMouseMove(x, y)) return;
  if (MoveFrameDrag(frame, x, y)) return;
  if (OnPanDragMouseMove(x, y)) return;
  OnSelectionMouseMove(x, y);
}

void OnLButtonUp() {
  if (OnPlacedItemMouseUp()) return;
  if (EndFrameDrag()) return;
  if (EndPanDrags()) ReleaseCapture();
  OnSelectionMouseUp();
}

// A drag ends whenever the capture goes, not only on button-up.
void OnCaptureChanged(HWND frame, HWND newCapture) {
  OnPlacedItemCaptureChanged(frame, newCapture);
  OnFrameCaptureChanged(frame, newCapture);
  EndPanDrags();
  OnSelectionCaptureLost(frame, newCapture);
}

}  // namespace

const wchar_t* FrameBaseTitle() {
  return g_readOnlyViewer ? L"Brimvale - Viewer (Read-Only)" : kProductTitle;
}

namespace {

void FrameRepaint(bool erase) {
  if (g_app.mainWindow) InvalidateRect(g_app.mainWindow, nullptr, erase ? TRUE : FALSE);
}

void FrameRelayout() {
  if (!g_app.mainWindow) return;
  RECT client;
  GetClientRect(g_app.mainWindow, &client);
  // The size handler refits the panes that show a page, each rendered once.
  SendMessageW(g_app.mainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (!g_app.panes[0].pdfPage && !g_app.panes[1].pdfPage) RefitPanes();
}

// The stamp panel belongs to Single Page.
void FrameViewModeChanged() {
  if (g_app.viewMode != ViewSinglePage && g_app.stampPanelVisible) ToggleStampPanel();
}

}  // namespace

namespace {

void FrameUpdateWindowTitle() {
  if (!g_app.mainWindow) return;
  std::wstring title = FrameBaseTitle();
  bool any = g_app.document || g_app.panes[0].document || g_app.panes[1].document;
  if (any) {
    if (g_app.viewMode == ViewTwoDocuments) {
      title +=
          L" - " + SlotFileName(g_app.panes[0].path) + L" | " + SlotFileName(g_app.panes[1].path);
    } else {
      title += L" - " + SlotFileName(g_app.path);
    }
  }
  SetWindowTextW(g_app.mainWindow, title.c_str());
  // The title follows every change of the shown documents and pages, by
  // whatever road (a hand-off, queued work): a note of one no longer shown
  // goes too.
  HideStaleMarkupNoteTooltip();
}

}  // namespace

void SetActivePane(int pane) {
  if (pane == g_app.activePane || pane < 0 || pane > 1) return;
  g_app.activePane = pane;
  if (g_app.viewMode == ViewTwoDocuments) RebuildBookmarksTree();
  // Hits of the other pane's document no longer apply.
  DropStaleSearchHits();
  UpdateStatusBar();
  UpdateMenuStates();
}

static void AfterPanelToggle() { FrameRelayout(); }

void ToggleBookmarksPanel() {
  g_app.bookmarksVisible = !g_app.bookmarksVisible;
  int show = g_app.bookmarksVisible ? SW_SHOW : SW_HIDE;
  if (g_app.bookmarksHeader) ShowWindow(g_app.bookmarksHeader, show);
  if (g_app.bookmarksTree) ShowWindow(g_app.bookmarksTree, show);
  AfterPanelToggle();
}

void ToggleBindersPanel() {
  g_app.bindersPanelVisible = !g_app.bindersPanelVisible;
  int show = g_app.bindersPanelVisible ? SW_SHOW : SW_HIDE;
  if (g_app.binderHeader) ShowWindow(g_app.binderHeader, show);
  if (g_app.binderTree) ShowWindow(g_app.binderTree, show);
  AfterPanelToggle();
  UpdateMenuStates();
}

void ToggleStampPanel() {
  g_app.stampPanelVisible = !g_app.stampPanelVisible;
  // Switched on, the Date stamp shows the day it was switched on.
  if (g_app.stampPanelVisible) {
    GenerateDateStampImage();
    ReloadDateStamp();
  }
  if (g_app.stampPanel) ShowWindow(g_app.stampPanel, g_app.stampPanelVisible ? SW_SHOW : SW_HIDE);
  AfterPanelToggle();
  UpdateMenuStates();
}

void PaintMainFrame(HWND frame) {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(frame, &ps);
  RECT client;
  GetClientRect(frame, &client);
  int width = client.right > 0 ? client.right : 1;
  int height = client.bottom > 0 ? client.bottom : 1;
  ScopedDC bufferDc(target);
  ScopedGdiObject buffer(CreateCompatibleBitmap(target, width, height));
  HDC dc = bufferDc.get();
  ScopedSelect selectBuffer(dc, buffer.get());
  int statusHeight = GetStatusBarHeight();
  int bottom = client.bottom - statusHeight;
  // A pane outside the update region is not drawn: its pixels stay on screen.
  RECT rect, overlap;
  GetPaneRect(&rect, 0);
  if (IntersectRect(&overlap, &rect, &ps.rcPaint)) PaintPane(dc, 0, rect);
  if (g_app.viewMode != ViewSinglePage) {
    GetPaneRect(&rect, 1);
    if (IntersectRect(&overlap, &rect, &ps.rcPaint)) PaintPane(dc, 1, rect);
    int x = GetPaneDividerX();
    FillSolid(dc, RECT{x, 0, x + kPaneDividerWidth, bottom}, kDividerColor);
  }
  if (AnyLeftPanelShown())
    FillSolid(dc, RECT{g_app.leftPanelWidth, 0, g_app.leftPanelWidth + kSplitterGap, bottom},
              kEdgeColor);
  int splitTop, splitBottom;
  if (GetLeftPanelSplitterRange(&splitTop, &splitBottom))
    FillSolid(dc, RECT{0, splitTop, g_app.leftPanelWidth, splitBottom}, kEdgeColor);
  if (g_app.stampPanelVisible && g_app.viewMode == ViewSinglePage) {
    int right = client.right;
    FillSolid(dc,
              RECT{right - g_app.stampPanelWidth - kSplitterGap, 0, right - g_app.stampPanelWidth,
                   bottom},
              kEdgeColor);
  }
  const RECT& area = ps.rcPaint;
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left,
         area.top, SRCCOPY);
  EndPaint(frame, &ps);
}

static_assert(WM_APP_PRINT_DONE == kPrintDoneMessage, "the print job posts the frame's message");

LRESULT CALLBACK MainFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DeferWhileModal(window, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_APP_AFTER_FIRST_PAINT:
      OnAfterFirstPaint(window);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      LayoutMainFrame(window, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT:
      PaintMainFrame(window);
      return 0;
    case WM_CLOSE:
      OnClose(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_APP_PRINT_DONE:
      OnPrintDone(wParam);
      return 0;
    case WM_APP_REFRESH_BINDERS:
      FillBinderTree();
      return 0;
    case WM_COPYDATA:
      return OnCopyData(window, reinterpret_cast<HWND>(wParam),
                        reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam));
      HideStaleMarkupNoteTooltip();
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      const NMHDR* notify = reinterpret_cast<const NMHDR*>(lParam);
      const bool handled = OnNavTreeNotify(notify, &result) || OnBinderTreeNotify(notify, &result);
      HideStaleMarkupNoteTooltip();
      if (handled) return result;
      break;
    }
    case WM_MOUSELEAVE:
      HideMarkupNoteTooltip();
      return 0;
    case WM_APP_UPDATE_RESULT:
      HandleUpdateResult(window, reinterpret_cast<UpdateCheckResult*>(lParam));
      return 0;
    case WM_APP_MODAL_LOOP_ENDED:
      RunQueuedWork(window);
      return 0;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_MENUSELECT:
      UpdateStatusBar();
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(window, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return 0;
    case WM_RBUTTONUP:
      if (OnTextDropRightButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                                  (wParam & MK_SHIFT) != 0))
        return 0;
      ShowPageContextMenu(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLeftButtonDoubleClick(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_XBUTTONDOWN:
      OnHistoryXButton(wParam, lParam);
      return TRUE;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(window, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_SETCURSOR:
      if (OnFrameSetCursor(window, wParam, lParam)) return TRUE;
      if (OnPaneSetCursor(window, wParam, lParam)) return TRUE;
      break;
    case WM_KEYDOWN:
      OnFrameKeyDown(window, wParam);
      HideStaleMarkupNoteTooltip();
      return 0;
    case WM_KEYUP:
      OnFrameKeyUp(window, wParam);
      return 0;
    case WM_HSCROLL:
      OnFrameHScroll(lParam);
      return 0;
    case WM_DROPFILES:
      OnFrameDropFiles(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_MBUTTONDOWN:
      OnMiddleButtonDown(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      SetCapture(window);
      return 0;
    case WM_MBUTTONUP:
      OnMiddleButtonUp(window);
      ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      OnFrameMouseWheel(window, wParam, lParam);
      HideStaleMarkupNoteTooltip();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
