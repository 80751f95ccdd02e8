// Walking an event's entries with a caller-kept position. Nothing here is
// held across a call out: each step looks the event row up again and, when
// the event changed since the position was set, finds its place by the id
// last returned (the array may have moved or shifted meanwhile).
#include "binding/startup/report/tk_dbg.h"
#include "runtime/platform/notify/notify_internal.h"

namespace {

void restart(Pro_notify_pos* position) {
  position->seen_modification_count = -1;
  position->index = -1;
  position->last_id = -1;
}

// The index of the entry after the position's among the n of the row, or n
// when none.
int32_t next_index(const Pro_notify_event* row, int32_t n, const Pro_notify_pos* position) {
  if (n == 0 || position->index < 0) return 0;
  if (row->modification_count == position->seen_modification_count)
    return position->index < n - 1 ? position->index + 1 : n;
  // The first entry with an id above the last one returned, whether that
  // one is still there or not.
  int32_t index = 0;
  return notify_search(row, position->last_id, &index) ? index + 1 : index;
}

}  // namespace

extern "C" void pro_notifications_init_loop(int32_t app_key, int32_t event_id, Pro_notify_pos* position) {
  if (position == nullptr) {
    dbg_err_crash_fmt("pro_notifications_init_loop", "missing Pro_notify_pos");
    return;
  }
  position->app_key = app_key;
  position->event_id = event_id;
  restart(position);
}

extern "C" int32_t pro_notifications_get_next(int32_t app_key, int32_t event_id, Pro_notify_pos* position,
                                              Pro_notify_func* function, int32_t* entry_id, void** data) {
  if (function != nullptr) *function = nullptr;
  if (entry_id != nullptr) *entry_id = -1;
  if (data != nullptr) *data = nullptr;
  if (position == nullptr) {
    dbg_err_crash_fmt("pro_notifications_get_next", "missing Pro_notify_pos");
    return 0;
  }
  const Pro_notify_event* row = notify_event(app_key, event_id);
  const int32_t n = row != nullptr ? notify_entry_count(row) : 0;
  const int32_t index = next_index(row, n, position);
  if (index >= n) {
    restart(position);
    return 0;
  }
  const Pro_notify_entry& entry = row->entries[index];
  position->seen_modification_count = row->modification_count;
  position->index = index;
  position->last_id = entry.id;
  if (function != nullptr) *function = entry.function;
  if (entry_id != nullptr) *entry_id = entry.id;
  if (data != nullptr) *data = entry.data;
  return 1;
}

extern "C" void pro_notifications_call_all(int32_t app_key, int32_t event_id) {
  Pro_notify_pos position;
  pro_notifications_init_loop(app_key, event_id, &position);
  Pro_notify_func function = nullptr;
  int32_t id = -1;
  void* data = nullptr;
  while (pro_notifications_get_next(app_key, event_id, &position, &function, &id, &data)) function(id, data);
}
