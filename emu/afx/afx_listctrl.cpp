// CListCtrl: a report-view list whose columns are its header's items and
// whose rows hold their texts, states and item data in the window record.
#include <string.h>

#include <algorithm>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// Implements the list on its window record: rows holds the cells, states and data, while the
// columns are the items of the separate header record. Methods find the record through list_of or
// row_of on each call and fail with a neutral value when the handle or index is bad. Changes to
// content, columns, selection or style mark the list invalid so that it is painted again.
// Selection walks go through GetNextItem, which the position functions wrap.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CListCtrl, CWnd)
END_MESSAGE_MAP()

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;

namespace {

Window* list_of(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && w->kind == Kind::kList ? w : nullptr;
}

// The pointer leads into the rows vector, so inserting or deleting rows can leave it dangling;
// fetch it anew after such a change.
ListRow* row_of(HWND handle, int item) {
  Window* w = list_of(handle);
  if (w == nullptr || item < 0 || item >= static_cast<int>(w->rows.size())) return nullptr;
  return &w->rows[item];
}

// Turns the justification bits of a list column into header bits; other bits of the list format
// are dropped, and anything but right or center becomes left.
int header_format(int list_format) {
  switch (list_format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return HDF_STRING | HDF_RIGHT;
    case LVCFMT_CENTER: return HDF_STRING | HDF_CENTER;
    default: return HDF_STRING | HDF_LEFT;
  }
}

}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysListView32", nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int) {
  Window* w = list_of(m_hWnd);
  if (w == nullptr || w->header == nullptr || column < 0) return -1;
  std::vector<HeaderItem>& items = w->header->items;
  // An index past the end appends: column 9 in a list of 2 columns is inserted at 2, and that real
  // index is returned.
  int index = std::min(column, static_cast<int>(items.size()));
  HeaderItem item;
  item.text = heading != nullptr ? heading : "";
  item.width = std::max(width, 0);
  item.format = header_format(format);
  items.insert(items.begin() + index, item);
  // Existing rows gain an empty cell in the new column.
  for (ListRow& r : w->rows)
    if (static_cast<int>(r.texts.size()) > index) r.texts.insert(r.texts.begin() + index, std::string());
  MarkInvalid(w->header);
  MarkInvalid(w);
  return index;
}

int CListCtrl::GetColumnWidth(int column) const {
  Window* w = list_of(m_hWnd);
  if (w == nullptr || w->header == nullptr || column < 0 || column >= static_cast<int>(w->header->items.size()))
    return 0;
  return w->header->items[column].width;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  Window* w = list_of(m_hWnd);
  if (w == nullptr || w->header == nullptr || column < 0 || column >= static_cast<int>(w->header->items.size()))
    return FALSE;
  // A negative width is stored as 0, as in InsertColumn.
  w->header->items[column].width = std::max(width, 0);
  MarkInvalid(w->header);
  MarkInvalid(w);
  return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
  Window* w = list_of(m_hWnd);
  if (w == nullptr || w->header == nullptr) return nullptr;
  CWnd* obj = FromHandle(w->header->handle);
  // When the program has attached its own CHeaderCtrl to the header, that object is returned;
  // otherwise a wrapper is made below.
  if (obj->IsKindOf(RUNTIME_CLASS(CHeaderCtrl))) return static_cast<CHeaderCtrl*>(obj);
  // The wrapper is made once and owned by the header's record, so later calls return the same
  // pointer and the caller must not delete it.
  if (w->header->wrapper == nullptr) {
    w->header->wrapper = std::make_unique<CHeaderCtrl>();
    w->header->wrapper->m_hWnd = w->header->handle;
  }
  return static_cast<CHeaderCtrl*>(w->header->wrapper.get());
}

int CListCtrl::InsertItem(int item, const char* text) {
  Window* w = list_of(m_hWnd);
  if (w == nullptr || item < 0) return -1;
  // As with columns, an index past the end appends, so callers must use the returned index and not
  // the one they passed.
  int index = std::min(item, static_cast<int>(w->rows.size()));
  ListRow row;
  // A new row starts with its first cell only; SetItemText adds the others when they are first
  // written.
  row.texts.emplace_back(text != nullptr ? text : "");
  w->rows.insert(w->rows.begin() + index, std::move(row));
  MarkInvalid(w);
  return index;
}

int CListCtrl::GetItemCount() const {
  Window* w = list_of(m_hWnd);
  return w != nullptr ? static_cast<int>(w->rows.size()) : 0;
}

BOOL CListCtrl::SetItemText(int item, int sub_item, const char* text) {
  Window* w = list_of(m_hWnd);
  ListRow* r = row_of(m_hWnd, item);
  if (r == nullptr || sub_item < 0) return FALSE;
  // Sub-items exist only for columns (the first cell always).
  int columns = w->header != nullptr ? static_cast<int>(w->header->items.size()) : 0;
  if (sub_item > 0 && sub_item >= columns) return FALSE;
  // Cells are created on demand: writing sub-item 3 of a row with one cell grows it to 4, with
  // empty strings in between.
  if (static_cast<int>(r->texts.size()) <= sub_item) r->texts.resize(sub_item + 1);
  r->texts[sub_item] = text != nullptr ? text : "";
  MarkInvalid(w);
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int sub_item) const {
  ListRow* r = row_of(m_hWnd, item);
  // A cell that was not written yet gives an empty string, the same as a bad row.
  if (r == nullptr || sub_item < 0 || sub_item >= static_cast<int>(r->texts.size())) return CString();
  return CString(r->texts[sub_item].c_str());
}

