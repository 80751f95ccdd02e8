/* Code pages: the emulated ANSI code page, code-page facts and conversions
   between code pages and UTF-16, over ICU's "windows-NNN" converters.

   The ANSI code page is 65001 (UTF-8) under a UTF-8 Linux locale; the
   environment variable EMU_ACP (a code-page number) overrides it so tests can
   run the code-page paths. The user's default language comes from the Linux
   locale (LC_ALL, LC_MESSAGES, LANG) and is overridden by EMU_LANGID (a
   number, "0x" for hexadecimal). */
#ifndef EMU_WIN32_CODEPAGE_H
#define EMU_WIN32_CODEPAGE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_MACCP 2u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES]; /* pairs of lead-byte ranges, ended by 0 0 */
} CPINFO, *LPCPINFO;

typedef WORD LANGID;

UINT GetACP(void);
/* The OEM code page; the emulation has none of its own and answers the ANSI
   code page. */
UINT GetOEMCP(void);
LANGID GetUserDefaultLangID(void);

/* TRUE with the facts of the code page; FALSE with ERROR_INVALID_PARAMETER
   for a code page ICU cannot open or a null record. */
BOOL GetCPInfo(UINT code_page, LPCPINFO info);
BOOL IsValidCodePage(UINT code_page);
/* TRUE when the byte begins a two-byte character of the code page. */
BOOL IsDBCSLeadByteEx(UINT code_page, BYTE test_char);

/* As on Windows: a length of -1 converts up to and including the
   terminator; an output size of 0 asks for the size needed; the result is
   the number of output elements, or 0 with the last error set
   (ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION under the
   *_ERR_INVALID_CHARS flags, ERROR_INVALID_PARAMETER). Without those flags
   undecodable bytes become U+FFFD and unmappable characters the default
   character ('?' unless one is given), reported through *used_default. The
   output never receives more than its size. */
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_length, LPWSTR wide,
                        int wide_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR multi_byte,
                        int multi_byte_size, LPCSTR default_char, LPBOOL used_default);

#ifdef __cplusplus
}
#endif

#endif
