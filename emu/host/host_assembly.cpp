// Host functions of assemblies: placing a model as a new component, its
// constraints and the interactive constraint dialog (answered as scripted),
// and deleting component features. Also the scenario's view of components.
#include <stdio.h>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"

namespace zozhost {
namespace {

// Keeps the component list of each assembly and answers the module's calls that add, constrain and
// delete components. A placement copies the scripted flag and dialog answer into the new component
// and hands back a record of type, id and owner; the later constraint calls find the component
// again through that record. The component then carries its state until deletion, where the
// outcome of its dialog becomes the reason in the notes. A script therefore has to be set before
// the placement it is meant for.
bool contains(const HostState& s, const Model& assembly, ProMdl model, int32_t depth = 0) {
  if (assembly.handle == model) return true;
  if (depth > 16) return true;  // deeper than any real nesting: treat as a cycle
  for (const Component& c : assembly.components) {
    const Model* inner = s.model(c.model);
    if (inner != nullptr && contains(s, *inner, model, depth + 1)) return true;
  }
  return false;
}

// The component a record names: a live assembly of this host and one of its
// component features; null otherwise.
Component* component_of(Host& h, const ProAsmcomp* record) {
  // The record's memory is probed before its owner and id are read.
  if (!can_read(record, sizeof *record)) return nullptr;
  Model* assembly = h.state().model(record->owner);
  if (assembly == nullptr || assembly->type != PRO_MDL_ASSEMBLY) return nullptr;
  return assembly->component(record->id);
}

// With feature id 7, an instance M8 of generic BOLT and LENGTH 20, the line reads "7 BOLT M8 20";
// a plain model BOLT gives "7 BOLT - 20", and a handle that finds no model gives "7 ? - -".
ComponentInfo info_of(const HostState& s, const Component& c) {
  const Model* m = s.model(c.model);
  ComponentInfo info;
  info.feature_id = c.feature_id;
  info.constrained = c.constraints;
  info.model = m == nullptr ? "?" : m->generic != nullptr ? m->generic_name : m->name;
  info.instance = m != nullptr && m->generic != nullptr ? m->name : "-";
  info.length = "-";
  if (const ModelParam* p = m != nullptr ? m->param("LENGTH") : nullptr) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.15g", p->value);
    info.length = buf;
  }
  return info;
}

// Every check comes before the first change, so a refused placement uses up neither a feature id
// nor the script.
int32_t assemble(Host& h, ProMdl assembly, ProMdl model, const ProMatrix* placement, ProAsmcomp* out) {
  HostState& s = h.state();
  Model* a = s.model(assembly);
  Model* m = s.model(model);
  if (a == nullptr || a->type != PRO_MDL_ASSEMBLY || m == nullptr) return kHostBadInputs;
  // An assembly cannot hold itself, not even through a sub-assembly.
  if (contains(s, *m, a->handle)) return kHostBadInputs;
  if (!can_read(placement, sizeof *placement) || !can_write(out, sizeof *out)) return kHostBadInputs;
  Component c;
  // Deleting a component does not wind this counter back, so a record of a deleted component does
  // not match one placed later.
  c.feature_id = a->next_feature_id++;
  c.model = m->handle;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) c.placement[r][k] = (*placement)[r][k];
  c.underconstrained = s.next_insertion.underconstrained;
  c.redefinition = s.next_insertion.redefinition;
  // The script serves one placement; the next one starts from the defaults unless it is scripted
  // again.
  s.next_insertion = InsertionScript{};
  a->components.push_back(c);
  out->type = kComponentFeature;
  out->id = c.feature_id;
  out->owner = a->handle;
  h.note("assembled: " + info_of(s, c).line() + " in " + a->name);
  return kHostOk;
}

int32_t asmcomp_assemble(int32_t app, ProMdl assembly, ProMdl model, const ProMatrix* placement, ProAsmcomp* out) {
  Host& h = Host::current();
  if (int32_t forced =
          enter(h, "ProAsmcompAssemble_v", app, {arg_p(assembly), arg_p(model), arg_p(placement), arg_p(out)}))
    return forced;
  // A forced status has returned by now without a note, so the note below stands for a refusal by
  // the checks in assemble.
  int32_t status = assemble(h, assembly, model, placement, out);
  if (status != kHostOk)
    h.note("nothing assembled: the host refused the component (status " + std::to_string(status) + ")");
  return status;
}

// The flag starts as scripted at placement, becomes 1 when the constraints are removed and 0 when
// the dialog is accepted.
int32_t asmcomp_is_underconstrained(int32_t app, const ProAsmcomp* component, int32_t* flag) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProAsmcompIsUnderconstrained_v", app, {arg_p(component), arg_p(flag)})) return forced;
  Component* c = component_of(h, component);
  if (c == nullptr || !can_write(flag, sizeof *flag)) return kHostBadInputs;
  *flag = c->underconstrained;
  return kHostOk;
}

