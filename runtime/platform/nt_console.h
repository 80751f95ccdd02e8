// The console layer of the platform services: remote-copy paths, pipes and
// raw handles, and the small platform stubs. Console output itself is in
// runtime/platform/console/nt_printf.h.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// "host:d:path" as "\\host\d$\path". The input itself when it has no host
// or no drive part (a message says so); a copy in a buffer that the next
// call overwrites otherwise, unchanged when it is not of that form or the
// translation would not fit the 1024-byte buffer.
const char* nt_rcp_to_unc(const char* path);

// Identity stubs: the user and group ids of the process. The first call of
// each prints "DUMMY - getpid\n" when the run mode is non-zero.
int32_t nt_getuid(void);
int32_t nt_getgid(void);

// x + 0.5 truncated toward zero to a 32-bit int, as a double.
double nt_round(double x);
void* pro_memzero(void* record, int32_t length);
void* pro_memcopy(const void* source, void* destination, int32_t length);
// Stores a new exchange flag and returns the previous one.
int32_t nt_exchange_flag(int32_t value);
int32_t nt_get_flag(void);

// Pipes and raw handles; the invalid handle (all ones) is refused.
// A pipe: handles[0] reads, handles[1] writes; 0, or -1 (handles untouched).
int32_t nt_pipe_create(void* handles[2]);
int32_t nt_handle_flush(void* handle);
int32_t nt_handle_read(void* buffer, int32_t size, int32_t count, void* handle);
int32_t nt_pipe_read_1(void* buffer, int32_t size, int32_t count, void* handle, int64_t* bytes_read);
int32_t nt_handle_seek(void* handle, int32_t distance, int32_t origin);
int32_t nt_handle_tell(void* handle);
int32_t nt_handle_write(const void* buffer, int32_t size, int32_t count, void* handle);
int32_t nt_handle_write_1(const void* buffer, int32_t size, int32_t count, void* handle, int32_t* bytes_written);
int32_t nt_handle_wait(void* handle, int32_t milliseconds);
int32_t nt_pipe_has_data(void* handle);

// Display functions that exist on other systems only: each prints
// "DUMMY - <name>\n" when the run mode is non-zero and ignores its
// arguments.
void get_key_buffer(...);
void x11_encode_true_color(...);
void x11_decode_true_color(...);
void x_create_cmap_graphics(...);
void x_create_gc_graphics(...);
void x_create_visual_graphics(...);
void x_has_input_device(...);
void x_pseudocolor_mapsize(...);
void max_pseudocolor_map_size(...);
void x_setup_color_map(...);
void x_setup_gc(...);
int32_t is_bad_japanese_server(...);
int32_t putxyres(...);
int32_t pro_set_input_devices_allowed(...);
int32_t set_get_display_func(...);
int32_t set_init_active_area_func(...);

// getpid (declared by <unistd.h>) is defined by this layer as the process id.

#ifdef __cplusplus
}
#endif
