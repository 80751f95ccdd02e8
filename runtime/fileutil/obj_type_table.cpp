// The model file type table: 334 rows in their fixed order, kept writable
// for obj_type_set_ext. The rows are compiled into a pointer-free form (one
// string pool and offsets into it) and filled in on first use, so loading
// the module neither relocates nor copies them.
#include <stddef.h>

#include <array>

#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// The rows as written; only ever read at compile time.
consteval std::array<Obj_type_info, OBJ_TYPE_ROWS> source_rows() {
  return {{
#include "runtime/fileutil/obj_type_table.inc"
  }};
}

constexpr size_t text_length(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') n++;
  return n;
}

// Bytes of the pool: a leading terminator shared by every empty text, then
// each other text with its terminator.
consteval size_t pool_size() {
  size_t n = 1;
  for (const Obj_type_info& row : source_rows())
    for (const char* s : {row.extension, row.description, row.icon_name})
      if (s != nullptr && s[0] != '\0') n += text_length(s) + 1;
  return n;
}

constexpr uint16_t kNoText = 0xFFFF;  // the offset of a null text
static_assert(pool_size() < kNoText, "text offsets are 16 bits");

struct Packed_row {
  int32_t id;
  uint16_t extension, description, icon_name;  // offsets into the pool
  int32_t name_max, class_code, namelist_id, ugc_type;
  uint32_t flags;
  int32_t ext_type_id;
};

struct Packed_table {
  std::array<char, pool_size()> pool{};
  std::array<Packed_row, OBJ_TYPE_ROWS> rows{};
};

consteval Packed_table pack_rows() {
  Packed_table t;
  size_t used = 1;
  auto place = [&](const char* s) -> uint16_t {
    if (s == nullptr) return kNoText;
    if (s[0] == '\0') return 0;
    const size_t at = used;
    for (size_t i = 0; s[i] != '\0'; i++) t.pool[used++] = s[i];
    t.pool[used++] = '\0';
    return static_cast<uint16_t>(at);
  };
  const std::array<Obj_type_info, OBJ_TYPE_ROWS> src = source_rows();
  for (size_t i = 0; i < src.size(); i++) {
    const Obj_type_info& r = src[i];
    t.rows[i] = {r.id,       place(r.extension), place(r.description), place(r.icon_name),
                 r.name_max, r.class_code,       r.namelist_id,        r.ugc_type,
                 r.flags,    r.ext_type_id};
  }
  return t;
}

constexpr Packed_table kCompiled = pack_rows();
static_assert(kCompiled.rows[OBJ_TYPE_ROWS - 1].id == -1, "the table ends with the All File row");

const char* text_at(uint16_t offset) { return offset == kNoText ? nullptr : kCompiled.pool.data() + offset; }

Obj_type_info compiled_row(int32_t i) {
  const Packed_row& p = kCompiled.rows[static_cast<size_t>(i)];
  return {p.id,         text_at(p.extension), text_at(p.description), p.name_max,
          p.class_code, p.namelist_id,        text_at(p.icon_name),   p.ugc_type,
          p.flags,      p.ext_type_id};
}

Obj_type_info row_store[OBJ_TYPE_ROWS];

}  // namespace

Obj_type_rows obj_type_table;

Obj_type_info* Obj_type_rows::rows() {
  static const bool filled = [] {
    for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) row_store[i] = compiled_row(i);
    return true;
  }();
  (void)filled;
  return row_store;
}

void (*obj_type_release)(void* block) = memmgr_freemem;

Obj_type_info* obj_type_find_row(int32_t id) {
  for (Obj_type_info& row : obj_type_table)
    if (row.id == id) return &row;
  return nullptr;
}

void obj_type_restore_rows(void) {
  Obj_type_info* rows = obj_type_table;
  for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) {
    Obj_type_info& row = rows[i];
    if (row.flags & OTF_EXT_OWNED) obj_type_release(const_cast<char*>(row.extension));
    if (row.flags & OTF_DESC_OWNED) obj_type_release(const_cast<char*>(row.description));
    row = compiled_row(i);
  }
}
