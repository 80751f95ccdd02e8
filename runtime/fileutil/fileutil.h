// The file utilities' public interface. Each service keeps its
// declarations in a block of its own below; is_directory and the quiet flag
// stay in is_directory.h.
#pragma once
#include <stdint.h>

#include "emu/win32/registry.h"
#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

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

// Splits "inst<generic>" into model = "generic" and instance = "inst" when
// the first '>' after the first '<' ends the name; otherwise model = the
// whole name and instance = "". The name may be of any length, each output
// needs room for it, and either output may be the name itself. 92 when any
// argument is null (the outputs given are emptied); else 0.
int32_t split_instance_name(const char* name, char* model, char* instance);

// Splits a wide name at its last '.': base = the text before it, extension
// = the text after it ("" without a dot; ".x" gives "" and "x"). Either
// output may be null or the name itself; each needs room for the name. 92
// for a null name (the outputs given are emptied); else 0.
int32_t split_name_ext_w(const char16_t* name, char16_t* base, char16_t* extension);

// ---- end of file-name parsing ----

// ---- Paths and delimiters ----

// The limit of add_dir_delim that checks nothing.
enum { FILEUTIL_NO_LIMIT = -1 };

// Appends the delimiter and a terminator to the path, which then holds at
// most limit bytes: 1 when appended. 0 for a null path, an empty one unless
// allow_empty is non-zero, one that ends in '\' or '/' (whatever the
// delimiter), and one of limit - 1 bytes or more (reported as "max len of
// %d exceeded"; any negative limit but FILEUTIL_NO_LIMIT is such a case).
int32_t add_dir_delim(char* path, int32_t limit, char delimiter, int32_t allow_empty);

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
} Lzw_uncompress_state;

// The reader's callbacks: the capacity of a buffer, and a buffer of at least
// the new size holding the old bytes (a new one for null), or null.
typedef int32_t (*uncompress_size_fn)(void* buffer, void* ctx);
typedef void* (*uncompress_grow_fn)(void* buffer, int32_t new_size, void* ctx, clump* owner);

// Decodes one piece into *out from its start: the bytes written, or -1
// after an error (every later call of the stream gives -1 too). The first
// piece holds the three header bytes; ptrs is the caller's area of 65537
// pointers, *work a work area or null (one is taken from the free list).
int32_t uncompress_buffer(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                          uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow, void* ctx, clump* owner);
// Decodes the codes still held, frees the state (*state null) and gives the
// work area back to the free list; the bytes of the last codes, or -1.
int32_t uncompress_buffer_finish(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs, uint8_t** work,
                                 uncompress_size_fn size, uncompress_grow_fn grow, void* ctx);
// Unpacks the codes of the input (or of the carry, when flushing) into
// codes; their number, or -1 for a clear code among narrower codes of a
// group read whole.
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

// ---- end of compress format ----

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

#ifdef __cplusplus
}
#endif
