// The dialog of a two-level category: its sub-categories, the models of the
// selected sub-category, the preview of the selected model, its sizes, and
// Insert.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"
#include "plugin/sort_list_ctrl.h"
#include "plugin/viewer_ctrl.h"

class CAsm2_1Dlg : public CDialog {
  DECLARE_DYNAMIC(CAsm2_1Dlg)

 public:
  enum { IDD = 3009 };
  CAsm2_1Dlg(const CString& folder, const CString& list_file, CWnd* parent = nullptr);
  ~CAsm2_1Dlg() override;

  // Removes a model the dialog loaded for its preview from the host's memory.
  void EraseSessionModel(const CString& name);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;

  void OnMove(int x, int y);
  void OnClickedInsert();
  void OnClickCategoryList(NMHDR* notify, LRESULT* result);
  void OnKeydownCategoryList(NMHDR* notify, LRESULT* result);
  void OnClickSpecList(NMHDR* notify, LRESULT* result);
  void OnKeydownSpecList(NMHDR* notify, LRESULT* result);
  void OnClickedCancel();
  void OnClickModelList(NMHDR* notify, LRESULT* result);
  void OnKeydownModelList(NMHDR* notify, LRESULT* result);
  void OnDblclkSpecList(NMHDR* notify, LRESULT* result);
  // Posted by the key handlers: the list has moved its selection by then.
  LRESULT OnCategoryListKeyMoved(WPARAM, LPARAM);
  LRESULT OnSpecListKeyMoved(WPARAM, LPARAM);
  LRESULT OnModelListKeyMoved(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // The sub-list of a category: folder + CAT + "\" + CAT + ".mnu".
  CString SubListPath(const CString& category) const;
  // A model of a category: folder + CAT + "\" + MODEL.
  CString ModelPath(const CString& category, const CString& model) const;

  CPvactivexctrl1 m_viewer;
  int32_t m_nCategoryRow;
  CString m_strFolder;
  CString m_strMenuFile;
  int32_t m_nSpecRow;
  CMapHyperLink m_link;
  CString m_strPreviewModel;
  CString m_strCancelModel;
  CSortListCtrl m_listCategories;
  CSortListCtrl m_listSpecs;
  CSortListCtrl m_listModels;
  int32_t m_nModelRow;
};
