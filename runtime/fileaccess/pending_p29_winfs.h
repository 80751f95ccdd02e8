// Calls into name components, file names and the current directory whose
// owners land beside this code.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares text splicing, the component calls built on it, the host, device and path setters and
// the file name builder; pfa_splice_text answers 1 for success and 0 for refusal, while the other
// int32_t calls answer 0 for success and a nonzero status otherwise.
int32_t pfa_splice_text(const char* source, int32_t start, int32_t end, int32_t source_len, char* target,
                        int32_t position, int32_t count, int32_t* target_len, int32_t capacity);
int32_t pfa_put_component_len(pfa* h, int32_t index, const char* text, int32_t length, int32_t drop);
int32_t pfa_put_component(pfa* h, int32_t index, const char* text);
int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity);
int32_t pfa_set_host(pfa* h, const char* text);
int32_t pfa_set_device(pfa* h, const char* text);
int32_t pfa_set_path(pfa* h, const char* text);
int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out);
pfa* pfa_get_cur_dir(void);

#ifdef __cplusplus
}
#endif
