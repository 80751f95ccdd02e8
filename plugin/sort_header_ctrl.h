// The header of a sortable list: it draws the sort arrow in the sorted
// column's heading and stores and loads the column widths.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"

class CSortHeaderCtrl : public CHeaderCtrl {
 public:
  CSortHeaderCtrl();
  ~CSortHeaderCtrl() override;

  // Remembers the sorted column and direction, makes that heading
  // owner-drawn and has the header redrawn.
  void SetSortIndicator(int32_t column, BOOL ascending);

  // The column widths: a 32-bit count, then one 32-bit width per column.
  // Loading applies them only when the count matches the columns.
  void Serialize(CArchive& archive) override;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int32_t m_nSortColumn;
  BOOL m_bSortAscending;

  DECLARE_MESSAGE_MAP()
};
