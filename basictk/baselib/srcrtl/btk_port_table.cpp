// The port table as loaded: every slot that needs the table initialised
// holds a first-use function of its own, which runs slot 0 and then calls
// through its slot again. The sink slots hold their static records, and the
// never-filled slots their C-runtime callers.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkrtlmbs.h"

// Fills the table lazily: a call through an untouched slot lands in that slot's first-use
// function, which runs slot 0 and then repeats the call through the same slot, now expected to
// hold the real function. The caller gets the real function's result and never sees the detour.
// Slot 0 is called through the table and not by name, so a replacement stored there is honoured.
// The functions generated here, the two written by hand for opening, and the table that lists them
// must stay in step, since the table is the only way to reach them.
#define BTK_FIRST_USE(slot, result, params, args) \
  static result first_##slot params {             \
    btk_port_table.init();                        \
    return btk_port_table.slot args;              \
  }

namespace {

// For getenv this makes first_getenv(a), which calls btk_port_table.init() and returns
// btk_port_table.getenv(a). The parameter and argument lists stand in parentheses so that their
// commas do not split the macro's arguments. The result of init is ignored; what matters is that
// it has replaced the slot, because a slot still holding its own first-use function would call
// itself without end. A slot added to the table with such a function must therefore also be filled
// by whatever slot 0 runs. Twin slots need lines of their own, since each function calls back
// through the slot it is named after.
BTK_FIRST_USE(getenv, char*, (const char* a), (a))
BTK_FIRST_USE(putenv, int32_t, (const char* a), (a))
BTK_FIRST_USE(access, int32_t, (const char* a, int32_t b), (a, b))
BTK_FIRST_USE(chmod, int32_t, (const char* a, int32_t b), (a, b))
BTK_FIRST_USE(mkdir, int32_t, (const char* a), (a))
BTK_FIRST_USE(rmdir, int32_t, (const char* a), (a))
BTK_FIRST_USE(chdir, int32_t, (const char* a), (a))
BTK_FIRST_USE(getcwd, char*, (char* a, int32_t b), (a, b))
BTK_FIRST_USE(getdcwd, char*, (int32_t a, char* b, int32_t c), (a, b, c))
BTK_FIRST_USE(creat, int32_t, (const char* a, int32_t b), (a, b))
BTK_FIRST_USE(unlink, int32_t, (const char* a), (a))
BTK_FIRST_USE(remove, int32_t, (const char* a), (a))
BTK_FIRST_USE(rename, int32_t, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(findfirst64i32, intptr_t, (const char* a, struct _finddata64i32_t* b), (a, b))
BTK_FIRST_USE(findfirst64, intptr_t, (const char* a, struct __finddata64_t* b), (a, b))
BTK_FIRST_USE(findfirst64_twin, intptr_t, (const char* a, struct __finddata64_t* b), (a, b))
BTK_FIRST_USE(stat64i32, int32_t, (const char* a, struct _stat64i32* b), (a, b))
BTK_FIRST_USE(stat64, int32_t, (const char* a, struct _stat64* b), (a, b))
BTK_FIRST_USE(stat64_twin, int32_t, (const char* a, struct _stat64* b), (a, b))
BTK_FIRST_USE(utime64, int32_t, (const char* a, struct __utimbuf64* b), (a, b))
BTK_FIRST_USE(utime64_twin, int32_t, (const char* a, struct __utimbuf64* b), (a, b))
BTK_FIRST_USE(mblen, int32_t, (const char* a, size_t b), (a, b))
BTK_FIRST_USE(mbclen, size_t, (const unsigned char* a), (a))
BTK_FIRST_USE(execv, intptr_t, (const char* a, const char* const* b), (a, b))
BTK_FIRST_USE(execve, intptr_t, (const char* a, const char* const* b, const char* const* c), (a, b, c))
BTK_FIRST_USE(execvp, intptr_t, (const char* a, const char* const* b), (a, b))
BTK_FIRST_USE(execvpe, intptr_t, (const char* a, const char* const* b, const char* const* c), (a, b, c))
BTK_FIRST_USE(spawnv, intptr_t, (int32_t m, const char* a, const char* const* b), (m, a, b))
BTK_FIRST_USE(spawnve, intptr_t, (int32_t m, const char* a, const char* const* b, const char* const* c), (m, a, b, c))
BTK_FIRST_USE(spawnvp, intptr_t, (int32_t m, const char* a, const char* const* b), (m, a, b))
BTK_FIRST_USE(spawnvpe, intptr_t, (int32_t m, const char* a, const char* const* b, const char* const* c), (m, a, b, c))
BTK_FIRST_USE(system, int32_t, (const char* a), (a))
BTK_FIRST_USE(get_stdin, FILE*, (void), ())
BTK_FIRST_USE(set_stdin, int32_t, (FILE * a), (a))
BTK_FIRST_USE(get_stdout, FILE*, (void), ())
BTK_FIRST_USE(set_stdout, int32_t, (FILE * a), (a))
BTK_FIRST_USE(get_stderr, FILE*, (void), ())
BTK_FIRST_USE(set_stderr, int32_t, (FILE * a), (a))
BTK_FIRST_USE(fopen, FILE*, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(freopen, FILE*, (const char* a, const char* b, FILE* c), (a, b, c))
BTK_FIRST_USE(fdopen, FILE*, (int32_t a, const char* b), (a, b))
BTK_FIRST_USE(popen, FILE*, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(wfopen, FILE*, (const char16_t* a, const char16_t* b), (a, b))
BTK_FIRST_USE(fsopen, FILE*, (const char* a, const char* b, int32_t c), (a, b, c))
BTK_FIRST_USE(wfsopen, FILE*, (const char16_t* a, const char16_t* b, int32_t c), (a, b, c))
BTK_FIRST_USE(wfreopen, FILE*, (const char16_t* a, const char16_t* b, FILE* c), (a, b, c))
BTK_FIRST_USE(wfdopen, FILE*, (int32_t a, const char16_t* b), (a, b))
BTK_FIRST_USE(wpopen, FILE*, (const char16_t* a, const char16_t* b), (a, b))
BTK_FIRST_USE(tmpfile, FILE*, (void), ())
BTK_FIRST_USE(strcoll, int32_t, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(strncoll, int32_t, (const char* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(stricoll, int32_t, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(strnicoll, int32_t, (const char* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(stricmp, int32_t, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(strnicmp, int32_t, (const char* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(strlwr, char*, (char* a), (a))
BTK_FIRST_USE(strupr, char*, (char* a), (a))
BTK_FIRST_USE(tmpnam, char*, (char* a), (a))
BTK_FIRST_USE(tempnam, char*, (const char* a, const char* b), (a, b))
BTK_FIRST_USE(mktemp, char*, (char* a), (a))
BTK_FIRST_USE(strftime, size_t, (char* a, size_t b, const char* c, const struct tm* d), (a, b, c, d))
BTK_FIRST_USE(mbtowc, int32_t, (char16_t* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(wctomb, int32_t, (char* a, char16_t b), (a, b))
BTK_FIRST_USE(btowc, crt_wint_t, (int32_t a), (a))
BTK_FIRST_USE(wctob, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(mbstowcs_locale, size_t, (char16_t* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(wcstombs_locale, size_t, (char* a, const char16_t* b, size_t c), (a, b, c))
BTK_FIRST_USE(mbstowcs, size_t, (char16_t* a, const char* b, size_t c), (a, b, c))
BTK_FIRST_USE(wcstombs, size_t, (char* a, const char16_t* b, size_t c), (a, b, c))
BTK_FIRST_USE(wcscoll, int32_t, (const char16_t* a, const char16_t* b), (a, b))
BTK_FIRST_USE(wcsxfrm, size_t, (char16_t* a, const char16_t* b, size_t c), (a, b, c))
BTK_FIRST_USE(wcsicmp, int32_t, (const char16_t* a, const char16_t* b), (a, b))
BTK_FIRST_USE(wcsnicmp, int32_t, (const char16_t* a, const char16_t* b, size_t c), (a, b, c))
BTK_FIRST_USE(iswalpha, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswupper, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswlower, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswdigit, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswxdigit, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswspace, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswpunct, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswalnum, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswprint, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswgraph, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswcntrl, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswascii, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswhebrew_session, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswhebrew, int32_t, (crt_wint_t a), (a))
BTK_FIRST_USE(towupper, crt_wint_t, (crt_wint_t a), (a))
BTK_FIRST_USE(towlower, crt_wint_t, (crt_wint_t a), (a))
BTK_FIRST_USE(iswctype, int32_t, (crt_wint_t a, crt_wctype_t b), (a, b))
BTK_FIRST_USE(towctrans, crt_wint_t, (crt_wint_t a, crt_wctrans_t b), (a, b))

// Opening goes through btk_open and btk_sopen, which read the permission
// only when it is passed.
int32_t first_open(const char* name, int32_t flags, int32_t permission) {
  // Must come before btk_open, which reads the open slot again: with the slot unchanged, btk_open
  // would come straight back here.
  btk_port_table.init();
  // A first btk_open(name, _O_RDONLY) passes permission 0 to this function, which fills the table
  // and enters btk_open a second time; that call again yields 0 and reaches the function now in
  // the slot. When the slot is called directly with a permission but without _O_CREAT, btk_open
  // drops the value and passes 0. With _O_CREAT the permission goes through unchanged.
  return btk_open(name, flags, permission);
}
// Works as first_open does, with share passed along as a named argument. It needs a function of
// its own because it has to return through the sopen slot, which is filled separately from open.
int32_t first_sopen(const char* name, int32_t flags, int32_t share, int32_t permission) {
  btk_port_table.init();
  // The permission is always passed here, so btk_sopen finds an argument to read whenever _O_CREAT
  // is set.
  return btk_sopen(name, flags, share, permission);
}

}  // namespace

// The initialisers are matched to members by position, so their order must be that of
// btk_port_table_t. Many neighbours share a type, such as first_strcoll and first_stricoll, and
// swapping them would still compile. Counting each function as one slot, btk_port_init is 0,
// first_getenv 1, btk_port_mbrlen 25, the two sink records 36 to 43, first_get_stdin 44,
// first_iswascii 100 and the last record 107 to 110. Function addresses are constants, so the
// table is ready before the constructors of static objects run, and calls made from them already
// find working first-use functions.
btk_port_table_t btk_port_table = {
    btk_port_init,
    first_getenv,
    first_putenv,
    first_access,
    first_chmod,
    first_mkdir,
    first_rmdir,
    first_chdir,
    first_getcwd,
    first_getdcwd,
    first_creat,
    first_open,
    first_sopen,
    first_unlink,
    first_remove,
    first_rename,
    first_findfirst64i32,
    first_findfirst64,
    first_findfirst64_twin,
    first_stat64i32,
    first_stat64,
    first_stat64_twin,
    first_utime64,
    first_utime64_twin,
    first_mblen,
    btk_port_mbrlen,
    first_mbclen,
    first_execv,
    first_execve,
    first_execvp,
    first_execvpe,
    first_spawnv,
    first_spawnve,
    first_spawnvp,
    first_spawnvpe,
    first_system,
    {btk_file_sink_write, btk_file_sink_flush, btk_file_sink_unget, btk_file_sink_refill},
    {btk_string_sink_write, btk_string_sink_flush, btk_string_sink_unget, btk_string_sink_refill},
    first_get_stdin,
    first_set_stdin,
    first_get_stdout,
    first_set_stdout,
    first_get_stderr,
    first_set_stderr,
    first_fopen,
    first_freopen,
    first_fdopen,
    first_popen,
    first_wfopen,
    first_fsopen,
    first_wfsopen,
    first_wfreopen,
    first_wfdopen,
    first_wpopen,
    first_tmpfile,
    first_strcoll,
    first_strncoll,
    first_stricoll,
    first_strnicoll,
    first_stricmp,
    first_strnicmp,
    first_strlwr,
    first_strupr,
    first_tmpnam,
    first_tempnam,
    first_mktemp,
    first_strftime,
    first_mbtowc,
    first_wctomb,
    first_btowc,
    first_wctob,
    btk_port_mbrtowc,
    btk_port_wcrtomb,
    first_mbstowcs_locale,
    first_wcstombs_locale,
    btk_port_mbsrtowcs,
    btk_port_wcsrtombs,
    first_mbstowcs,
    first_wcstombs,
    first_wcscoll,
    first_wcsxfrm,
    first_wcsicmp,
    first_wcsnicmp,
    first_iswalpha,
    first_iswupper,
    first_iswlower,
    first_iswdigit,
    first_iswxdigit,
    first_iswspace,
    first_iswpunct,
    first_iswalnum,
    first_iswprint,
    first_iswgraph,
    first_iswcntrl,
    first_iswascii,
    first_iswhebrew_session,
    first_iswhebrew,
    first_towupper,
    first_towlower,
    first_iswctype,
    first_towctrans,
    {btk_growstr_write, btk_growstr_flush, btk_growstr_unget, btk_growstr_refill},
};
