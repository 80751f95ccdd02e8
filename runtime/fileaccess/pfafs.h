// The built-in Windows location: the standard file system (type 1), UNC
// shares (type 4) and the three standard streams (type 8). Their
// registration, how each claims a text name and splits it into host,
// device and path, how each writes its location back as text (Windows form
// and neutral slash form), folders and parents at a root, and the small
// name tests the parser uses.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

// Host and device words are shorter than this.
#define PFAFS_WORD_SIZE 32

#ifdef __cplusplus
extern "C" {
#endif

// Registration, run once from the first handle allocation: type 1 then
// type 8 (closing type 1 first); type 4 afterwards, since it copies type
// 1's finished row. Each returns 0.
int32_t pfafs_register_locations(void);
int32_t pfafs_register_unc_location(void);
int32_t pfafs_register_stdio_location(void);

// Name claims (method PfaClaimLocation): the handle, the name text, a
// pointer to the name's first ':' or null, and an optional 16-bit count.
// 0 claims the name, sets host, device and path, and sets the count to the
// length of the location prefix; 9 declines.
int32_t pfafs_claim_location(pfa* h, void* name, void* colon, void* count);
int32_t pfaunc_claim_location(pfa* h, void* name, void* colon, void* count);
int32_t pfastdio_claim_location(pfa* h, void* name, void* colon, void* count);
// The directory split shared by types 1 and 4: the text from the cursor
// is split into a directory, stored as the path, and a file part whose
// position in the name goes to the count (when one is given). 0, or 9
// when the directory does not fit.
int32_t pfafs_claim_path(pfa* h, const char* name, int32_t cursor, int16_t* count);

// Location strings (methods PfaGetLocationString, PfaGetNeutralLocation):
// the handle, a text buffer, the 16-bit length of the text already in it
// (in/out) and the buffer's size. Pieces are appended; the first that does
// not fit ends the text there. 0.
int32_t pfafs_get_location_string(pfa* h, void* buf, void* len, int16_t size);
int32_t pfafs_get_neutral_location(pfa* h, void* buf, void* len, int16_t size);
int32_t pfaunc_get_location_string(pfa* h, void* buf, void* len, int16_t size);
int32_t pfaunc_get_neutral_location(pfa* h, void* buf, void* len, int16_t size);
int32_t pfastdio_location_string(pfa* h, void* buf, void* len, int16_t size);
// The neutral form of the handle's path appended to buf: "/" for the root,
// the path with ".." folded and a trailing '/', or "|" when there is no
// path but a host or device. 1 when it fitted.
int32_t pfafs_neutral_path(const pfa* h, char* buf, int16_t* len, int16_t size);

// Folders and parents. 12 (PFA_E_EXIST) for a folder, else 0.
int32_t pfafs_is_folder(pfa* h);
int32_t pfaunc_is_folder(pfa* h);
// Parent of a name at a root: 0 with the parent made, 1 when the name is
// not at a root, 14 (PFA_E_ROOT_DIR) when the root has no parent.
int32_t pfafs_make_parent(pfa* h, pfa* parent);
int32_t pfaunc_make_parent(pfa* h, pfa* parent);
// 1 when the UNC handle has a path.
int32_t pfaunc_disallows_cdx(pfa* h);

// Name tests for the parser and the current directory.
// 1 for a type-1 handle with a drive and a path that does not begin at the
// drive's root ("d:x"), which resolves against that drive's own current
// directory.
int32_t pfafs_is_drive_relative(pfa* h);
// 'A'/'a' 1 up to 'Z'/'z' 26; anything else -1.
int32_t pfafs_drive_number(int32_t c);
// A name that begins with exactly one '/' or '\' gets the device of the
// reference handle (or of the current directory) and ':' in front, in
// place, when the whole stays below 260 characters: 1 when rewritten.
int32_t pfafs_add_current_drive(char* name, pfa* reference);
// 1 for ASCII letters, digits, '_' and '-'.
int32_t pfafs_is_name_char(char16_t c);
int32_t pfafs_is_name_char_narrow(char c);
// 1 for the empty text and for an optional sign followed only by digits.
int32_t pfafs_is_version_number(const char16_t* text);
// Copies the path into out (260 bytes) and cuts the last element at its
// second '.', so "a.prt.3" becomes "a.prt": 1; 0 for a null argument.
int32_t pfafs_strip_version(const char* path, char* out);

#ifdef __cplusplus
}
#endif
