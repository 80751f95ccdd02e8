// Raw print jobs on a named printer, and the default printer's name.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The default printer's name ("device" of the profile's "windows" section
// up to its first ','): 1, or 0 and an empty text when there is none or the
// entry fills 255 bytes or more. destination holds at least 256 bytes.
int32_t nt_default_printer(char* destination, int32_t unused);
// Closes what *printer holds open, opens the printer and starts a "RAW"
// document of that name and its first page: 1, else 0 with *printer null.
int32_t WIN32_open_printer(const char* printer_name, const char* document_name, void** printer);
// Ends the page and the document and closes the printer: 1 (also when
// nothing is open), 0 when the page or the document could not be ended.
int32_t WIN32_close_printer(void** printer);
// Writes the bytes: their count, or -1 (without an open printer, or when
// the write failed: the job is then ended and the printer closed).
int32_t WIN32_write_printer(void** printer, const void* bytes, int32_t count);

#ifdef __cplusplus
}
#endif
