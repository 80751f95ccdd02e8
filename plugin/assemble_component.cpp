// Assembling a model into an assembly: placed at the assembly's origin,
// then handed to the host's interactive constraint definition.
#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_startup.h"
#include "plugin/model_ops.h"

extern "C" int32_t AssembleComponent(ProMdl assembly, ProMdl model) {
  // A type the host did not report (no current model) is no assembly.
  int32_t type = 0;
  ProMdlTypeGet(assembly, &type);
  if (type != PRO_MDL_ASSEMBLY) return 0;

  const ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Defined before the host fills it: the feature id read below must never
  // be left over from something else.
  ProAsmcomp component = {};
  // Without a component there is nothing to define or to delete: deleting
  // by an unset feature id could remove an unrelated feature.
  if (ProAsmcompAssemble(assembly, model, identity, &component) != 0) return 0;

  int32_t underconstrained = 0;
  ProAsmcompIsUnderconstrained(&component, &underconstrained);
  if (underconstrained == 1) ProAsmcompConstrRemove(&component, -1);

  const int32_t status = ProAsmcompConstrRedefUI(&component);
  if (status == PRO_TK_USER_ABORT || status == PRO_TK_BAD_INPUTS) {
    int32_t feature_ids[1] = {component.id};
    ProFeatureDelete(assembly, feature_ids, 1, nullptr, 0);
    return 0;
  }
  return 1;
}
