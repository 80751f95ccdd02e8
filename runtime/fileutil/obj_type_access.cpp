// The accessors of the model file types (one field or one bit of the row of
// an id), the extension type of each row, and the scans by description and
// by class code.
#include <atomic>
#include <mutex>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileutil/obj_type_internal.h"

namespace {

std::mutex ext_types_lock;
std::atomic<bool> ext_types_filled{false};

// Every row's type for its extension: the first row of that extension in
// table order, the row itself when it keeps its own id or has no extension,
// -1 for the "All File" row.
void fill_ext_types() {
  std::lock_guard<std::mutex> hold(ext_types_lock);
  if (ext_types_filled.load(std::memory_order_relaxed)) return;
  obj_type_get(0);  // the id index first, as every lookup builds it
  for (Obj_type_info& row : obj_type_table) {
    int32_t t = obj_type_from_ext(row.extension);
    if ((row.flags & OTF_OWN_EXT_TYPE) || (row.id != -1 && t == -1)) t = row.id;
    row.ext_type_id = t;
  }
  ext_types_filled.store(true, std::memory_order_release);
}

}  // namespace

void obj_type_drop_ext_types(void) {
  std::lock_guard<std::mutex> hold(ext_types_lock);
  ext_types_filled.store(false);
}

extern "C" const char* obj_type_get_ext(int32_t id) { return obj_type_get(id)->extension; }
extern "C" const char* obj_type_get_description(int32_t id) { return obj_type_get(id)->description; }
extern "C" int32_t obj_type_name_max(int32_t id) { return obj_type_get(id)->name_max; }
extern "C" int32_t obj_type_class_code(int32_t id) { return obj_type_get(id)->class_code; }
extern "C" int32_t obj_type_namelist_id(int32_t id) { return obj_type_get(id)->namelist_id; }
extern "C" int32_t obj_type_ugc_type(int32_t id) { return obj_type_get(id)->ugc_type; }

extern "C" int32_t obj_type_ext_type_id(int32_t id) {
  if (!ext_types_filled.load(std::memory_order_acquire)) fill_ext_types();
  return obj_type_get(id)->ext_type_id;
}

extern "C" int32_t obj_type_is_known(int32_t id) { return obj_type_get(id)->id != -1 ? 1 : 0; }
extern "C" int32_t obj_type_keeps_case(int32_t id) { return (obj_type_get(id)->flags & OTF_LOWER_CASE) ? 0 : 1; }
extern "C" int32_t obj_type_has_instances(int32_t id) { return (obj_type_get(id)->flags & OTF_INSTANCES) ? 1 : 0; }
extern "C" int32_t obj_type_mark_100(int32_t id) { return (obj_type_get(id)->flags & OTF_MARK_100) ? 1 : 0; }
extern "C" int32_t obj_type_is_foreign(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_FOREIGN); }
extern "C" int32_t obj_type_is_exchange(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_EXCHANGE); }
extern "C" int32_t obj_type_mark_08(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_MARK_08); }
extern "C" int32_t obj_type_keeps_own_id(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_OWN_EXT_TYPE); }
extern "C" int32_t obj_type_mark_40(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_MARK_40); }
extern "C" int32_t obj_type_mark_80(int32_t id) { return (int32_t)(obj_type_get(id)->flags & OTF_MARK_80); }

extern "C" const char* obj_type_icon_name(int32_t id, int32_t use_default) {
  const Obj_type_info* row = obj_type_get(id);
  if (use_default == 0 || row->icon_name != nullptr) return row->icon_name;
  return (row->flags & OTF_EXCHANGE) ? "generic_nonziv" : "generic_ziv";
}

extern "C" int32_t obj_type_from_description(const char* description) {
  if (description == nullptr) return -1;
  for (const Obj_type_info& row : obj_type_table)
    if (btk_stricmp(row.description, description) == 0) return row.id;
  return -1;
}

extern "C" int32_t obj_type_from_class_code(int32_t class_code) {
  for (const Obj_type_info& row : obj_type_table)
    if (row.class_code == class_code) return row.id;
  return -1;
}

extern "C" int32_t obj_type_is_app_file(int32_t id) {
  switch (id) {
    case 843:
    case 844:
    case 845:
    case 874:
    case 875:
    case 876: return 1;
    default: return 0;
  }
}
