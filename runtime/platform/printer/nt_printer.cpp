// Raw print jobs through the print spooler; failures are serious-error
// reports with fixed texts.
#include "runtime/platform/printer/nt_printer.h"

#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/services/printer.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

// Runs one raw print job at a time through a handle the caller keeps. WIN32_open_printer opens the
// printer, the document and the page in that order, writes go into that page, and closing undoes
// the three in reverse. Failures after the printer was opened end in close_now, so a null handle
// means no job is open. The default printer lookup stands apart and reads only the profile.
void close_now(void** printer) {
  ClosePrinter(*printer);
  *printer = nullptr;
}

}  // namespace

extern "C" int32_t nt_default_printer(char* destination, int32_t) {
  char entry[256];
  const DWORD n = btk_GetProfileString("windows", "device", "none_found", entry, 255);
  // 254 bytes fill the 255-byte read: the entry may have been cut.
  if (n == 0 || n >= 254 || strcmp(entry, "none_found") == 0) {
    destination[0] = '\0';
    return 0;
  }
  // From "Office,winspool,Ne00:" the comma at index 6 leaves "Office"; an entry without a comma is
  // taken whole.
  const char* comma = strchr(entry, ',');
  const size_t length = comma != nullptr ? static_cast<size_t>(comma - entry) : n;
  memcpy(destination, entry, length);
  destination[length] = '\0';
  return 1;
}

extern "C" int32_t WIN32_open_printer(const char* printer_name, const char* document_name, void** printer) {
  // Reads the old handle, so the caller must set it to null before the first open. A failed close
  // clears it too, and opening goes on.
  if (*printer != nullptr) WIN32_close_printer(printer);
  if (!OpenPrinterA(const_cast<char*>(printer_name), printer, nullptr)) {
    *printer = nullptr;
    return 0;
  }
  char raw[] = "RAW";
  DOC_INFO_1A info = {const_cast<char*>(document_name), nullptr, raw};
  if (StartDocPrinterA(*printer, 1, reinterpret_cast<BYTE*>(&info)) == 0) {
    dbg_err_crash_fmt("WIN32_open_printer", "StartDocPrinter() failed");
    close_now(printer);
    return 0;
  }
  if (!StartPagePrinter(*printer)) {
    // The document has already started, so it is ended before the printer is closed. This failure
    // returns 0 without a report.
    EndDocPrinter(*printer);
    close_now(printer);
    return 0;
  }
  return 1;
}

extern "C" int32_t WIN32_close_printer(void** printer) {
  if (*printer == nullptr) return 1;
  if (!EndPagePrinter(*printer)) {
    dbg_err_crash_fmt("WIN32_close_printer", "EndPagePrinter() failed");
    EndDocPrinter(*printer);
    close_now(printer);
    return 0;
  }
  // Ending the document needs the open handle, so its result is saved before close_now.
  const BOOL ended = EndDocPrinter(*printer);
  close_now(printer);
  return ended ? 1 : 0;
}

extern "C" int32_t WIN32_write_printer(void** printer, const void* bytes, int32_t count) {
  if (printer == nullptr || *printer == nullptr) {
    dbg_err_crash_fmt("WIN32_write_printer", "Attempt to print w/o opening ptr");
    return -1;
  }
  DWORD written = 0;
  // A negative count is caught before the cast, which would turn -1 into 4294967295 bytes, and is
  // handled like a failed write.
  if (count < 0 || !WritePrinter(*printer, const_cast<void*>(bytes), static_cast<DWORD>(count), &written)) {
    dbg_err_crash_fmt("WIN32_write_printer", "WritePrinter() failed");
    EndPagePrinter(*printer);
    EndDocPrinter(*printer);
    close_now(printer);
    return -1;
  }
  return static_cast<int32_t>(written);
}
