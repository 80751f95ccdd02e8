// The C-library port table: every C-library file, environment, process,
// stdio-opening, collation, multibyte and wide-character call of the toolkit
// goes through one of its 111 slots. A slot holds the C runtime's own
// function in "Legacy" mode and the UTF-8 implementation in "Unicode" mode.
//
// Narrow strings are UTF-8 in "Unicode" mode and the code page in "Legacy"
// mode; wide text is UTF-16 (char16_t), and the C runtime's wint_t,
// wctype_t and wctrans_t are 16-bit (emu/crt/crt_types.h).
//
// Until the table is initialised, every slot except 0, 25, the sink slots
// and 77-82 holds a first-use function of its own: it runs slot 0 (the
// initialiser) and then calls through its slot again.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Sinks of the printf and scanf engines.

// A sink or source record: what the operations act on, and a byte window.
typedef struct btk_scan_source {
  void* object;  // the FILE, or the address of the cell of a byte xarray
  char* start;   // window start
  char* cursor;  // next byte
  char* end;     // one past the window
} btk_scan_source;

// Four operations on a record. write returns the count written; refill
// returns -1 when the input has ended.
typedef size_t (*btk_sink_write_fn)(btk_scan_source* record, const char* bytes, size_t count);
typedef int32_t (*btk_sink_flush_fn)(btk_scan_source* record);
typedef int32_t (*btk_sink_unget_fn)(int32_t byte, btk_scan_source* record);
typedef int32_t (*btk_sink_refill_fn)(btk_scan_source* record);

typedef struct btk_sink_ops {
  btk_sink_write_fn write;
  btk_sink_flush_fn flush;
  btk_sink_unget_fn unget;
  btk_sink_refill_fn refill;
} btk_sink_ops;

// The FILE sink (slots 36-39), the bounded string sink (40-43) and the
// growable-string sink (107-110).
// FILE sink: object is the FILE (null: writes go nowhere, flush flushes every
// stream); the window buffers writes and reads. Growable string: object is
// the address of the cell of a byte xarray; a piece that would take the text
// past xar_max_count(1) bytes is dropped and so is every later one (the
// record's cursor marks it; start it null); flush adds the NUL. When memory
// runs out on the way, the later pieces are dropped too and flush frees the
// text, leaving the cell null.
extern const btk_sink_ops btk_file_sink_ops;
extern const btk_sink_ops btk_string_sink_ops;
extern const btk_sink_ops btk_growstr_ops;

size_t btk_file_sink_write(btk_scan_source* record, const char* bytes, size_t count);
int32_t btk_file_sink_flush(btk_scan_source* record);
int32_t btk_file_sink_unget(int32_t byte, btk_scan_source* record);
int32_t btk_file_sink_refill(btk_scan_source* record);
size_t btk_string_sink_write(btk_scan_source* record, const char* bytes, size_t count);
int32_t btk_string_sink_flush(btk_scan_source* record);
int32_t btk_string_sink_unget(int32_t byte, btk_scan_source* record);
int32_t btk_string_sink_refill(btk_scan_source* record);
size_t btk_growstr_write(btk_scan_source* record, const char* bytes, size_t count);
int32_t btk_growstr_flush(btk_scan_source* record);
int32_t btk_growstr_unget(int32_t byte, btk_scan_source* record);
int32_t btk_growstr_refill(btk_scan_source* record);

// ---------------------------------------------------------------------------
// Per-descriptor stdio records.

typedef struct btk_stdio_record btk_stdio_record;
class btkFILEImpl;

// Each function takes the C runtime function's arguments and the record.
struct btk_stdio_record {
  size_t (*fread)(void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record* record);
  size_t (*fwrite)(const void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record* record);
  int32_t (*fflush)(FILE* file, btk_stdio_record* record);
  int32_t (*fseek)(FILE* file, int32_t offset, int32_t origin, btk_stdio_record* record);
  int32_t (*ftell)(FILE* file, btk_stdio_record* record);
  int32_t (*fgetpos)(FILE* file, crt_fpos_t* position, btk_stdio_record* record);
  int32_t (*fsetpos)(FILE* file, const crt_fpos_t* position, btk_stdio_record* record);
  void (*rewind)(FILE* file, btk_stdio_record* record);
  char* (*fgets)(char* buffer, int32_t size, FILE* file, btk_stdio_record* record);
  char16_t* (*fgetws)(char16_t* buffer, int32_t size, FILE* file, btk_stdio_record* record);
  int32_t (*fputs)(const char* text, FILE* file, btk_stdio_record* record);
  int32_t (*fputws)(const char16_t* text, FILE* file, btk_stdio_record* record);
  int32_t (*fgetc)(FILE* file, btk_stdio_record* record);
  crt_wint_t (*fgetwc)(FILE* file, btk_stdio_record* record);
  int32_t (*fputc)(int32_t c, FILE* file, btk_stdio_record* record);
  crt_wint_t (*fputwc)(char16_t c, FILE* file, btk_stdio_record* record);
  int32_t (*ungetc)(int32_t c, FILE* file, btk_stdio_record* record);
  crt_wint_t (*ungetwc)(crt_wint_t c, FILE* file, btk_stdio_record* record);
  btkFILEImpl* stream;  // null, or the stream object over the FILE
};

