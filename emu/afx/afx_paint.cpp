// Painting: a window marked invalid is painted once when the pending work
// runs (or at once by UpdateWindow / RedrawWindow). A header paints its
// owner-drawn items through its object's DrawItem with a recording device
// context; other classes have nothing to draw but are counted and logged.
#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {
namespace {

void paint_header(Window* header) {
  bool any = false;
  for (const HeaderItem& item : header->items) any = any || (item.format & HDF_OWNERDRAW) != 0;
  if (!any) return;
  HWND handle = header->handle;
  HDC dc = CreateDC(Label(header));
  int left = 0;
  for (size_t i = 0;; ++i) {
    header = Find(handle);
    if (header == nullptr || i >= header->items.size()) break;
    const HeaderItem& item = header->items[i];
    int right = left + item.width;
    if ((item.format & HDF_OWNERDRAW) != 0) {
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_HEADER;
      draw.CtlID = static_cast<UINT>(header->id);
      draw.itemID = static_cast<UINT>(i);
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = header->pressed_item == static_cast<int>(i) ? ODS_SELECTED : 0;
      draw.hwndItem = handle;
      draw.hDC = dc;
      draw.rcItem = RECT{left, 0, right, ClientHeight(header)};
      draw.itemData = static_cast<ULONG_PTR>(item.data);
      CWnd* obj = header->bound;
      if (obj != nullptr && obj->IsKindOf(RUNTIME_CLASS(CHeaderCtrl))) static_cast<CHeaderCtrl*>(obj)->DrawItem(&draw);
    }
    left = right;
  }
  DeleteDC(dc);
}

}  // namespace

void MarkInvalid(Window* w) {
  if (w != nullptr) w->invalid = true;
}

void Paint(Window* w) {
  w->invalid = false;
  ++w->stats.paints;
  emu_ui_logf("wnd.paint %s", Label(w).c_str());
  if (w->kind == Kind::kHeader) paint_header(w);
}

}  // namespace emuafx::detail