int CListCtrl::GetItemText(int item, int sub_item, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  CString text = GetItemText(item, sub_item);
  // The count leaves room for the terminator and is what the caller gets back: "hello" with size 4
  // is stored as "hel" and returns 3.
  int n = std::min(text.GetLength(), size - 1);
  memcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  ListRow* r = row_of(m_hWnd, item);
  if (r == nullptr) return FALSE;
  // The data is not part of what is shown, so the list is not marked invalid.
  r->data = data;
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  ListRow* r = row_of(m_hWnd, item);
  return r != nullptr ? r->data : 0;
}

BOOL CListCtrl::DeleteItem(int item) {
  Window* w = list_of(m_hWnd);
  if (row_of(m_hWnd, item) == nullptr) return FALSE;
  // Later rows move down by one, so indexes and positions held by callers no longer match them.
  w->rows.erase(w->rows.begin() + item);
  MarkInvalid(w);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  Window* w = list_of(m_hWnd);
  if (w == nullptr) return FALSE;
  w->rows.clear();
  MarkInvalid(w);
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  ListRow* r = row_of(m_hWnd, item);
  return r != nullptr ? r->state & mask : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  Window* w = list_of(m_hWnd);
  if (w == nullptr) return FALSE;
  int count = static_cast<int>(w->rows.size());
  // Item -1 addresses every row; lower values and indexes past the end are refused.
  if (item < -1 || item >= count) return FALSE;
  int first = item < 0 ? 0 : item;
  int last = item < 0 ? count - 1 : item;
  bool single = (w->style & LVS_SINGLESEL) != 0;
  for (int i = first; i <= last; ++i) {
    // Only bits in mask can change: on a row that is focused and selected, state 0 with mask
    // LVIS_SELECTED clears the selection and keeps the focus.
    UINT set = state & mask;
    // One row at most holds the focus, and one the selection of a
    // single-selection list.
    if ((set & LVIS_FOCUSED) != 0)
      for (int j = 0; j < count; ++j)
        if (j != i) w->rows[j].state &= ~LVIS_FOCUSED;
    if ((set & LVIS_SELECTED) != 0 && single)
      for (int j = 0; j < count; ++j)
        if (j != i) w->rows[j].state &= ~LVIS_SELECTED;
    w->rows[i].state = (w->rows[i].state & ~mask) | set;
  }
  MarkInvalid(w);
  return TRUE;
}

int CListCtrl::GetNextItem(int start, int flags) const {
  Window* w = list_of(m_hWnd);
  if (w == nullptr) return -1;
  // Requested flags combine, so a row must have both states if both are asked for. With neither,
  // wanted stays 0 and the next row matches whatever its state.
  UINT wanted = 0;
  if ((flags & LVNI_SELECTED) != 0) wanted |= LVIS_SELECTED;
  if ((flags & LVNI_FOCUSED) != 0) wanted |= LVIS_FOCUSED;
  int count = static_cast<int>(w->rows.size());
  // The search begins after start, so -1 includes row 0; the clamp keeps lower values from giving
  // a negative index.
  for (int i = std::max(start + 1, 0); i < count; ++i)
    if ((w->rows[i].state & wanted) == wanted) return i;
  return -1;
}

// A position is the row's index plus one, so that row 0 is not null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  // With rows 2 and 5 selected, the first position is 3. This call returns 2 and sets the position
  // to 6; the next returns 5 and sets it to null, which ends the walk.
  int current = static_cast<int>(reinterpret_cast<intptr_t>(position)) - 1;
  // The next row is looked up now, before the caller handles the current one, so deleting the
  // returned row shifts the row that the new position names.
  int next = GetNextItem(current, LVNI_SELECTED);
  position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
  return current;
}

UINT CListCtrl::GetSelectedCount() const {
  Window* w = list_of(m_hWnd);
  if (w == nullptr) return 0;
  return static_cast<UINT>(
      std::count_if(w->rows.begin(), w->rows.end(), [](const ListRow& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

DWORD CListCtrl::SetExtendedStyle(DWORD ex_style) {
  Window* w = list_of(m_hWnd);
  if (w == nullptr) return 0;
  DWORD former = w->list_ex_style;
  // The whole style is replaced; to add one bit, combine it with GetExtendedStyle first.
  w->list_ex_style = ex_style;
  MarkInvalid(w);
  return former;
}

DWORD CListCtrl::GetExtendedStyle() const {
  Window* w = list_of(m_hWnd);
  return w != nullptr ? w->list_ex_style : 0;
}
