// Listing a model's family-table instances in a dialog's specification list.
#include "binding/api/host_records.h"
#include "binding/api/tk_bindings.h"
#include "plugin/model_ops.h"
#include "plugin/part_dialog_common.h"
#include "plugin/plugin_texts.h"
#include "plugin/wide_text.h"

namespace {

constexpr int32_t kPathUnits = static_cast<int32_t>(sizeof(ProPath) / sizeof(char16_t));

}  // namespace

void ListModelInstances(const CString& path, CSortListCtrl& specs, int32_t& spec_row, InstanceNames names) {
  ProPath wide_path;
  ProMdl model = nullptr;
  // A path too long for the host's type is refused as a model that does not
  // load, before anything is written.
  if (!CStringToWideFitting(path, wide_path, kPathUnits) || ProMdlLoad(wide_path, -1, 0, &model) != 0) {
    AfxMessageBox(kTextModelOpenFailed, MB_OK);
    return;
  }
  ProFamtable table = {};
  ProFamtableInit(model, &table);
  ProFaminstance* instances = nullptr;
  CollectFamilyInstances(&table, &instances);
  // A model without a family table has no array: an empty list.
  int32_t count = 0;
  ProArraySizeGet(instances, &count);
  if (instances == nullptr) count = 0;

  specs.DeleteAllRows();
  for (int32_t i = 0; i < count; ++i) {
    const char16_t* name = instances[i].name;
    const CString text = names == InstanceNames::kToolkitNarrow ? HostNameNarrowed(name) : HostNameInCodePage(name);
    specs.AddRow({text});
  }
  ProArrayFree(&instances);
  // Handed the handle variable's address, not the handle: the host refuses
  // it, and the model stays in memory until the dialog erases it by name.
  ProMdlDelete(&model);
  SelectRow(specs, spec_row, 0);
}
