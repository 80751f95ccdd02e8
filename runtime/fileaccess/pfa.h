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

// True when h is a live handle (non-null and carrying the magic).
int32_t pfa_is_valid(const pfa* h);

// Handle lifecycle. Results are file access status codes.
int32_t pfa_alloc_pro_file(pfa** out);
int32_t pfa_free_pro_file(pfa** p);
int32_t pfa_dispose(pfa** p);
int32_t pfa_recycle_pro_file(pfa** p);
int32_t pfa_release_contents(pfa* h);
int32_t pfa_copy_pro_file(const pfa* source, pfa* target);
pfa* pfa_duplicate(const pfa* h);
// A new directory handle on h's location (components 0 to 2 and the
// location type); null on failure.
pfa* pfa_new_location_dir(const pfa* h);
// Resets target to a new handle on source's location, made a directory:
// 0, 9 when either handle is invalid.
int32_t pfa_reset_to_location_dir(const pfa* source, pfa* target);
// Records allocations (mode 1) and releases (mode 0) in the live-handle
// table, or lists it for a null handle; 0. Does nothing while the table is
// off, which it is unless a test switches it on.
int32_t pfa_mem_debug(const pfa* h, int32_t mode);
// Prints the handle's used fields to the console output; cur_dir marks the
// current-directory handle.
void pfa_debug_dump(const pfa* h, const pfa* cur_dir);

// The current-directory handle as stored (null before it is made), and
// filling it from a handle; the handle is made when missing.
pfa* pfa_cur_dir_handle(void);
void pfa_set_cur_dir_handle(const pfa* h);

// Sets the object type: 0, 11 for an invalid handle.
int32_t pfa_put_obj_type(pfa* h, int32_t type);

// The location text of the handle into buf (260 bytes, may be null) and its
// location type into *type (may be null): 0, 11 for an invalid handle.
int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type);
// Parses a name into the handle: 0, 9 for a null or too long name, 11 for
// an invalid handle.
int32_t pfa_parse_to_pro_file(pfa* h, const char* name);
// The content hints attached to the handle: 0 with pointers into them, 2
// when none are attached, 9 for an invalid handle or a missing output.
int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, void** properties);

// The built-in location types, registered at the first allocation.
int32_t pfafs_register_locations(void);
int32_t pfafs_register_unc_location(void);

// A handle parsed from the name, not opened; null when the name does not
// parse, is too long, or no memory.
pfa* pfa_new_from_name(const char* name);
// The same from a wide name, converted to narrow first.
pfa* pfa_new_from_wname(const char16_t* name);
// A handle of a directory: '/' is added to a name without a final delimiter.
pfa* pfa_new_dir_from_name(const char* name);

// The access test of pfa_access with a letter-case rule (not looked at
// yet): -1 for an invalid handle.
int32_t pfa_access_low(pfa* h, int32_t mode, int32_t case_rule);
// Clears the write bits 0222, or sets them when writable is non-zero.
int32_t pfa_make_file_read_only(pfa* h, int32_t writable);
// Whole-object operations: status codes.
int32_t pfa_move_file(pfa* source, pfa* target);
int32_t pfa_move_dir(pfa* source, pfa* target);
int32_t pfa_remove_dir(pfa* h, int32_t recursive, int32_t force);
int32_t pfa_empty_dir(pfa* h, int32_t force);
// Copies the file the source names to the file the target names (source
// mode 0 or 1, target mode 0 to 2; versions are not resolved yet): 0, 11
// for bad handles or modes, 8 when either is open, 2 when the source cannot
// be read, 3 when the target cannot be made, 13 or 1 when the copy fell
// short.
int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* target, int32_t target_mode);

// Opening by name: pfa_fopen with the mode text and the version mode (4
// resolved first). The open handle, or null (nothing stays allocated).
pfa* pfa_open_name(const char* name, const char* mode, int32_t version_mode);
// The size in bytes of the file the handle names, into *size: 0; 11 for an
// invalid handle or a null output; 7 when the file cannot be asked.
int32_t pfa_get_file_size(pfa* h, int32_t* size);
// Closes an open handle: 0, 10 when it is not open, 11 when invalid.
int32_t pfa_close(pfa* h);

// Reads up to n - 1 bytes into buf and a NUL after them, as fgets does,
// stopping after a newline, converted from the file's encoding to the
// program's narrow encoding when they differ (pfa_transfer.h).
// *count (may be null) gets the bytes read. 0, 5 at end of file with
// nothing read, 11 for an invalid or directory handle, 10 for a closed one.
int32_t pfa_read_line(pfa* h, int32_t n, int32_t* count, char* buf);
// One byte (0-255), -1 at end of file or on error, 3 without a stream.
int32_t pfa_fgetc(pfa* h);
// Writes n bytes, converted to the file's encoding when it differs from the
// program's: 0 (also for n 0 on any live handle), 11 invalid, 10 closed, 9
// when nothing could be converted yet, or the location's result.
int32_t pfa_write_file(pfa* h, int32_t n, const void* data);
// The full name into out (260 bytes): 0, or 11 for an invalid handle.
int32_t pfa_get_full_name(const pfa* h, char* out);
// Whether the file the handle names may be used in the mode (0 exists, 1
// run, 2 written, 4 read), from its mode bits: 1 yes, 0 no. Least form on
// the standard file system: no locations, no case rule; mode 1 asks a
// regular file.
int32_t pfa_access(pfa* h, int32_t mode);
// Deletes the file (mode 0 only in this least form): 0, 11 for a bad
// handle or a directory, 8 when open, 2 when it cannot be deleted, 9 for
// another mode.
int32_t pfa_delete_file(pfa* h, int32_t mode);
// Opens a file that does not exist yet with the mode text, owner-only
// (0700): 0, 12 when it exists, 3 when it cannot be made, 11 for a bad
// handle.
int32_t pfa_create_private_file(pfa* h, const char* mode);
// Gives the handle a unique new name in the temporary folder ("TMP", else
// "TEMP") with the extension of the object type (least form: only the
// batch-script type 31200, "bat") and sets the type: 0, 11 for a bad
// handle, 1 when no name could be made.
int32_t pfa_make_temp_name(pfa* h, int32_t type);

