// The model file type table: 334 rows in their fixed order, kept writable
// for obj_type_set_ext, and the compiled rows a second time for the tests'
// reset.
#include <stddef.h>

#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

Obj_type_info obj_type_table[OBJ_TYPE_ROWS] = {
#include "runtime/fileutil/obj_type_table.inc"
};

static const Obj_type_info obj_type_compiled[OBJ_TYPE_ROWS] = {
#include "runtime/fileutil/obj_type_table.inc"
};

void (*obj_type_release)(void* block) = memmgr_freemem;

Obj_type_info* obj_type_find_row(int32_t id) {
  for (Obj_type_info& row : obj_type_table)
    if (row.id == id) return &row;
  return nullptr;
}

void obj_type_restore_rows(void) {
  for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) {
    Obj_type_info& row = obj_type_table[i];
    if (row.flags & OTF_EXT_OWNED) obj_type_release(const_cast<char*>(row.extension));
    if (row.flags & OTF_DESC_OWNED) obj_type_release(const_cast<char*>(row.description));
    row = obj_type_compiled[i];
  }
}
