// Finding what an insertion assembles: the loaded model or its chosen
// instance. Every handle starts defined, and the texts are measured before
// they are widened, so a failure never leaves the insertion with a handle
// the host did not fill.
#include "plugin/insert_target.h"

#include "binding/api/tk_bindings.h"
#include "plugin/model_ops.h"
#include "plugin/wide_text.h"

namespace {

constexpr int32_t kPathUnits = static_cast<int32_t>(sizeof(ProPath) / sizeof(char16_t));
constexpr int32_t kNameUnits = static_cast<int32_t>(sizeof(ProName) / sizeof(char16_t));

// Exact comparison (case-sensitive) of a record's name with the chosen one;
// a record name without a terminator inside its ProName matches nothing.
bool SameName(const ProName& record_name, const ProName& chosen) {
  for (int32_t i = 0; i < kNameUnits; ++i) {
    if (record_name[i] != chosen[i]) return false;
    if (record_name[i] == 0) return true;
  }
  return false;
}

}  // namespace

void InstanceArray::Free() {
  if (records == nullptr) return;
  ProArrayFree(&records);
  records = nullptr;
}

bool LoadInsertTarget(const CString& path, const CString& instance, InstanceArray& array, ProMdl* target) {
  *target = nullptr;
  ProPath wide_path;
  if (!CStringToWideFitting(path, wide_path, kPathUnits)) return false;
  const bool with_instance = !instance.IsEmpty();
  ProName wide_instance = {0};
  if (with_instance && !CStringToWideFitting(instance, wide_instance, kNameUnits)) return false;

  ProMdl model = nullptr;
  if (ProMdlLoad(wide_path, -1, 0, &model) != 0) return false;
  if (!with_instance) {
    *target = model;
    return true;
  }

  ProFamtable table = {};
  ProFamtableInit(model, &table);
  CollectFamilyInstances(&table, &array.records);
  // A model without a family table has no array; its count stays 0.
  int32_t count = 0;
  if (array.records != nullptr) ProArraySizeGet(array.records, &count);
  const ProFaminstance* chosen = nullptr;
  for (int32_t i = 0; i < count && chosen == nullptr; ++i)
    if (SameName(array.records[i].name, wide_instance)) chosen = &array.records[i];
  // The size list may belong to another model than the path.
  if (chosen == nullptr) return false;

  ProMdl instance_model = nullptr;
  if (ProFaminstanceCreate(chosen, &instance_model) != 0) return false;
  *target = instance_model;
  return true;
}
