// The runtime's console output (what reaches emu_console_write) collected
// while the object lives.
#pragma once
#include "emu/win32/console/console.h"
#include "tests/support/sink_capture.h"

using ConsoleSinkCapture = SinkCapture<emu_console_get_sink, emu_console_set_sink>;
