// Host functions of models: load, find by name, erase, the current model,
// a model's type, name and model item. ProMdlDelete only takes a model out
// of the session; the host never writes or deletes a file.
#include <stdlib.h>
#include <string.h>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"
#include "emu/win32/core/utf.h"

namespace zozhost {
namespace {

// Paths fit in a 260-unit buffer with the terminator.
const size_t kMaxPathUnits = 259;

int32_t mdl_load(int32_t app, const char16_t* path, int32_t type, int32_t flags, ProMdl* out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlLoad_v", app, {arg_w(path), arg_i(type), arg_i(flags), arg_p(out)}))
    return forced;
  std::string name;
  if (path == nullptr || emu_u16len(path) > kMaxPathUnits || !wide_text(path, &name) || name.empty())
    return kHostBadInputs;
  if ((type != -1 && type != PRO_MDL_ASSEMBLY && type != PRO_MDL_PART) || flags != 0) return kHostBadInputs;
  if (!can_write(out, sizeof *out)) return kHostBadInputs;
  ProMdl model = nullptr;
  int32_t status = h.state().load(name, type, &model);
  if (status == kHostOk) *out = model;
  return status;
}

int32_t mdl_init(int32_t app, const char16_t* name, int32_t type, ProMdl* out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlInit_v", app, {arg_w(name), arg_i(type), arg_p(out)})) return forced;
  std::string text;
  if (!wide_text(name, &text)) return kHostBadInputs;
  if ((type != PRO_MDL_ASSEMBLY && type != PRO_MDL_PART) || !can_write(out, sizeof *out)) return kHostBadInputs;
  Model* m = h.state().find_model(text, type);
  if (m == nullptr) return kHostNotFound;
  *out = m->handle;
  return kHostOk;
}

int32_t mdl_erase_all(int32_t app, ProMdl model) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlEraseAll_v", app, {arg_p(model)})) return forced;
  Model* m = h.state().model(model);
  return m == nullptr ? kHostBadInputs : h.state().erase(*m);
}

// Takes a model out of the session like ProMdlEraseAll; its file stays. The
// module hands over the address of its handle variable here, which is no
// handle and is refused.
int32_t mdl_delete(int32_t app, ProMdl model) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlDelete_v", app, {arg_p(model)})) return forced;
  Model* m = h.state().model(model);
  return m == nullptr ? kHostBadInputs : h.state().erase(*m);
}

int32_t mdl_current_get(int32_t app, ProMdl* out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlCurrentGet_v", app, {arg_p(out)})) return forced;
  if (!can_write(out, sizeof *out)) return kHostBadInputs;
  ProMdl current = h.current_model();
  if (current == nullptr) return kHostNotFound;
  *out = current;
  return kHostOk;
}

int32_t mdl_type_get(int32_t app, ProMdl model, int32_t* type) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlTypeGet_v", app, {arg_p(model), arg_p(type)})) return forced;
  Model* m = h.state().model(model);
  if (m == nullptr || !can_write(type, sizeof *type)) return kHostBadInputs;
  *type = m->type;
  return kHostOk;
}

// The name without its extension, into a 32-unit wide buffer.
int32_t mdl_name_get(int32_t app, ProMdl model, char16_t* name) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlNameGet_v", app, {arg_p(model), arg_p(name)})) return forced;
  Model* m = h.state().model(model);
  if (m == nullptr) return kHostBadInputs;
  size_t units = utf16_units(m->base);
  if (units > 31) return kHostError;
  if (!can_write(name, (units + 1) * sizeof(char16_t))) return kHostBadInputs;
  char16_t wide[32];
  put_field(wide, m->base);
  memcpy(name, wide, (units + 1) * sizeof(char16_t));
  return kHostOk;
}

int32_t mdl_to_modelitem(int32_t app, ProMdl model, ProModelitem* item) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProMdlToModelitem_v", app, {arg_p(model), arg_p(item)})) return forced;
  Model* m = h.state().model(model);
  if (m == nullptr || !can_write(item, sizeof *item)) return kHostBadInputs;
  item->type = m->type;
  item->id = static_cast<int32_t>(m->serial);
  item->owner = m->handle;
  return kHostOk;
}

}  // namespace

void install_model_functions(Host& host) {
  host.set_function("ProMdlLoad_v", (void*)mdl_load);
  host.set_function("ProMdlInit_v", (void*)mdl_init);
  host.set_function("ProMdlEraseAll_v", (void*)mdl_erase_all);
  host.set_function("ProMdlDelete_v", (void*)mdl_delete);
  host.set_function("ProMdlCurrentGet_v", (void*)mdl_current_get);
  host.set_function("ProMdlTypeGet_v", (void*)mdl_type_get);
  host.set_function("ProMdlNameGet_v", (void*)mdl_name_get);
  host.set_function("ProMdlToModelitem_v", (void*)mdl_to_modelitem);
}

}  // namespace zozhost
