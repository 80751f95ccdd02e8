// The two-level category dialog.
#include "plugin/two_level_dlg.h"

#include "plugin/list_file.h"
#include "plugin/model_ops.h"
#include "plugin/part_dialog_common.h"
#include "plugin/part_list_keys.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"

IMPLEMENT_DYNAMIC(CAsm2_1Dlg, CPartDlg)

// The model list's entries; the part dialogs' map serves the others.
BEGIN_MESSAGE_MAP(CAsm2_1Dlg, CPartDlg)
ON_NOTIFY(NM_CLICK, kIdModelList, OnClickModelList)
ON_NOTIFY(LVN_KEYDOWN, kIdModelList, OnKeydownModelList)
ON_MESSAGE(kMsgModelListKeyMoved, OnModelListKeyMoved)
END_MESSAGE_MAP()

CAsm2_1Dlg::CAsm2_1Dlg(const CString& folder, const CString& list_file, CWnd* parent)
    : CPartDlg(IDD, folder, list_file, parent), m_nCategoryRow(0), m_nModelRow(0) {}

CAsm2_1Dlg::~CAsm2_1Dlg() = default;

// The sub-list lies in a folder of its own name. With an empty root, BEARING_6000 gives
// \GBLib\rolling_bears\BEARING_6000\BEARING_6000.mnu. m_strFolder must end in a backslash, since
// none is added after it, and callers check for an empty category first.
CString CAsm2_1Dlg::SubListPath(const CString& category) const {
  return g_libraryRoot + m_strFolder + category + "\\" + category + ".mnu";
}

CString CAsm2_1Dlg::ModelPath(const CString& category, const CString& model) const {
  return g_libraryRoot + m_strFolder + category + "\\" + model;
}

CString CAsm2_1Dlg::PreviewModel(const CString& category, const CString& model) {
  const CString path = ModelPath(category, model);
  // The viewer has the new model before the previous one is erased.
  m_viewer.LoadPreviewFile(path);
  // m_strPreviewModel must still name the previous model here, so it is updated only afterwards.
  // Choosing the same model again therefore erases it by name once the viewer has reloaded it.
  EraseSessionModel(m_strPreviewModel);
  m_strPreviewModel = model;
  return path;
}

void CAsm2_1Dlg::DoDataExchange(CDataExchange* exchange) {
  CPartDlg::DoDataExchange(exchange);
  DDX_Control(exchange, kIdModelList, m_listModels);
}

BOOL CAsm2_1Dlg::OnInitDialog() {
  // CDialog's start runs the data exchange that attaches the list controls, so it must come before
  // any set-up of the lists. CPartDlg's own OnInitDialog is not called; the steps below do the
  // whole set-up.
  CDialog::OnInitDialog();
  SetUpPartDialog(*this, m_strMenuFile, m_link);
  SetUpPartList(m_listFirst, kColumnsCategories);
  SetUpPartList(m_listModels, kColumnsModels);
  SetUpPartList(m_listSpecs, kColumnsSpecs);
  ReadListFileIntoList(g_libraryRoot + m_strFolder + m_strMenuFile, ListFileKind::kCategories, m_listFirst);

  m_listFirst.SetFocus();
  SelectRow(m_listFirst, m_nCategoryRow, 0);
  // The selection is read back because the list may be empty. The row is then negative, the
  // category stays empty and no sub-list is read.
  const int32_t category_row = SelectedRow(m_listFirst);
  const CString category = category_row >= 0 ? m_listFirst.GetItemText(category_row, 0) : CString();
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
  // This runs even without a model; the empty path then ends in the load-failure message.
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
  // FALSE keeps the focus that was set on the category list above.
  return FALSE;
}

void CAsm2_1Dlg::OnClickFirstList(NMHDR*, LRESULT* result) {
  *result = 0;
  const int32_t category_row = SelectedRow(m_listFirst);
  if (category_row < 0) return;
  const CString category = m_listFirst.GetItemText(category_row, 0);
  const CString sub_list = category.IsEmpty() ? CString() : SubListPath(category);
  // The old models go first, so a category without a sub-list shows an empty list rather than the
  // previous category's models.
  m_listModels.DeleteAllRows();
  // The third value goes to the row too; the model list has no column for it.
  ReadListFileIntoList(sub_list, ListFileKind::kModels, m_listModels, true);
  SelectRow(m_listModels, m_nModelRow, 0);

  CString path;
  if (SelectedRow(m_listModels) >= 0) {
    // Reached only when the new sub-list has a row. Otherwise m_nCategoryRow, the preview and the
    // model to erase on Cancel stay as they were.
    SelectRow(m_listFirst, m_nCategoryRow, category_row);
    const CString model = m_listModels.GetItemText(0, 0);
    if (category.IsEmpty() || model.IsEmpty()) return;
    path = PreviewModel(category, model);
    m_strCancelModel = model;
  }
  // An empty sub-list leaves the path empty: the load-failure message.
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
}

void CAsm2_1Dlg::OnClickModelList(NMHDR*, LRESULT* result) {
  *result = 0;
  const int32_t category_row = SelectedRow(m_listFirst);
  const int32_t model_row = SelectedRow(m_listModels);
  if (category_row < 0 || model_row < 0) return;
  SelectRow(m_listModels, m_nModelRow, model_row);
  const CString category = m_listFirst.GetItemText(category_row, 0);
  const CString model = m_listModels.GetItemText(model_row, 0);
  CString path;
  if (!category.IsEmpty() && !model.IsEmpty()) path = PreviewModel(category, model);
  // Set even when the path stayed empty, so Cancel goes by the row last clicked, not by the last
  // preview.
  m_strCancelModel = model;
  ListModelInstances(path, m_listSpecs, m_nSpecRow, InstanceNames::kToolkitNarrow);
}

// The list reports the key before it moves its selection. The posted message arrives after the
// move, so the click handler then reads the new row.
void CAsm2_1Dlg::OnKeydownModelList(NMHDR* notify, LRESULT* result) {
  PostRowMoveKey(notify, result, kMsgModelListKeyMoved);
}

LRESULT CAsm2_1Dlg::OnModelListKeyMoved(WPARAM, LPARAM) { return ClickAfterKey(&CAsm2_1Dlg::OnClickModelList); }

void CAsm2_1Dlg::OnClickedInsert() {
  // This ends the modal loop but does not yet destroy the window, so the lists can still be read
  // below. Each early return therefore closes the dialog without inserting.
  CDialog::OnOK();
  const int32_t category_row = SelectedRow(m_listFirst);
  const int32_t model_row = SelectedRow(m_listModels);
  if (category_row < 0 || model_row < 0) return;
  const CString category = m_listFirst.GetItemText(category_row, 0);
  const CString model = m_listModels.GetItemText(model_row, 0);
  if (category.IsEmpty() || model.IsEmpty()) return;
  const int32_t size_row = SelectedRow(m_listSpecs);
  // With no size selected the instance name is empty, and the model is still passed on for
  // insertion.
  const CString instance = size_row >= 0 ? m_listSpecs.GetItemText(size_row, 0) : CString();
  InsertModel(ModelPath(category, model), instance);
}
