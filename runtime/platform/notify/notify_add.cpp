// Adding an entry: the event rows grow to the event id on demand, and the
// entry is appended under the event's next id, so ids increase along the
// array.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/notify/notify_internal.h"

namespace {

const char kAdd[] = "pro_notification_add";

// The event row, the application's rows grown to event id + 1 (new rows
// zero) when needed; null when they cannot grow.
Pro_notify_event* event_row_grown(Pro_notify_app* app, int32_t event_id) {
  if (app->events == nullptr) {
    app->events = static_cast<Pro_notify_event*>(xar_alloc_global(0, sizeof(Pro_notify_event), 1));
    if (app->events == nullptr) return nullptr;
  }
  const int32_t rows = xar_count_inline(&app->events);
  if (event_id >= rows) {
    void* added = xar_extend(&app->events, event_id + 1 - rows);
    if (added == nullptr) return nullptr;
    memset(added, 0, static_cast<size_t>(event_id + 1 - rows) * sizeof(Pro_notify_event));
  }
  return &app->events[event_id];
}

}  // namespace

extern "C" int32_t pro_notification_add(int32_t app_key, int32_t event_id, Pro_notify_func function, void* data,
                                        Pro_notify_cleanup cleanup) {
  if (function == nullptr) {
    dbg_err_crash_fmt(kAdd, "invalid NULL function");
    return -1;
  }
  Pro_notify_app* app = notify_app(app_key);
  if (app == nullptr) {
    dbg_err_crash_fmt(kAdd, "invalid application key %d", app_key);
    return -1;
  }
  // Event ids index the rows: a negative one has no row to go to.
  if (event_id < 0) {
    dbg_err_crash_fmt(kAdd, "invalid event id %d", event_id);
    return -1;
  }
  Pro_notify_event* row = event_row_grown(app, event_id);
  if (row == nullptr) return -1;
  if (row->next_id == INT32_MAX) {
    dbg_err_crash_fmt(kAdd, "no entry id left for event %d", event_id);
    return -1;
  }
  if (row->entries == nullptr) {
    row->entries = static_cast<Pro_notify_entry*>(xar_alloc_global(0, sizeof(Pro_notify_entry), 1));
    if (row->entries == nullptr) return -1;
  }
  const Pro_notify_entry entry = {function, data, cleanup, row->next_id};
  if (xar_append(&row->entries, 1, &entry) == nullptr) return -1;
  notify_touch(row);
  return row->next_id++;
}
