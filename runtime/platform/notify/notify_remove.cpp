// Removal by function, by id and by index, and the search by function.
// Every removal attempt on a defined event counts as a modification, found
// or not, so a walk under way looks its place up again by id.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/notify/notify_internal.h"

namespace {

const char kRemove[] = "pro_notification_remove";

// The event row for a removal or a search, or null after the report.
Pro_notify_event* defined_event(int32_t app_key, int32_t event_id) {
  if (notify_app(app_key) == nullptr) {
    dbg_err_crash_fmt(kRemove, "invalid application key %d", app_key);
    return nullptr;
  }
  Pro_notify_event* row = notify_event(app_key, event_id);
  if (row == nullptr) dbg_info_msg(kRemove, "event_id %d was never defined?", event_id);
  return row;
}

// The index of the newest entry with the function, or -1.
int32_t newest_with(const Pro_notify_event* row, Pro_notify_func function) {
  for (int32_t i = notify_entry_count(row) - 1; i >= 0; --i)
    if (row->entries[i].function == function) return i;
  return -1;
}

// Removes the entry at the index of the row: clean-up once, then the row is
// looked up again (by key and event when it is one of the tables') and the
// entry by its id, since the clean-up may have changed both.
void remove_from(Pro_notify_event* row, int32_t app_key, int32_t event_id, int32_t index) {
  if (row == nullptr || index < 0 || index >= notify_entry_count(row)) return;
  Pro_notify_entry* entry = &row->entries[index];
  const int32_t id = entry->id;
  if (Pro_notify_cleanup cleanup = entry->cleanup) {
    // Cleared first: a removal of the same entry from inside the clean-up
    // does not run it again.
    entry->cleanup = nullptr;
    cleanup(&entry->data);
    if (app_key >= 0) row = notify_event(app_key, event_id);
    if (row == nullptr || !notify_search(row, id, &index)) return;
  }
  xar_remove(&row->entries, index, 1);
}

}  // namespace

int32_t notify_search(const Pro_notify_event* row, int32_t id, int32_t* index) {
  int32_t lo = 0, hi = notify_entry_count(row) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t probed = row->entries[mid].id;
    if (probed == id) {
      *index = mid;
      return 1;
    }
    if (id < probed)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  *index = lo;
  return 0;
}

void notify_remove_entry(int32_t app_key, int32_t event_id, int32_t index) {
  remove_from(notify_event(app_key, event_id), app_key, event_id, index);
}

extern "C" void pro_notification_remove_at(Pro_notify_event* event, int32_t index) {
  int32_t app_key = -1, event_id = -1;
  if (event != nullptr) notify_locate(event, &app_key, &event_id);
  remove_from(event, app_key, event_id, index);
}

extern "C" void pro_notification_remove(int32_t app_key, int32_t event_id, Pro_notify_func function) {
  if (function == nullptr) {
    dbg_err_crash_fmt(kRemove, "invalid NULL function");
    return;
  }
  Pro_notify_event* row = defined_event(app_key, event_id);
  if (row == nullptr) return;
  notify_touch(row);
  const int32_t index = newest_with(row, function);
  if (index < 0) {
    dbg_info_msg(kRemove, "failed to find func to remove");
    return;
  }
  notify_remove_entry(app_key, event_id, index);
}

extern "C" void pro_notification_remove_id(int32_t app_key, int32_t event_id, int32_t entry_id) {
  Pro_notify_event* row = defined_event(app_key, event_id);
  if (row == nullptr) return;
  notify_touch(row);
  int32_t index = -1;
  if (!notify_search(row, entry_id, &index)) {
    dbg_info_msg("pro_notification_remove_id", "notify id %d not found", entry_id);
    return;
  }
  notify_remove_entry(app_key, event_id, index);
}

extern "C" int32_t pro_notification_find(int32_t app_key, int32_t event_id, Pro_notify_func function) {
  if (function == nullptr) return 0;
  const Pro_notify_event* row = defined_event(app_key, event_id);
  return row != nullptr && newest_with(row, function) >= 0 ? 1 : 0;
}
