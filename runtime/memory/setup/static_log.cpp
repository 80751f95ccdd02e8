// The step log of the static set-up and tear-down: a fixed array of text
// pointers, so that logging allocates nothing.
#include "runtime/memory/setup/static_log_internal.h"

namespace {

const char* g_steps[BTK_STATIC_LOG_SIZE];
int32_t g_count = 0;
btk_static_log_observer g_observer = nullptr;
void* g_context = nullptr;

}  // namespace

extern "C" void btk_static_log(const char* step) {
  if (g_count < BTK_STATIC_LOG_SIZE) g_steps[g_count++] = step;
  if (g_observer != nullptr) g_observer(g_context, step);
}

extern "C" int32_t btk_static_log_count(void) { return g_count; }

extern "C" const char* btk_static_log_entry(int32_t index) {
  return index >= 0 && index < g_count ? g_steps[index] : nullptr;
}

extern "C" btk_static_log_observer btk_static_log_observe(btk_static_log_observer observer, void* context) {
  btk_static_log_observer previous = g_observer;
  g_observer = observer;
  g_context = observer != nullptr ? context : nullptr;
  return previous;
}
