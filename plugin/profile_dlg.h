// The dialog of the steel profiles: the one-level dialog with a length in
// millimetres, which Insert writes into the profile's "LENGTH" parameter.
#pragma once

#include "plugin/one_level_dlg.h"

class CAsm7_1Dlg : public CAsm1_1Dlg {
  DECLARE_DYNAMIC(CAsm7_1Dlg)

 public:
  enum { IDD = 3011 };
  CAsm7_1Dlg(const CString& folder, const CString& list_file, CWnd* parent = nullptr);
  ~CAsm7_1Dlg() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnClickedInsert() override;
  InstanceNames ClickNames() const override;

  DECLARE_MESSAGE_MAP()

 private:
  // The profile's length in millimetres.
  double m_dLength;
};
