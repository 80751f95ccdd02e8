/* The print spooler: an in-process fake. Printers are the sub-folders of a
   fixture folder (none until a test names one): OpenPrinter of name opens
   <folder>/<name>, and each document of type "RAW" becomes a file there,
   "job<id>.part" while it is written, renamed "job<id>.raw" by
   EndDocPrinter (a document never ended stays a .part file). A test can
   make the next call of any one function fail. Thread-safe. */
#ifndef EMU_WIN32_PRINTER_H
#define EMU_WIN32_PRINTER_H
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ERROR_INVALID_PRINTER_NAME 1801u
#define ERROR_INVALID_DATATYPE 1804u
#define ERROR_CAN_NOT_COMPLETE 1003u

typedef struct _DOC_INFO_1A {
  LPSTR pDocName;
  LPSTR pOutputFile;
  LPSTR pDatatype;
} DOC_INFO_1A;

/* A handle to the printer; FALSE with ERROR_INVALID_PRINTER_NAME when the
   fixture has no such printer. defaults is ignored. */
BOOL OpenPrinterA(LPSTR name, HANDLE* printer, LPVOID defaults);
/* Starts a document (level 1 only; data type "RAW", or null for "RAW"):
   its job id, or 0 (ERROR_INVALID_DATATYPE, ERROR_INVALID_LEVEL as
   ERROR_INVALID_PARAMETER, ERROR_CAN_NOT_COMPLETE with a document already
   started). */
DWORD StartDocPrinterA(HANDLE printer, DWORD level, BYTE* doc_info);
/* A page inside the document (ERROR_CAN_NOT_COMPLETE without a document or
   with a page already started). */
BOOL StartPagePrinter(HANDLE printer);
/* Appends the bytes to the document's file; *written gets their count. */
BOOL WritePrinter(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written);
BOOL EndPagePrinter(HANDLE printer);
/* Ends the document (and a page left open): its file becomes the job. */
BOOL EndDocPrinter(HANDLE printer);
/* Closes the handle; a document still open is left unfinished. */
BOOL ClosePrinter(HANDLE printer);

/* Test fixture. */
/* The folder whose sub-folders are the printers (null: none); forgets the
   failure to come and closes nothing. */
void emu_printers_set_folder(const char* folder);
/* The next call of the function of that name ("WritePrinter" ...) fails
   with the error; null forgets it. */
void emu_printers_fail_next(const char* function, DWORD error);
/* Printer handles still open. */
DWORD emu_printers_open_count(void);

#ifdef __cplusplus
}
#endif

#endif
