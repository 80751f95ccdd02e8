// The file utilities' public interface. Each service keeps its
// declarations in a block of its own below; is_directory and the quiet flag
// stay in is_directory.h, included here.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "emu/win32/registry/registry.h"
#include "runtime/fileutil/is_directory.h"
#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pfa;

// ---------------------------------------------------------------------------
// Model file types: one fixed table of 334 rows (obj_type_table.cpp). An id
// the table does not hold answers with the last row, -1 "All File"; an
// extension it does not hold gives -2, the empty extension -1.

typedef struct Obj_type_info {
  int32_t id;
  const char* extension;  // upper case, without the point; "" for none
  const char* description;
  int32_t name_max;
  int32_t class_code;     // -1 for none
  int32_t namelist_id;    // -1 for none
  const char* icon_name;  // null for most rows
  int32_t ugc_type;       // 0 for none
  uint32_t flags;         // OTF_ bits
  int32_t ext_type_id;    // filled on first request (obj_type_ext_type_id)
} Obj_type_info;

#define OTF_LOWER_CASE 0x1u
#define OTF_FOREIGN 0x2u
#define OTF_EXCHANGE 0x4u
#define OTF_MARK_08 0x8u
#define OTF_EXT_OWNED 0x10u  // extension is a heap copy owned by the row
#define OTF_OWN_EXT_TYPE 0x20u
#define OTF_MARK_40 0x40u
#define OTF_MARK_80 0x80u
#define OTF_MARK_100 0x100u
#define OTF_INSTANCES 0x200u
#define OTF_DESC_OWNED 0x400u  // description is a heap copy owned by the row

// Longest extension a row can be given, and the sizes of the working copies
// of queries: a narrow query of 272 bytes or more, or a wide one whose
// narrow form takes 280 or more, is refused with -2.
#define OBJ_TYPE_EXT_MAX 11
#define OBJ_TYPE_QUERY_BYTES 272
#define OBJ_TYPE_WIDE_QUERY_BYTES 280
// Units of the static buffer of obj_type_get_ext_w and the most a caller's
// buffer of obj_type_file_filter_w may be said to hold.
#define OBJ_TYPE_WIDE_BUFFER 260
// Bytes of the static buffer of obj_type_filter_pattern, terminator included.
#define OBJ_TYPE_PATTERN_BYTES 2048

// Lookups.
const Obj_type_info* obj_type_get(int32_t id);
int32_t obj_type_from_ext(const char* extension);
int32_t obj_type_from_ext_w(const char16_t* extension);
int32_t obj_type_is_known_ext_w(const char16_t* extension);
int32_t obj_type_from_description(const char* description);
int32_t obj_type_from_class_code(int32_t class_code);
int32_t obj_type_is_app_file(int32_t id);

// Accessors: one field or one bit of the row of the id.
const char* obj_type_get_ext(int32_t id);
const char* obj_type_get_description(int32_t id);
int32_t obj_type_name_max(int32_t id);
int32_t obj_type_class_code(int32_t id);
int32_t obj_type_namelist_id(int32_t id);
int32_t obj_type_ugc_type(int32_t id);
int32_t obj_type_ext_type_id(int32_t id);
int32_t obj_type_is_known(int32_t id);
int32_t obj_type_keeps_case(int32_t id);
int32_t obj_type_has_instances(int32_t id);
int32_t obj_type_mark_100(int32_t id);
int32_t obj_type_is_foreign(int32_t id);
int32_t obj_type_is_exchange(int32_t id);
int32_t obj_type_mark_08(int32_t id);
int32_t obj_type_keeps_own_id(int32_t id);
int32_t obj_type_mark_40(int32_t id);
int32_t obj_type_mark_80(int32_t id);
// The row's icon; with use_default non-zero a row without one answers
// "generic_nonziv" (exchange formats) or "generic_ziv".
const char* obj_type_icon_name(int32_t id, int32_t use_default);

// Wide texts and file-name patterns.
// The extension in a static buffer that the next call overwrites.
const char16_t* obj_type_get_ext_w(int32_t id);
// The extension into the buffer (room for OBJ_TYPE_EXT_MAX + 1 units); 1
// for a known id, 0 for an unknown one or a null buffer (nothing written).
int32_t obj_type_copy_ext_w(int32_t id, char16_t* buffer);
// "*.EXT*" for one id, "*{.EXT1,.EXT2}*" for any other count, in a static
// buffer that the next call overwrites; the empty text for a negative
// count, a null array with a count above 0, or a list that does not fit.
const char* obj_type_filter_pattern(const int32_t* ids, int32_t count);
// "*.ext*" into the buffer (room for OBJ_TYPE_EXT_MAX + 4 bytes) and 1; 0
// for a null buffer or a type without extension (the buffer emptied). With
// own_id_form non-zero, a type with OTF_OWN_EXT_TYPE and an extension of two
// characters or more gets the star over the extension's last character
// ("*.pr*"), so that its pattern still names only files of that extension's
// family.
int32_t obj_type_file_filter(int32_t id, char* buffer, int32_t own_id_form);
// The wide pattern ("/|/" for a type above 0 without extension, the empty
// text at or below 0), at most size units with the terminator; 0 for a null
// buffer or a size outside 1 to OBJ_TYPE_WIDE_BUFFER (nothing written).
int32_t obj_type_file_filter_w(int32_t id, char16_t* buffer, int32_t size);

// Maintenance.
// Gives the row a new extension (upper-cased) and, when description is not
// null, a new description with OTF_MARK_80 cleared (clear_mark_80 non-zero)
// or set. Always 0; nothing changes for a null or over-long extension, an
// unknown id or a failed allocation.
int32_t obj_type_set_ext(int32_t id, const char* extension, const char* description, int32_t clear_mark_80);
typedef int32_t (*obj_type_id_fn)(int32_t id);
// Report each row whose namelist id (ugc type) differs from the function's
// answer through the serious-error report; 1.
int32_t obj_type_verify_namelist_ids(obj_type_id_fn namelist_of);
int32_t obj_type_verify_ugc_types(obj_type_id_fn ugc_type_of);
typedef int32_t (*obj_type_icon_fn)(int32_t id, const char* icon_name, const char* description, void* data);
// Calls the function for every row with a non-empty icon, in table order;
// the number of calls that answered non-zero.
int32_t obj_type_visit_icons(obj_type_icon_fn visit, void* data);
// A new xarray of 32-bit ids through the address (826, then every exchange
// format in table order), owned by the caller; its count, or -1 for a null
// address.
int32_t obj_type_exchange_ids(int32_t** ids);
// Frees the sorted indexes the lookups build at first use (the module's
// tear-down); the next lookup builds them again.
void obj_type_indexes_release(void);

// ---- end of model file types ----------------------------------------------

// ---- Twofish cipher ----
//
// Full keying: the key schedule expands the key-dependent S-boxes through
// the MDS matrix into the key object, so g is four lookups. One scheduled
// key serves both directions: each block call puts the round subkey pairs
// into the order it walks and records it in `direction`.

