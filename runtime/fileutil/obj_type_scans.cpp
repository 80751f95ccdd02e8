// Walks over the whole model file type table: the consistency tests against
// the host's numbering, the visit of the icons, and the list of
// data-exchange formats.
#include <atomic>
#include <mutex>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// The field of a row that a consistency test compares.
int32_t namelist_field(const Obj_type_info& row) { return row.namelist_id; }
int32_t ugc_field(const Obj_type_info& row) { return row.ugc_type; }

// Asks the callback once for each table row, so rows that share an id are each compared. A
// mismatch calls it a second time to fill in the message, so the callback must give the same
// answer for the same id. The result is 1 with or without mismatches; they show only through
// dbg_err_crash_fmt.
int32_t verify(obj_type_id_fn answer_of, int32_t (*field)(const Obj_type_info&), const char* name, const char* format) {
  if (answer_of == nullptr) return 1;
  for (const Obj_type_info& row : obj_type_table)
    if (answer_of(row.id) != field(row)) dbg_err_crash_fmt(name, format, answer_of(row.id), field(row), row.id);
  return 1;
}

// Held while exchange_list is built, copied or dropped, so two first callers cannot both build it.
std::mutex exchange_lock;
int32_t* exchange_list = nullptr;  // built once: 826, then the exchange formats

}  // namespace

extern "C" int32_t obj_type_verify_namelist_ids(obj_type_id_fn namelist_of) {
  return verify(namelist_of, namelist_field, "obj_type_verify_namelist_ids", "namelist %d != %d for type %d");
}

extern "C" int32_t obj_type_verify_ugc_types(obj_type_id_fn ugc_type_of) {
  return verify(ugc_type_of, ugc_field, "obj_type_verify_ugc_types", "ugc type %d != %d for type %d");
}

// Rows with a null or empty icon name are passed over. The result counts the visits that answered
// non-zero; a zero answer does not end the walk.
extern "C" int32_t obj_type_visit_icons(obj_type_icon_fn visit, void* data) {
  if (visit == nullptr) return 0;
  int32_t answered = 0;
  for (const Obj_type_info& row : obj_type_table)
    if (row.icon_name != nullptr && row.icon_name[0] != '\0' && visit(row.id, row.icon_name, row.description, data))
      answered++;
  return answered;
}

extern "C" int32_t obj_type_exchange_ids(int32_t** ids) {
  if (ids == nullptr) return -1;
  std::lock_guard<std::mutex> hold(exchange_lock);
  if (exchange_list == nullptr) {
    int32_t* list = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), 10));
    const int32_t first = 826;
    xar_append(&list, 1, &first);
    for (const Obj_type_info& row : obj_type_table)
      if (row.flags & OTF_EXCHANGE) xar_append(&list, 1, &row.id);
    // Stored only once filled, because the appends work through the address of the local pointer.
    exchange_list = list;
  }
  xar_dup(&exchange_list, sizeof(int32_t), 1, ids);
  return xar_count(ids);
}

// Takes the lock of obj_type_exchange_ids, so the list cannot go while a caller's copy is being
// made.
void obj_type_drop_exchange_ids(void) {
  std::lock_guard<std::mutex> hold(exchange_lock);
  xar_free(&exchange_list);
}
