// Inserting a model or one of its instances into the current assembly, with
// or without a profile length.
#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_text.h"
#include "plugin/insert_target.h"
#include "plugin/model_ops.h"

extern "C" void InsertModel(CString path, CString instance) {
  InstanceArray array;
  ProMdl target = nullptr;
  if (!LoadInsertTarget(path, instance, array, &target)) return;
  ProMdl current = nullptr;
  ProMdlCurrentGet(&current);
  AssembleComponent(current, target);
}

extern "C" void InsertModelWithLength(CString path, CString instance, double length) {
  InstanceArray array;
  ProMdl target = nullptr;
  if (!LoadInsertTarget(path, instance, array, &target)) return;
  ProMdl current = nullptr;
  ProMdlCurrentGet(&current);

  ProModelitem item = {};
  ProMdlToModelitem(target, &item);
  ProName name = {0};
  ProTextWiden(name, "LENGTH");
  ProParameter parameter = {};
  // A model without the parameter keeps its own length: nothing is set and
  // nothing regenerated, but it is still assembled.
  if (ProParameterInit(&item, name, &parameter) == 0) {
    ProParamvalue value = {};
    value.type = PRO_PARAM_DOUBLE;
    value.value.d_val = length;
    ProParameterValueSet(&parameter, &value);
    ProSolidRegenerate(target, 0);
  }
  AssembleComponent(current, target);
}

extern "C" void CopyAndDisplayModel(CString path, CString instance) {
  InstanceArray array;
  ProMdl target = nullptr;
  if (!LoadInsertTarget(path, instance, array, &target) || instance.IsEmpty()) return;
  ProMdl current = nullptr;
  ProMdlCurrentGet(&current);
  ProName current_name = {0};
  if (ProMdlNameGet(current, current_name) != 0) return;
  array.Free();
  ProMdl copy = nullptr;
  if (ProMdlCopy(target, current_name, &copy) != 0) return;
  ProMdlDisplay(copy);
}
