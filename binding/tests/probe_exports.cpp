// The probe module is the plug-in module with a wider export list (see
// probe.map): tests reach the bindings and the lookup through it exactly as
// they are built into the real module. This file only forces the exported
// toolkit functions into the link.
#include "basictk/baselib/srcnet/btksocket.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/api/tk_bindings.h"
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/dbg_report.h"
#include "binding/startup/report_state/dbg_traceback.h"
#include "binding/startup/report_state/debug_modes.h"
#include "binding/startup/report_state/msg_print.h"
#include "binding/startup/report_state/run_modes.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_textdirs.h"
#include "binding/startup/tk_version.h"
#include "emu/win32/console/exception.h"
#include "emu/win32/win32.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/nt_report.h"

// Holds the address of each toolkit function and object that the tests need exported. Taking an
// address is a reference, so the linker has to bring in the definition even where nothing else in
// the module uses it. The used attribute stops the compiler from dropping the array, which no code
// reads, and default visibility keeps it exported when other symbols are hidden. Tests do not go
// through the array: they look functions up by name with sym, so the order of entries carries no
// meaning. A name that disappears from its header stops the build here instead of failing later at
// a lookup.
extern "C" __attribute__((used, visibility("default"))) void* const qevprobe_keep[] = {
    (void*)tk_lookup_host_func,
    (void*)tk_get_menus_dir,
    (void*)tk_get_text_dir,
    (void*)tk_get_resource_dir,
    (void*)dbg_err_crash_enable,
    (void*)dbg_err_set_order_debug,
    (void*)btk_is_unicode_mode,
    (void*)lang_id_of_locale_name,
    (void*)get_run_mode,
    (void*)set_run_mode,
    (void*)emu_console_set_sink,
    (void*)set_app_context,
    (void*)get_app_context,
    (void*)ProMdlLoad,
    (void*)ProMdlInit,
    (void*)ProMdlCopy,
    (void*)ProParameterInit,
    (void*)ProArrayObjectAdd,
    (void*)ProMdlCurrentGet,
    (void*)ProValueAlloc,
    (void*)ProIsZivModeler,
    (void*)ProGraphicsCircleDraw,
    (void*)ProFeatinputFreeAllElems,
    (void*)ProMessageDisplay,
    (void*)ProMessageToBuffer,
    (void*)ProMenuFileRegister,
    (void*)ProCmdIconSet,
    (void*)ProUIDashboardpageoptionsAlloc,
    (void*)ProGtolleadersFree,
    (void*)ProAppfeatureTypeGet,
    (void*)ProExpldstateActivate,
    (void*)ProEdgeNeighborsGet,
    (void*)ProSecerrorAlloc,
    (void*)ProTextFontNameToId,
    (void*)pro_term_plus,
    (void*)btk_static_log_count,
    (void*)btk_static_log_entry,
    (void*)btk_static_log_observe,
    (void*)btk_event_new_kind,
    (void*)&btk_socket_started,
    // The reports, the run mode and the message core (base layer), and the
    // platform's exit path, which the module reaches only through them.
    (void*)dbg_err_crash_fmt,
    (void*)dbg_info_msg,
    (void*)dbg_order_debug_msg,
    (void*)dbg_err_set_filter_hook,
    (void*)dbg_set_continue_hook,
    (void*)dbg_set_crash_hook,
    (void*)dbg_unimplemented_case,
    (void*)dbg_display_host_name,
    (void*)error_break,
    (void*)tk_crash_out,
    (void*)traceback_name_set,
    (void*)traceback_name_get,
    (void*)set_auto_traceback_flag,
    (void*)get_auto_traceback_flag,
    (void*)btk_abort,
    (void*)set_debug_output,
    (void*)add_debug_mode,
    (void*)remove_debug_mode,
    (void*)clear_debug_modes,
    (void*)is_debug_mode_on,
    (void*)show_picks_mode,
    (void*)tk_get_runmode_flag,
    (void*)msg_report_info,
    (void*)msg_report_level,
    (void*)msg_report_fatal,
    (void*)msg_set_fatal_veto,
    (void*)msg_set_log_file,
    (void*)msg_pfa_print_ints,
    (void*)msg_pfa_print_xarray,
    (void*)msg_format_ints,
    (void*)msg_fprintf,
    (void*)pro_tk_error_name,
    (void*)lowest_set_bit,
    (void*)pro_add_exit_callback,
    (void*)emu_set_exception_hook,
    (void*)emu_set_process_exit_hook,
    (void*)xar_alloc_global,
    (void*)xar_append_general,
    (void*)xar_free,
    (void*)memmgr_freemem,
    (void*)&btk_vfwprintf_buffer,
    // Build facts.
    (void*)tk_release_name,
    (void*)tk_release_name_of,
    (void*)tk_datecode,
    (void*)tk_datecode_normalise,
    (void*)tk_build_id,
    (void*)tk_host_release_name,
    (void*)tk_host_release_suffix,
    (void*)tk_build_label,
    (void*)tk_machine_type_name,
    (void*)tk_get_host_version_strings,
    (void*)tk_host_version_code,
    (void*)tk_toolkit_version_code,
    (void*)tk_set_toolkit_version_code,
    (void*)tk_revision_mismatch,
    (void*)tk_set_build_flag,
    (void*)tk_build_record_set,
    (void*)tk_build_record_set_last,
    (void*)tk_build_record_first,
    (void*)tk_build_record_second,
    (void*)tk_build_record_third,
    (void*)tk_build_record_last,
};