enum { BTK_STDIO_RECORDS = 2050, BTK_STDIO_FIRST_FD = -2 };

// The template record (the C runtime's 18 functions, no stream object) and
// the table's origin: the record of descriptor d is btk_stdio_table[d], for
// d from -2 to 2047. Both are set by btk_port_init.
extern btk_stdio_record btk_default_stdio_record;
extern btk_stdio_record* btk_stdio_table;

// The C runtime's 18 stream functions as record functions (each ignores the
// record argument), no stream object: the content of every fresh record.
extern const btk_stdio_record btk_crt_stdio_record;

// The record of a FILE's descriptor; null for a null FILE or a descriptor
// outside -2..2047.
btk_stdio_record* btk_stdio_record_of(FILE* file);
// One past the highest descriptor whose record has been used: records
// above it are still zero, so the exit's walk stops there.
int32_t btk_stdio_records_end(void);

// ---------------------------------------------------------------------------
// Slot types.

typedef int32_t (*btk_port_init_fn)(void);
typedef char* (*btk_getenv_fn)(const char* name);
typedef int32_t (*btk_text_fn)(const char* text);  // _putenv, _mkdir, _rmdir, _chdir, _unlink, remove, system
typedef int32_t (*btk_name_int_fn)(const char* name, int32_t value);  // _access, _chmod, _creat
typedef char* (*btk_getcwd_fn)(char* buffer, int32_t size);
typedef char* (*btk_getdcwd_fn)(int32_t drive, char* buffer, int32_t size);
typedef int32_t (*btk_open_fn)(const char* name, int32_t flags, int32_t permission);
typedef int32_t (*btk_sopen_fn)(const char* name, int32_t flags, int32_t share, int32_t permission);
typedef int32_t (*btk_rename_fn)(const char* from, const char* to);
typedef intptr_t (*btk_findfirst64i32_fn)(const char* pattern, struct _finddata64i32_t* found);
typedef intptr_t (*btk_findfirst64_fn)(const char* pattern, struct __finddata64_t* found);
typedef int32_t (*btk_stat64i32_fn)(const char* name, struct _stat64i32* status);
typedef int32_t (*btk_stat64_fn)(const char* name, struct _stat64* status);
typedef int32_t (*btk_utime64_fn)(const char* name, struct __utimbuf64* times);
typedef int32_t (*btk_mblen_fn)(const char* text, size_t count);
typedef size_t (*btk_mbrlen_fn)(const char* text, size_t count, crt_mbstate_t* state);
typedef size_t (*btk_mbclen_fn)(const unsigned char* text);
typedef intptr_t (*btk_exec_fn)(const char* program, const char* const* argv);
typedef intptr_t (*btk_exece_fn)(const char* program, const char* const* argv, const char* const* envp);
typedef intptr_t (*btk_spawn_fn)(int32_t mode, const char* program, const char* const* argv);
typedef intptr_t (*btk_spawne_fn)(int32_t mode, const char* program, const char* const* argv, const char* const* envp);
typedef FILE* (*btk_get_stream_fn)(void);
typedef int32_t (*btk_set_stream_fn)(FILE* file);
typedef FILE* (*btk_fopen_fn)(const char* name, const char* mode);
typedef FILE* (*btk_freopen_fn)(const char* name, const char* mode, FILE* file);
typedef FILE* (*btk_fdopen_fn)(int32_t fd, const char* mode);
typedef FILE* (*btk_wfopen_fn)(const char16_t* name, const char16_t* mode);
typedef FILE* (*btk_fsopen_fn)(const char* name, const char* mode, int32_t share);
typedef FILE* (*btk_wfsopen_fn)(const char16_t* name, const char16_t* mode, int32_t share);
typedef FILE* (*btk_wfreopen_fn)(const char16_t* name, const char16_t* mode, FILE* file);
typedef FILE* (*btk_wfdopen_fn)(int32_t fd, const char16_t* mode);
typedef FILE* (*btk_tmpfile_fn)(void);
typedef int32_t (*btk_strcmp_fn)(const char* a, const char* b);
typedef int32_t (*btk_strncmp_fn)(const char* a, const char* b, size_t count);
typedef char* (*btk_strcase_fn)(char* text);
typedef char* (*btk_tmpnam_fn)(char* buffer);
typedef char* (*btk_tempnam_fn)(const char* directory, const char* prefix);
typedef char* (*btk_mktemp_fn)(char* name_template);
typedef size_t (*btk_strftime_fn)(char* buffer, size_t size, const char* format, const struct tm* time);
typedef int32_t (*btk_mbtowc_fn)(char16_t* target, const char* text, size_t count);
typedef int32_t (*btk_wctomb_fn)(char* buffer, char16_t unit);
typedef crt_wint_t (*btk_btowc_fn)(int32_t c);
typedef int32_t (*btk_wctob_fn)(crt_wint_t unit);
typedef size_t (*btk_mbrtowc_fn)(char16_t* target, const char* text, size_t count, crt_mbstate_t* state);
typedef size_t (*btk_wcrtomb_fn)(char* buffer, char16_t unit, crt_mbstate_t* state);
typedef size_t (*btk_mbstowcs_fn)(char16_t* target, const char* text, size_t count);
typedef size_t (*btk_wcstombs_fn)(char* target, const char16_t* text, size_t count);
typedef size_t (*btk_mbsrtowcs_fn)(char16_t* target, const char** text, size_t count, crt_mbstate_t* state);
typedef size_t (*btk_wcsrtombs_fn)(char* target, const char16_t** text, size_t count, crt_mbstate_t* state);
typedef int32_t (*btk_wcscmp_fn)(const char16_t* a, const char16_t* b);
typedef int32_t (*btk_wcsncmp_fn)(const char16_t* a, const char16_t* b, size_t count);
typedef size_t (*btk_wcsxfrm_fn)(char16_t* target, const char16_t* text, size_t count);
typedef int32_t (*btk_wclass_fn)(crt_wint_t unit);
typedef crt_wint_t (*btk_wmap_fn)(crt_wint_t unit);
typedef int32_t (*btk_iswctype_fn)(crt_wint_t unit, crt_wctype_t key);
typedef crt_wint_t (*btk_towctrans_fn)(crt_wint_t unit, crt_wctrans_t key);

