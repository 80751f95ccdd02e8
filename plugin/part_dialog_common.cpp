// The shared set-up and list handling of the part dialogs.
#include "plugin/part_dialog_common.h"

#include "plugin/center_dialog.h"
#include "plugin/plugin_texts.h"

// Gives the part dialogs their caption, banner and list columns, and keeps a list's selection in
// step with a remembered row number.
CString PartDialogCaption(const CString& list_file) {
  const int32_t point = list_file.Find('.');
  // Without a point the name stays empty and the caption is just "QEVLibs-".
  CString name = point >= 0 ? list_file.Left(point) : CString();
  name.MakeUpper();
  return CString("QEVLibs-") + name;
}

void SetUpPartDialog(CDialog& dialog, const CString& list_file, CMapHyperLink& banner) {
  dialog.SetWindowText(PartDialogCaption(list_file));
  banner.SetLinkAddress(kLibraryMakerLink);
  banner.SetToolTipText(kTextBannerTip);
  CenterDialogOnScreen(dialog);
}

void SetUpPartList(CSortListCtrl& list, const char* columns) {
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.SetColumns(columns);
  list.LoadColumnWidths();
}

int32_t SelectedRow(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

void SelectRow(CListCtrl& list, int32_t& remembered, int32_t row) {
  constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
  // The old row is cleared before the new one is set, so when both are the same row it still ends
  // up selected and focused.
  list.SetItemState(remembered, 0, kSelectedAndFocused);
  list.SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
  remembered = row;
}
