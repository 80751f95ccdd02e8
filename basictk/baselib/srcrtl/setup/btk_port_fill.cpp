// The port table's "Unicode" fill: the UTF-8 and Unicode implementations.
// It does not touch slots 0, 25, 36-49, 77-82, 101 or 107-110.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btk_port_legacy.h"
#include "basictk/baselib/srcrtl/setup/btk_port_fill.h"
#include "emu/crt/crt_process.h"
#include "emu/crt/crt_string.h"
#include "emu/crt/crt_tmp.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/text/btk_utf8_rtl.h"

// Fills slots of the global btk_port_table with UTF-8 and Unicode routines, and with C runtime
// functions where no wrapper is used. Each step is a plain store and no slot is written twice, so
// the order of the lines is free and a second run stores the same pointers. Code that calls
// through the table gets the new routine at its next call, while a pointer copied out earlier
// still leads to the old one. No lock is taken, so the fill has to finish before other threads use
// these slots.
extern "C" void btk_fill_unicode_slots(void) {
  btk_port_table_t& t = btk_port_table;
  t.getenv = btk_utf8_getenv;
  t.putenv = btk_utf8_putenv;
  t.access = btk_utf8_access;
  t.chmod = btk_utf8_chmod;
  t.mkdir = btk_utf8_mkdir;
  t.rmdir = btk_utf8_rmdir;
  t.chdir = btk_utf8_chdir;
  t.getcwd = btk_utf8_getcwd;
  t.getdcwd = btk_utf8_getdcwd;
  t.creat = btk_utf8_creat;
  t.open = btk_utf8_open;
  t.sopen = btk_utf8_sopen;
  t.unlink = btk_utf8_unlink;
  t.remove = btk_utf8_remove;
  t.rename = btk_utf8_rename;
  t.findfirst64i32 = btk_utf8_findfirst64i32;
  t.findfirst64 = t.findfirst64_twin = btk_utf8_findfirst64;
  t.stat64i32 = btk_utf8_stat64i32;
  t.stat64 = t.stat64_twin = btk_utf8_stat64;
  t.utime64 = t.utime64_twin = btk_utf8_utime64;
  t.mblen = btk_utf8_mblen;
  t.mbclen = btk_utf8_mbclen;
  // Of the process functions only these three convert; the others pass
  // their bytes unchanged to the C runtime.
  t.execv = btk_utf8_execv;
  // The converting three are execv, execvp and, further down, system.
  t.execve = _execve;
  t.execvp = btk_utf8_execvp;
  t.execvpe = _execvpe;
  t.spawnv = _spawnv;
  t.spawnve = _spawnve;
  t.spawnvp = _spawnvp;
  t.spawnvpe = _spawnvpe;
  t.system = btk_utf8_system;
  t.fopen = btk_utf8_fopen;
  t.freopen = btk_utf8_freopen;
  t.fdopen = btk_utf8_fdopen;
  t.popen = btk_utf8_popen;
  t.wfopen = btk_utf8_wfopen;
  t.fsopen = btk_utf8_fsopen;
  t.wfsopen = btk_utf8_wfsopen;
  t.wfreopen = btk_utf8_wfreopen;
  t.wfdopen = btk_utf8_wfdopen;
  t.wpopen = btk_utf8_wpopen;
  t.tmpfile = btk_utf8_tmpfile;
  t.strcoll = btk_utf8_strcoll;
  t.strncoll = btk_utf8_strncoll;
  // Shares its routine with stricmp below, so both slots order text alike.
  t.stricoll = btk_utf8_stricmp;
  t.strnicoll = btk_utf8_strnicmp;
  t.stricmp = btk_utf8_stricmp;
  t.strnicmp = btk_utf8_strnicmp;
  t.strlwr = _strlwr;
  t.strupr = _strupr;
  t.tmpnam = btk_utf8_tmpnam;
  t.tempnam = btk_utf8_tempnam;
  t.mktemp = _mktemp;
  t.strftime = btk_utf8_strftime;
  t.mbtowc = btk_utf8_mbtowc;
  t.wctomb = btk_utf8_wctomb;
  t.btowc = btk_utf8_btowc;
  t.wctob = btk_utf8_wctob;
  t.mbstowcs = btk_mbstowcs_utf8;
  // btk_wide_format_to_narrow calls through this slot: it offers four bytes a unit plus a NUL and
  // takes (size_t)-1 as failure, so a replacement has to keep to both.
  t.wcstombs = btk_wcstombs_utf8;
  t.wcscoll = btk_unicode_wcscoll;
  t.wcsxfrm = crt_wcsxfrm;
  t.wcsicmp = btk_unicode_wcscoll;
  t.wcsnicmp = btk_unicode_wcsnicmp;
  t.iswalpha = btk_unicode_iswalpha;
  t.iswupper = btk_unicode_iswupper;
  t.iswlower = btk_unicode_iswlower;
  t.iswdigit = btk_unicode_iswdigit;
  t.iswxdigit = btk_unicode_iswxdigit;
  // Wide scanf words end at a multi-byte character that the table's iswspace accepts, so this
  // choice also decides where %S stops.
  t.iswspace = btk_unicode_iswspace;
  t.iswpunct = btk_unicode_iswpunct;
  t.iswalnum = btk_unicode_iswalnum;
  t.iswprint = btk_unicode_iswprint;
  t.iswgraph = btk_unicode_iswgraph;
  t.iswcntrl = btk_unicode_iswcntrl;
  t.iswascii = btk_unit_is_ascii;
  t.iswhebrew = btk_iswhebrew_letter;
  t.towupper = btk_unicode_towupper;
  t.towlower = btk_unicode_towlower;
  t.iswctype = btk_unicode_iswctype;
  t.towctrans = btk_unicode_towctrans;
}
