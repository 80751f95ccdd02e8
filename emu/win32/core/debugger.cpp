// The emulated debugger: present only while a test has attached a sink.
#include <pthread.h>
#include <stdlib.h>

#include "emu/win32/core/debugger.h"
#include "emu/win32/core/utf.h"

namespace {

// Delivers debug texts to an attached sink; a non-null sink is what counts as a debugger being
// present. Wide text is converted to UTF-8 and passed on through the narrow function. The sink
// runs after the lock is released, so it may call back into these functions.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
emu_debugger_sink g_sink = nullptr;
void* g_ctx = nullptr;

}  // namespace

extern "C" BOOL IsDebuggerPresent(void) {
  pthread_mutex_lock(&g_lock);
  const bool present = g_sink != nullptr;
  pthread_mutex_unlock(&g_lock);
  return present ? TRUE : FALSE;
}

extern "C" void OutputDebugStringA(LPCSTR text) {
  pthread_mutex_lock(&g_lock);
  emu_debugger_sink sink = g_sink;
  void* ctx = g_ctx;
  pthread_mutex_unlock(&g_lock);
  if (sink != nullptr && text != nullptr) sink(ctx, text);
}

extern "C" void OutputDebugStringW(LPCWSTR text) {
  // Spares the conversion when nobody listens. OutputDebugStringA reads the sink again, so a
  // detach in between merely drops the text.
  if (text == nullptr || !IsDebuggerPresent()) return;
  char* narrow = emu_utf16_to_utf8_dup(text);
  if (narrow == nullptr) return;  // ill-formed text is not shown
  OutputDebugStringA(narrow);
  free(narrow);
}

extern "C" emu_debugger_sink emu_debugger_attach(emu_debugger_sink sink, void* ctx) {
  pthread_mutex_lock(&g_lock);
  emu_debugger_sink previous = g_sink;
  g_sink = sink;
  g_ctx = sink != nullptr ? ctx : nullptr;
  pthread_mutex_unlock(&g_lock);
  return previous;
}
