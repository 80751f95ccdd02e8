// The process-wide flags of the thread library and the small thread
// queries. Nothing in the system switches multithreading on; only tests do.
#include "basictk/baselib/threadlibsrc/thr_internal.h"

bool thr_mt_flag = false;
uint32_t thr_main_thread_id = 0;
static bool g_string_locking = false;

extern "C" bool thr_mt_active(void) { return __atomic_load_n(&thr_mt_flag, __ATOMIC_RELAXED); }

extern "C" bool thr_mt_string_locking(void) { return g_string_locking; }

extern "C" uint32_t thr_current_thread_id(void) { return GetCurrentThreadId(); }

extern "C" int32_t thr_is_main_thread(void) {
  if (!thr_mt_active()) return 1;
  return GetCurrentThreadId() == thr_main_thread_id ? 1 : 0;
}

extern "C" void thr_mt_set_for_tests(int32_t on) {
  if (on) thr_main_thread_id = GetCurrentThreadId();
  __atomic_store_n(&thr_mt_flag, on != 0, __ATOMIC_RELAXED);
}
