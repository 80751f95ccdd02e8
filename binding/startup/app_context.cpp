// Late changes of the application id and text root; no caller in the system.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_textdirs.h"

// Replaces or reads back the application id and text root held in shared globals. A call made
// while the id is still -1 or the language -2 is reported, yet carried out.
static void report_if_early(const char* name) {
  if (tk_app_id == -1 || tk_app_language == -2) dbg_err_crash_fmt(name, "called before PDP_INIT_FUNC");
}

extern "C" int32_t set_app_context(int32_t app_id, const char* text_root) {
  report_if_early("set_app_context");
  tk_app_id = app_id;
  // Only the pointer is kept, so the caller's text must outlive its use.
  tk_text_root = text_root;
  return tk_set_language_paths(tk_app_language);
}

extern "C" int32_t get_app_context(int32_t* app_id, char** text_root) {
  report_if_early("get_app_context");
  if (app_id != nullptr) *app_id = tk_app_id;
  if (text_root != nullptr) *text_root = const_cast<char*>(tk_text_root);
  return 0;
}
