// Shared within the file access layer: the two keys of the neutral-data records
// and the ways in and out of a handle's list that skip the free callbacks.
#pragma once
#include "runtime/fileaccess/record/pfa_attach.h"

// The keys, registered at first use.
int32_t nd_record_key(void);
int32_t put_record_key(void);
// The key's value taken off the list without its free callback; null when
// absent.
void* attr_list_detach(attr_list* list, int32_t key);
// Frees a neutral-data record: its items through the host, then the array
// and the block.
void nd_record_free(void* record);
// A new record of the type; with_items gives it an array holding copies of
// the count values (empty for 0), else it has none. Null without memory.
pfa_nd_record* nd_record_new(int32_t type, bool with_items, int32_t count, void* const* values);
// h's base name and extension ('.' between) into a 260-byte buffer.
void nd_file_name(const pfa* h, char* out);
// Attaches the record to h, freeing the one h had.
void nd_record_attach(pfa* h, pfa_nd_record* record);
