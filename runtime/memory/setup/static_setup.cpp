// The runner of the static set-up and tear-down: the table is data handed
// to it, so this layer names no statics of the layers above.
#include "runtime/memory/setup/static_setup.h"

#include "runtime/memory/setup/static_log_internal.h"

namespace {

// The table whose set-up has run; null before the set-up and after the tear-down.
const btk_static_steps* g_steps = nullptr;

void run(const btk_static_step* steps, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    btk_static_log(steps[i].name);
    steps[i].run();
  }
}

}  // namespace

extern "C" int32_t btk_static_setup(const btk_static_steps* steps) {
  if (g_steps != nullptr || steps == nullptr) return 0;
  g_steps = steps;
  run(steps->set_up, steps->set_up_count);
  return 0;
}

extern "C" void btk_static_teardown(void) {
  if (g_steps == nullptr) return;
  const btk_static_steps* steps = g_steps;
  g_steps = nullptr;
  run(steps->tear_down, steps->tear_down_count);
}
