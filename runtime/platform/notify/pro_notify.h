// The notification registry: an event owner registers an application name
// and gets a key; callers hook callback entries onto (key, event id); the
// owner walks an event's entries with a position record of its own. Entries
// may be added and removed while a walk runs, also from inside a callback:
// the walk finds its place again by entry id. One thread (the one running
// the file operations) owns it; all state lives for the whole process.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The call that pro_notifications_call_all makes; an event's owner calls
// the functions of its walk with the arguments its event defines, the entry
// id and the data first.
typedef void (*Pro_notify_func)(int32_t entry_id, void* data);
// Called once with the address of the entry's data field when the entry
// is removed. The address holds while the clean-up leaves this event's
// entries alone.
typedef void (*Pro_notify_cleanup)(void** data);

typedef struct Pro_notify_entry {
  Pro_notify_func function;  // never null
  void* data;
  Pro_notify_cleanup cleanup;  // may be null
  int32_t id;                  // unique in its event, never reused; increasing along the array
} Pro_notify_entry;

typedef struct Pro_notify_event {
  Pro_notify_entry* entries;   // xarray, null until the first entry
  int32_t modification_count;  // raised by every add and every removal attempt
  int32_t next_id;
} Pro_notify_event;

typedef struct Pro_notify_app {
  char* name;                // heap copy
  Pro_notify_event* events;  // xarray indexed by event id, null until the first entry
} Pro_notify_app;

// A walk's place, kept by the caller: the event's modification count when
// it was last set, the index and id of the entry last returned (-1 each
// before the first).
typedef struct Pro_notify_pos {
  int32_t app_key;
  int32_t event_id;
  int32_t seen_modification_count;
  int32_t index;
  int32_t last_id;
} Pro_notify_pos;

// Gives back every application, event row and entry (no clean-up runs)
// and starts the tables afresh; the module's tear-down runs it, so that
// nothing of the tables outlives the module. Keys taken before are unknown
// afterwards.
void pro_notification_release_all(void);
// The new key (0, 1, 2 ...), or -1 for a null or blank name ("invalid
// app_name") or one already registered (a serious-error report).
int32_t pro_notification_add_application(const char* app_name);
// The new entry's id (0, 1, 2 ... per event), or -1 with a serious-error
// report for a null function, an unknown key or a negative event id.
int32_t pro_notification_add(int32_t app_key, int32_t event_id, Pro_notify_func function, void* data,
                             Pro_notify_cleanup cleanup);
// Removes the most recently added entry of the event with the function.
void pro_notification_remove(int32_t app_key, int32_t event_id, Pro_notify_func function);
// Removes the entry with the id.
void pro_notification_remove_id(int32_t app_key, int32_t event_id, int32_t entry_id);
// 1 when an entry of the event has the function, else 0.
int32_t pro_notification_find(int32_t app_key, int32_t event_id, Pro_notify_func function);
// Sets the position to {key, event, -1, -1, -1}.
void pro_notifications_init_loop(int32_t app_key, int32_t event_id, Pro_notify_pos* position);
// 1 and the next entry's function, id and data (each out may be null); 0 at
// the end, the outs then null, -1 and null, and the position back at its
// start. The arguments name the event, not the position's own fields.
int32_t pro_notifications_get_next(int32_t app_key, int32_t event_id, Pro_notify_pos* position,
                                   Pro_notify_func* function, int32_t* entry_id, void** data);
// Calls every entry's function of the event in id order with (entry id,
// data); entries added by a callback are called too, removed ones not.
void pro_notifications_call_all(int32_t app_key, int32_t event_id);
// Removes the entry at the index (none outside the array): its clean-up
// first, then the later entries move down.
void pro_notification_remove_at(Pro_notify_event* event, int32_t index);

#ifdef __cplusplus
}
#endif
