// The sortable list's header: the sort arrow and the stored column widths.
#include "plugin/sort_header_ctrl.h"

// Draws the headings that have been sorted and moves the column widths to and from an archive.
// SetSortIndicator stores the column and direction and marks the heading owner-drawn, which makes
// the control send the requests that reach DrawItem. DrawItem reads the stored pair to decide
// whether to draw an arrow and which way it points. The owner-draw mark is not taken off again, so
// a formerly sorted heading is still drawn here, without an arrow.
BEGIN_MESSAGE_MAP(CSortHeaderCtrl, CHeaderCtrl)
END_MESSAGE_MAP()

CSortHeaderCtrl::CSortHeaderCtrl() : m_nSortColumn(-1), m_bSortAscending(TRUE) {}

CSortHeaderCtrl::~CSortHeaderCtrl() = default;

void CSortHeaderCtrl::SetSortIndicator(int32_t column, BOOL ascending) {
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  HDITEM item = {};
  item.mask = HDI_FORMAT;
  // The present format is read first, so that adding the owner-draw bit keeps the justification
  // that DrawItem needs.
  GetItem(column, &item);
  item.fmt |= HDF_OWNERDRAW;
  SetItem(column, &item);
  Invalidate();
}

void CSortHeaderCtrl::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    const int32_t count = GetItemCount();
    if (count == -1) return;
    archive << count;
    for (int32_t i = 0; i < count; ++i) {
      HDITEM item = {};
      item.mask = HDI_WIDTH;
      GetItem(i, &item);
      archive << static_cast<int32_t>(item.cxy);
    }
    return;
  }
  int32_t count = 0;
  archive >> count;
  // A count that does not match the columns (a short, empty or huge one)
  // is ignored before any width is read.
  if (count != GetItemCount()) return;
  for (int32_t i = 0; i < count; ++i) {
    int32_t width = 0;
    archive >> width;
    HDITEM item = {};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    SetItem(i, &item);
  }
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT request) {
  CDC dc;
  dc.Attach(request->hDC);
  const int32_t saved = dc.SaveDC();
  CRgn clip;
  clip.CreateRectRgnIndirect(&request->rcItem);
  dc.SelectClipRgn(&clip);
  dc.FillSolidRect(&request->rcItem, GetSysColor(COLOR_BTNFACE));

  char text[256] = {0};
  HDITEM item = {};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = text;
  // One byte less than the buffer, so its last zero stays.
  item.cchTextMax = static_cast<int32_t>(sizeof text - 1);
  GetItem(static_cast<int32_t>(request->itemID), &item);

  UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
  if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
    flags |= DT_CENTER;
  else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
    flags |= DT_RIGHT;

  CRect rect(request->rcItem);
  if ((request->itemState & ODS_SELECTED) != 0) {
    rect.left += 1;
    rect.top += 2;
    rect.right += 1;
  }
  // A 20-pixel-high heading gives 5: a sorted one keeps 15 pixels free for the arrow, and the text
  // has a margin of 5 on both sides.
  const int32_t offset = (request->rcItem.bottom - request->rcItem.top) / 4;
  const bool sorted = static_cast<int32_t>(request->itemID) == m_nSortColumn;
  if (sorted) rect.right -= 3 * offset;
  rect.left += offset;
  rect.right -= offset;
  if (rect.left < rect.right) dc.DrawText(text, -1, &rect, flags);

  if (sorted) {
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const int32_t r = request->rcItem.right;
    const int32_t b = request->rcItem.bottom;
    const int32_t o = offset;
    CPen* former = dc.SelectObject(&highlight);
    // With r = 100, b = 20 and o = 5 the highlight runs (90,5), (95,14), (83,14) and the shadow
    // closes it from (84,14) to (90,4).
    if (m_bSortAscending) {
      dc.MoveTo(r - 2 * o, o);
      dc.LineTo(r - o, b - o - 1);
      dc.LineTo(r - 3 * o - 2, b - o - 1);
      dc.SelectObject(&shadow);
      dc.MoveTo(r - 3 * o - 1, b - o - 1);
      dc.LineTo(r - 2 * o, o - 1);
    } else {
      dc.MoveTo(r - o - 1, o);
      dc.LineTo(r - 2 * o - 1, b - o);
      dc.SelectObject(&shadow);
      dc.MoveTo(r - 2 * o - 2, b - o);
      dc.LineTo(r - 3 * o - 1, o);
      dc.LineTo(r - o - 1, o);
    }
    // Both pens are destroyed at the end of this block and must not be selected then.
    dc.SelectObject(former);
  }
  dc.RestoreDC(saved);
  // The control owns the device context; detaching keeps the CDC destructor from deleting it.
  dc.Detach();
}
