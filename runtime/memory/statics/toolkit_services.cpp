// The services the base layer calls above itself, filled from the layers
// that provide them, and installed when the program or the module loads:
// before any other static of the toolkit, so that whatever the base prints
// or looks up, even before the static set-up, goes where it always went.
// The file access layer's lower parts, the exit path's report, the serious-error
// report's work, the abort hook's lock, the session language's calls (its
// start-up and the port's byte conversion), the encoding start-up and the
// port table's set-up get theirs at the same time.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/setup/btk_port_start.h"
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/dbg_report.h"
#include "binding/startup/report_state/tk_abort_lock.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/language/lang_session_calls.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileutil/quiet_flag.h"
#include "runtime/memory/setup/init_order.h"
#include "runtime/platform/appname/appname.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/exit/exit_report.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/nt_report.h"
#include "runtime/platform/signals/sig_handler.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The tracker's copy of its owner file, by names.
int32_t copy_file_by_names(const char* source, const char* target) {
  pfa* from = pfa_new_from_name(source);
  pfa* to = pfa_new_from_name(target);
  int32_t status = from != nullptr && to != nullptr ? pfa_copy_file(from, 1, to, 0) : PFA_E_INVALID_NAME;
  pfa_free_pro_file(&from);
  pfa_free_pro_file(&to);
  return status;
}

// The host name has no entry until the file access layer's own lookup
// exists; the base's fallback asks the system.
constexpr tk_base_services kServices = {
    .console_vprintf = nt_vprintf,
    .out_vprintf = btk_vprintf,
    .getenv = btk_getenv,
    .mbs_to_new_wcs = pro_mbs_to_new_wcs,
    .wcs_to_new_mbs = pro_wcs_to_new_mbs,
    .pfa_open_name = pfa_open_name,
    .pfa_read_line = pfa_read_line,
    .pfa_dispose = pfa_dispose,
    .vsnprintf = btk_vsnprintf,
    .vsscanf = btk_vsscanf,
    .stricmp = btk_stricmp,
    .run_exit_callbacks = pro_run_exit_callbacks,
    .exit_with_status = ziv_exit,
    .raise_signal_report = nt_raise_signal_verbose,
    .report_begin = nt_report_begin,
    .report_end = nt_report_end,
    .pfa_stderr = pfa_stderr,
    .pfa_fprintf = pfa_fprintf,
    .get_stderr = btk_get_stderr,
    .fprintf = nt_fprintf,
    .local_host_name = pfa_local_host_name,
    .quiet_flag = get_quiet_flag,
    .copy_file = copy_file_by_names,
    // The application-name stack registers itself here once it exists.
    .app_name_tracking = appname_enable_tracking,
    .is_name_char = pfafs_is_name_char,
};

constexpr lang_session_calls kLangCalls = {
    .session_start = lang_session_start,
    .mbtowc = btk_mbtowc,
};

struct InstallServices {
  InstallServices() {
    tk_base_services_install(&kServices);
    pfa_layer_services_install();
    pro_set_exit_report(pro_exit_report);
    dbg_err_set_report(dbg_err_report);
    btk_abort_set_lock(btk_abort_lock, btk_abort_unlock);
    lang_session_calls_install(&kLangCalls);
    btk_unicode_init_install(btk_unicode_init);
    btk_port_set_start(btk_port_start);
  }
};

InstallServices install_services __attribute__((init_priority(QEV_INIT_PRIORITY_SERVICES)));

}  // namespace
