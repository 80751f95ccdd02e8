// What the static set-up and tear-down write to the log, derived from the
// table of steps itself: the test program's own run and the module's load
// and unload are checked against it.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "runtime/memory/setup/static_setup.h"

inline std::vector<std::string> btk_static_step_names(const btk_static_step* steps, int32_t count) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(steps[i].name);
  return names;
}

// Every set-up step, and after the port table's hook the four start-ups
// that it runs, each logging itself: their work is done base library first.
inline std::vector<std::string> btk_static_setup_log(const btk_static_steps& table) {
  std::vector<std::string> log;
  for (const std::string& name : btk_static_step_names(table.set_up, table.set_up_count)) {
    log.push_back(name);
    if (name == "port table hook")
      log.insert(log.end(), {"base library start-up", "unicode layer start-up", "conversion table start-up",
                             "port table start-up"});
  }
  return log;
}

inline std::vector<std::string> btk_static_teardown_log(const btk_static_steps& table) {
  return btk_static_step_names(table.tear_down, table.tear_down_count);
}
