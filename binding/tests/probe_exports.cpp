// The probe module is the plug-in module with a wider export list (see
// probe.map): tests reach the bindings and the lookup through it exactly as
// they are built into the real module. This file only forces the exported
// toolkit functions into the link.
#include "basictk/baselib/srcnet/btksocket.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_dbg.h"
#include "binding/startup/tk_runmode.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_textdirs.h"
#include "emu/win32/win32.h"
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/setup/static_setup.h"

extern "C" __attribute__((used, visibility("default"))) void* const qevprobe_keep[] = {
    (void*)tk_lookup_host_func,
    (void*)tk_get_menus_dir,
    (void*)tk_get_text_dir,
    (void*)tk_get_resource_dir,
    (void*)dbg_err_crash_enable,
    (void*)btk_is_unicode_mode,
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
};