typedef struct Twofish_key {
  uint8_t direction;           // 0: enciphering order, 1: deciphering order
  int32_t key_length;          // schedule length in bits: 128, 192 or 256
  char key_text[68];           // the key text given; character 64 is NUL
  int32_t rounds;              // 16
  uint32_t key_words[8];       // key byte 4i+b is bits 8b..8b+7 of word i
  uint32_t sbox_keys[4];       // pair i's Reed-Solomon word at k-1-i
  uint32_t subkeys[40];        // 0-3 in, 4-7 out whitening, 8-39 rounds
  uint32_t sbox_tables[1024];  // [2x] col 0, [2x+1] col 1; +512: cols 2, 3
} Twofish_key;

typedef struct Twofish_cipher {
  uint8_t mode;          // TWOFISH_MODE_*
  uint8_t iv_bytes[16];  // feedback register of 1-bit cipher feedback
  uint32_t iv_words[4];  // chaining value of CBC
} Twofish_cipher;

#define TWOFISH_DIR_ENCRYPT 0
#define TWOFISH_DIR_DECRYPT 1
#define TWOFISH_MODE_ECB 1
#define TWOFISH_MODE_CBC 2
#define TWOFISH_MODE_CFB1 3

// Results other than success. Each refusal reads and writes nothing.
#define TWOFISH_BAD_DIRECTION (-1)  // direction other than 0 or 1
#define TWOFISH_BAD_KEY_TEXT (-2)   // a key text character is no hex digit
#define TWOFISH_BAD_KEY_BITS (-3)   // key bits outside 1-256, or no schedule length
#define TWOFISH_BAD_MODE (-4)       // mode other than 1, 2 or 3
#define TWOFISH_BAD_BIT_COUNT (-6)  // negative, or not whole blocks in ECB/CBC
#define TWOFISH_BAD_IV_TEXT (-8)    // an IV text character is no hex digit

// 1, or a refusal. A null or empty key text leaves the schedule unrun.
int32_t twofish_make_key(Twofish_key* key, uint8_t direction, int32_t key_bits, const char* key_text);
// Runs the schedule on key_words and key_length: 1, or TWOFISH_BAD_KEY_BITS
// when key_length is not 128, 192 or 256.
int32_t twofish_rekey(Twofish_key* key);
// 1; -8 on a bad IV text (32 digits, read only in modes 2 and 3).
int32_t twofish_cipher_init(Twofish_cipher* cipher, uint8_t mode, const char* iv_text);
// Both return input_bits. input and output may be the same buffer.
int32_t twofish_block_encrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input, int32_t input_bits,
                              uint8_t* output);
int32_t twofish_block_decrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input, int32_t input_bits,
                              uint8_t* output);
// ceil(bits/4) digits into words (the text as a byte string); the digits
// read go to copy when it is not null. 0, or -2 on a non-digit.
int32_t twofish_parse_hex_key(int32_t bits, const char* text, uint32_t* words, char* copy);
// Swaps round subkey pair i with pair rounds-1-i and stores the direction: 1.
int32_t twofish_reverse_round_subkeys(Twofish_key* key, uint8_t direction);
// Fills the process-wide MDS tables, once however often it is called.
void twofish_build_mds_tables(void);

// ---- end of Twofish cipher ----

// ---- DES text encoder ----

// Writes 16 lower-case hex digits per 8-byte block of text (the last block
// padded with blanks) and a NUL into output, which must hold
// 16 * ceil(strlen(text) / 8) + 1 bytes. Returns the address of that NUL;
// null, writing nothing, when text or output is null.
char* des_encode_text(const char* text, char* output);

// ---- end of DES text encoder ----

// ---- Path splitting and short path labels ----

// Status codes of the narrow splitter and composer.
enum {
  FILEUTIL_OK = 0,
  FILEUTIL_TOO_LONG = 1,   // a composed name of 260 bytes or more
  FILEUTIL_NO_OUTPUT = 3,  // a null out
  FILEUTIL_BAD_NAME = 11,  // a name over 260 bytes, or a part over its buffer
};
// Limits: whole names, and the result buffers of split_file_name.
enum {
  FILEUTIL_NAME_MAX = 260,
  FILEUTIL_DIR_BUF = 272,
  FILEUTIL_PART_BUF = 40,
  FILEUTIL_VERSION_BUF = 32,
  FILEUTIL_PATH_UNITS = 264,  // a wide path of at most 263 units and its terminator
};

// Splits a narrow file name ("dir\name.ext.ver" or "name.ext;ver") into
// process-wide buffers, overwritten by the next call; each given out
// pointer gets its buffer when that part is non-empty, else null. 11 when
// the name is over 260 bytes or a part over its buffer (39, 39 and 31 bytes
// for name, extension and version): nothing is changed then.
int32_t split_file_name(const char* name, char** directory, char** base, char** extension, char** version);

// Composes "\\host\drive\dir\name.ext.ver" or "drive:\dir\name.ext.ver" into
// out (260 bytes). A missing drive is the current one, a missing directory
// the current one, a relative one made full. 3 for a null out; 11 when the
// current or full directory cannot be had; 1 when the result would take 260
// bytes or more. Out is empty after a failure.
int32_t build_full_name(const char* host, const char* drive, const char* directory, const char* name,
                        const char* extension, int32_t version, char* out);

// Splits a wide path into host and share ("\\host\share"), device ("c:"),
// directory (with its last delimiter), name, extension and version. Every
// given out (264 units each) is written; a null path or one over 263 units
// gives empty parts and version 0.
void split_path_w(const char16_t* path, char16_t* host, char16_t* device, char16_t* directory, char16_t* name,
                  char16_t* extension, int32_t* version);

// Cuts a version suffix (after the last ';', else the last '.') off the
// text: *version gets the number (0 without one or when it is beyond the
// range of an int) and base (as long as text) the text before the mark, or
// the whole text when the version is 0.
void split_version_w(const char16_t* text, int32_t* version, char16_t* base);

// Shortens a wide path of at most 263 units to width characters for a list
// of recent files, "..." standing for middle directories. 1 when shortened;
// 0 when the path fits (out = the path) or the input is invalid (out not
// written). Out holds 264 units.
int32_t mru_short_label(const char16_t* path, char16_t* out, int32_t width);

// ---- end of path splitting and short path labels ----

// ---- File-name parsing ----

// Status of a parser given a null argument that it needs.
enum { FILEUTIL_NULL_ARGUMENT = 92 };

// Longest narrow name split_instance_name takes.
enum { FILEUTIL_INSTANCE_NAME_MAX = 271 };
// Splits "inst<generic>" into model = "generic" and instance = "inst" when
// the first '>' after the first '<' ends the name; otherwise model = the
// whole name and instance = "". Each output needs room for the name, and
// either may be the name itself. 92 when any argument is null, 11 for a
// name over 271 bytes (the outputs given are emptied, unless one is the
// name); else 0.
int32_t split_instance_name(const char* name, char* model, char* instance);

// Splits a wide name at its last '.': base = the text before it, extension
// = the text after it ("" without a dot; ".x" gives "" and "x"). Either
// output may be null or the name itself; each needs room for the name. 92
// for a null name (the outputs given are emptied); else 0.
int32_t split_name_ext_w(const char16_t* name, char16_t* base, char16_t* extension);

