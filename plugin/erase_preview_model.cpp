// Erasing a previewed model from the host's memory by its list name.
#include "binding/api/host_records.h"
#include "binding/api/tk_bindings.h"
#include "plugin/part_dialog_common.h"
#include "plugin/wide_text.h"

namespace {

constexpr int32_t kNameUnits = static_cast<int32_t>(sizeof(ProName) / sizeof(char16_t));

}  // namespace

void ErasePreviewModel(const CString& name) {
  ProName wide_name;
  if (!CStringToWideFitting(name, wide_name, kNameUnits)) return;
  // The list names are upper case, so the part extension reads "PRT".
  const int32_t type = name.Find("PRT") >= 0 ? PRO_MDL_PART : PRO_MDL_ASSEMBLY;
  ProMdl model = nullptr;
  if (ProMdlInit(wide_name, type, &model) == 0) ProMdlEraseAll(model);
}
