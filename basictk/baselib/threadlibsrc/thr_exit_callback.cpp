// Exit callbacks of threads. Only threads that the thread library starts
// have a thread record to keep them in, and this system starts none, so
// nothing is kept: callers leave their per-thread memory to the end of the
// process.
#include "basictk/baselib/threadlibsrc/thr_internal.h"

extern "C" int32_t thr_add_exit_callback(thr_exit_callback_fn callback, void* argument) { return 0; }
