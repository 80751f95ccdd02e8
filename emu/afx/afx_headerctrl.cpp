// CHeaderCtrl: the items of a list's header (its columns).
#include <string.h>

#include <algorithm>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// Reads and changes the columns of a header, which live as items in its window record and not in
// the CHeaderCtrl object. Each method looks the record up afresh from m_hWnd through header_of,
// directly or by way of item_of, so a dead handle or a window of another kind fails without
// touching anything.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHeaderCtrl, CWnd)
END_MESSAGE_MAP()

CHeaderCtrl::CHeaderCtrl() = default;
CHeaderCtrl::~CHeaderCtrl() = default;

namespace {

Window* header_of(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && w->kind == Kind::kHeader ? w : nullptr;
}

// The pointer leads into the items vector, so it must not be kept across an insertion or removal
// of columns.
HeaderItem* item_of(HWND handle, int index) {
  Window* w = header_of(handle);
  if (w == nullptr || index < 0 || index >= static_cast<int>(w->items.size())) return nullptr;
  return &w->items[index];
}

}  // namespace

int CHeaderCtrl::GetItemCount() const {
  Window* w = header_of(m_hWnd);
  // An empty header gives 0; -1 means that the handle is no header.
  return w != nullptr ? static_cast<int>(w->items.size()) : -1;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
  HeaderItem* h = item_of(m_hWnd, index);
  if (h == nullptr || item == nullptr) return FALSE;
  if ((item->mask & HDI_WIDTH) != 0) item->cxy = h->width;
  if ((item->mask & HDI_FORMAT) != 0) item->fmt = h->format;
  if ((item->mask & HDI_LPARAM) != 0) item->lParam = h->data;
  if ((item->mask & HDI_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
    // One byte is kept for the terminator: with cchTextMax 4, "Name" is copied as "Nam".
    size_t n = std::min(h->text.size(), static_cast<size_t>(item->cchTextMax) - 1);
    memcpy(item->pszText, h->text.data(), n);
    item->pszText[n] = '\0';
  }
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
  HeaderItem* h = item_of(m_hWnd, index);
  if (h == nullptr || item == nullptr) return FALSE;
  if ((item->mask & HDI_WIDTH) != 0) h->width = std::max(item->cxy, 0);
  if ((item->mask & HDI_FORMAT) != 0) h->format = item->fmt;
  if ((item->mask & HDI_LPARAM) != 0) h->data = item->lParam;
  if ((item->mask & HDI_TEXT) != 0) h->text = item->pszText != nullptr ? item->pszText : "";
  Window* w = header_of(m_hWnd);
  MarkInvalid(w);
  // The parent list is laid out by these columns, so it is marked for repaint too.
  if (w->parent != nullptr) MarkInvalid(w->parent);
  return TRUE;
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
  Window* w = header_of(m_hWnd);
  if (w == nullptr || rect == nullptr || index < 0 || index >= static_cast<int>(w->items.size())) return FALSE;
  int left = 0;
  // The left edge is the sum of the widths before it: with widths 50, 30 and 20, item 2 spans 80
  // to 100.
  for (int i = 0; i < index; ++i) left += w->items[i].width;
  *rect = RECT{left, 0, left + w->items[index].width, ClientHeight(w)};
  return TRUE;
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
