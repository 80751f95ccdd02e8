// The application table and the lookups of rows by key and event id.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/notify/notify_internal.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Null until the first application; freed only by the module's tear-down.
Pro_notify_app* g_apps = nullptr;

const char kAddApp[] = "pro_notification_add_application";

}  // namespace

// The key is the index in the table. Use the pointer before another application is added, since
// appending may move the rows.
Pro_notify_app* notify_app(int32_t app_key) {
  if (app_key < 0 || app_key >= xar_count_inline(&g_apps)) return nullptr;
  return &g_apps[app_key];
}

// A row found here need not have entries: if the first add was for event 5, rows 0 to 4 exist too,
// all zero.
Pro_notify_event* notify_event(int32_t app_key, int32_t event_id) {
  Pro_notify_app* app = notify_app(app_key);
  if (app == nullptr || event_id < 0 || event_id >= xar_count_inline(&app->events)) return nullptr;
  return &app->events[event_id];
}

// Compares addresses against each application's array, so the fourth row of the second application
// gives key 1, event 3. When nothing matches, the outs keep their values;
// pro_notification_remove_at relies on this by presetting them to -1.
int32_t notify_locate(const Pro_notify_event* row, int32_t* app_key, int32_t* event_id) {
  const int32_t apps = xar_count_inline(&g_apps);
  for (int32_t key = 0; key < apps; ++key) {
    const Pro_notify_event* events = g_apps[key].events;
    const int32_t n = xar_count_inline(&g_apps[key].events);
    if (events != nullptr && row >= events && row < events + n) {
      *app_key = key;
      *event_id = static_cast<int32_t>(row - events);
      return 1;
    }
  }
  return 0;
}

int32_t notify_entry_count(const Pro_notify_event* row) { return xar_count_inline(&row->entries); }

void notify_touch(Pro_notify_event* row) {
  // Counting in unsigned avoids signed overflow. Walks compare the count only for equality, so a
  // wrap does no harm.
  row->modification_count = static_cast<int32_t>(static_cast<uint32_t>(row->modification_count) + 1u);
}

extern "C" int32_t pro_notification_add_application(const char* app_name) {
  if (app_name == nullptr || pro_str_is_blank(app_name)) {
    dbg_info_msg(kAddApp, "invalid app_name");
    return -1;
  }
  if (g_apps == nullptr) {
    g_apps = static_cast<Pro_notify_app*>(xar_alloc_global(0, sizeof(Pro_notify_app), 1));
    if (g_apps == nullptr) return -1;
  }
  // Taken before the append, the count is also the new row's index and thus the key returned.
  const int32_t count = xar_count_inline(&g_apps);
  for (int32_t key = 0; key < count; ++key) {
    if (strcmp(g_apps[key].name, app_name) == 0) {
      dbg_err_crash_fmt(kAddApp, "attempted to duplicate application name %s!", app_name);
      return -1;
    }
  }
  Pro_notify_app row = {pro_strdup(app_name), nullptr};
  if (row.name == nullptr) return -1;
  // Until the append succeeds the table does not own the name copy, so a failure must free it
  // here.
  if (xar_append(&g_apps, 1, &row) == nullptr) {
    memmgr_freemem(row.name);
    return -1;
  }
  return count;
}

// Frees from the inside out, because each array is reached only through the row that holds it:
// entries, event rows, name, then the table. The null table makes the next registration allocate
// anew, with keys from 0.
extern "C" void pro_notification_release_all(void) {
  const int32_t apps = xar_count_inline(&g_apps);
  for (int32_t key = 0; key < apps; ++key) {
    const int32_t events = xar_count_inline(&g_apps[key].events);
    for (int32_t event = 0; event < events; ++event) xar_free(&g_apps[key].events[event].entries);
    xar_free(&g_apps[key].events);
    memmgr_freemem(g_apps[key].name);
  }
  xar_free(&g_apps);
  g_apps = nullptr;
}