// Handles made from names (not opened): null when no handle could be made
// or the name does not parse, nothing then stays allocated. Wide names
// that do not fit in 260 bytes as narrow text are refused.
pfa* pfa_new_from_name_no_probe(const char* name);
pfa* pfa_new_relative_name(pfa* reference, const char* name);
pfa* pfa_new_relative_wname(pfa* reference, const char16_t* name);
pfa* pfa_new_dir_from_wname(const char16_t* name);
pfa* pfa_new_parent_dir(pfa* h);
// A copy of h with the name parsed relative to it, the object type (unless
// -1), made absolute, and content hints naming h's base name and extension.
pfa* pfa_new_dependent(pfa* h, const char* name, int32_t type, int32_t hint_flags);
// Version modes of the openers: 0 as named, 1 latest, 2 next, 4 automatic.
// pfa_new_for_open resolves mode 4 in *version_mode.
pfa* pfa_new_for_open(const char* name, const char* mode, int32_t* version_mode);
pfa* pfa_open_name_auto(const char* name, const char* mode);
pfa* pfa_open_wname(const char16_t* name, const char* mode, int32_t version_mode);
pfa* pfa_open_wname_auto(const char16_t* name, const char* mode);
pfa* pfa_open_wname_any_case(const char16_t* name, const char* mode);
pfa* pfa_open_name_flags(const char* name, int32_t flags, int32_t permission, int32_t version_mode);
pfa* pfa_open_name_flags_auto(const char* name, int32_t flags, int32_t permission);
// A whole file into a byte array (xarray, element 1): a NUL is added unless
// the encoding is raw (-3). 0, 9 without an array address, 3 when no
// handle could be made, or the failing step's status.
int32_t pfa_read_whole_file(pfa* h, const char* mode, int32_t version_mode, char** array, int32_t* count,
                            int32_t* encoding);
int32_t pfa_read_named_file(const char* name, const char* mode, int32_t version_mode, char** array, int32_t* count,
                            int32_t* encoding);
int32_t pfa_read_named_wfile(const char16_t* name, const char* mode, int32_t version_mode, char** array, int32_t* count,
                             int32_t* encoding);
// Whole items read, 0 on any failure.
int32_t pfa_fread_items(void* buffer, int32_t size, int32_t count, pfa* h);
// Wide names: made absolute (0; 9 with an empty output when the name does
// not parse), base name and extension lower-cased (0; 1 with the input
// copied when it does not parse), relative (1) or not.
int32_t pfa_absolute_wname(const char16_t* name, char16_t* out);
int32_t pfa_lowercase_wname(const char16_t* name, char16_t* out);
int32_t pfa_wname_is_relative(const char16_t* name);
// The names of a directory's entries matching the pattern appended to a
// growable array of heap wide strings: the number of entries, 0 on failure.
int32_t pfa_list_dir_wnames(const char16_t* dir, const char16_t* pattern, int32_t name_flags, char16_t*** array);
int32_t pfa_list_dir_wnames_low(const char16_t* dir, const char16_t* pattern, int32_t name_flags, int32_t scan_mode,
                                char16_t*** array, int32_t pattern_flag);
// Local copies of a file on a location that cannot be current: 1 and a
// temporary handle, 0 when none is needed or it cannot be made. The finish
// copies back (unless discarded) and deletes the temporary: 1, or 0 when
// the copy back failed (the temporary file is then kept).
int32_t pfa_make_local_temp(pfa* h, pfa** temp, int32_t type, int32_t copy);
int32_t pfa_make_local_copy(pfa* h, pfa** temp, int32_t type);
int32_t pfa_finish_local_copy(pfa* h, pfa** temp, int32_t discard);
int32_t pfa_copy_wfile_with_hints(const char16_t* source, const char16_t* target, const char16_t* model,
                                  int32_t dependency);
int32_t pfa_delete_wfile_with_hints(const char16_t* name, const char16_t* model, int32_t dependency);
// A new private temporary file of the type, open with the mode; raw
// unless keep_cipher. Null on any failure.
pfa* pfa_new_temp_file(int32_t type, const char* mode, int32_t keep_cipher);

// The C library FILE of an open handle on a real file, or null.
// The C library FILE under an open handle of the file-system location or
// a pseudo file (a substitute's for a substituted handle), or null for a
// descriptor stream.
FILE* pfa_stream_file(const pfa* h);

#ifdef __cplusplus
}
#endif
