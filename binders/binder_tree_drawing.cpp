// The Binder Library tree's custom draw (unavailable members in red, a dot
// beside members with shelved changes) and its tips.
#include "binders/binder_tree_internal.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "binders/working_documents.h"

namespace binder_tree {

namespace {

// Decodes a row's item data into a BinderRow and turns it into paint or tip text. Custom draw runs
// in stages, each answer asking the control for the next: text turns red before a row paints, and
// the dot goes on after it. Tips are cut to fit the control's buffer, and mouse messages are
// repacked for the tree's tooltip window.
constexpr COLORREF kUnavailableText = RGB(192, 0, 0);
constexpr COLORREF kShelvedDot = RGB(220, 50, 50);

std::wstring InfoTipFor(uint32_t data) {
  const BinderRow row = DecodeBinderItemData(data);
  switch (row.kind) {
    case BinderRowKind::kNewBinder:
      return L"Click to create a new binder";
    case BinderRowKind::kAddDocument:
      return L"Click to add PDFs to this binder";
    case BinderRowKind::kHeader:
      return IsValidBinderIndex(row.binder) ? BinderAt(row.binder).listPath : std::wstring();
    case BinderRowKind::kFile:
      return IsValidFileRow(row) ? MemberPath(row) : std::wstring();
    case BinderRowKind::kMoreFiles:
      break;
  }
  return std::wstring();
}

}  // namespace

LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Without this answer the control sends no item stages, so neither the red text nor the dot
      // would appear.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(draw->nmcd.lItemlParam));
      if (IsValidFileRow(row) && IsBinderPathUnavailable(MemberPath(row).c_str()))
        draw->clrText = kUnavailableText;
      return CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT: {
      const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(draw->nmcd.lItemlParam));
      if (row.kind != BinderRowKind::kFile || !BinderEntryHasShelvedChanges(row.binder, row.file))
        return CDRF_DODEFAULT;
      RECT text;
      // The text-only rectangle puts the dot beside the label; a row with no rectangle gets no
      // dot.
      if (!ItemRect(Tree(), reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec), true, &text))
        return CDRF_DODEFAULT;
      const int middle = (text.top + text.bottom) / 2;
      HDC dc = draw->nmcd.hdc;
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
      const COLORREF oldColor = SetDCBrushColor(dc, kShelvedDot);
      // The box is 12 by 12: a label ending at x 100 with middle 50 gives 105 to 117 across and 44
      // to 56 down.
      Ellipse(dc, text.right + 5, middle - 6, text.right + 17, middle + 6);
      SetDCBrushColor(dc, oldColor);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      return CDRF_DODEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

void OnGetInfoTip(NMTVGETINFOTIPW* tip) {
  if (!tip->pszText || tip->cchTextMax <= 0) return;
  const std::wstring text = InfoTipFor(static_cast<uint32_t>(tip->lParam));
  // One place is kept for the terminator: a buffer of 80 takes at most 79 characters.
  const size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
  std::wmemcpy(tip->pszText, text.data(), n);
  tip->pszText[n] = L'\0';
}

void RelayToTooltip(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND tip = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETTOOLTIPS, 0, 0));
  if (!tip) return;
  MSG msg = {};
  msg.hwnd = tree;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(GetMessageTime());
  GetCursorPos(&msg.pt);
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

}  // namespace binder_tree