// ---------------------------------------------------------------------------
// The table. Members stand in slot order; the comment is the slot number.

typedef struct btk_port_table_t {
  btk_port_init_fn init;                 // 0
  btk_getenv_fn getenv;                  // 1
  btk_text_fn putenv;                    // 2
  btk_name_int_fn access;                // 3
  btk_name_int_fn chmod;                 // 4
  btk_text_fn mkdir;                     // 5
  btk_text_fn rmdir;                     // 6
  btk_text_fn chdir;                     // 7
  btk_getcwd_fn getcwd;                  // 8
  btk_getdcwd_fn getdcwd;                // 9
  btk_name_int_fn creat;                 // 10
  btk_open_fn open;                      // 11
  btk_sopen_fn sopen;                    // 12
  btk_text_fn unlink;                    // 13
  btk_text_fn remove;                    // 14
  btk_rename_fn rename;                  // 15
  btk_findfirst64i32_fn findfirst64i32;  // 16
  btk_findfirst64_fn findfirst64;        // 17
  btk_findfirst64_fn findfirst64_twin;   // 18
  btk_stat64i32_fn stat64i32;            // 19
  btk_stat64_fn stat64;                  // 20
  btk_stat64_fn stat64_twin;             // 21
  btk_utime64_fn utime64;                // 22
  btk_utime64_fn utime64_twin;           // 23
  btk_mblen_fn mblen;                    // 24
  btk_mbrlen_fn mbrlen;                  // 25
  btk_mbclen_fn mbclen;                  // 26
  btk_exec_fn execv;                     // 27
  btk_exece_fn execve;                   // 28
  btk_exec_fn execvp;                    // 29
  btk_exece_fn execvpe;                  // 30
  btk_spawn_fn spawnv;                   // 31
  btk_spawne_fn spawnve;                 // 32
  btk_spawn_fn spawnvp;                  // 33
  btk_spawne_fn spawnvpe;                // 34
  btk_text_fn system;                    // 35
  btk_sink_ops file_sink;                // 36-39
  btk_sink_ops string_sink;              // 40-43
  btk_get_stream_fn get_stdin;           // 44
  btk_set_stream_fn set_stdin;           // 45
  btk_get_stream_fn get_stdout;          // 46
  btk_set_stream_fn set_stdout;          // 47
  btk_get_stream_fn get_stderr;          // 48
  btk_set_stream_fn set_stderr;          // 49
  btk_fopen_fn fopen;                    // 50
  btk_freopen_fn freopen;                // 51
  btk_fdopen_fn fdopen;                  // 52
  btk_fopen_fn popen;                    // 53
  btk_wfopen_fn wfopen;                  // 54
  btk_fsopen_fn fsopen;                  // 55
  btk_wfsopen_fn wfsopen;                // 56
  btk_wfreopen_fn wfreopen;              // 57
  btk_wfdopen_fn wfdopen;                // 58
  btk_wfopen_fn wpopen;                  // 59
  btk_tmpfile_fn tmpfile;                // 60
  btk_strcmp_fn strcoll;                 // 61
  btk_strncmp_fn strncoll;               // 62
  btk_strcmp_fn stricoll;                // 63
  btk_strncmp_fn strnicoll;              // 64
  btk_strcmp_fn stricmp;                 // 65
  btk_strncmp_fn strnicmp;               // 66
  btk_strcase_fn strlwr;                 // 67
  btk_strcase_fn strupr;                 // 68
  btk_tmpnam_fn tmpnam;                  // 69
  btk_tempnam_fn tempnam;                // 70: the given folder first, then "TMP"
  btk_mktemp_fn mktemp;                  // 71
  btk_strftime_fn strftime;              // 72
  btk_mbtowc_fn mbtowc;                  // 73
  btk_wctomb_fn wctomb;                  // 74
  btk_btowc_fn btowc;                    // 75
  btk_wctob_fn wctob;                    // 76
  btk_mbrtowc_fn mbrtowc;                // 77
  btk_wcrtomb_fn wcrtomb;                // 78
  btk_mbstowcs_fn mbstowcs_locale;       // 79
  btk_wcstombs_fn wcstombs_locale;       // 80
  btk_mbsrtowcs_fn mbsrtowcs;            // 81
  btk_wcsrtombs_fn wcsrtombs;            // 82
  btk_mbstowcs_fn mbstowcs;              // 83
  btk_wcstombs_fn wcstombs;              // 84
  btk_wcscmp_fn wcscoll;                 // 85
  btk_wcsxfrm_fn wcsxfrm;                // 86
  btk_wcscmp_fn wcsicmp;                 // 87
  btk_wcsncmp_fn wcsnicmp;               // 88
  btk_wclass_fn iswalpha;                // 89
  btk_wclass_fn iswupper;                // 90
  btk_wclass_fn iswlower;                // 91
  btk_wclass_fn iswdigit;                // 92
  btk_wclass_fn iswxdigit;               // 93
  btk_wclass_fn iswspace;                // 94
  btk_wclass_fn iswpunct;                // 95
  btk_wclass_fn iswalnum;                // 96
  btk_wclass_fn iswprint;                // 97
  btk_wclass_fn iswgraph;                // 98
  btk_wclass_fn iswcntrl;                // 99
  btk_wclass_fn iswascii;                // 100
  btk_wclass_fn iswhebrew_session;       // 101
  btk_wclass_fn iswhebrew;               // 102
  btk_wmap_fn towupper;                  // 103
  btk_wmap_fn towlower;                  // 104
  btk_iswctype_fn iswctype;              // 105
  btk_towctrans_fn towctrans;            // 106
  btk_sink_ops growstr_sink;             // 107-110
} btk_port_table_t;

