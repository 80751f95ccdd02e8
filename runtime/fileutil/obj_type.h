// Model file types: the fixed table of types by id, extension,
// description and class, its filters and its icons.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

// Model file types: one fixed table of 334 rows (obj_type_table.cpp). An id
// the table does not hold answers with the last row, -1 "All File"; an
// extension it does not hold gives -2, the empty extension -1.

typedef struct Obj_type_info {
  int32_t id;
  const char* extension;  // upper case, without the point; "" for none
  const char* description;
  int32_t name_max;
  int32_t class_code;     // -1 for none
  int32_t namelist_id;    // -1 for none
  const char* icon_name;  // null for most rows
  int32_t ugc_type;       // 0 for none
  uint32_t flags;         // OTF_ bits
  int32_t ext_type_id;    // filled on first request (obj_type_ext_type_id)
} Obj_type_info;

#define OTF_LOWER_CASE 0x1u
#define OTF_FOREIGN 0x2u
#define OTF_EXCHANGE 0x4u
#define OTF_MARK_08 0x8u
#define OTF_EXT_OWNED 0x10u  // extension is a heap copy owned by the row
#define OTF_OWN_EXT_TYPE 0x20u
#define OTF_MARK_40 0x40u
#define OTF_MARK_80 0x80u
#define OTF_MARK_100 0x100u
#define OTF_INSTANCES 0x200u
#define OTF_DESC_OWNED 0x400u  // description is a heap copy owned by the row

// Longest extension a row can be given, and the sizes of the working copies
// of queries: a narrow query of 272 bytes or more, or a wide one whose
// narrow form takes 280 or more, is refused with -2.
#define OBJ_TYPE_EXT_MAX 11
#define OBJ_TYPE_QUERY_BYTES 272
#define OBJ_TYPE_WIDE_QUERY_BYTES 280
// Units of the static buffer of obj_type_get_ext_w and the most a caller's
// buffer of obj_type_file_filter_w may be said to hold.
#define OBJ_TYPE_WIDE_BUFFER 260
// Bytes of the static buffer of obj_type_filter_pattern, terminator included.
#define OBJ_TYPE_PATTERN_BYTES 2048

// Lookups.
const Obj_type_info* obj_type_get(int32_t id);
int32_t obj_type_from_ext(const char* extension);
int32_t obj_type_from_ext_w(const char16_t* extension);
int32_t obj_type_is_known_ext_w(const char16_t* extension);
int32_t obj_type_from_description(const char* description);
int32_t obj_type_from_class_code(int32_t class_code);
int32_t obj_type_is_app_file(int32_t id);

// Accessors: one field or one bit of the row of the id.
const char* obj_type_get_ext(int32_t id);
const char* obj_type_get_description(int32_t id);
int32_t obj_type_name_max(int32_t id);
int32_t obj_type_class_code(int32_t id);
int32_t obj_type_namelist_id(int32_t id);
int32_t obj_type_ugc_type(int32_t id);
int32_t obj_type_ext_type_id(int32_t id);
int32_t obj_type_is_known(int32_t id);
int32_t obj_type_keeps_case(int32_t id);
int32_t obj_type_has_instances(int32_t id);
int32_t obj_type_mark_100(int32_t id);
int32_t obj_type_is_foreign(int32_t id);
int32_t obj_type_is_exchange(int32_t id);
int32_t obj_type_mark_08(int32_t id);
int32_t obj_type_keeps_own_id(int32_t id);
int32_t obj_type_mark_40(int32_t id);
int32_t obj_type_mark_80(int32_t id);
// The row's icon; with use_default non-zero a row without one answers
// "generic_nonziv" (exchange formats) or "generic_ziv".
const char* obj_type_icon_name(int32_t id, int32_t use_default);

// Wide texts and file-name patterns.
// The extension in a static buffer that the next call overwrites.
const char16_t* obj_type_get_ext_w(int32_t id);
// The extension into the buffer (room for OBJ_TYPE_EXT_MAX + 1 units); 1
// for a known id, 0 for an unknown one or a null buffer (nothing written).
int32_t obj_type_copy_ext_w(int32_t id, char16_t* buffer);
// "*.EXT*" for one id, "*{.EXT1,.EXT2}*" for any other count, in a static
// buffer that the next call overwrites; the empty text for a negative
// count, a null array with a count above 0, or a list that does not fit.
const char* obj_type_filter_pattern(const int32_t* ids, int32_t count);
// "*.ext*" into the buffer (room for OBJ_TYPE_EXT_MAX + 4 bytes) and 1; 0
// for a null buffer or a type without extension (the buffer emptied). With
// own_id_form non-zero, a type with OTF_OWN_EXT_TYPE and an extension of two
// characters or more gets the star over the extension's last character
// ("*.pr*"), so that its pattern still names only files of that extension's
// family.
int32_t obj_type_file_filter(int32_t id, char* buffer, int32_t own_id_form);
// The wide pattern ("/|/" for a type above 0 without extension, the empty
// text at or below 0), at most size units with the terminator; 0 for a null
// buffer or a size outside 1 to OBJ_TYPE_WIDE_BUFFER (nothing written).
int32_t obj_type_file_filter_w(int32_t id, char16_t* buffer, int32_t size);

// Maintenance.
// Gives the row a new extension (upper-cased) and, when description is not
// null, a new description with OTF_MARK_80 cleared (clear_mark_80 non-zero)
// or set. Always 0; nothing changes for a null or over-long extension, an
// unknown id or a failed allocation.
int32_t obj_type_set_ext(int32_t id, const char* extension, const char* description, int32_t clear_mark_80);
typedef int32_t (*obj_type_id_fn)(int32_t id);
// Report each row whose namelist id (ugc type) differs from the function's
// answer through the serious-error report; 1.
int32_t obj_type_verify_namelist_ids(obj_type_id_fn namelist_of);
int32_t obj_type_verify_ugc_types(obj_type_id_fn ugc_type_of);
typedef int32_t (*obj_type_icon_fn)(int32_t id, const char* icon_name, const char* description, void* data);
// Calls the function for every row with a non-empty icon, in table order;
// the number of calls that answered non-zero.
int32_t obj_type_visit_icons(obj_type_icon_fn visit, void* data);
// A new xarray of 32-bit ids through the address (826, then every exchange
// format in table order), owned by the caller; its count, or -1 for a null
// address.
int32_t obj_type_exchange_ids(int32_t** ids);
// Frees the sorted indexes the lookups build at first use (the module's
// tear-down); the next lookup builds them again.
void obj_type_indexes_release(void);

#ifdef __cplusplus
}
#endif
