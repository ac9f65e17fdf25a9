/*
 * Passes one layout-table entry to the shared control factory, turning a null text into an empty
 * string.
 */
#include "app/dialog_window.h"

#include "common/general_window.h"

HWND AddDialogControl(HWND parent, HFONT font, const DialogControl& control) {
  return AddGeneralControl(parent, control.exStyle, control.className,
                           control.text ? control.text : L"", control.style, control.id, control.x,
                           control.y, control.w, control.h, font);
}
