// The two-level category dialog.
#include "plugin/two_level_dlg.h"

#include "plugin/list_file.h"
#include "plugin/model_ops.h"
#include "plugin/part_dialog_common.h"
#include "plugin/part_list_keys.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"

IMPLEMENT_DYNAMIC(CAsm2_1Dlg, CDialog)

BEGIN_MESSAGE_MAP(CAsm2_1Dlg, CDialog)
ON_WM_MOVE()
ON_BN_CLICKED(IDOK, OnClickedInsert)
ON_NOTIFY(NM_CLICK, kIdFirstList, OnClickCategoryList)
ON_NOTIFY(LVN_KEYDOWN, kIdFirstList, OnKeydownCategoryList)
ON_NOTIFY(NM_CLICK, kIdSpecList, OnClickSpecList)
ON_NOTIFY(LVN_KEYDOWN, kIdSpecList, OnKeydownSpecList)
ON_BN_CLICKED(IDCANCEL, OnClickedCancel)
ON_NOTIFY(NM_CLICK, kIdModelList, OnClickModelList)
ON_NOTIFY(LVN_KEYDOWN, kIdModelList, OnKeydownModelList)
ON_NOTIFY(NM_DBLCLK, kIdSpecList, OnDblclkSpecList)
ON_MESSAGE(kMsgFirstListKeyMoved, OnCategoryListKeyMoved)
ON_MESSAGE(kMsgSpecListKeyMoved, OnSpecListKeyMoved)
ON_MESSAGE(kMsgModelListKeyMoved, OnModelListKeyMoved)
END_MESSAGE_MAP()

CAsm2_1Dlg::CAsm2_1Dlg(const CString& folder, const CString& list_file, CWnd* parent)
    : CDialog(IDD, parent),
      m_nCategoryRow(0),
      m_strFolder(folder),
      m_strMenuFile(list_file),
      m_nSpecRow(0),
      m_nModelRow(0) {}

CAsm2_1Dlg::~CAsm2_1Dlg() = default;

CString CAsm2_1Dlg::SubListPath(const CString& category) const {
  return g_libraryRoot + m_strFolder + category + "\\" + category + ".mnu";
}

CString CAsm2_1Dlg::ModelPath(const CString& category, const CString& model) const {
  return g_libraryRoot + m_strFolder + category + "\\" + model;
}

void CAsm2_1Dlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdFirstList, m_listCategories);
  DDX_Control(exchange, kIdViewer, m_viewer);
  DDX_Control(exchange, kIdSpecList, m_listSpecs);
  DDX_Control(exchange, kIdBanner, m_link);
  DDX_Control(exchange, kIdModelList, m_listModels);
}

BOOL CAsm2_1Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpPartDialog(*this, m_strMenuFile, m_link);
  SetUpPartList(m_listCategories, kColumnsCategories);
  SetUpPartList(m_listModels, kColumnsModels);
  SetUpPartList(m_listSpecs, kColumnsSpecs);
  ReadListFileIntoList(g_libraryRoot + m_strFolder + m_strMenuFile, ListFileKind::kCategories, m_listCategories);

  m_listCategories.SetFocus();
  SelectRow(m_listCategories, m_nCategoryRow, 0);
  const int32_t category_row = SelectedRow(m_listCategories);
  const CString category = category_row >= 0 ? m_listCategories.GetItemText(category_row, 0) : CString();
  if (!category.IsEmpty()) ReadListFileIntoList(SubListPath(category), ListFileKind::kModels, m_listModels);

  SelectRow(m_listModels, m_nModelRow, 0);
  CString path;
  const int32_t model_row = SelectedRow(m_listModels);
  const CString model = model_row >= 0 ? m_listModels.GetItemText(model_row, 0) : CString();
  if (!model.IsEmpty()) {
    path = ModelPath(category, model);
    m_viewer.LoadPreviewFile(path);
    m_strPreviewModel = model;
    m_strCancelModel = model;
  }
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
  return FALSE;
}

