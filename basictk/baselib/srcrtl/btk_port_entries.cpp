// The public entries of the port table: each passes its arguments to its
// slot and returns the slot's result.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"

// Forwards calls through the function pointer that btk_port_table holds in the matching slot at
// that moment. Before the table is filled, an entry therefore reaches a first-use function, which
// runs slot 0 and calls again; after a fill, the same entry reaches the new function with no
// change for its callers. The entries keep no state and test no pointer or size, so null and zero
// arguments arrive at the slot as given. btk_open and btk_sopen also turn an optional argument
// into a fixed one.
extern "C" char* btk_getenv(const char* name) { return btk_port_table.getenv(name); }
extern "C" int32_t btk_putenv(const char* text) { return btk_port_table.putenv(text); }
extern "C" int32_t btk_access(const char* name, int32_t mode) { return btk_port_table.access(name, mode); }
extern "C" int32_t btk_mkdir(const char* name) { return btk_port_table.mkdir(name); }
extern "C" int32_t btk_rmdir(const char* name) { return btk_port_table.rmdir(name); }
extern "C" int32_t btk_chdir(const char* name) { return btk_port_table.chdir(name); }
extern "C" char* btk_getcwd(char* buffer, int32_t size) { return btk_port_table.getcwd(buffer, size); }
extern "C" char* btk_getdcwd(int32_t drive, char* buffer, int32_t size) {
  return btk_port_table.getdcwd(drive, buffer, size);
}
extern "C" int32_t btk_unlink(const char* name) { return btk_port_table.unlink(name); }
extern "C" int32_t btk_remove(const char* name) { return btk_port_table.remove(name); }
extern "C" int32_t btk_rename(const char* from, const char* to) { return btk_port_table.rename(from, to); }
// The slot is stat64i32, so the caller's record must be a struct _stat64i32, with 64-bit times and
// a 32-bit file size. The stat64 slots take a record of another layout.
extern "C" int32_t btk_stat(const char* name, struct _stat64i32* status) {
  return btk_port_table.stat64i32(name, status);
}
// Only the utime64 slot is read here; utime64_twin is a separate pointer, so a replacement put
// into the twin alone does not change this entry.
extern "C" int32_t btk_utime(const char* name, struct __utimbuf64* times) {
  return btk_port_table.utime64(name, times);
}
extern "C" size_t btk_mbclen(const unsigned char* text) { return btk_port_table.mbclen(text); }
extern "C" intptr_t btk_execv(const char* program, const char* const* argv) {
  return btk_port_table.execv(program, argv);
}
extern "C" intptr_t btk_spawnvp(int32_t mode, const char* program, const char* const* argv) {
  return btk_port_table.spawnvp(mode, program, argv);
}
extern "C" int32_t btk_system(const char* command) { return btk_port_table.system(command); }
extern "C" FILE* btk_get_stdin(void) { return btk_port_table.get_stdin(); }
extern "C" FILE* btk_get_stdout(void) { return btk_port_table.get_stdout(); }
extern "C" FILE* btk_get_stderr(void) { return btk_port_table.get_stderr(); }
extern "C" FILE* btk_fopen(const char* name, const char* mode) { return btk_port_table.fopen(name, mode); }
extern "C" int32_t btk_strcoll(const char* a, const char* b) { return btk_port_table.strcoll(a, b); }
extern "C" int32_t btk_stricmp(const char* a, const char* b) { return btk_port_table.stricmp(a, b); }
extern "C" int32_t btk_strnicmp(const char* a, const char* b, size_t count) {
  return btk_port_table.strnicmp(a, b, count);
}
extern "C" char* btk_strlwr(char* text) { return btk_port_table.strlwr(text); }
extern "C" char* btk_tempnam(const char* directory, const char* prefix) {
  return btk_port_table.tempnam(directory, prefix);
}
extern "C" int32_t btk_mbtowc(char16_t* target, const char* text, size_t count) {
  return btk_port_table.mbtowc(target, text, count);
}
extern "C" int32_t btk_wctomb(char* buffer, char16_t unit) { return btk_port_table.wctomb(buffer, unit); }
extern "C" size_t btk_mbstowcs_locale(char16_t* target, const char* text, size_t count) {
  return btk_port_table.mbstowcs_locale(target, text, count);
}
extern "C" size_t btk_wcstombs_locale(char* target, const char16_t* text, size_t count) {
  return btk_port_table.wcstombs_locale(target, text, count);
}
// After the "Legacy" fill this ends in the same slot as btk_mbstowcs_locale, because
// legacy_mbstowcs forwards to mbstowcs_locale.
extern "C" size_t btk_mbstowcs(char16_t* target, const char* text, size_t count) {
  return btk_port_table.mbstowcs(target, text, count);
}
extern "C" size_t btk_wcstombs(char* target, const char16_t* text, size_t count) {
  return btk_port_table.wcstombs(target, text, count);
}
extern "C" int32_t btk_iswalpha(crt_wint_t unit) { return btk_port_table.iswalpha(unit); }
extern "C" int32_t btk_iswdigit(crt_wint_t unit) { return btk_port_table.iswdigit(unit); }
extern "C" int32_t btk_iswspace(crt_wint_t unit) { return btk_port_table.iswspace(unit); }
extern "C" int32_t btk_iswalnum(crt_wint_t unit) { return btk_port_table.iswalnum(unit); }
extern "C" int32_t btk_iswascii(crt_wint_t unit) { return btk_port_table.iswascii(unit); }
extern "C" int32_t btk_iswhebrew(crt_wint_t unit) { return btk_port_table.iswhebrew(unit); }

// The permission argument, which a caller passes only when the flags create
// the file.
static int32_t port_creation_permission(int32_t flags, va_list va) {
  // Reading an argument that was not passed is undefined, so the flag is tested first. With
  // _O_RDONLY the result is 0 and va is left unread; with _O_CREAT | _O_WRONLY and _S_IWRITE the
  // result is _S_IWRITE.
  return (flags & _O_CREAT) ? va_arg(va, int32_t) : 0;
}

extern "C" int32_t btk_open(const char* name, int32_t flags, ...) {
  va_list va;
  va_start(va, flags);
  // The helper may have advanced va, so after this call the list is good for va_end only, which
  // must run in the function that started it.
  const int32_t permission = port_creation_permission(flags, va);
  va_end(va);
  return btk_port_table.open(name, flags, permission);
}

extern "C" int32_t btk_sopen(const char* name, int32_t flags, int32_t share, ...) {
  va_list va;
  // The list starts after share, the last named parameter, so the permission is the fourth
  // argument here and the third in btk_open.
  va_start(va, share);
  const int32_t permission = port_creation_permission(flags, va);
  va_end(va);
  return btk_port_table.sopen(name, flags, share, permission);
}

// This entry has no slot: it calls the C runtime directly, so neither a fill nor a mode switch
// affects it.
extern "C" char* btk_fullpath(char* buffer, const char* name, size_t size) { return _fullpath(buffer, name, size); }
