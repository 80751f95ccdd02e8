// What the one-level dialog (and the profile dialog, which is one) does with
// its members: reading the part list, previewing the selected part, listing
// its sizes and reading the choice for Insert. The dialog hands its members
// over by reference.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"
#include "plugin/part_dialog_common.h"
#include "plugin/sort_list_ctrl.h"
#include "plugin/viewer_ctrl.h"

struct OneLevelLists {
  CDialog& dialog;
  CSortListCtrl& parts;
  CPvactivexctrl1& viewer;
  CSortListCtrl& specs;
  int32_t& partRow;
  const CString& folder;
  const CString& menuFile;
  int32_t& specRow;
  CMapHyperLink& link;
  CString& previewModel;
  CString& cancelModel;

  // OnInitDialog after the base's: caption, banner, centring, the lists,
  // row 0 selected, previewed and its sizes listed.
  void Init();
  // A click on the part list (or an arrow key): previews the selected part,
  // erases the previous preview and lists the part's sizes.
  void ClickPart(InstanceNames names);
  // The model path of the selected part and the selected size (empty when
  // none); false when no part row is selected or its name is empty.
  bool Choice(CString* path, CString* instance) const;
};
