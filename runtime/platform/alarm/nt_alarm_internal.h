// For the alarm's tests only: alarm threads that have not yet ended.
#pragma once
#include <stdint.h>

extern "C" int32_t nt_alarm_threads_alive(void);
