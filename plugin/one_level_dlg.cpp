// The one-level part dialog.
#include "plugin/one_level_dlg.h"

#include "plugin/model_ops.h"

IMPLEMENT_DYNAMIC(CAsm1_1Dlg, CPartDlg)

CAsm1_1Dlg::CAsm1_1Dlg(const CString& folder, const CString& list_file, CWnd* parent)
    : CAsm1_1Dlg(IDD, folder, list_file, parent) {}

CAsm1_1Dlg::CAsm1_1Dlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent)
    : CPartDlg(template_id, folder, list_file, parent), m_nPartRow(0) {}

CAsm1_1Dlg::~CAsm1_1Dlg() = default;

OneLevelLists CAsm1_1Dlg::Lists() {
  return {*this,         m_listFirst, m_viewer, m_listSpecs,       m_nPartRow,      m_strFolder,
          m_strMenuFile, m_nSpecRow,  m_link,   m_strPreviewModel, m_strCancelModel};
}

BOOL CAsm1_1Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Lists().Init();
  // The focus is on the part list already.
  return FALSE;
}

void CAsm1_1Dlg::OnClickFirstList(NMHDR*, LRESULT* result) {
  *result = 0;
  Lists().ClickPart(ClickNames());
}

void CAsm1_1Dlg::OnClickedInsert() {
  // The window lives until the modal loop returns, after this handler: the
  // lists can still be read, and the host's constraint definition runs with
  // the dialog open.
  CDialog::OnOK();
  CString path, instance;
  if (Lists().Choice(&path, &instance)) InsertModel(path, instance);
}

InstanceNames CAsm1_1Dlg::ClickNames() const { return InstanceNames::kSystemCodePage; }
