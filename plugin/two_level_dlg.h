// The dialog of a two-level category: its sub-categories, the models of the
// selected sub-category, the preview of the selected model, its sizes, and
// Insert.
#pragma once
#include <stdint.h>

#include "plugin/part_dlg.h"

class CAsm2_1Dlg : public CPartDlg {
  DECLARE_DYNAMIC(CAsm2_1Dlg)

 public:
  enum { IDD = 3009 };
  CAsm2_1Dlg(const CString& folder, const CString& list_file, CWnd* parent = nullptr);
  ~CAsm2_1Dlg() override;

 protected:
  // The part dialogs' controls and the model list.
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;

  void OnClickedInsert() override;
  // A click on the category list.
  void OnClickFirstList(NMHDR* notify, LRESULT* result) override;
  void OnClickModelList(NMHDR* notify, LRESULT* result);
  void OnKeydownModelList(NMHDR* notify, LRESULT* result);
  LRESULT OnModelListKeyMoved(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // The sub-list of a category: folder + CAT + "\" + CAT + ".mnu".
  CString SubListPath(const CString& category) const;
  // A model of a category: folder + CAT + "\" + MODEL.
  CString ModelPath(const CString& category, const CString& model) const;
  // Shows the model of a category in the viewer, then erases the previous
  // preview; answers the model's path.
  CString PreviewModel(const CString& category, const CString& model);

  int32_t m_nCategoryRow;
  CSortListCtrl m_listModels;
  int32_t m_nModelRow;
};
