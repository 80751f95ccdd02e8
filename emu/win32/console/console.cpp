// Console output through a replaceable sink.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <unistd.h>

#include "emu/win32/console/console.h"

namespace {

// Routes bytes to one process-wide sink: a write checks its arguments, copies the sink and its
// context under the lock, then makes the call. The two globals change together under that lock, so
// a writer never pairs one sink with another's context.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
emu_console_sink g_sink = nullptr;  // null: default_sink
void* g_ctx = nullptr;

int default_sink(void*, int stream, const char* bytes, size_t n) {
  // Keep the order with text the process wrote through stdio.
  if (stream == EMU_CONSOLE_STDOUT) fflush(stdout);
  int fd = stream == EMU_CONSOLE_STDOUT ? 1 : 2;
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(fd, bytes + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Zero progress on a non-empty request could repeat forever, so it counts as failure.
    if (w == 0) return -1;
    done += static_cast<size_t>(w);
  }
  return static_cast<int>(n);
}

}  // namespace

extern "C" int emu_console_write(int stream, const char* bytes, size_t n) {
  if ((stream != EMU_CONSOLE_STDOUT && stream != EMU_CONSOLE_STDERR) || (bytes == nullptr && n != 0) || n > INT32_MAX)
    return -1;
  if (n == 0) return 0;
  pthread_mutex_lock(&g_lock);
  emu_console_sink fn = g_sink;
  void* ctx = g_ctx;
  pthread_mutex_unlock(&g_lock);
  // Called without the lock, so a sink may itself write or swap sinks without deadlock. A replaced
  // sink can still be running here, so its context must outlive such calls.
  return fn != nullptr ? fn(ctx, stream, bytes, n) : default_sink(nullptr, stream, bytes, n);
}

extern "C" emu_console_sink emu_console_set_sink(emu_console_sink fn, void* ctx) {
  pthread_mutex_lock(&g_lock);
  emu_console_sink previous = g_sink;
  g_sink = fn;
  g_ctx = fn != nullptr ? ctx : nullptr;
  pthread_mutex_unlock(&g_lock);
  return previous;
}

extern "C" emu_console_sink emu_console_get_sink(void** ctx) {
  pthread_mutex_lock(&g_lock);
  emu_console_sink fn = g_sink;
  if (ctx != nullptr) *ctx = g_ctx;
  pthread_mutex_unlock(&g_lock);
  return fn;
}
