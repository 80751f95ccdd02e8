// The handlers the one-level and two-level part dialogs share.
#include "plugin/part_dlg.h"

#include "plugin/part_dialog_common.h"
#include "plugin/part_list_keys.h"
#include "plugin/plugin_app.h"
#include "plugin/resource_ids.h"

// Carries list events to the handlers that act on them. A mouse click reaches a click handler
// directly; an Up or Down key posts a message that runs the same handler through ClickAfterKey.
// That call passes a null notification, so a click handler must not read its first argument.
IMPLEMENT_DYNAMIC(CPartDlg, CDialog)

// A dialog's own entries (the model list of a two-level dialog) stand in
// its own map, which is looked up before this one.
BEGIN_MESSAGE_MAP(CPartDlg, CDialog)
ON_WM_MOVE()
ON_BN_CLICKED(IDOK, OnClickedInsert)
ON_NOTIFY(NM_CLICK, kIdFirstList, OnClickFirstList)
ON_NOTIFY(LVN_KEYDOWN, kIdFirstList, OnKeydownFirstList)
ON_NOTIFY(NM_CLICK, kIdSpecList, OnClickSpecList)
ON_NOTIFY(LVN_KEYDOWN, kIdSpecList, OnKeydownSpecList)
ON_BN_CLICKED(IDCANCEL, OnClickedCancel)
ON_NOTIFY(NM_DBLCLK, kIdSpecList, OnDblclkSpecList)
ON_MESSAGE(kMsgFirstListKeyMoved, OnFirstListKeyMoved)
ON_MESSAGE(kMsgSpecListKeyMoved, OnSpecListKeyMoved)
END_MESSAGE_MAP()

CPartDlg::CPartDlg(UINT template_id, const CString& folder, const CString& list_file, CWnd* parent)
    : CDialog(template_id, parent), m_strFolder(folder), m_strMenuFile(list_file), m_nSpecRow(0) {}

CPartDlg::~CPartDlg() = default;

void CPartDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdFirstList, m_listFirst);
  DDX_Control(exchange, kIdViewer, m_viewer);
  DDX_Control(exchange, kIdSpecList, m_listSpecs);
  DDX_Control(exchange, kIdBanner, m_link);
}

void CPartDlg::PostRowMoveKey(const NMHDR* notify, LRESULT* result, UINT message) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(message);
}

void CPartDlg::OnKeydownFirstList(NMHDR* notify, LRESULT* result) {
  PostRowMoveKey(notify, result, kMsgFirstListKeyMoved);
}

LRESULT CPartDlg::OnFirstListKeyMoved(WPARAM, LPARAM) { return ClickAfterKey(&CPartDlg::OnClickFirstList); }

void CPartDlg::OnClickSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  // With no row selected, m_nSpecRow keeps its value, so the next SelectRow still clears the right
  // row.
  const int32_t row = SelectedRow(m_listSpecs);
  if (row >= 0) SelectRow(m_listSpecs, m_nSpecRow, row);
}

void CPartDlg::OnKeydownSpecList(NMHDR* notify, LRESULT* result) {
  PostRowMoveKey(notify, result, kMsgSpecListKeyMoved);
}

LRESULT CPartDlg::OnSpecListKeyMoved(WPARAM, LPARAM) { return ClickAfterKey(&CPartDlg::OnClickSpecList); }

void CPartDlg::OnDblclkSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  // A double click that leaves no size selected inserts nothing. OnClickedInsert is virtual, so
  // the derived dialog's own checks run here as well.
  if (SelectedRow(m_listSpecs) >= 0) OnClickedInsert();
}

void CPartDlg::OnClickedCancel() {
  // Erased before OnCancel ends the dialog. The name is empty until a model has been previewed.
  EraseSessionModel(m_strCancelModel);
  CDialog::OnCancel();
}

void CPartDlg::EraseSessionModel(const CString& name) { ErasePreviewModel(name); }

void CPartDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  // By the time WM_MOVE arrives the dialog has left its old place, so the host can redraw what it
  // covered.
  RefreshCurrentWindow();
}