// Results of the name parsers: units of the process-wide part buffers of
// parse_os_filename and of the bracket operations (a whole name of 260
// units and its terminator); longest base name; buffer of a model or
// instance name (31 units and the terminator); longest extension of a model
// name; entries of special_name_chars.
enum {
  FILEUTIL_OS_PART_UNITS = 261,
  FILEUTIL_BASE_MAX = 65,
  FILEUTIL_MODEL_UNITS = 32,
  FILEUTIL_MODEL_EXT_MAX = 3,
  FILEUTIL_SPECIAL_CHAR_COUNT = 21,
};
// Status of a name that the file access layer cannot parse, of a base name
// over 65 units and of a family name on a type that cannot have one.
enum { FILEUTIL_PARSE_FAILED = 100 };

// The characters that send a name to the file access layer's parser
// ('.', '@', ';', '/', '[', ']', '\', '$', '<', '>', '~', '!', '(', ')', ':',
// some of them more than once).
extern const char16_t special_name_chars[FILEUTIL_SPECIAL_CHAR_COUNT];
// 1 when the unit is one of special_name_chars, else 0.
int32_t is_special_name_char(char16_t unit);
// 1 when any unit of the name is special; 0 otherwise and for null.
int32_t name_has_special_chars(const char16_t* name);
// 1 when the narrow name holds any of \ / : * ? " < > |; 0 otherwise and
// for null.
int32_t has_forbidden_filename_chars(const char* name);

// Splits a name by itself: directory up to the last '\' ('/' is ordinary),
// name up to the first '.' (one leading dot belongs to the name), extension
// up to a further '.' (else a ';'), version after it. A version that is no
// number ("a.b.c") makes the whole rest the name. Each given out pointer
// gets its process-wide buffer (overwritten by the next call) when the part
// is non-empty, else null. 92 for a null name; 11 for one over 260 units
// (nothing is changed then); else 0.
int32_t parse_os_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                          char16_t** version);

// Splits a name with the file access layer's parser into caller buffers
// (directory and extension 260 units, name 66, version text 12; any may be
// null): a name without special characters is all name, whatever its
// length. 100 when the layer cannot parse it or the base name is over 65
// units (directory and extension are then already written); else 0.
int32_t parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                              char16_t* version);
// As parse_filename_buffer, into process-wide buffers as parse_os_filename
// gives them; 11 for a name over 260 units.
int32_t parse_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                       char16_t** version);
// As parse_filename_buffer, the base name split further: "inst<generic>"
// gives the instance and the model name when the '>' ends the base name and
// the generic name has at most 31 units; otherwise the model name is the
// whole base name.
int32_t generic_parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* instance, char16_t* model,
                                      char16_t* extension, char16_t* version);
// A model name into directory, instance, model name (32 units each for the
// names) and extension, and the version number. 92 for a null name; 11 when
// the layer cannot parse it; 1 for a model name of 32 units or more, a base
// name over 65 units or an instance name of 32 or more, and for an
// extension over 3 units when the extension is asked for; 100 for an
// instance on a type other than assembly or part.
int32_t parse_model_name(const char16_t* name, char16_t* directory, char16_t* instance, char16_t* model,
                         char16_t* extension, int32_t* version);
// The instance name of a model name, else its model name, into out (32
// units). 92 for a null out; else the status of parse_model_name (out empty
// on failure).
int32_t model_or_instance_name(const char16_t* name, char16_t* out);

// 1 when a '<' in the last element of the name has a '>' after it; 0
// otherwise and for null.
int32_t has_instance_part(const char16_t* name);
// Takes the first "<...>" of the last element out of the name: rest = the
// name without it, bracketed = the text between (261 units each; either may
// be null). 11 for a '<' without '>', a stray '>' left in the rest or a name
// over 260 units (outputs empty); else 0.
int32_t cut_instance_brackets(const char16_t* name, char16_t* rest, char16_t* bracketed);
// Splits "dir\inst<generic>.ext.ver" into pointers: instance and model
// into the operation's own buffers, directory, extension and version into
// those of parse_filename. Without an instance the model is the name. 11
// from the bracket checks, else the status of parse_filename.
int32_t parse_instance_filename(const char16_t* name, char16_t** directory, char16_t** instance, char16_t** model,
                                char16_t** extension, char16_t** version);
// As parse_instance_filename with the first '<' anywhere in the name, which
// the first '>' of the name must close.
int32_t parse_bracketed_filename(const char16_t* name, char16_t** directory, char16_t** instance, char16_t** model,
                                 char16_t** extension, char16_t** version);

// Composes "dir\inst<generic>.ext.ver" into out (260 units); any part may
// be null or empty, an instance equal to the generic name is left out. 92
// for a null out; 1 (out empty) when the result would take 260 units or
// more; else 0.
int32_t build_model_filename(const char16_t* directory, const char16_t* instance, const char16_t* generic,
                             const char16_t* extension, const char16_t* version, char16_t* out);
int32_t build_instance_name(const char16_t* instance, const char16_t* generic, char16_t* out);
// As build_instance_name with the lower-case extension of the model file
// type (-1 for none).
int32_t build_instance_filename(const char16_t* instance, const char16_t* generic, int32_t type, char16_t* out);

// ---- end of file-name parsing ----

// ---- Versioned file names ----

// parse_filename_buffer into the outputs given; 1 whatever it answers.
int32_t split_filename_w(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                         char16_t* version);
// Directory (up to the last '\', or empty), name (up to its first point, a
// point in first position not counted) and extension (from that point on,
// version included); any output may be null. 0.
int32_t split_dir_name_ext_w(const char16_t* path, char16_t* directory, char16_t* name, char16_t* extension);
// Copies the name to out (when they differ) and, in the file-name part
// after the last '\': cuts at the point after the first one that does not
// lead it ("a.prt.3" gives "a.prt"); cuts at its first point. 1, or 0 for a
// null argument.
int32_t strip_version_w(const char16_t* name, char16_t* out);
int32_t strip_extension(const char* name, char* out);
int32_t strip_extension_w(const char16_t* name, char16_t* out);
// Copies the name to out and cuts a numeric last suffix of the file-name
// part (".12"; a bare "." counts as 0): the number, else 0 with nothing cut.
// A name ending in '\' loses it and gives 0.
int32_t strip_version_number(const char* name, char* out);
// Copies the name to out with the part after the last '\' or '/' in lower
// case. 1, or 0 for a null argument.
int32_t lowercase_file_part_w(const char16_t* name, char16_t* out);
// The second point of the whole name (directories included), or null.
char16_t* find_second_point_w(const char16_t* name);

// Working limits of versioned names: 260 units with the version suffix,
// 79 in the file-name part, narrow forms of up to 783 bytes, 256 units for
// File_rename.
enum { FILEUTIL_FILE_PART_MAX = 79, FILEUTIL_NARROW_NAME_BYTES = 784, FILEUTIL_RENAME_MAX = 256 };

