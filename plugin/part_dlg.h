// What the one-level and two-level part dialogs share: the first list (the
// parts, or the categories of a two-level dialog), the preview, the size
// list and the banner, and the handlers that serve them alike. Each dialog
// says what a click on its first list and Insert do.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"
#include "plugin/sort_list_ctrl.h"
#include "plugin/viewer_ctrl.h"

class CPartDlg : public CDialog {
  DECLARE_DYNAMIC(CPartDlg)

 public:
  ~CPartDlg() override;

  // Removes a model the dialog loaded for its preview from the host's memory.
  void EraseSessionModel(const CString& name);

 protected:
  CPartDlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent);

  // The first list, the viewer, the size list and the banner.
  void DoDataExchange(CDataExchange* exchange) override;

  // Button 1, Enter and a double click on a size.
  virtual void OnClickedInsert() = 0;
  // A click on the first list, or an arrow key there.
  virtual void OnClickFirstList(NMHDR* notify, LRESULT* result) = 0;

  void OnMove(int x, int y);
  void OnKeydownFirstList(NMHDR* notify, LRESULT* result);
  // Remembers the selected size row.
  void OnClickSpecList(NMHDR* notify, LRESULT* result);
  void OnKeydownSpecList(NMHDR* notify, LRESULT* result);
  void OnClickedCancel();
  void OnDblclkSpecList(NMHDR* notify, LRESULT* result);
  // Posted by the key handlers: the list has moved its selection by then.
  LRESULT OnFirstListKeyMoved(WPARAM, LPARAM);
  LRESULT OnSpecListKeyMoved(WPARAM, LPARAM);

  // A key-down handler's work: an Up or Down key posts message, which runs
  // the list's click handler once the list has moved its selection.
  void PostRowMoveKey(const NMHDR* notify, LRESULT* result, UINT message);
  // A posted key message's work: the list's click handler.
  template <typename Dialog>
  LRESULT ClickAfterKey(void (Dialog::*click)(NMHDR*, LRESULT*)) {
    LRESULT result = 0;
    (static_cast<Dialog*>(this)->*click)(nullptr, &result);
    return 0;
  }

  DECLARE_MESSAGE_MAP()

  CSortListCtrl m_listFirst;
  CPvactivexctrl1 m_viewer;
  CSortListCtrl m_listSpecs;
  CString m_strFolder;
  CString m_strMenuFile;
  int32_t m_nSpecRow;
  CMapHyperLink m_link;
  CString m_strPreviewModel;
  CString m_strCancelModel;
};
