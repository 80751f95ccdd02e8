// The file handle (pfa): one record names a file, directory or pseudo file
// of the file access layer, with its name split into six components, its
// object type, version, text encoding, location type, the open stream and
// the attached data. The layout is fixed (328 bytes) because the record is
// shared with code that addresses its fields directly.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#define PFA_MAGIC 0x886A
#define PFA_NAME_SIZE 260

// Name components, by index into `ranges`.
#define PFA_COMP_LOC1 0
#define PFA_COMP_LOC2 1
#define PFA_COMP_LOC3 2
#define PFA_COMP_NAME 3
#define PFA_COMP_EXT 4
#define PFA_COMP_PRIVATE 5
#define PFA_COMP_COUNT 6

// Object types that are not model file types.
#define PFA_OBJ_UNKNOWN (-4)
#define PFA_OBJ_DIR (-5)
#define PFA_OBJ_OTHER (-6)

// Symbolic text encodings of `encoding`; other values are encoding ids.
#define PFA_ENC_UNSET (-4)
#define PFA_ENC_RAW (-3)
#define PFA_ENC_STREAM_NATIVE (-2)
#define PFA_ENC_SESSION_LEGACY (-1)
#define PFA_ENC_NATIVE 0

// Location type given at allocation: the standard file system.
#define PfaStdFilesystem 1

// Flag bits of `flags`.
#define PFA_FLAG_REMOTE_MOUNTED 0x2u
#define PFA_FLAG_OPEN 0x100u
#define PFA_FLAG_STREAM_BORROWED 0x200u
#define PFA_FLAG_STREAM_LENT 0x400u
#define PFA_FLAG_REMOTE_COUNTED 0x800u
#define PFA_FLAG_MARK 0x1000u
#define PFA_FLAG_INSTANCE 0x2000u
#define PFA_FLAG_NAME_AS_LISTED 0x4000u
#define PFA_FLAG_REMOTE_SET 0x8000u
#define PFA_FLAG_SUBSTITUTE 0x10000u
#define PFA_FLAG_HIDDEN 0x20000u
#define PFA_FLAG_RAW 0x40000u
// Set by a tree walk on an entry its listing saw as no link: the location
// then refuses to follow a link put in its place since.
#define PFA_FLAG_NO_LINK 0x80000u
// Set for the time of a make of something that must be its owner's alone:
// the location makes it closed to others from its first moment.
#define PFA_FLAG_OWNER_ONLY 0x100000u

// File access status codes.
#define PFA_E_NO_ERROR 0
#define PFA_E_ERROR 1
#define PFA_E_NOT_FOUND 2
#define PFA_E_CANT_OPEN 3
#define PFA_E_INVALID_NAME 4
#define PFA_E_QUIT 5
#define PFA_E_NO_SPACE 6
#define PFA_E_NO_ACCESS 7
#define PFA_E_NOT_ALLOWED 8
#define PFA_E_INVALID_INPUT 9
#define PFA_E_INACTIVE 10
#define PFA_E_NOT_VALID 11
#define PFA_E_EXIST 12
#define PFA_E_CANT_WRITE 13
#define PFA_E_ROOT_DIR 14
#define PFA_E_NET_TROUBLE 15
#define PFA_E_OUT_OF_MEMORY 16
#define PFA_E_ABORTED 17
#define PFA_E_TOO_MANY_OPEN 18
#define PFA_E_NOT_CACHABLE 19

// Read-method numbers kept in pfa_stream.last_op / read_method.
#define PfaSetFilePosition 15
#define PfaReadFile 18
#define PfaFgets 20
#define PfaWriteFile 21

#ifdef __cplusplus
class btkUConverter;
#else
typedef struct btkUConverter btkUConverter;
#endif

// One entry of the attached-data list; the list is a growable array of them
// (null when empty), at most one entry per key.
typedef struct attr_entry {
  int32_t key;
  void* value;
} attr_entry;
typedef attr_entry* attr_list;

// Per-open state, allocated zero-filled by the opener and freed at close.
typedef struct pfa_stream {
  void* handle;  // the location's stream record (a pfafs_stream on real files)
  btkUConverter* file_conv;
  btkUConverter* native_conv;
  uint32_t decided;
  int32_t file_encoding;
  uint32_t binary;
  int32_t last_op;
  int32_t bom_length;
  int32_t pivot_pos;
  int32_t pivot_raw;
  char16_t* pivot;  // 1025 units
  unsigned char* pending;
  unsigned char* pending_end;
  int32_t* offsets;  // 1025 entries
  char16_t* pivot_read;
  char16_t* pivot_fill;
  char16_t* pivot_end;
  int32_t read_method;
  unsigned char pending_bytes[4];
} pfa_stream;

typedef struct pfa_range {
  int16_t start;
  int16_t end;  // exclusive
} pfa_range;

typedef struct pfa {
  uint16_t magic;  // PFA_MAGIC while live, 0 once released
  char name[PFA_NAME_SIZE];
  pfa_range ranges[PFA_COMP_COUNT];
  int32_t obj_type;
  int16_t version;
  uint32_t flags;
  int32_t encoding;
  int32_t loc_type;
  pfa_stream* stream;
  attr_list attrs;
} pfa;

#ifdef __cplusplus
static_assert(sizeof(pfa) == 328, "pfa record is 328 bytes");
static_assert(offsetof(pfa, name) == 2, "pfa name");
static_assert(offsetof(pfa, ranges) == 262, "pfa ranges");
static_assert(offsetof(pfa, obj_type) == 288, "pfa obj_type");
static_assert(offsetof(pfa, version) == 292, "pfa version");
static_assert(offsetof(pfa, flags) == 296, "pfa flags");
static_assert(offsetof(pfa, encoding) == 300, "pfa encoding");
static_assert(offsetof(pfa, loc_type) == 304, "pfa loc_type");
static_assert(offsetof(pfa, stream) == 312, "pfa stream");
static_assert(offsetof(pfa, attrs) == 320, "pfa attrs");
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Records allocations (mode 1) and releases (mode 0) in the live-handle
// table, or lists it for a null handle; 0. Does nothing while the table is
// off, which it is unless a test switches it on.
int32_t pfa_mem_debug(const pfa* h, int32_t mode);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Replaces target[position, position + count) by source[start, end) and
// terminates the text at its new length, stored back into *target_len.
// -1 for start, end or source_len means 0, the source's length and its
// computed length; a null target_len means the target's length is
// computed. 1 when done; 0 for a null text, a range outside either text,
// or a new length that would not be below the capacity (nothing changes).
int32_t pfa_splice_text(const char* source, int32_t start, int32_t end, int32_t source_len, char* target,
                        int32_t position, int32_t count, int32_t* target_len, int32_t capacity);
// Appends text at the target's length, capacity 260; as pfa_splice_text.
int32_t pfa_text_append(const char* text, char* target, int32_t* target_len);
// Moves the end of the component and both ends of every later one by diff,
// and clears PFA_FLAG_NAME_AS_LISTED.
void pfa_shift_components(pfa* h, int32_t index, int32_t diff);

#ifdef __cplusplus
}
#endif

// Switches the live-handle table on (1) or off (0); off, it keeps nothing.
void pfa_mem_debug_switch(int32_t on);
