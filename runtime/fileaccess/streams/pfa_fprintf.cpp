// Formatted text written to an open handle: the text is built in the
// formatting ring, which holds it whole whatever its length, and written
// as one piece, then flushed: a flush that fails has lost the text (the C
// library drops its buffer), so its failure is the call's.
#include <stdarg.h>
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/text/pro_format.h"

extern "C" int32_t pfa_vfprintf(pfa* h, const char* format, va_list args) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  if (format == nullptr) return PFA_E_NOT_VALID;
  const char* text = pro_vsprintf(nullptr, format, args);
  if (text == nullptr) return PFA_E_ERROR;
  const size_t length = strlen(text);
  if (length > INT32_MAX) return PFA_E_ERROR;
  const int32_t status = pfa_write_file(h, static_cast<int32_t>(length), text);
  const int32_t flushed = pfaloc_call_FL(h, PfaFlushFile);
  if (status != PFA_E_NO_ERROR) return status;
  // A location without a flush method keeps no buffer to lose.
  return flushed == -1 ? PFA_E_NO_ERROR : flushed;
}

extern "C" int32_t pfa_fprintf(pfa* h, const char* format, ...) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  if (format == nullptr) return PFA_E_ERROR;
  va_list args;
  va_start(args, format);
  const int32_t status = pfa_vfprintf(h, format, args);
  va_end(args);
  return status;
}
