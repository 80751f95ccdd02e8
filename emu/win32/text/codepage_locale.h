/* Shared by the code-page sources of emu/win32 and the C-runtime locale of
   emu/crt. */
#ifndef EMU_WIN32_CODEPAGE_LOCALE_H
#define EMU_WIN32_CODEPAGE_LOCALE_H

#include <unicode/ucnv.h>

#include "emu/win32/text/codepage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* CP_ACP, CP_OEMCP, CP_MACCP and CP_THREAD_ACP as the ANSI code page; other
   numbers unchanged. */
UINT emu_cp_resolve(UINT code_page);

/* The Windows code page of a Linux codeset name ("UTF-8", "GBK", "SJIS",
   "ISO-8859-1" ...), 0 when unknown. */
UINT emu_cp_of_codeset(const char* codeset, size_t length);

/* The lead-byte flags of a code page (all 0 for single-byte pages and
   UTF-8); false when the page cannot be opened. */
int emu_cp_lead_bytes(UINT code_page, UBool starters[256]);

/* A Windows locale: its CRT names, the display names of its language and
   country, the POSIX name, the language id and its ANSI code page. */
typedef struct emu_locale_row {
  const char* names[3];
  const char* language;
  const char* country;
  const char* posix;
  LANGID langid;
  UINT ansi_code_page;
} emu_locale_row;

const emu_locale_row* emu_locale_by_langid(LANGID langid);
/* By CRT name or "Language" or "Language_Country" display name, ignoring
   letter case; `length` bytes of `name`. */
const emu_locale_row* emu_locale_by_name(const char* name, size_t length);
/* By "ll_CC" POSIX name, else by the first row of language "ll". */
const emu_locale_row* emu_locale_by_posix(const char* name, size_t length);

#ifdef __cplusplus
}

namespace emu_cp {

/* An ICU converter for a code page, the holder's alone while it lives:
   reset, ICU's stop callbacks installed, fallback off. It comes from a small
   process-wide cache and goes back there at the end. get() is null when ICU
   has no converter for the page. */
class Converter {
 public:
  explicit Converter(UINT code_page);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  UConverter* get() const { return converter_; }

 private:
  UINT code_page_; /* resolved */
  UConverter* converter_;
};

}  // namespace emu_cp
#endif

#endif
