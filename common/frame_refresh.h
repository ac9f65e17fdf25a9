// The frame's refresh entry points for every folder below app/. Each is a
// thin forwarder to the function the main window installs when it is
// created, and does nothing while none is installed (no frame, as in
// windowless tests). UI thread only.
#ifndef BRIMVALE_COMMON_FRAME_REFRESH_H_
#define BRIMVALE_COMMON_FRAME_REFRESH_H_

// What the main window installs; a null member does nothing.
struct FrameRefresh {
  void (*updateWindowTitle)() = nullptr;
  void (*updateStatusBar)() = nullptr;
  void (*updateMenuStates)() = nullptr;
  void (*repaintFrame)(bool erase) = nullptr;
  void (*relayoutMainWindow)() = nullptr;
  void (*viewModeChanged)() = nullptr;
};

// Installs the frame's functions (a copy is kept); RemoveFrameRefresh puts
// back the empty set.
void InstallFrameRefresh(const FrameRefresh& refresh);
void RemoveFrameRefresh();

// The title from the shown documents and the process role.
void UpdateWindowTitle();
// The status bar's zoom, page and slider.
void UpdateStatusBar();
// Every menu item's grey and check state from the application state.
void UpdateMenuStates();
// Invalidates the frame's client area, erasing the background or not.
void RepaintFrame(bool erase);
// Lays the frame's children and panes out again for its current size.
void RelayoutMainWindow();
// Tells the frame that g_app.viewMode changed (panels that belong to one
// mode are hidden).
void NotifyViewModeChanged();

#endif  // BRIMVALE_COMMON_FRAME_REFRESH_H_
