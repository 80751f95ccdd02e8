// Reading an open part dialog from a test's script step: its caption and
// the rows and selection of its lists.
#pragma once
#include <string>
#include <vector>

#include "emu/afx/afx.h"

inline CListCtrl& ListOf(CDialog& dialog, int id) {
  return *dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(dialog.GetDlgItem(id)->GetSafeHwnd()));
}

inline std::vector<std::string> RowsOf(CDialog& dialog, int id, int column = 0) {
  CListCtrl& list = ListOf(dialog, id);
  std::vector<std::string> rows;
  for (int row = 0; row < list.GetItemCount(); ++row) rows.push_back(list.GetItemText(row, column).GetString());
  return rows;
}

inline int SelectedOf(CDialog& dialog, int id) { return ListOf(dialog, id).GetNextItem(-1, LVNI_SELECTED); }

inline std::string CaptionOf(CDialog& dialog) {
  CString caption;
  dialog.GetWindowText(caption);
  return caption.GetString();
}
