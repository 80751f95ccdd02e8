// Attached data, the "ctpfa" notifications and the neutral-data records:
// other layers register keys whose values ride on handles (and directory
// cache entries) and are freed and copied through the key's callbacks; the
// file access layer announces its lookups, opens, moves and copies to hooked
// callbacks; two keys carry a location's neutral data to and from the host.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/platform/notify/pro_notify.h"

#ifdef __cplusplus
extern "C" {
#endif

// The callbacks of a key; any may be null. copy and post_copy receive the
// address of the value slot in the new list.
typedef void (*attr_free_fn)(void* value);
typedef void (*attr_copy_fn)(void* value, void** slot);
typedef void (*attr_post_copy_fn)(void* value, void** slot, void* new_owner);

typedef struct attr_kind {
  attr_free_fn free;
  attr_copy_fn copy;
  attr_post_copy_fn post_copy;
} attr_kind;

// The new key: its row number, from 0; -1 when the table cannot grow.
int32_t attr_kind_register(attr_free_fn free, attr_copy_fn copy, attr_post_copy_fn post_copy);
// Registers into *slot when it holds -1 (the value of a key not yet made);
// 1, or 0 for a null slot.
int32_t attr_kind_register_once(attr_free_fn free, attr_copy_fn copy, attr_post_copy_fn post_copy, int32_t* slot);
// The number of keys registered so far.
int32_t attr_kind_count(void);

// The address of the key's value slot; null when the key is absent and add
// is 0, else a new entry with a null value (the list is made when null).
void** attr_list_slot(attr_list* list, int32_t key, int32_t add);
// The entry's index, or -1.
int32_t attr_list_find(attr_list list, int32_t key);
// *to becomes a new list with copies of the values whose keys can copy:
// every copy callback in list order, then every post-copy callback.
void attr_list_copy(const attr_list* from, attr_list* to, void* new_owner);
// Frees the key's value through its free callback and drops the entry.
void attr_list_remove(attr_list* list, int32_t key);
// Frees every value in list order, then the list; *list becomes null.
void attr_list_free(attr_list* list);

// "ctpfa" events.
#define PFA_CTPFA_CUR_DIR 1
#define PFA_CTPFA_CHANGE_DIR 2
#define PFA_CTPFA_CACHE_MODE 3
#define PFA_CTPFA_BEFORE_FOPEN 4
#define PFA_CTPFA_AFTER_FOPEN 5
#define PFA_CTPFA_BEFORE_DIR_OPEN 6
#define PFA_CTPFA_AFTER_DIR_OPEN 7
#define PFA_CTPFA_MOVE 8
#define PFA_CTPFA_COPY 9

// The shapes in which an event's announcer calls its callbacks: entry id
// and data first, then the event's arguments.
typedef int32_t (*pfa_ctpfa_dir_fn)(int32_t id, void* data, pfa* h, pfa** replacement);                     // 1, 2
typedef int32_t (*pfa_ctpfa_cache_mode_fn)(int32_t id, void* data, int32_t mode, int32_t old);              // 3
typedef int32_t (*pfa_ctpfa_fopen_fn)(int32_t id, void* data, pfa* h, const char* mode, pfa** substitute);  // 4, 5
typedef int32_t (*pfa_ctpfa_dir_open_fn)(int32_t id, void* data, pfa* h, int32_t flags, pfa** substitute);  // 6, 7
typedef int32_t (*pfa_ctpfa_transfer_fn)(int32_t id, void* data, pfa* source, pfa* target);                 // 8, 9

// The application key of "ctpfa", registered at the first call; -1 when
// the registry refuses the name.
int32_t pfa_ctpfa_app(void);
// The new entry's id, or -1. The registry keeps functions in one type; the
// announcer calls each in its event's shape above.
int32_t pfa_ctpfa_add(int32_t event, Pro_notify_func function, void* data, Pro_notify_cleanup cleanup);
void pfa_ctpfa_remove(int32_t event, Pro_notify_func function);
void pfa_ctpfa_remove_id(int32_t event, int32_t id);

// A location's neutral data for a model file, attached to its handle.
typedef struct pfa_nd_record {
  int32_t type;                       // object type
  char file_name[PFA_NAME_SIZE];      // base name and extension
  char16_t made_name[PFA_NAME_SIZE];  // instance being made, or empty
  char16_t generic_name[PFA_NAME_SIZE];
  void** items;  // xarray (growth step 10), null when the location failed
} pfa_nd_record;

// Values to hand to the location when the record is freed.
typedef struct pfa_put_record {
  pfa* copy;
  void** values;  // xarray, growth step 10
} pfa_put_record;

#ifdef __cplusplus
}

// A callback of one of the shapes above as the registry's function type,
// and back: through the generic function pointer, which converts without
// a warning either way.
template <class Fn>
inline Pro_notify_func pfa_ctpfa_erase(Fn fn) {
  return reinterpret_cast<Pro_notify_func>(reinterpret_cast<void (*)(void)>(fn));
}
template <class Fn>
inline Fn pfa_ctpfa_restore(Pro_notify_func fn) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)(void)>(fn));
}
#endif
