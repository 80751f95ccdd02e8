// Internal to runtime/fileaccess: the enciphered-file layer's state, list
// and the work done when a substitute is closed.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/fileaccess/enciphered/pfa_enc.h"

#define PFAC_KEY_BYTES 32

struct pfac_state {
  pfac_decide_fn decide;
  uint8_t key[PFAC_KEY_BYTES];
  int32_t key_length;  // 0: the layer is off
};
extern pfac_state pfac_layer;

// The absolute full name of the handle into out (260 bytes): 0, or a status.
int32_t pfac_absolute_name(pfa* h, char* out);
// The list of enciphered files: whether a name is listed; adding one (a
// copy; 1 when it was there already, 0 when added, -1 when it cannot be);
// removing one (true when it was there).
bool pfac_listed(const char* name);
int32_t pfac_list_add(const char* name);
bool pfac_list_remove(const char* name);

// Zeroes size bytes in a way the compiler keeps: for keys, their
// schedules and plain text once they are no longer needed.
void pfac_wipe(void* memory, size_t size);

// 1 when the mode text writes ('w' or 'a'), reads ('r' or 'a').
bool pfac_mode_writes(const char* mode);
bool pfac_mode_reads(const char* mode);

// The substitute's plain content enciphered into the file the information
// names, through a temporary in the same directory that replaces the file
// only when everything was written: 0, or a status.
int32_t pfa_enc_write_back(pfa* substitute, const pfac_info* info);
