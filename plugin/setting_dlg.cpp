// The settings dialog.
#include "plugin/setting_dlg.h"

#include "plugin/center_dialog.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"

// Sets up the banner link when the dialog opens, centres the dialog on the screen and calls
// RefreshCurrentWindow on each move; OK and Cancel only close it, with different DoModal results.
IMPLEMENT_DYNAMIC(CSettingDlg, CDialog)

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
ON_WM_MOVE()
ON_BN_CLICKED(IDOK, OnClickedOk)
ON_BN_CLICKED(IDCANCEL, OnClickedCancel)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSettingDlg::~CSettingDlg() = default;

void CSettingDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdBanner, m_link);
}

BOOL CSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base call above runs DoDataExchange, so m_link is already attached to its control here.
  m_link.SetLinkAddress(kLibraryMakerLink);
  m_link.SetToolTipText(kTextBannerTip);
  CenterDialogOnScreen(*this);
  return FALSE;
}

void CSettingDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  RefreshCurrentWindow();
}

void CSettingDlg::OnClickedOk() { CDialog::OnOK(); }

void CSettingDlg::OnClickedCancel() { CDialog::OnCancel(); }
