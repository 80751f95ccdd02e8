// The one-level part dialog.
#include "plugin/one_level_dlg.h"

#include "plugin/model_ops.h"
#include "plugin/part_list_keys.h"
#include "plugin/plugin_app.h"
#include "plugin/resource_ids.h"

IMPLEMENT_DYNAMIC(CAsm1_1Dlg, CDialog)

BEGIN_MESSAGE_MAP(CAsm1_1Dlg, CDialog)
ON_WM_MOVE()
ON_BN_CLICKED(IDOK, OnClickedInsert)
ON_NOTIFY(NM_CLICK, kIdFirstList, OnClickPartList)
ON_NOTIFY(LVN_KEYDOWN, kIdFirstList, OnKeydownPartList)
ON_NOTIFY(NM_CLICK, kIdSpecList, OnClickSpecList)
ON_NOTIFY(LVN_KEYDOWN, kIdSpecList, OnKeydownSpecList)
ON_BN_CLICKED(IDCANCEL, OnClickedCancel)
ON_NOTIFY(NM_DBLCLK, kIdSpecList, OnDblclkSpecList)
ON_MESSAGE(kMsgFirstListKeyMoved, OnPartListKeyMoved)
ON_MESSAGE(kMsgSpecListKeyMoved, OnSpecListKeyMoved)
END_MESSAGE_MAP()

CAsm1_1Dlg::CAsm1_1Dlg(const CString& folder, const CString& list_file, CWnd* parent)
    : CAsm1_1Dlg(IDD, folder, list_file, parent) {}

CAsm1_1Dlg::CAsm1_1Dlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent)
    : CDialog(template_id, parent), m_nPartRow(0), m_strFolder(folder), m_strMenuFile(list_file), m_nSpecRow(0) {}

CAsm1_1Dlg::~CAsm1_1Dlg() = default;

OneLevelLists CAsm1_1Dlg::Lists() {
  return {*this,         m_listParts, m_viewer, m_listSpecs,       m_nPartRow,      m_strFolder,
          m_strMenuFile, m_nSpecRow,  m_link,   m_strPreviewModel, m_strCancelModel};
}

void CAsm1_1Dlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdFirstList, m_listParts);
  DDX_Control(exchange, kIdViewer, m_viewer);
  DDX_Control(exchange, kIdSpecList, m_listSpecs);
  DDX_Control(exchange, kIdBanner, m_link);
}

BOOL CAsm1_1Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Lists().Init();
  // The focus is on the part list already.
  return FALSE;
}

void CAsm1_1Dlg::OnClickPartList(NMHDR*, LRESULT* result) {
  *result = 0;
  Lists().ClickPart(ClickNames());
}

void CAsm1_1Dlg::OnKeydownPartList(NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(kMsgFirstListKeyMoved);
}

LRESULT CAsm1_1Dlg::OnPartListKeyMoved(WPARAM, LPARAM) {
  LRESULT result = 0;
  OnClickPartList(nullptr, &result);
  return 0;
}

void CAsm1_1Dlg::OnClickSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  Lists().ClickSpec();
}

void CAsm1_1Dlg::OnKeydownSpecList(NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(kMsgSpecListKeyMoved);
}

LRESULT CAsm1_1Dlg::OnSpecListKeyMoved(WPARAM, LPARAM) {
  LRESULT result = 0;
  OnClickSpecList(nullptr, &result);
  return 0;
}

void CAsm1_1Dlg::OnDblclkSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  if (SelectedRow(m_listSpecs) >= 0) OnClickedInsert();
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

void CAsm1_1Dlg::OnClickedCancel() {
  EraseSessionModel(m_strCancelModel);
  CDialog::OnCancel();
}

void CAsm1_1Dlg::EraseSessionModel(const CString& name) { ErasePreviewModel(name); }

void CAsm1_1Dlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  RefreshCurrentWindow();
}