// The highest version of a name: 0 when no file of it exists, 1 when only
// the plain name does; dir (optional) is the directory to search, number
// passed on to its scan.
int32_t pro_get_highest_version_low(const char16_t* name, struct pfa* dir, int32_t number);
int32_t pro_get_highest_version(const char16_t* name);
int32_t pro_get_highest_version_mb(const char* name);
// The count of versions present, and through versions a new xarray of them
// in ascending order (the plain name as 1), owned by the caller; null when
// there are none.
int32_t pro_get_all_versions(const char16_t* name, int16_t** versions);
// 1 when the name carries a version.
int32_t pro_spg_has_version(const char16_t* name);

// Opens version N (above 0), the version 0 resolves to (the next free one
// for "w", the highest for "r", else the highest or 1), or with a version
// below 0 the name as written. The file-name part is lower-cased; version
// 1 falls back to the plain name, then the whole path in lower case.
FILE* pro_spg_fopen(const char16_t* name, int32_t version, const char* mode);
FILE* pro_spg_fopen_mb(const char* name, int32_t version, const char* mode);
// Opens the highest version of a name without version for reading: the
// name opened into buffer, the version into *version (both optional).
FILE* pro_spg_try_rol_fopen(const char16_t* name, char16_t* buffer, int32_t* version);

// 1 when the file exists under its name or, on a location that tells case
// apart, one of four case variants of base name and extension; the full
// name of the file into buffer. 0 otherwise.
int32_t find_file_any_case_w(const char16_t* name, char16_t* buffer);
int32_t file_open_any_case_w(const char16_t* name, int32_t flags, int32_t permission);
FILE* file_fopen_any_case_w(const char16_t* name, const char* mode);
int32_t file_access_any_case_w(const char16_t* name, int32_t mode);
int32_t file_set_writable_w(const char16_t* name, int32_t writable);
int32_t file_lower_full_name_w(const char16_t* name, char16_t* buffer);
int32_t file_mtime_w(const char16_t* name, int64_t* time);
int32_t file_ctime_w(const char16_t* name, int32_t* time);
char16_t* pfa_stored_name_w(char16_t* buffer, struct pfa* h);

// Renames a file, or with "x.ext.*" every version of it: 1, or 0 at the
// first failure (versions renamed before it stay renamed).
int32_t File_rename(const char16_t* old_name, const char16_t* new_name);
// 0, 9 when a name does not parse, else the status of the move.
int32_t rename_file_by_name(const char* old_name, const char* new_name);
// Replaces the new directory by the old one: 2 (nothing touched) when the
// old one does not exist, 9 when a name does not parse, else the status of
// the move.
int32_t dir_replace_by_name(const char* old_dir, const char* new_dir);
// 1 when the directory is removed (emptied), else 0.
int32_t dir_remove_ex(const char* name, int32_t force, int32_t recursive);
int32_t dir_remove_by_name(const char* name, int32_t force);
int32_t dir_remove_by_name_w(const char16_t* name, int32_t force);
int32_t dir_empty_by_name(const char* name, int32_t force);

// ---- end of versioned file names ----

// ---- Paths and delimiters ----

// The limit of add_dir_delim that checks nothing.
enum { FILEUTIL_NO_LIMIT = -1 };

// Appends the delimiter and a terminator to the path, which then holds at
// most limit bytes: 1 when appended. 0 for a null path, an empty one unless
// allow_empty is non-zero, one that ends in '\' or '/' (whatever the
// delimiter), and one of limit - 1 bytes or more (reported as "max len of
// %d exceeded"; any negative limit but FILEUTIL_NO_LIMIT is such a case).
int32_t add_dir_delim(char* path, int32_t limit, char delimiter, int32_t allow_empty);

// The wide twin of add_dir_delim.
int32_t add_dir_delim_w(char16_t* path, int32_t limit, char16_t delimiter, int32_t allow_empty);
// Cuts a trailing '\' or '/': 1 when cut. With keep_root set, a lone
// delimiter, a root "X:\" and a path ending in two delimiters are kept (0).
int32_t remove_dir_delim(char* path, int32_t keep_root);
int32_t remove_dir_delim_w(char16_t* path, int32_t keep_root);
// *out = the last '\' or '/' (or ':' when colon_counts is set), or the unit
// after it when after is set: 1. Without one *out = path: 0. 0 and *out
// unchanged for a null path; 0 for a null out.
int32_t find_last_dir_delim(char* path, char** out, int32_t colon_counts, int32_t after);
int32_t find_last_dir_delim_w(char16_t* path, char16_t** out, int32_t colon_counts, int32_t after);

// Longest text (without drive) of path_relative_to_root and longest word of
// join_paths_trimmed.
enum { FILEUTIL_RELATIVE_PATH_MAX = 511, FILEUTIL_JOIN_PART_MAX = 783 };
// The path below the root into out (optional; 512 bytes), drive prefixes
// of both dropped first: 1 when the path lies under the root (any path
// under the empty root). 0 otherwise, for null texts and for a text over
// 511 bytes; out is then empty.
int32_t path_relative_to_root(const char* root, const char* path, char* out);
// The first words of both parts joined with one '\' ("  dir one", "\file"
// gives "dir\file"); a missing or empty second part gives the first. 0 for
// a null out or first part, and for a word over 783 bytes (out empty); else
// 1.
int32_t join_paths_trimmed(const char* first, const char* second, char* out);
// first + second, with a '\' between unless first ends in one or is empty.
// 0 for any null argument; else 1.
int32_t join_paths(const char* first, const char* second, char* out);

// One directory-listing record: the entry's narrow name (at most 73 bytes)
// and its length. Records lie packed in the arena at any byte, so the
// record has no alignment of its own.
typedef struct __attribute__((packed)) pro_dirent {
  uint16_t name_length;
  char name[74];
} pro_dirent;
#ifdef __cplusplus
static_assert(sizeof(pro_dirent) == 76, "pro_dirent is 76 bytes");
#endif
enum { PRO_DIRENT_NAME_MAX = 73, PRO_DIRENT_MAX_BLOCKS = 40, PRO_DIRENT_BLOCK_STEP = 5000 };
// Copies the record into the listing arena, which takes 2 + name_length +
// 2 bytes of it; null for a name_length over 73 and when the 40 blocks are
// full ("allocate_pro_dirent:Directory too large !" printed, the arena
// released).
pro_dirent* allocate_pro_dirent(const pro_dirent* record);
pro_dirent* copy_pro_dirent(const pro_dirent* record);
// A listing's filter (the directory as the caller gave it, the entry's
// name; non-zero keeps the entry) and order (negative, 0, positive).
typedef int32_t (*pro_dirent_select_fn)(const char16_t* directory, const char16_t* entry, void* user1, void* user2);
typedef int32_t (*pro_dirent_compare_fn)(const pro_dirent* a, const pro_dirent* b);
// Lists the directory into the arena: *out = the list of record addresses
// (valid until the next listing), the count as the result. Names of 74
// bytes or more are skipped. -1 when out is null, the directory does not
// open, or the arena refuses a record (the list is then empty).
int32_t pro_scandir(const char16_t* directory, pro_dirent*** out, pro_dirent_select_fn select,
                    pro_dirent_compare_fn compare, void* user1, void* user2);
