// The dialog of a one-level category: the category's parts, the preview of
// the selected part, the sizes of its family table, and Insert.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"
#include "plugin/one_level_lists.h"
#include "plugin/sort_list_ctrl.h"
#include "plugin/viewer_ctrl.h"

class CAsm1_1Dlg : public CDialog {
  DECLARE_DYNAMIC(CAsm1_1Dlg)

 public:
  enum { IDD = 3013 };
  CAsm1_1Dlg(const CString& folder, const CString& list_file, CWnd* parent = nullptr);
  ~CAsm1_1Dlg() override;

  // Removes a model the dialog loaded for its preview from the host's memory.
  void EraseSessionModel(const CString& name);

 protected:
  // A dialog of this kind on another template (the profile dialog).
  CAsm1_1Dlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent);

  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;

  // Button 1, Enter and a double click on a size.
  virtual void OnClickedInsert();
  // How a click on the part list narrows the sizes' names.
  virtual InstanceNames ClickNames() const;
  OneLevelLists Lists();

  void OnMove(int x, int y);
  void OnClickPartList(NMHDR* notify, LRESULT* result);
  void OnKeydownPartList(NMHDR* notify, LRESULT* result);
  void OnClickSpecList(NMHDR* notify, LRESULT* result);
  void OnKeydownSpecList(NMHDR* notify, LRESULT* result);
  void OnClickedCancel();
  void OnDblclkSpecList(NMHDR* notify, LRESULT* result);
  // Posted by the key handlers: the list has moved its selection by then.
  LRESULT OnPartListKeyMoved(WPARAM, LPARAM);
  LRESULT OnSpecListKeyMoved(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  CSortListCtrl m_listParts;
  CPvactivexctrl1 m_viewer;
  CSortListCtrl m_listSpecs;
  int32_t m_nPartRow;
  CString m_strFolder;
  CString m_strMenuFile;
  int32_t m_nSpecRow;
  CMapHyperLink m_link;
  CString m_strPreviewModel;
  CString m_strCancelModel;
};
