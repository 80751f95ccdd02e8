// CListCtrl::SortItems: a stable bottom-up merge sort of the rows by their
// item data. Every index it reads lies inside the row array whatever the
// comparison returns, so an inconsistent comparison only gives some order.
#include <utility>
#include <vector>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  Window* w = Find(m_hWnd);
  if (w == nullptr || w->kind != Kind::kList || compare == nullptr) return FALSE;
  HWND handle = m_hWnd;
  // The comparison may call back into the list; sort a copy and keep the
  // rows in place until it is done.
  std::vector<ListRow> rows = w->rows;
  std::vector<ListRow> merged(rows.size());
  size_t n = rows.size();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n);
      size_t hi = std::min(lo + 2 * width, n);
      size_t a = lo;
      size_t b = mid;
      size_t out = lo;
      while (a < mid && b < hi) {
        // Equal or "less" keeps the left run's row first: the sort is stable.
        int c =
            compare(static_cast<LPARAM>(rows[a].data), static_cast<LPARAM>(rows[b].data), static_cast<LPARAM>(data));
        merged[out++] = std::move(c > 0 ? rows[b++] : rows[a++]);
      }
      while (a < mid) merged[out++] = std::move(rows[a++]);
      while (b < hi) merged[out++] = std::move(rows[b++]);
    }
    rows.swap(merged);
  }
  w = Find(handle);
  if (w == nullptr) return FALSE;
  // Rows added or removed by the comparison: keep the list as it is now.
  if (w->rows.size() != rows.size()) return FALSE;
  w->rows = std::move(rows);
  MarkInvalid(w);
  return TRUE;
}