void CAsm2_1Dlg::OnClickCategoryList(NMHDR*, LRESULT* result) {
  *result = 0;
  const int32_t category_row = SelectedRow(m_listCategories);
  if (category_row < 0) return;
  const CString category = m_listCategories.GetItemText(category_row, 0);
  const CString sub_list = category.IsEmpty() ? CString() : SubListPath(category);
  m_listModels.DeleteAllRows();
  // The third value goes to the row too; the model list has no column for it.
  ReadListFileIntoList(sub_list, ListFileKind::kModels, m_listModels, true);
  SelectRow(m_listModels, m_nModelRow, 0);

  CString path;
  const int32_t model_row = SelectedRow(m_listModels);
  if (model_row >= 0) {
    SelectRow(m_listCategories, m_nCategoryRow, category_row);
    const CString model = m_listModels.GetItemText(0, 0);
    if (category.IsEmpty() || model.IsEmpty()) return;
    path = ModelPath(category, model);
    // The viewer has the new model before the previous one is erased.
    m_viewer.LoadPreviewFile(path);
    EraseSessionModel(m_strPreviewModel);
    m_strPreviewModel = model;
    m_strCancelModel = model;
  }
  // An empty sub-list leaves the path empty: the load-failure message.
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
}

void CAsm2_1Dlg::OnKeydownCategoryList(NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(kMsgFirstListKeyMoved);
}

LRESULT CAsm2_1Dlg::OnCategoryListKeyMoved(WPARAM, LPARAM) {
  LRESULT result = 0;
  OnClickCategoryList(nullptr, &result);
  return 0;
}

void CAsm2_1Dlg::OnClickModelList(NMHDR*, LRESULT* result) {
  *result = 0;
  const int32_t category_row = SelectedRow(m_listCategories);
  const int32_t model_row = SelectedRow(m_listModels);
  if (category_row < 0 || model_row < 0) return;
  SelectRow(m_listModels, m_nModelRow, model_row);
  const CString category = m_listCategories.GetItemText(category_row, 0);
  const CString model = m_listModels.GetItemText(model_row, 0);
  CString path;
  if (!category.IsEmpty() && !model.IsEmpty()) {
    path = ModelPath(category, model);
    m_viewer.LoadPreviewFile(path);
    EraseSessionModel(m_strPreviewModel);
    m_strPreviewModel = model;
  }
  m_strCancelModel = model;
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
}

void CAsm2_1Dlg::OnKeydownModelList(NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(kMsgModelListKeyMoved);
}

LRESULT CAsm2_1Dlg::OnModelListKeyMoved(WPARAM, LPARAM) {
  LRESULT result = 0;
  OnClickModelList(nullptr, &result);
  return 0;
}

void CAsm2_1Dlg::OnClickSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  const int32_t row = SelectedRow(m_listSpecs);
  if (row >= 0) SelectRow(m_listSpecs, m_nSpecRow, row);
}

void CAsm2_1Dlg::OnKeydownSpecList(NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (IsRowMoveKey(notify)) PostMessage(kMsgSpecListKeyMoved);
}

LRESULT CAsm2_1Dlg::OnSpecListKeyMoved(WPARAM, LPARAM) {
  LRESULT result = 0;
  OnClickSpecList(nullptr, &result);
  return 0;
}

void CAsm2_1Dlg::OnDblclkSpecList(NMHDR*, LRESULT* result) {
  *result = 0;
  if (SelectedRow(m_listSpecs) >= 0) OnClickedInsert();
}

void CAsm2_1Dlg::OnClickedInsert() {
  CDialog::OnOK();
  const int32_t category_row = SelectedRow(m_listCategories);
  const int32_t model_row = SelectedRow(m_listModels);
  if (category_row < 0 || model_row < 0) return;
  const CString category = m_listCategories.GetItemText(category_row, 0);
  const CString model = m_listModels.GetItemText(model_row, 0);
  if (category.IsEmpty() || model.IsEmpty()) return;
  const int32_t size_row = SelectedRow(m_listSpecs);
  const CString instance = size_row >= 0 ? m_listSpecs.GetItemText(size_row, 0) : CString();
  InsertModel(ModelPath(category, model), instance);
}

void CAsm2_1Dlg::OnClickedCancel() {
  EraseSessionModel(m_strCancelModel);
  CDialog::OnCancel();
}

void CAsm2_1Dlg::EraseSessionModel(const CString& name) { ErasePreviewModel(name); }

void CAsm2_1Dlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  RefreshCurrentWindow();
}
