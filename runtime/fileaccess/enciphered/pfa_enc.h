// Enciphered files: an optional layer that keeps chosen files enciphered on
// disk while the readers and writers of the file access layer see plain
// data through substitute streams. Inert until pfac_init installs it.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_coders.h"

// The 4 bytes in front of an enciphered file's body.
#define PFAC_MAGIC_0 0x1D
#define PFAC_MAGIC_1 0x9F
#define PFAC_MAGIC_2 0xA5
#define PFAC_MAGIC_3 0xA6

// Decisions of pfac_decide.
#define PFAC_LEAVE 0
#define PFAC_LISTED_READ 1
#define PFAC_WRITE 2
#define PFAC_REFUSED 3

// Non-zero when the file the handle names (by its absolute name) is to be
// enciphered.
typedef int32_t (*pfac_decide_fn)(pfa* h, const char* absolute_name);

// What a substitute stream stands for, attached to the substitute.
typedef struct pfac_info {
  pfa* opened;       // the handle being opened
  pfa* earlier;      // the substitute an earlier hook supplied, or null
  int32_t decision;  // PFAC_LISTED_READ or PFAC_WRITE
  char mode[12];
} pfac_info;

#ifdef __cplusplus
extern "C" {
#endif

// Installs the layer once: the callback, the key (1 to 32 bytes used,
// zero-padded to 32) and the hooks on opening, moving and copying files.
void pfac_init(pfac_decide_fn decide, const char* key, int32_t key_length);
// Adds the names of a growable array of names (memory-manager texts) to the
// list, which takes each name; the array is freed.
void pfac_filelist_set(char** names);
// *names becomes a new growable array of the listed names in order; the
// names stay the list's.
void pfac_filelist_get(char*** names);
// The information attached to a substitute: 0; 2 when absent or when no
// slot can be made.
int32_t pfac_get_info(pfa* substitute, pfac_info** info);
int32_t pfac_set_info(pfa* substitute, pfac_info* info);
// The decision for a handle opened in the mode: PFAC_LEAVE, ...
int32_t pfac_decide(pfa* h, const char* mode);
// Fills the substitute with the plain content of the file: 0; 3 when the
// file is not in the enciphered format and should be; else the status of
// opening or copying it.
int32_t pfac_preread(pfa* substitute, pfac_info* info);
// Sets PFA_FLAG_RAW: the layer passes the handle's reads and writes through.
void pfa_set_raw(pfa* h);

#ifdef __cplusplus
}
#endif

// Closing a substitute of the layer: the file is written back enciphered
// when it was opened for writing, the substitute is disposed of. 1 with
// *status set when the substitute was the layer's, else 0. pfa_close calls
// it through the hook the layer's set-up installs.
int32_t pfa_enc_substitute_finish(pfa* substitute, int32_t* status);

#ifdef __cplusplus
extern "C" {
#endif

// Enciphers (direction 0) or deciphers (1) the rest of the source into the
// target with Twofish in electronic code book mode, key zero-padded to 32
// bytes: whole 16-byte blocks are ciphered, a tail at the end of the file
// is copied as it is. 0; 11 a handle not open; 21 a stream not binary; 9 a
// null key or a length outside 1 to 32; 1 when the key cannot be made or
// a read or write fails.
int32_t pfa_and_copy(pfa* source, pfa* target, const char* key, int32_t key_length, int32_t direction);

#ifdef __cplusplus
}
#endif
