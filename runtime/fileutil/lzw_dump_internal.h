// Internal to runtime/fileutil: the reader's dump of decoded bytes to files
// "vg00", "vg01", ... for inspecting a bad stream. Nothing in the system
// turns it on; tests do.
#pragma once
#include <stdint.h>

// The process-wide switch (0 off) and the number of the next dump file.
int32_t& uncompress_dump_switch();
int32_t& uncompress_dump_counter();
// Writes bytes [from, to) of the output to the next dump file when the
// switch is on and there are any; from then equals to.
void uncompress_dump_since(const uint8_t* output, int64_t* from, int64_t to);