// Index -1 removes every constraint; single constraints are not kept apart.
int32_t asmcomp_constr_remove(int32_t app, const ProAsmcomp* component, int32_t index) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProAsmcompConstrRemove_v", app, {arg_p(component), arg_i(index)})) return forced;
  Component* c = component_of(h, component);
  if (c == nullptr || index != -1) return kHostBadInputs;
  // The scripted dialog answer stays untouched, so a dialog opened after this can still constrain
  // the component again.
  c->constraints = false;
  c->underconstrained = 1;
  return kHostOk;
}

// The user's session in the dialog is the script: accepted (0) leaves the
// component fully constrained; abort (-3) and error (-2) leave it as it was.
int32_t asmcomp_constr_redef_ui(int32_t app, const ProAsmcomp* component) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProAsmcompConstrRedefUI_v", app, {arg_p(component)})) return forced;
  Component* c = component_of(h, component);
  if (c == nullptr) return kHostBadInputs;
  if (c->redefinition == kHostOk) {
    c->constraints = true;
    c->underconstrained = 0;
  }
  // Set for every answer, so that a deletion can tell a dialog that ran from one that was never
  // opened. The answer is not used up: a second dialog returns it again.
  c->redefined = true;
  return c->redefinition;
}

// Why a component was deleted, as far as the host can tell: the outcome of
// its last constraint dialog.
std::string removal_reason(const Component& c) {
  // The answer is stored from placement on, so it counts only once the dialog has run. With -3
  // scripted, a component deleted before its dialog is "deleted by the module", and after it
  // "constraint definition aborted".
  if (!c.redefined || c.redefinition == kHostOk) return "deleted by the module";
  if (c.redefinition == kHostAborted) return "constraint definition aborted";
  return "constraint definition failed (status " + std::to_string(c.redefinition) + ")";
}

// Deletes the listed component features, all or none.
int32_t feature_delete(int32_t app, ProMdl assembly, const int32_t* ids, int32_t count, const void* options,
                       int32_t flags) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProFeatureDelete_v", app,
                             {arg_p(assembly), arg_p(ids), arg_i(count), arg_p(options), arg_i(flags)}))
    return forced;
  Model* a = h.state().model(assembly);
  // The count is tested first because a negative one would turn into a huge size in the cast.
  if (a == nullptr || count <= 0 || options != nullptr || !can_read(ids, (size_t)count * sizeof *ids))
    return kHostBadInputs;
  std::vector<int32_t> wanted(ids, ids + count);
  // All ids are checked before anything is removed, which makes the deletion all or none.
  for (int32_t id : wanted)
    if (a->component(id) == nullptr) return kHostBadInputs;
  std::vector<Component> kept;
  std::vector<std::string> removed;
  for (const Component& c : a->components) {
    bool drop = false;
    // An id listed twice, as in {5, 5}, still drops its component once and gives one note.
    for (int32_t id : wanted) drop = drop || id == c.feature_id;
    if (!drop)
      kept.push_back(c);
    else
      removed.push_back("removed: " + removal_reason(c) + " (" + info_of(h.state(), c).line() + ")");
  }
  a->components = kept;
  for (const std::string& note : removed) h.note(note);
  return kHostOk;
}

}  // namespace

std::string ComponentInfo::line() const {
  return std::to_string(feature_id) + " " + model + " " + instance + " " + length;
}

// Both setters write to the pending script that the next successful placement takes; calling one
// again before then replaces its value.
void Host::script_underconstrained(int32_t flag) { state_->next_insertion.underconstrained = flag; }
void Host::script_constraint_answer(int32_t status) { state_->next_insertion.redefinition = status; }

std::vector<ComponentInfo> Host::components(ProMdl assembly) const {
  std::vector<ComponentInfo> out;
  const Model* a = state_->model(assembly);
  if (a == nullptr) return out;
  for (const Component& c : a->components) out.push_back(info_of(*state_, c));
  return out;
}

std::vector<ComponentInfo> Host::components() const { return components(current_model()); }

// Each name matches the one its function passes to enter, so a status forced for that name reaches
// it. The casts drop the signatures, so the compiler cannot check the parameter lists against the
// callers.
void install_assembly_functions(Host& host) {
  host.set_function("ProAsmcompAssemble_v", (void*)asmcomp_assemble);
  host.set_function("ProAsmcompIsUnderconstrained_v", (void*)asmcomp_is_underconstrained);
  host.set_function("ProAsmcompConstrRemove_v", (void*)asmcomp_constr_remove);
  host.set_function("ProAsmcompConstrRedefUI_v", (void*)asmcomp_constr_redef_ui);
  host.set_function("ProFeatureDelete_v", (void*)feature_delete);
}

}  // namespace zozhost
