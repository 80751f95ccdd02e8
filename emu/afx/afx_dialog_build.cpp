// Building a dialog's window and controls from its template. Dialog units
// become pixels with the fixed base units 6 x 12 (GetDialogBaseUnits): each
// edge x * 6 / 4 and y * 12 / 8, rounded to nearest.
#include "emu/afx/afx_dialog.h"
#include "emu/afx/afx_resource.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

namespace {

// Turns a dialog template into window records: first the dialog, bound to its object, then one
// child per item in template order. Positions and sizes pass through scale, which converts dialog
// units to pixels. A control that cannot be created destroys the whole tree and gives false, while
// a missing bitmap is logged and building goes on. The dialog itself is left hidden for the caller
// to show.
int scale(int value, int numerator, int denominator) {
  int64_t product = static_cast<int64_t>(value) * numerator;
  int64_t half = denominator / 2;
  // Negative products are rounded by magnitude, so halves go away from zero on both sides: 3 * 6 /
  // 4 = 4.5 gives 5, and -3 gives -5.
  return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

int dlu_x(int v) { return scale(v, LOWORD(GetDialogBaseUnits()), 4); }
int dlu_y(int v) { return scale(v, HIWORD(GetDialogBaseUnits()), 8); }

}  // namespace

namespace emuafx::detail {

bool BuildDialog(CDialog* dialog, const AfxDialogTemplate* tmpl) {
  Window* owner = dialog->m_pParentWnd != nullptr ? Find(dialog->m_pParentWnd->m_hWnd) : nullptr;
  DWORD style = tmpl->style & ~(WS_VISIBLE | WS_CHILD);
  Window* d = CreateRecord(Kind::kDialog, "#32770", style, tmpl->caption, RECT{}, owner, 0);
  d->template_id = tmpl->id;
  RECT in = Insets(d);
  int x = dlu_x(tmpl->x);
  int y = dlu_y(tmpl->y);
  // The template size is that of the client area, so the insets are added around it.
  d->rect = RECT{x, y, x + dlu_x(tmpl->cx) + in.left + in.right, y + dlu_y(tmpl->cy) + in.top + in.bottom};
  Bind(d, dialog);
  for (size_t i = 0; i < tmpl->item_count; ++i) {
    const AfxDialogItem& item = tmpl->items[i];
    // Far edges are scaled from the sum, so items that touch in dialog units also touch in pixels.
    // With x 1 and cx 1 the right edge is 2 * 6 / 4 = 3, whereas adding two rounded values would
    // give 4.
    RECT r{dlu_x(item.x), dlu_y(item.y), dlu_x(item.x + item.cx), dlu_y(item.y + item.cy)};
    DWORD item_style = item.style | WS_CHILD | WS_VISIBLE;
    std::string error;
    Window* c;
    if (item.class_name != nullptr && item.class_name[0] == '{') {
      c = CreateEmbeddedControl(item.class_name, item_style, item.text, r, d, item.id, item.init_data, item.init_size,
                                &error);
    } else {
      c = CreateWindowOfClass(item.class_name, item_style, item.text, r, d, item.id, &error);
    }
    if (c == nullptr) {
      emu_ui_logf("error dialog %u: control %d: %s", tmpl->id, item.id, error.c_str());
      DestroyTree(d);
      return false;
    }
    c->ex_style = item.ex_style;
    if (c->kind == Kind::kList && c->header != nullptr) c->header->rect.right = ClientWidth(c);
    if (c->kind == Kind::kStatic && item.image != 0) {
      const AfxBitmapResource* bitmap = AfxFindBitmapResource(item.image);
      if (bitmap == nullptr) {
        emu_ui_logf("error dialog %u: control %d: bitmap %u is missing", tmpl->id, item.id, item.image);
        continue;
      }
      c->bitmap = CreateBitmapHandle(bitmap->id, bitmap->width, bitmap->height, bitmap->bits_per_pixel);
      c->owns_bitmap = true;
      if ((c->style & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) == 0) {
        RECT ci = Insets(c);
        c->rect.right = c->rect.left + bitmap->width + ci.left + ci.right;
        c->rect.bottom = c->rect.top + bitmap->height + ci.top + ci.bottom;
      }
    }
  }
  return true;
}

}  // namespace emuafx::detail
