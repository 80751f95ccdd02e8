// The dialog of a one-level category: the category's parts, the preview of
// the selected part, the sizes of its family table, and Insert.
#pragma once
#include <stdint.h>

#include "plugin/one_level_lists.h"
#include "plugin/part_dlg.h"

// The part dialogs' message map serves it: its entries call the handlers
// this class overrides.
class CAsm1_1Dlg : public CPartDlg {
  DECLARE_DYNAMIC(CAsm1_1Dlg)

 public:
  enum { IDD = 3013 };
  CAsm1_1Dlg(const CString& folder, const CString& list_file, CWnd* parent = nullptr);
  ~CAsm1_1Dlg() override;

 protected:
  // A dialog of this kind on another template (the profile dialog).
  CAsm1_1Dlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent);

  BOOL OnInitDialog() override;

  void OnClickedInsert() override;
  // A click on the part list.
  void OnClickFirstList(NMHDR* notify, LRESULT* result) override;
  // How a click on the part list narrows the sizes' names.
  virtual InstanceNames ClickNames() const;
  OneLevelLists Lists();

 private:
  int32_t m_nPartRow;
};
