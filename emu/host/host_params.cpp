// Host functions of parameters: a model's parameter by name, a new value,
// and the regeneration that makes the values set since the last one count.
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"
#include "emu/win32/core/utf.h"

namespace zozhost {
namespace {

// The filled record is a key, not a pointer into the model: it holds the owner and the parameter's
// name, and parameter_value_set looks the parameter up again from those two.
int32_t parameter_init(int32_t app, const ProModelitem* owner, const char16_t* name, ProParameter* out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProParameterInit_v", app, {arg_p(owner), arg_w(name), arg_p(out)})) return forced;
  if (!can_read(owner, sizeof *owner) || !can_write(out, sizeof *out) || name == nullptr) return kHostBadInputs;
  Model* m = h.state().model(owner->owner);
  std::string text;
  // A name over 31 units is bad input rather than not found; model files cannot hold a longer one
  // either.
  if (m == nullptr || emu_u16len(name) > 31 || !wide_text(name, &text)) return kHostBadInputs;
  const ModelParam* p = m->param(text);
  if (p == nullptr) return kHostNotFound;
  // Built aside from zeroed memory, so the caller's record changes only on success and has no
  // stray bytes in the members not set here.
  ProParameter filled;
  memset(&filled, 0, sizeof filled);
  filled.type = owner->type;
  // The model's own spelling goes in, not the caller's: asking for "len" when the file says "LEN"
  // yields "LEN".
  put_field(filled.id, p->name);
  filled.owner = *owner;
  *out = filled;
  return kHostOk;
}

// Only double values (type 50); the value waits for the model's regeneration.
int32_t parameter_value_set(int32_t app, const ProParameter* parameter, const ProParamvalue* value) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProParameterValueSet_v", app, {arg_p(parameter), arg_p(value)})) return forced;
  // Of the value record only the type and the double are read.
  const size_t value_bytes = offsetof(ProParamvalue, value) + sizeof(double);
  if (!can_read(parameter, sizeof *parameter) || !can_read(value, value_bytes)) return kHostBadInputs;
  Model* m = h.state().model(parameter->owner.owner);
  std::string name;
  if (m == nullptr || !field_text(parameter->id, &name)) return kHostBadInputs;
  if (value->type != PRO_PARAM_DOUBLE || !isfinite(value->value.d_val)) return kHostBadInputs;
  const ModelParam* p = m->param(name);
  if (p == nullptr) return kHostNotFound;
  // The list keeps one entry per name and the last value wins: setting 5 and then 7 leaves a
  // single entry of 7.
  for (ModelParam& waiting : m->pending)
    if (same_name(waiting.name, p->name)) {
      waiting.value = value->value.d_val;
      return kHostOk;
    }
  m->pending.push_back({p->name, value->value.d_val});
  return kHostOk;
}

int32_t solid_regenerate(int32_t app, ProMdl model, int32_t flags) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProSolidRegenerate_v", app, {arg_p(model), arg_i(flags)})) return forced;
  Model* m = h.state().model(model);
  if (m == nullptr) return kHostBadInputs;
  // Until this copy runs, Model::param and Host::parameter still give the old values.
  for (const ModelParam& set : m->pending)
    for (ModelParam& p : m->params)
      if (same_name(p.name, set.name)) p.value = set.value;
  m->pending.clear();
  // Counts every accepted call, even one with nothing pending.
  ++m->regenerations;
  return kHostOk;
}

}  // namespace

// Reads the regenerated values only, and leaves *value untouched when it returns false.
bool Host::parameter(ProMdl model, const std::string& name, double* value) const {
  const Model* m = state_->model(model);
  const ModelParam* p = m != nullptr ? m->param(name) : nullptr;
  if (p == nullptr) return false;
  *value = p->value;
  return true;
}

// The casts drop the function types, so the compiler cannot notice a signature that differs from
// what the module calls.
void install_parameter_functions(Host& host) {
  host.set_function("ProParameterInit_v", (void*)parameter_init);
  host.set_function("ProParameterValueSet_v", (void*)parameter_value_set);
  host.set_function("ProSolidRegenerate_v", (void*)solid_regenerate);
}

}  // namespace zozhost
