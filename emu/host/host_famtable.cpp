// Host functions of family tables: the table of a model, the visits of its
// instances and of its columns, and the instance model made from an
// instance record. A visit calls the filter first (0 visits the record, any
// other value ends the visit with that status), then the action with status
// 0 (a non-zero result ends the visit and is returned).
#include <string.h>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"

namespace zozhost {
namespace {

// The model of a table record that this host filled; null otherwise.
Model* table_owner(Host& h, const ProFamtable* table) {
  if (!can_read(table, sizeof *table)) return nullptr;
  Model* m = h.state().model(table->owner);
  if (m == nullptr || table->type != kFamtableType || table->id != (int32_t)m->serial) return nullptr;
  return m;
}

int32_t famtable_init(int32_t app, ProMdl model, ProFamtable* table) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProFamtableInit_v", app, {arg_p(model), arg_p(table)})) return forced;
  Model* m = h.state().model(model);
  if (m == nullptr || !can_write(table, sizeof *table)) return kHostBadInputs;
  if (m->instances.empty()) return kHostNotFound;
  table->type = kFamtableType;
  table->id = static_cast<int32_t>(m->serial);
  table->owner = m->handle;
  return kHostOk;
}

int32_t instance_visit(int32_t app, ProFamtable* table, ProFamtableInstanceAction action,
                       ProFamtableInstanceFilter filter, void* data) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProFamtableInstanceVisit_v", app,
                             {arg_p(table), arg_p((const void*)action), arg_p((const void*)filter), arg_p(data)}))
    return forced;
  Model* m = table_owner(h, table);
  if (m == nullptr || action == nullptr) return kHostBadInputs;
  if (m->instances.empty()) return kHostNotFound;
  // The callbacks may call the host back, even erase the model: visit a copy.
  const ProMdl owner = m->handle;
  const int32_t table_id = table->id;
  const std::vector<FamInstance> instances = m->instances;
  for (size_t k = 0; k < instances.size(); ++k) {
    ProFaminstance record;
    memset(&record, 0, sizeof record);
    put_field(record.name, instances[k].name);
    record.owner = owner;
    record.table_id = table_id;
    record.index = static_cast<int32_t>(k);
    if (filter != nullptr) {
      int32_t skip = filter(&record, data);
      if (skip != 0) return skip;
    }
    int32_t status = action(&record, kHostOk, data);
    if (status != 0) return status;
  }
  return kHostOk;
}

// The columns: every parameter that an instance sets, in the order first set.
int32_t item_visit(int32_t app, ProFamtable* table, ProFamtableItemAction action, ProFamtableItemFilter filter,
                   void* data) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProFamtableItemVisit_v", app,
                             {arg_p(table), arg_p((const void*)action), arg_p((const void*)filter), arg_p(data)}))
    return forced;
  Model* m = table_owner(h, table);
  if (m == nullptr || action == nullptr) return kHostBadInputs;
  if (m->instances.empty()) return kHostNotFound;
  std::vector<std::string> columns;
  for (const FamInstance& inst : m->instances)
    for (const ModelParam& o : inst.overrides) {
      bool seen = false;
      for (const std::string& c : columns) seen = seen || same_name(c, o.name);
      if (!seen) columns.push_back(o.name);
    }
  const ProMdl owner = m->handle;
  for (size_t k = 0; k < columns.size(); ++k) {
    ProFamtableItem item;
    memset(&item, 0, sizeof item);
    item.type = kFamtableItemParameter;
    item.id = static_cast<int32_t>(k);
    put_field(item.string, columns[k]);
    item.owner = owner;
    if (filter != nullptr) {
      int32_t skip = filter(&item, data);
      if (skip != 0) return skip;
    }
    int32_t status = action(&item, kHostOk, data);
    if (status != 0) return status;
  }
  return kHostOk;
}

// The record names its owner and the instance; the instance model is made
// once and found again after.
int32_t instance_create(int32_t app, ProFaminstance* record, ProMdl* out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProFaminstanceCreate_v", app, {arg_p(record), arg_p(out)})) return forced;
  if (!can_read(record, sizeof *record) || !can_write(out, sizeof *out)) return kHostBadInputs;
  Model* m = h.state().model(record->owner);
  std::string name;
  if (m == nullptr || !field_text(record->name, &name)) return kHostBadInputs;
  for (size_t k = 0; k < m->instances.size(); ++k)
    if (same_name(m->instances[k].name, name)) return h.state().instance_model(*m, k, out);
  return kHostNotFound;
}

}  // namespace

void install_famtable_functions(Host& host) {
  host.set_function("ProFamtableInit_v", (void*)famtable_init);
  host.set_function("ProFamtableInstanceVisit_v", (void*)instance_visit);
  host.set_function("ProFamtableItemVisit_v", (void*)item_visit);
  host.set_function("ProFaminstanceCreate_v", (void*)instance_create);
}

}  // namespace zozhost