// Releases every block of the arena but the first, which becomes empty
// again; 0.
int32_t free_pro_dirents(void);
// Bytes of block index: 5000 * (index + 1), and one more for block 1.
int32_t pro_dirent_block_size(int32_t index);

// Units of the output of pro_cat_full_path_name (its delimiters may add six
// to a sum of parts under 260), and of the name and extension it joins.
enum { FILEUTIL_FULL_PATH_UNITS = 268, FILEUTIL_NAME_EXT_UNITS = 72 };
// directory + name + "." extension + ".version" into out (260 units); a
// directory without a trailing delimiter is normalised by the file access
// layer for the location type (-1 any). The name may be out itself. 0 for
// a null out and when the parts (an extension counting its point, even an
// empty one) reach 260 units; a version that does not fit is left off.
int32_t compose_file_path(const char16_t* directory, int32_t loc_type, const char16_t* name, const char16_t* extension,
                          int32_t version, char16_t* out);
int32_t compose_file_path_no_ext(const char16_t* directory, int32_t loc_type, const char16_t* name, int32_t version,
                                 char16_t* out);
// "\\host\drive$dir\name.version" or "drive:dir\name.version" into out (268
// units); without host and device, compose_file_path_no_ext. A missing
// drive is the current one, a missing directory the current one, a
// relative one made full. 0 for a null out, a sum of parts of 260 or more,
// and a result that would not fit out.
int32_t pro_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* directory,
                               const char16_t* name, int32_t version, char16_t* out);
int32_t pro_cat_full_path_name_ext(const char16_t* host, const char16_t* device, const char16_t* directory,
                                   const char16_t* name, const char16_t* extension, int32_t version, char16_t* out);
// The path of the generic model's file of an instance file name (the name
// itself for a generic model) into out (260 units): 0, or the parser's
// status (out untouched).
int32_t generic_file_path(const char16_t* file_name, char16_t* out);
// 1 when the name lies on this machine; 0 otherwise and for a name that
// does not parse.
int32_t filename_is_on_local_host(const char16_t* name);

// ---- end of paths and delimiters ----

// ---- Registry values and file associations ----

// 1 with *out set when root\key holds the value as REG_DWORD; else 0.
int32_t reg_get_dword(HKEY root, const char* key, const char* value_name, uint32_t* out);
// 1 when the value was written as REG_DWORD; the key is made when missing.
int32_t reg_set_dword(HKEY root, const char* key, const char* value_name, uint32_t value);
// Reads a REG_SZ or REG_EXPAND_SZ value (unexpanded) into out of size
// bytes. Out is emptied first; 1 when it is non-empty afterwards.
int32_t reg_get_string(HKEY root, const char* key, const char* value_name, int32_t size, char* out);
// Writes text as REG_SZ with length bytes (never more than the text and
// its terminator); the key is made when missing. 1 on success.
int32_t reg_set_string(HKEY root, const char* key, const char* value_name, int32_t length, const char* text);

// Registers the version extensions ".1" up to ".N" (at most 999) with
// the file classes "zediFile<k>". 0 when N is not above what is registered
// or the class texts cannot be read; else the highest version registered.
int32_t reg_register_file_versions(int32_t highest);
// "zedimsg" and "zivicon" of HKCU "Software\ZIV" into two 260-byte buffers;
// 1 when both are non-empty.
int32_t reg_get_class_texts(char* command, char* icon);
// "zediFileVers", 0 when it cannot be read.
int32_t reg_get_file_vers(void);
int32_t reg_set_file_vers(int32_t version);
// Writes the class "zediFile<k>" with its four sub-keys; its name (at least
// 32 bytes) and length go to the outs. 1 when all five were written.
int32_t reg_make_file_class(int32_t k, const char* command, const char* icon, char* class_name,
                            int32_t* class_name_length);
// Maps ".<v>" to the class unless that key exists; 0 for v of 1000 or more.
int32_t reg_map_version_ext(int32_t v, const char* class_name, int32_t class_name_length);

// ---- end of registry values and file associations ----

// ---- Compress format: LZW writer and reader ----

// The three bytes that open a stream: 1F 9D, then the flags (bits 0-4 the
// largest code width, always 16 here; 0x80 block mode, with the clear code).
typedef struct Lzw_header {
  uint8_t magic[2];
  uint8_t flags;
} Lzw_header;

// One writer stream: made by the first compress_buffer, freed by
// compress_buffer_finish. The large variant fills the direct slots, the hash
// and the byte slot map; the small one its two open-addressing arrays.
typedef struct Lzw_compress_state {
  int32_t code_width;     // 9-16
  int32_t max_code;       // 2^w - 1; 65536 at width 16
  int32_t next_code;      // next free code, up to 65536 (full)
  int32_t grow;           // the next code written ends the current width
  int32_t variant;        // 1 large, 0 small
  int32_t reset;          // a ratio drop was seen: restart at the next long piece
  int32_t position16;     // codes written at width 16 in the run, modulo 8
  int32_t best_ratio;     // best input/output ratio since the dictionary started
  uint16_t group[8];      // codes waiting to be packed
  int32_t group_count;    // 0-7
  int32_t pending;        // code of the input string matched so far
  uint16_t (*slots)[32];  // 65536 rows: child of (prefix, slot of the byte); 0 none
  uint16_t* hash_codes;   // 0x20000 children, 0 = empty
  uint32_t* hash_keys;    // 0x20000 keys: prefix * 256 + byte
  uint8_t slot_of[256];   // direct slot (1-31) of each byte value, 0 none
  int32_t block_mode;     // the stream uses the clear code
  int32_t* small_keys;    // small variant: 69001 keys prefix + byte * 65536, -1 empty
  uint16_t* small_codes;  // small variant: 69001 children
} Lzw_compress_state;

// Compresses one piece of the source into *out (at least 2 * len + 256
// bytes) and gives the bytes written; the first piece's bytes start with the
// header. A first piece under 128000 bytes makes the small variant. Mode 0
// fixed byte order, 1 counted, 2 counted with block mode; others as 0.
// len of 0 or less: 0, nothing written, no state made.
int32_t compress_buffer(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len, int32_t mode);
// The same stream with the small variant's table whatever the piece sizes.
int32_t compress_buffer_small(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len);
// Writes the end of the stream (at most 16 bytes), frees the state and sets
// *state to null; the bytes written, 0 for a null state.
int32_t compress_buffer_finish(uint8_t** out, Lzw_compress_state** state);
// Makes (when *state is null) or clears the large variant's state and starts
// a dictionary, with the direct slots given from the piece's byte order in
// modes 1 and 2. 1, or 0 when memory cannot be had.
int32_t compress_init(Lzw_compress_state** state, const uint8_t* piece, int32_t len, int32_t mode);
// Byte values of the piece by falling count into order[1..256].
void compress_byte_order(const uint8_t* piece, int32_t len, uint8_t* order);
// counts[b] - counts[a]: larger counts sort first.
int32_t compress_count_compare(uint8_t a, uint8_t b, const int32_t* counts);
// A process-wide counter: kind 2 sets it to 0 and gives 1; kind 3 counts and
// gives 1 from the fiftieth such call on, else 0; other kinds give 1.
int32_t tick_count_check(int32_t kind);
// Copies the file of the source name to the target name: 1 done, 0 when a
// name makes no handle or the copy fails. A source named as version 1 that
// does not exist is copied from its unversioned name.
int32_t copy_file_by_wnames(const char16_t* source_name, const char16_t* target_name);

