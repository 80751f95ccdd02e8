// The port table's "Legacy" fill: the C runtime's own functions. It does
// not touch slots 0, 25, 36-49, 77-82, 101 or 107-110.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btk_port_legacy.h"
#include "emu/crt/crt_env.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_mbcs.h"
#include "emu/crt/crt_process.h"
#include "emu/crt/crt_stdio.h"
#include "emu/crt/crt_string.h"
#include "emu/crt/crt_time.h"
#include "emu/crt/crt_tmp.h"
#include "emu/crt/crt_wctype.h"
#include "emu/crt/crt_locale.h"

namespace {

// The C runtime's _open and _sopen take the permission only with _O_CREAT.
int32_t legacy_open(const char* name, int32_t flags, int32_t permission) {
  // The slot's type always carries a permission, so without _O_CREAT a value such as _S_IREAD is
  // replaced by 0 before the call.
  return _open(name, flags, (flags & _O_CREAT) ? permission : 0);
}
int32_t legacy_sopen(const char* name, int32_t flags, int32_t share, int32_t permission) {
  return _sopen(name, flags, share, (flags & _O_CREAT) ? permission : 0);
}

// mbstowcs and wcstombs of "Legacy" mode go through the locale slots.
size_t legacy_mbstowcs(char16_t* target, const char* text, size_t count) {
  // The slot is read at each call rather than copied during the fill, so a later change to
  // mbstowcs_locale takes effect here too. If that slot still holds its first-use function, this
  // call runs slot 0 first.
  return btk_port_table.mbstowcs_locale(target, text, count);
}
size_t legacy_wcstombs(char* target, const char16_t* text, size_t count) {
  return btk_port_table.wcstombs_locale(target, text, count);
}

}  // namespace

// A plain comparison that reads no locale: 0x7F gives 1 and 0x80 gives 0.
extern "C" int32_t btk_unit_is_ascii(crt_wint_t unit) { return unit < 0x80; }

// Overwrites the slots in place. Those it leaves out keep what they held, so on a table as loaded
// the stream slots and the two locale slots still lead to slot 0 on their first call.
extern "C" void btk_fill_legacy_slots(void) {
  btk_port_table_t& t = btk_port_table;
  t.getenv = crt_getenv;
  t.putenv = _putenv;
  t.access = _access;
  t.chmod = _chmod;
  t.mkdir = _mkdir;
  t.rmdir = _rmdir;
  t.chdir = _chdir;
  t.getcwd = _getcwd;
  t.getdcwd = _getdcwd;
  t.creat = _creat;
  // _open and _sopen are variadic while the slots have a fixed parameter list, so they need these
  // wrappers and cannot be stored directly.
  t.open = legacy_open;
  t.sopen = legacy_sopen;
  t.unlink = _unlink;
  t.remove = crt_remove;
  t.rename = crt_rename;
  t.findfirst64i32 = _findfirst64i32;
  // The twin is a slot of its own and must be set as well, or it would keep its first-use
  // function.
  t.findfirst64 = t.findfirst64_twin = _findfirst64;
  t.stat64i32 = _stat64i32;
  t.stat64 = t.stat64_twin = _stat64;
  t.utime64 = t.utime64_twin = _utime64;
  t.mblen = crt_mblen;
  t.mbclen = _mbclen;
  t.execv = _execv;
  t.execve = _execve;
  t.execvp = _execvp;
  t.execvpe = _execvpe;
  t.spawnv = _spawnv;
  t.spawnve = _spawnve;
  t.spawnvp = _spawnvp;
  t.spawnvpe = _spawnvpe;
  t.system = crt_system;
  t.fopen = crt_fopen;
  t.freopen = crt_freopen;
  t.fdopen = _fdopen;
  t.popen = _popen;
  t.wfopen = _wfopen;
  t.fsopen = _fsopen;
  t.wfsopen = _wfsopen;
  t.wfreopen = _wfreopen;
  t.wfdopen = _wfdopen;
  t.wpopen = _wpopen;
  t.tmpfile = crt_tmpfile;
  t.strcoll = crt_strcoll;
  t.strncoll = _strncoll;
  t.stricoll = _stricoll;
  t.strnicoll = _strnicoll;
  t.stricmp = _stricmp;
  t.strnicmp = _strnicmp;
  t.strlwr = _strlwr;
  t.strupr = _strupr;
  t.tmpnam = crt_tmpnam;
  t.tempnam = crt_tempnam_in;
  t.mktemp = _mktemp;
  t.strftime = crt_strftime;
  t.mbtowc = crt_mbtowc;
  t.wctomb = crt_wctomb;
  t.btowc = crt_btowc;
  t.wctob = crt_wctob;
  t.mbstowcs = legacy_mbstowcs;
  t.wcstombs = legacy_wcstombs;
  t.wcscoll = crt_wcscoll;
  t.wcsxfrm = crt_wcsxfrm;
  t.wcsicmp = _wcsicmp;
  t.wcsnicmp = _wcsnicmp;
  t.iswalpha = crt_iswalpha;
  t.iswupper = crt_iswupper;
  t.iswlower = crt_iswlower;
  t.iswdigit = crt_iswdigit;
  t.iswxdigit = crt_iswxdigit;
  t.iswspace = crt_iswspace;
  t.iswpunct = crt_iswpunct;
  t.iswalnum = crt_iswalnum;
  t.iswprint = crt_iswprint;
  t.iswgraph = crt_iswgraph;
  t.iswcntrl = crt_iswcntrl;
  t.iswascii = btk_unit_is_ascii;
  // Copies the pointer that slot 101 holds now, so a later change to iswhebrew_session does not
  // reach iswhebrew. If slot 101 still holds its first-use function, that function is what gets
  // copied, and it runs slot 0 and then calls through slot 101.
  t.iswhebrew = t.iswhebrew_session;
  t.towupper = crt_towupper;
  t.towlower = crt_towlower;
  t.iswctype = crt_iswctype;
  t.towctrans = crt_towctrans;
}
