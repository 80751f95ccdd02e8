// The steps of the static set-up and tear-down as the log names them, in
// the order they run; shared by the test program's own run and by the
// module's load and unload under the simulated host.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kSetUpSteps = {
    // The port table's hook runs the four nested start-ups; their work is
    // done base library first.
    "port table hook", "base library start-up", "unicode layer start-up", "conversion table start-up",
    "port table start-up", "default stdio record", "stream stdio record", "running mode",
    "unicode layer hook", "runtime state flags", "btk_abort_mutex", "conversion table hook",
    "thread-safe statics set", "thr_statics_mutex", "base library hook", "spare mutex 1", "library guard 1",
    "empty strings", "spare mutex 2", "character-type locale", "btk_string_mutex", "btk_event_kind_mutex",
    "first event kind", "sockets", "spare mutex 3", "recursive spare mutex", "second event kind",
    "library guard 2"};

inline const std::vector<std::string> kTearDownSteps = {
    "library guard 2 exit step", "~library guard 2", "~recursive spare mutex", "~spare mutex 3",
    "~default process stream", "~sockets", "~btk_event_kind_mutex", "~btk_string_mutex", "~spare mutex 2",
    "~empty strings", "~multibyte function set", "~library guard 1", "~output string streams", "~spare mutex 1",
    "~thr_statics_mutex", "~thread-safe statics set", "~btk_abort_mutex"};