// One reader stream: made by the first uncompress_buffer, freed by
// uncompress_buffer_finish.
typedef struct Lzw_uncompress_state {
  int32_t code_width;    // w, 9-16
  int32_t max_code;      // v = 2^w - 1
  int32_t code_count;    // u: codes of the run read so far, plus F - 1
  uint8_t** strings;     // the caller's 65537 pointers: string of each code
  int32_t block_mode;    // 0 or 0x80
  int32_t mode16;        // codes are read as plain 16-bit values
  int32_t next_code;     // entry made at the next code, up to 65536
  uint16_t* codes;       // 0x10000 codes unpacked by one reading
  uint16_t* lengths;     // 0x10000 string lengths
  uint8_t* work_begin;   // the work area: bytes 0-255, then the strings
  uint8_t* work_end;     // after the last string copied
  int32_t ok;            // 0 after an error, for good
  int32_t full;          // the last entry has been completed
  uint8_t carry[16];     // bytes of an incomplete group
  int32_t carry_length;  // 0-16
  int32_t flush;         // decode the carry as the last, partial group
  int32_t max_width;     // the header's largest code width, 9-16
} Lzw_uncompress_state;

// The reader's callbacks: the capacity of a buffer, and a buffer of at least
// the new size holding the old bytes (a new one for null), or null.
typedef int32_t (*uncompress_size_fn)(void* buffer, void* ctx);
typedef void* (*uncompress_grow_fn)(void* buffer, int32_t new_size, void* ctx, clump* owner);

// Decodes one piece into *out from its start: the bytes written, or -1
// after an error (every later call of the stream gives -1 too). The first
// piece holds the three header bytes (a largest code width outside 9-16 is
// an error); ptrs is the caller's area of 65537 pointers, *work a work area
// or null (one is taken from the free list).
int32_t uncompress_buffer(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                          uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow, void* ctx, clump* owner);
// Decodes the codes still held, frees the state (*state null) and gives the
// work area back to the free list; the bytes of the last codes, or -1.
int32_t uncompress_buffer_finish(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs, uint8_t** work,
                                 uncompress_size_fn size, uncompress_grow_fn grow, void* ctx);
// Unpacks the codes of the input (or of the carry, when flushing) into
// codes, widths growing up to the state's largest width; their number, or
// -1 for a clear code among codes narrower than that width in a group read
// whole.
int32_t uncompress_read_codes(const uint8_t** in, int32_t* remaining, int32_t* mode16, uint16_t* codes,
                              int32_t block_mode, Lzw_uncompress_state* state, int32_t* u, int32_t* v, uint8_t* carry,
                              int32_t* carry_length, int32_t flush);
// The system's callbacks, on memory-manager blocks; also used for the work area.
void* uncompress_grow_output(void* buffer, int32_t new_size, void* ctx, clump* owner);
int32_t uncompress_output_size(void* buffer, void* ctx);
int32_t uncompress_free_output(uint8_t** buffer);
// The process-wide free list of work areas (0x100000 bytes when new); 1.
int32_t uncompress_get_work(uint8_t** work);
int32_t uncompress_release_work(uint8_t** work);
// Writes the bytes to a new file of the name ("wb"); 0.
int32_t uncompress_dump_segment(const char* name, const uint8_t* bytes, int32_t length);

// ---- end of compress format ----

// ---- File utilities ----
//
// Operations by file name over the file access layer; the handles they make
// are freed before they return, except the one new_file_with_ext_w hands
// over. is_directory, get_quiet_flag and set_quiet_flag are in
// is_directory.h.

// A result that cannot be formed (FILEUTIL_NULL_ARGUMENT is a missing one).
enum { FILEUTIL_NO_RESULT = 100 };

// 1 when the file access layer parses the name to a directory, else 0.
int32_t is_dir_name_w(const char16_t* name);
// is_dir_name_w of the directory and the name joined (0 when they do not
// fit 260 units).
int32_t is_dir_in_dir_w(const char16_t* directory, const char16_t* name);
// -1 when no handle can be made or nothing of the name exists; 1 for a
// directory; 2 for anything else.
int32_t path_kind_w(const char16_t* name);
// 1 when the file is present under any case of its name, else 0.
int32_t file_exists_w(const char16_t* name);
// The access answer for the mode (0 exists, 2 write): non-zero when allowed.
int32_t file_access(const char* name, int32_t mode);
// Whether the directory (the current one for null or "") may be written.
int32_t dir_is_writable_w(const char16_t* directory);
// 1 when '\' follows the first ':' or, without one, is the first character
// that is not white space. '/' does not root a path.
int32_t path_is_rooted_w(const char16_t* path);
// 1 when a directory search for the name (with ".*" added when it has no
// point) finds a file, not a directory; 0 for a null or empty name, and for
// one that does not fit 80 bytes with what is added.
int32_t is_plain_file(const char* name);
// For an open stream at its start: 1 when it holds compress-format data
// at the offset written (0, or the end of a later "#Zed/" or "#ZV/" line;
// the first line is read without its first two bytes), 0 when not, 11 for
// a null argument. Lines are read 1023 bytes at a time.
int32_t file_is_compressed(struct pfa* stream, int32_t* offset);

// The delete family: the name made absolute, then deleted. file_delete and
// file_delete_latest give the status (11 when no handle can be made);
// file_remove, pro_file_remove_w and file_remove_as_is give 0. All but
// file_remove_as_is lower-case base name and extension; file_delete_latest
// deletes the latest version of a name without one.
int32_t file_delete(const char16_t* name);
int32_t file_remove(const char16_t* name);
int32_t pro_file_remove_w(const char16_t* name);
int32_t file_remove_as_is(const char16_t* name);
int32_t file_delete_latest(const char16_t* name);
// Closes the stream: -1 when that fails, else 0. With the mode exactly "r"
// and two names that differ, the opened one is a working copy and is
// removed (file_remove_as_is).
int32_t file_close_remove_copy(struct pfa* stream, const char16_t* requested, const char* mode, const char16_t* opened);

// 1 when the current directory became the directory, else 0.
int32_t change_dir_w(const char16_t* directory);
// The current directory's full name into out (FILEUTIL_DIR_BUF units; size
// is not looked at): 1, or 0 when there is no current directory.
int32_t get_current_dir_w(char16_t* out, int32_t size);
// Makes the directory (and missing parents) with its parent's permission
// bits, owner and group; with force, a parent without the owner-write bit
// gets it for the time of the call. 1 made, 0 not made (also for a name of
// 272 bytes or more narrow), -1 made but its owners were not set.
int32_t make_dir_like_parent(const char16_t* directory, int32_t force);
// A new handle for the name with the extension (when one is given) and
// version 0; the caller frees it. Null when the name does not parse.
struct pfa* new_file_with_ext_w(const char16_t* name, const char16_t* extension);
// The lower-cased full name of new_file_with_ext_w's handle into out (260
// units): 0; 92 for a null name or out; 11 when no handle can be made; 100
// when out is empty.
int32_t full_name_with_ext_w(const char16_t* name, const char16_t* extension, char16_t* out);
// The full name of the file (or, without one, of the directory itself) in
// the directory, below the relative path ('%' for its delimiters, one
// leading one ignored) when given, into out (260 units): 0; 92 for a null
// out or a directory handle that cannot be made; 100 when the relative path
// cannot be resolved (or takes 272 bytes or more narrow).
int32_t full_name_in_dir_w(const char16_t* file_name, const char16_t* directory, const char16_t* relative,
                           char16_t* out);

