// The computer's name and the clocks that time and dates stand on.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One timing sample: milliseconds since the first sample of the process
// (in whole seconds, times 1000), the C runtime's clock ticks (wall-clock
// milliseconds since the process started), two fields 0.
typedef struct nt_timing_record {
  int32_t milliseconds;
  int32_t ticks;
  int32_t reserved1;
  int32_t reserved2;
} nt_timing_record;

// Fills the record and gives its milliseconds.
int32_t nt_timing_sample(nt_timing_record* record);
// The C library's time in seconds since 1970, also stored through time when
// it is not null.
int64_t nt_time64(int64_t* time);
// The computer name into destination of size bytes: non-zero when written.
int32_t pro_get_computer_name(char* destination, int32_t size);

#ifdef __cplusplus
}
#endif
