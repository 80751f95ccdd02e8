// The steps of the toolkit's static set-up and tear-down, in one explicit
// order. The objects that only this sequence knows live in static slots, so
// that no destructor of theirs is registered behind its back; the named
// mutexes of other layers are constant-initialised and only registered here.
//
// Left out, as nothing reads them: the auto-reset event, the set of string
// buffers and the heap mutex that would outlive the module.
#include <stdlib.h>

#include <iterator>

#include "basictk/baselib/srcnet/btksocket.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/threadlibsrc/thr_statics_set.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report_state/tk_abort_lock.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/setup/static_slot.h"
#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/notify/pro_notify.h"
#include "runtime/text/btk_process_stream.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_string.h"
#include "runtime/fileutil/obj_type.h"

int32_t btk_load_event_kind_first = 0;
int32_t btk_load_event_kind_second = 0;

namespace {

// Objects of the sequence that nothing outside it reaches.
btk_static_slot<thrMTSafeStaticsSet> g_statics_set;
btk_static_slot<thrMutex> g_spare_mutex_1;
btk_static_slot<MT_LIBRARY_GUARD> g_library_guard_1;
btk_static_slot<thrMutex> g_spare_mutex_2;
btk_static_slot<thrMutex> g_spare_mutex_3;
btk_static_slot<thrMutex> g_recursive_spare_mutex;
bool g_recursive_spare_flag = true;
btk_static_slot<MT_LIBRARY_GUARD> g_library_guard_2;

// Any value, also an empty one, counts as set.
uint8_t env_flag(const char* name) { return btk_getenv(name) != nullptr ? 1 : 0; }

void start_nested_layers() {
  // The port table's start-up runs the conversion table's first, which runs
  // the unicode layer's, which runs the base library's: the work is done
  // base library first, port table last.
  btk_port_table.init();
}

void fill_stdio_records() {
  // The port table's start-up has stored the same values already.
  btk_default_stdio_record = btk_crt_stdio_record;
  btk_default_stdio_record.stream = nullptr;
}

void fill_stream_stdio_record() {
  // Its other 14 entries are the toolkit's own stream functions.
  btk_stream_stdio_record.fread = btk_crt_stdio_record.fread;
  btk_stream_stdio_record.fwrite = btk_crt_stdio_record.fwrite;
  btk_stream_stdio_record.ungetc = btk_crt_stdio_record.ungetc;
  btk_stream_stdio_record.ungetwc = btk_crt_stdio_record.ungetwc;
}

void set_running_mode() {
  // Repeats the unicode layer's own test, after the C runtime's start-up.
  btk_running_mode_from_environment();
}

void set_runtime_state_flags() {
  theCTState.non_interactive = env_flag("NOINTERACT");
  theCTState.hard_mem_debug = env_flag("HARDMEMDEBUG");
  theCTState.no_exit = env_flag("NOEXIT");
}

void make_empty_strings() {
  btk_empty_strings.narrow();
  btk_empty_strings.wide();
}

// The exit step of the second library guard: taken and given back once.
void lock_library_guard_2() { thrMutexLock hold(g_library_guard_2.get()); }

// The set's exit check (a warning for every row left, then the rows go)
// and then the set itself.
void end_statics_set() { g_statics_set.destroy(); }

#define STEP(name, body) \
  btk_static_step {      \
    name, [] { body; }   \
  }

constexpr btk_static_step kSetUp[] = {
    STEP("port table hook", start_nested_layers()),
    STEP("default stdio record", fill_stdio_records()),
    STEP("stream stdio record", fill_stream_stdio_record()),
    STEP("running mode", set_running_mode()),
    STEP("unicode layer hook", btk_unicode_state.init_hook()),
    STEP("runtime state flags", set_runtime_state_flags()),
    STEP("btk_abort_mutex", btk_abort_mutex.Register()),
    STEP("conversion table hook", btk_conv_table.init()),
    STEP("thread-safe statics set", g_statics_set.construct()),
    STEP("thr_statics_mutex", thr_statics_mutex.Register()),
    STEP("base library hook", baselib_start_hook()),
    STEP("spare mutex 1", g_spare_mutex_1.construct(THR_MUTEX_NON_RECURSIVE)),
    STEP("library guard 1", g_library_guard_1.construct()),
    STEP("empty strings", make_empty_strings()),
    STEP("spare mutex 2", g_spare_mutex_2.construct(THR_MUTEX_NON_RECURSIVE)),
    STEP("character-type locale", btk_mbs_locale_init()),
    STEP("btk_string_mutex", btk_string_mutex.Register()),
    STEP("btk_event_kind_mutex", btk_event_kind_mutex.Register()),
    STEP("first event kind", btk_load_event_kind_first = btk_event_new_kind()),
    STEP("sockets", btksocket_startup()),
    STEP("spare mutex 3", g_spare_mutex_3.construct(THR_MUTEX_NON_RECURSIVE)),
    STEP("recursive spare mutex",
         (g_recursive_spare_mutex.construct(THR_MUTEX_RECURSIVE), g_recursive_spare_flag = false)),
    STEP("second event kind", btk_load_event_kind_second = btk_event_new_kind()),
    STEP("library guard 2", g_library_guard_2.construct()),
};

constexpr btk_static_step kTearDown[] = {
    STEP("library guard 2 exit step", lock_library_guard_2()),
    STEP("~library guard 2", g_library_guard_2.destroy()),
    STEP("~recursive spare mutex", g_recursive_spare_mutex.destroy()),
    STEP("~spare mutex 3", g_spare_mutex_3.destroy()),
    STEP("~default process stream", btk_process_stream_reset()),
    STEP("~sockets", btksocket_cleanup()),
    STEP("~btk_event_kind_mutex", btk_event_kind_mutex.Unregister()),
    STEP("~btk_string_mutex", btk_string_mutex.Unregister()),
    STEP("~spare mutex 2", g_spare_mutex_2.destroy()),
    STEP("~empty strings", btk_empty_strings_release()),
    STEP("~multibyte function set", btkMBStrFunc::Release()),
    STEP("~library guard 1", g_library_guard_1.destroy()),
    STEP("~output string streams", ostrstream_pool_free()),
    STEP("~formatting ring", btk_printf_ring_release()),
    STEP("~spare mutex 1", g_spare_mutex_1.destroy()),
    STEP("~thr_statics_mutex", thr_statics_mutex.Unregister()),
    STEP("~thread-safe statics set", end_statics_set()),
    STEP("~btk_abort_mutex", btk_abort_mutex.Unregister()),
    STEP("~notification registry", pro_notification_release_all()),
    STEP("~file handles and locations", pfa_handle_store_release()),
    STEP("~object type indexes", obj_type_indexes_release()),
};

#undef STEP

}  // namespace

extern "C" const btk_static_steps btk_toolkit_statics = {kSetUp, static_cast<int32_t>(std::size(kSetUp)), kTearDown,
                                                         static_cast<int32_t>(std::size(kTearDown))};
