// The settings dialog: a path field and an option box of which only the
// banner and the two closing buttons work; it reads and stores nothing.
#pragma once

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"

class CSettingDlg : public CDialog {
  DECLARE_DYNAMIC(CSettingDlg)

 public:
  enum { IDD = 3012 };
  explicit CSettingDlg(CWnd* parent = nullptr);
  ~CSettingDlg() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnMove(int x, int y);
  void OnClickedOk();
  void OnClickedCancel();

  DECLARE_MESSAGE_MAP()

 private:
  CMapHyperLink m_link;
};
