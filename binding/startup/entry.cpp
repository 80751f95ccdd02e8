// The toolkit's entry points: start-up with the host's arguments and table,
// and termination.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/api/tk_bindings.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_textdirs.h"
#include "binding/startup/tk_version.h"

// Asks the host whether it runs with Unicode encoding; a "no" switches the
// runtime to Legacy conversions. The result is the query's own status.
extern "C" ProTkStatus tk_init_unicode_mode(void) {
  int32_t enabled = 1;
  ProTkStatus r = ProToolkitUnicodeencodingIsEnabled(&enabled);
  if (r == PRO_TK_NO_ERROR && enabled == 0) btk_set_legacy_mode();
  return r;
}

extern "C" ProTkStatus tk_init_run_mode(void) {
  int32_t mode = 0;
  if (ProRunmodeGet(&mode) != PRO_TK_NO_ERROR) return PRO_TK_GENERAL_ERROR;
  set_run_mode(mode);
  tk_set_runmode_flag(mode != 0);
  return PRO_TK_NO_ERROR;
}

// The host accepts the toolkit unless it answers 0; a host without the entry
// (the binding's -1) accepts it too.
static ProTkStatus pass_version_info(void) {
  return prodev_pass_version_info(tk_toolkit_version_code()) == 0 ? PRO_TK_GENERAL_ERROR : PRO_TK_NO_ERROR;
}

extern "C" ProTkStatus user_initialize_plus(
    int32_t argc, char** argv, const char* version, const char* build, int32_t unused5, char16_t* err_buf,
    const char* text_root, const char16_t* app_file_name, const char* app_path, int32_t app_id, int32_t arg11,
    const tk_host_func_entry* table, int32_t count, int32_t language) {
  tk_app_id = app_id;
  tk_app_language = language;
  tk_host_version_text = version;
  tk_host_build_text = build;
  tk_app_file_wname = app_file_name;
  tk_app_path = app_path;
  tk_text_root = text_root;
  tk_app_arg11 = arg11;
  tk_host_func_table = table;
  tk_host_func_count = count;

  ProTkStatus r = tk_init_unicode_mode();
  if (r == PRO_TK_NO_ERROR) {
    tk_keep_host_version(version, build);
    if (err_buf != nullptr) err_buf[0] = 0;
    r = tk_uinit_VersionSkewCheck(app_path, app_file_name, err_buf);
  }
  if (r == PRO_TK_NO_ERROR) r = tk_set_language_paths(language);
  if (r == PRO_TK_NO_ERROR) r = pass_version_info();
  if (r == PRO_TK_NO_ERROR) r = tk_init_run_mode();
  if (r != PRO_TK_NO_ERROR) return r;

  char* display_version = nullptr;
  bool have_display = ProZediDisplayversionGet(&display_version) == PRO_TK_NO_ERROR;
  ProUndoclearBypassInitialize();
  r = PluginInitialize(argc, argv, have_display ? display_version : version, build, err_buf);
  if (have_display) ProStringFree(display_version);
  return r;
}

extern "C" void user_terminate_plus(void) { PluginTerminate(); }