// Temporary names. Out holds FILEUTIL_DIR_BUF bytes (units): 1 and a name
// that did not exist when it was tested, in which the last element past the
// prefix has only lower-case letters, digits, '_' and '-'; 0 for a null out
// or when 1024 candidates fail. "TMP" points at the directory during the
// call and is restored before it returns; a directory or a value of "TMP"
// that would not fit the 272-byte assignment gives 0 with nothing changed.
int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out);
// The wide form (".tmp" for a null extension; directory, prefix and
// extension of at most 279, 39 and 271 bytes narrow, else 0). 0 as well
// when a directory is given and the name does not begin with it; out is
// written all the same.
int32_t pro_temp_name_w(const char16_t* directory, const char16_t* prefix, const char16_t* extension, char16_t* out);
int32_t temp_file_name_w(char16_t* out, const char16_t* directory, const char16_t* extension);
// The directory of temporary files, ending in '\', into out
// (FILEUTIL_DIR_BUF bytes): 1; 0 for a null out, and with out empty when no
// temporary name can be formed.
int32_t pro_temp_path(char* out);

// The process-wide values besides the quiet flag. file_setting_set and
// file_level_set return the value stored before; the level is kept within
// -1..9. file_mark_set returns the value; nothing reads it.
int32_t file_setting_set(int32_t value);
int32_t file_setting_get(void);
int32_t file_level_set(int32_t value);
int32_t file_level_get(void);
int32_t file_mark_set(int32_t value);

// The image file type groups: kind 0 (16 ids), 1 (13), 2 (12), 3 (12, the
// ids of kind 2 in a list of its own), 4 (4). 0 with the list and its
// count; 100 with null and 0 for another kind.
int32_t image_type_group(int32_t kind, const int32_t** list, int32_t* count);
// 1 when the id is in the kind's group; 0 otherwise and for another kind.
int32_t is_image_type_in_group(int32_t kind, int32_t type_id);

// ---- end of file utilities ----

// ---- Search paths and the error log ----

// Units of one directory of a search path, terminator included; also the
// output of search_path_find.
enum { SEARCH_PATH_DIR_UNITS = 260 };

// Adds the directory to the list of the key (1 to 7) unless it is there:
// 1; 0 for another key and for a directory of 260 units or more.
int32_t search_path_add(int32_t key, const char16_t* directory);
// 1 when the directory was in the key's list and is removed, else 0.
int32_t search_path_remove(int32_t key, const char16_t* directory);
// 1 with the full name of the file in the first directory of the key's
// list where it exists (into out, when given), else 0.
int32_t search_path_find(const char16_t* file_name, int32_t key, char16_t* out);
// Opens the file for reading where its name points, else where the key's
// search path finds it; null when neither opens. With report set, a file
// found nowhere is told on the console and appended to the error log,
// which is closed again.
FILE* search_path_open(const char16_t* file_name, int32_t key, int32_t report);
// Appends the message as it is to "msgerror.txt" in the current directory,
// opening it when it is closed: 1, or 0 when it cannot be opened (traced
// once per process). Every call sets the logged flag.
int32_t msg_append_error(const char16_t* message);
int32_t msg_error_logged(void);
void msg_clear_error_logged(void);
// Closes the log: the status of pfa_dispose, 0 when it is not open.
int32_t msg_close_error_log(void);

// ---- end of search paths and the error log ----
// ---- tolerance compares ----
//
// Two text files of numbers agree when their words agree (exactly or by
// wildcard) and their numbers agree within an absolute and a relative
// tolerance; lines of the form "<< REL_EPS 1e-3 ABS_EPS 1e-8" change the
// tolerances on the way. Differences are appended to "dbgfile.dat" in the
// current directory, the summary also goes to the console. Results of the
// compares: 0 agree, 1 differ, 9 a file cannot be opened. One compare runs
// at a time (the report handle is process-wide).

struct pfa;

// A line buffer: 299 characters and the NUL. A longer line is read in
// pieces of 299 and each piece is taken as a line of its own.
#define TOLCMP_LINE_SIZE 300
// A token buffer: at most 300 characters and the NUL; a longer run of
// characters is cut into tokens of 300.
#define TOLCMP_TOKEN_SIZE 301
#define TOLCMP_TOKEN_MAX 300
// Real numbers a line of the fixed layout holds.
#define TOLCMP_MAX_NUMBERS 6

// Line statuses of tolcmp_next_line.
#define TOLCMP_END 0
#define TOLCMP_LINE 1
#define TOLCMP_DIRECTIVE 10
// Token kinds.
#define TOLCMP_EMPTY 0
#define TOLCMP_INTEGER 1
#define TOLCMP_REAL 2
#define TOLCMP_WORD 3
#define TOLCMP_STAR 4

int32_t tolerance_compare_files(const char* file1, const char* file2, int32_t blank_check, int32_t mixed_numbers,
                                double abs_tol, double rel_tol);
int32_t tolerance_compare_unordered(const char* file1, const char* file2, int32_t blank_check, int32_t mixed_numbers,
                                    double abs_tol, double rel_tol);
// The fixed line layout: one tolerance (1e-5 at the start, changed by the
// relative keywords), matrices on lines 10-12 and 16-18.
int32_t tolerance_compare_fixed_layout(const char* file1, const char* file2);

// The next line that is neither a comment ("!"), empty, nor marked with a
// single '<', into buffer (TOLCMP_LINE_SIZE bytes): its status.
int32_t tolcmp_next_line(struct pfa* file, char* buffer);
// Applies a directive line to the two tolerances: 0, or 1 when the line held
// something not understood (a recognised setting still applies).
int32_t tolcmp_read_directive(const char* line, double* abs_tol, double* rel_tol);
// The token from start: its kind, its rewritten text (TOLCMP_TOKEN_SIZE
// bytes) and the separators skipped before it; returns the characters of the
// line the token takes (0 at the end of the line).
int32_t tolcmp_next_token(const char* line, int32_t start, int32_t* kind, char* token, int32_t* separators);
int32_t tolcmp_token_kind(const char* token);
// 0 when the lines agree, 1 when they differ (reported with report set).
int32_t tolcmp_compare_lines(const char* line1, const char* line2, int32_t line_number, int32_t blank_check,
                             int32_t mixed_numbers, double abs_tol, double rel_tol, int32_t report, const char* file1,
                             const char* file2);
