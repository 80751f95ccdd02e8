// The model file type table's rows and indexes (internal to runtime/fileutil).
#pragma once
#include <stdint.h>

#include "runtime/fileutil/obj_type.h"

#define OBJ_TYPE_ROWS 334

// The rows in table order, writable (obj_type_set_ext); the last is -1.
// They are filled in from the compiled rows on first use: taking the table
// as a pointer or walking it in a range loop makes sure they are.
struct Obj_type_rows {
  Obj_type_info* rows();
  operator Obj_type_info*() { return rows(); }
  Obj_type_info* begin() { return rows(); }
  Obj_type_info* end() { return rows() + OBJ_TYPE_ROWS; }
};
extern Obj_type_rows obj_type_table;

// The row of the id by a scan in table order; null when none.
Obj_type_info* obj_type_find_row(int32_t id);

// The extension index, built on first use: rows with an extension and the
// "All File" row, by strcmp of the extension, equal ones in table order.
// Null (and *count 0) when it cannot be allocated.
Obj_type_info** obj_type_ext_index(int32_t* count);
// Sorts the indexes that exist again (after an extension changed).
void obj_type_resort_indexes(void);

// How obj_type_set_ext gives back a replaced heap copy; tests watch it.
extern void (*obj_type_release)(void* block);

// Parts of the tests' reset: the compiled rows back, heap copies released;
// the extension types and the exchange list dropped.
void obj_type_restore_rows(void);
void obj_type_drop_exchange_ids(void);
void obj_type_drop_ext_types(void);

// Tests only: the compiled rows back (heap copies released), the indexes,
// the extension types, the exchange list and the last-hit cache dropped.
void obj_type_reset_for_tests(void);
