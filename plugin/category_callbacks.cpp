// The 28 category callbacks, one per row of the category list, and the
// lookup of a callback by its action id.
#include "plugin/category_callbacks.h"

#include <iterator>

#include "plugin/one_level_dlg.h"
#include "plugin/plugin_app.h"
#include "plugin/profile_dlg.h"
#include "plugin/two_level_dlg.h"

namespace {

// Opens the category's dialog when its list file exists. The dialogs and
// their resources belong to this module, whatever state the host's call
// arrived in.
template <class Dialog>
int32_t RunCategory(const char* folder, const char* list_file) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const CString folder_text(folder);
  const CString list_file_text(list_file);
  if (!MenuFileExists(folder_text, list_file_text)) return 0;
  {
    Dialog dialog(folder_text, list_file_text, nullptr);
    dialog.DoModal();
  }
  ActivateCurrentWindow();
  return 1;
}

struct CategoryRow {
  int32_t actionId;
  CategoryCallback callback;
};

#define QEV_CATEGORY_ROW(id, callback, dialog, folder, list_file) {id, &callback},
const CategoryRow kCategories[] = {QEV_CATEGORY_LIST(QEV_CATEGORY_ROW)};
#undef QEV_CATEGORY_ROW

}  // namespace

#define QEV_DEFINE_CATEGORY_CALLBACK(id, callback, dialog, folder, list_file) \
  extern "C" int32_t callback(void*, int32_t) { return RunCategory<dialog>(folder, list_file); }
QEV_CATEGORY_LIST(QEV_DEFINE_CATEGORY_CALLBACK)
#undef QEV_DEFINE_CATEGORY_CALLBACK

CategoryCallback FindCategoryCallback(int32_t action_id) {
  for (const CategoryRow& row : kCategories)
    if (row.actionId == action_id) return row.callback;
  return nullptr;
}