// 0 agree, non-zero differ.
int32_t tolcmp_compare_reals(const char* real, const char* other, int32_t other_kind, double abs_tol, double rel_tol);
int32_t tolcmp_compare_words(const char* token1, const char* token2);
int32_t tolcmp_is_continuation(const char* line);
// 1 when a line of the file agrees with the line (9 when the file cannot be
// opened, which callers count as found), else 0.
int32_t tolcmp_line_in_file(const char* file, const char* line, int32_t blank_check, int32_t mixed_numbers,
                            double abs_tol, double rel_tol);
// Append one difference to the report file: 0, 9 when it cannot be opened.
int32_t tolcmp_report_line(const char* text1, const char* text2, int32_t line_number, const char* file1,
                           const char* file2);
int32_t tolcmp_report_vs(const char* text1, const char* text2, int32_t line_number, const char* file1,
                         const char* file2);
void tolcmp_summary(const char* file1, const char* file2, int32_t count1, int32_t count2, int32_t differing);
// The values of the line's real tokens, the first TOLCMP_MAX_NUMBERS of them
// into values; returns how many real tokens the line has.
int32_t tolcmp_line_numbers(const char* line, double* values);
// Fixed layout: one line's numbers, and three rows of two 3 by 3 matrices
// (the number of rows that differ).
int32_t tolcmp_number_line(const char* line1, const char* line2, int32_t line_number, double tol, const char* file1,
                           const char* file2);
int32_t tolcmp_matrix_rows(const double m1[3][3], const double m2[3][3], double tol, int32_t first_line,
                           const char* file1, const char* file2);

// ---- end of tolerance compares ----

// ---- model file header check and repair ----
//
// Model files end their header lines in LF; one whose "#UGC" first line
// (or failing that, whose first "#Zoz/AZADIVAD" line) ends in CR LF was
// damaged by a text-mode copy. The repair writes the next version of the
// file with every CR LF turned into LF and deletes the damaged version only
// after a complete copy. Messages go to the standard error stream.

// Bytes of a release text: four characters and the NUL.
#define HEADER_RELEASE_SIZE 5
// Bytes read per chunk of the repair copy.
#define HEADER_CHUNK_BYTES 32768

// 1 when the open stream's file needs repair, else 0; its first read's
// status into *status (may be null), its release text into release
// (HEADER_RELEASE_SIZE bytes). The stream is rewound when its first line
// was read.
int32_t header_check(struct pfa* stream, int32_t* status, char* release);
// Writes the repaired copy of source as the next version of target's name:
// 1 when the copy ran, with *status 0 when it was complete, 1 after a read
// error, or the failing write's or close's status; 0 when nothing was
// copied (*status the failing open's result, or the check's read status).
// status and release may be null.
int32_t header_convert(struct pfa* source, struct pfa* target, int32_t* status, char* release);
int32_t header_convert_names(const char* source, const char* target, int32_t* status, char* release);
// Checks (check_only non-zero) or checks and repairs a file, or every file
// of a directory (and its subdirectories with recurse non-zero).
void header_check_tree(struct pfa* h, int32_t check_only, int32_t recurse);
// 1 when the file's directory can be written and has room for the file's
// size; else 0, with *needed the size when only the room is missing.
int32_t header_has_room(struct pfa* file, uint32_t* needed);
// "n bytes", "n Kbytes", "n Mbytes" or "n Gbytes" (at most 16 bytes).
void size_text(uint32_t bytes, char* out);

// 1 when the first line (count bytes, terminated) begins with "#UGC", with
// its release text (the ninth field, at most 4 characters, else empty) in
// release; 0 with release empty otherwise.
int32_t header_first_line_release(const char* line, int32_t count, char* release);
// One chunk of the repair: every CR directly followed by LF left out, a CR
// at the chunk's end held back in *held for the next chunk (or written by
// the caller at the end of the file). out holds n + 1 bytes; the bytes
// written.
int32_t header_strip_cr_lf(const char* in, int32_t n, int32_t* held, char* out);

// ---- end of model file header check and repair ----

// ---- test-run registry redirection and desktop settings ----
//
// Text values below "Software\ZIV" of the current user. In regression run
// modes and under debug mode -151 every value goes to the test subkey
// "regtest\" followed by the last 32 characters of the current directory's
// full name (backslashes as blanks), fixed at the first redirected call;
// the caller's subkey is then dropped.

// Units of the platform text, terminator included.
#define CTREG_PLATFORM_TEXT_SIZE 64

// 1 when written.
int32_t ctreg_set_string(const char* subkey, const char* value_name, const char* text);
// 1 with the text in buffer when it was read and is shorter than size;
// otherwise not 1 and the buffer untouched.
int32_t ctreg_get_string(const char* subkey, const char* value_name, char* buffer, int32_t size);
int32_t ctreg_delete_value(const char* subkey, const char* value_name);
// 0 when redirection is off (nothing changed); otherwise non-zero, with the
// test subkey stored through subkey when it is not null.
int32_t ctreg_test_subkey(const char** subkey);
int32_t ctreg_redirect_active(void);
// 1 when the file browser shows hidden files (also when the setting cannot
// be read), 0 when it hides them; read once per process.
int32_t ctreg_get_display_hidden(void);
// "processor_system_version_build", each field cut to 15 characters, into
// buffer (CTREG_PLATFORM_TEXT_SIZE units); the units written, terminator
// included; 92 for a null buffer.
int32_t get_platform_text_w(char16_t* buffer);

// ---- end of test-run registry redirection and desktop settings ----
// ---- Drive list and drive information ----

// One drive: its volume label, the server and share behind a network
// drive, its file-system name, the letter as given, its Windows drive type
// and, for a removable drive, the MEDIA_TYPE code of its medium and that
// medium's size class in inches.
typedef struct drive_info {
  char volume_name[260];
  char server[260];
  char share[260];
  char file_system[32];
  char letter;
  int32_t drive_type;
  int32_t media_type;
  int32_t media_class;
} drive_info;

// 0 with the record filled, 4 for a drive without a root directory. full
// asks the volume names of removable and network drives too.
int32_t get_drive_info(char letter, drive_info* info, int32_t full);
// The medium of a removable drive: its MEDIA_TYPE code, 11 when the device
// does not tell, 0 for a drive that is not removable.
int32_t get_drive_media_type(char letter);
// 3, 5 or 8 inches for a diskette format, -1 for any other code.
int32_t media_type_class(int32_t media_type);
// The drives the user may see, bit 0 for A: every logical drive whose bit
// the "NoDrives" policy leaves clear.
uint32_t visible_drives(void);
// Appends a record per drive the user may see to the xarray at array
// (address of its pointer); the array's count after.
int32_t list_drives(void* array);
// The media type chosen from a device's answer: bytes as the device
// reported them, room the bytes the answer buffer holds; only whole
// 24-byte records inside both count.
int32_t drive_media_from_records(const void* records, int32_t bytes, int32_t room);
// A connection's remote name split after its first two characters at the
// next '': server before it, share after it (each 260 bytes, both empty
// when there is no such ''); 1 when split.
int32_t drive_remote_split(const char* remote, char* server, char* share);

// ---- end of drive list and drive information ----

#ifdef __cplusplus
}
#endif