enum { BTK_PORT_SLOTS = 111 };

extern btk_port_table_t btk_port_table;

// ---------------------------------------------------------------------------
// Initialisation and the running mode.

// The initialiser in slot 0: runs the encoding start-up, fills the table for
// the running mode, builds the stdio records and wraps the standard streams.
// Runs once; returns 0. The work is the port's set-up (btk_port_start in
// basictk/baselib/srcrtl/setup), which needs the text runtime above this
// folder: runtime/memory/statics installs it at load, before any other
// static of the toolkit is built.
int32_t btk_port_init(void);
// Installs the set-up that btk_port_init runs (null: none; slot 0 then
// stops the process with a message).
void btk_port_set_start(btk_port_init_fn start);
// 1 once a set-up is installed, else 0.
int32_t btk_port_start_installed(void);

// Switches to "Legacy" mode (the conversion table and the Legacy fill); a
// second call changes nothing. There is no way back to "Unicode".
void btk_set_legacy_mode(void);
// 1 in "Unicode" mode, 0 in "Legacy" mode.
int32_t btk_is_unicode_mode(void);

// ---------------------------------------------------------------------------
// Public entries: each passes its arguments to its slot.

char* btk_getenv(const char* name);
int32_t btk_putenv(const char* text);
int32_t btk_access(const char* name, int32_t mode);
int32_t btk_mkdir(const char* name);
int32_t btk_rmdir(const char* name);
int32_t btk_chdir(const char* name);
char* btk_getcwd(char* buffer, int32_t size);
char* btk_getdcwd(int32_t drive, char* buffer, int32_t size);
int32_t btk_unlink(const char* name);
int32_t btk_remove(const char* name);
int32_t btk_rename(const char* from, const char* to);
int32_t btk_stat(const char* name, struct _stat64i32* status);   // slot 19
int32_t btk_utime(const char* name, struct __utimbuf64* times);  // slot 22
size_t btk_mbclen(const unsigned char* text);
intptr_t btk_execv(const char* program, const char* const* argv);
intptr_t btk_spawnvp(int32_t mode, const char* program, const char* const* argv);
int32_t btk_system(const char* command);
FILE* btk_get_stdin(void);
FILE* btk_get_stdout(void);
FILE* btk_get_stderr(void);
FILE* btk_fopen(const char* name, const char* mode);
int32_t btk_strcoll(const char* a, const char* b);
int32_t btk_stricmp(const char* a, const char* b);
int32_t btk_strnicmp(const char* a, const char* b, size_t count);
char* btk_strlwr(char* text);
// A free name in the given folder when it serves, else in "TMP"'s, else in
// the system's temporary folder (the C library's generator with the
// caller's folder first: a caller never has to point "TMP" at its folder,
// which other threads would see).
char* btk_tempnam(const char* directory, const char* prefix);
int32_t btk_mbtowc(char16_t* target, const char* text, size_t count);
int32_t btk_wctomb(char* buffer, char16_t unit);
size_t btk_mbstowcs_locale(char16_t* target, const char* text, size_t count);
size_t btk_wcstombs_locale(char* target, const char16_t* text, size_t count);
size_t btk_mbstowcs(char16_t* target, const char* text, size_t count);
size_t btk_wcstombs(char* target, const char16_t* text, size_t count);
int32_t btk_iswalpha(crt_wint_t unit);
int32_t btk_iswdigit(crt_wint_t unit);
int32_t btk_iswspace(crt_wint_t unit);
int32_t btk_iswalnum(crt_wint_t unit);
int32_t btk_iswascii(crt_wint_t unit);
int32_t btk_iswhebrew(crt_wint_t unit);

// Opening with a variable permission argument, read only when the flags
// hold _O_CREAT (0x100); slots 11 and 12.
int32_t btk_open(const char* name, int32_t flags, ...);
int32_t btk_sopen(const char* name, int32_t flags, int32_t share, ...);

// The C runtime's _fullpath; no slot.
char* btk_fullpath(char* buffer, const char* name, size_t size);

#ifdef __cplusplus
}

static_assert(sizeof(btk_port_table_t) == BTK_PORT_SLOTS * sizeof(void*), "111 slots");
static_assert(offsetof(btk_port_table_t, file_sink) == 36 * sizeof(void*), "FILE sink at slot 36");
static_assert(offsetof(btk_port_table_t, get_stdin) == 44 * sizeof(void*), "stream getters at slot 44");
static_assert(offsetof(btk_port_table_t, strcoll) == 61 * sizeof(void*), "collation at slot 61");
static_assert(offsetof(btk_port_table_t, iswalpha) == 89 * sizeof(void*), "classes at slot 89");
static_assert(offsetof(btk_port_table_t, growstr_sink) == 107 * sizeof(void*), "growable string at slot 107");
#endif
