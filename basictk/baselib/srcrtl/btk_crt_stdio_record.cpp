// The C runtime's stream functions in the shape of record functions: the
// same arguments plus the record, which they do not need.
#include "emu/crt/crt_stdio.h"
#include "basictk/baselib/srcrtl/btk_port.h"

namespace {

// These adapters give the runtime's functions the member types of btk_stdio_record, so a caller
// can go through any record in the same way, whether or not it has a stream object. Results,
// including error values, pass through unchanged.
size_t crt_fread_rec(void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record*) {
  return crt_fread(buffer, size, count, file);
}
size_t crt_fwrite_rec(const void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record*) {
  return crt_fwrite(buffer, size, count, file);
}
int32_t crt_fflush_rec(FILE* file, btk_stdio_record*) { return crt_fflush(file); }
// The offset is 32-bit, so one call cannot move further than 2^31 - 1 bytes forward.
int32_t crt_fseek_rec(FILE* file, int32_t offset, int32_t origin, btk_stdio_record*) {
  return crt_fseek(file, offset, origin);
}
int32_t crt_ftell_rec(FILE* file, btk_stdio_record*) { return crt_ftell(file); }
int32_t crt_fgetpos_rec(FILE* file, crt_fpos_t* position, btk_stdio_record*) { return crt_fgetpos(file, position); }
int32_t crt_fsetpos_rec(FILE* file, const crt_fpos_t* position, btk_stdio_record*) {
  return crt_fsetpos(file, position);
}
void crt_rewind_rec(FILE* file, btk_stdio_record*) { crt_rewind(file); }
char* crt_fgets_rec(char* buffer, int32_t size, FILE* file, btk_stdio_record*) { return crt_fgets(buffer, size, file); }
char16_t* crt_fgetws_rec(char16_t* buffer, int32_t size, FILE* file, btk_stdio_record*) {
  return crt_fgetws(buffer, size, file);
}
int32_t crt_fputs_rec(const char* text, FILE* file, btk_stdio_record*) { return crt_fputs(text, file); }
int32_t crt_fputws_rec(const char16_t* text, FILE* file, btk_stdio_record*) { return crt_fputws(text, file); }
int32_t crt_fgetc_rec(FILE* file, btk_stdio_record*) { return crt_fgetc(file); }
// crt_wint_t is 16-bit, so the end-of-input value lies in the same range as the UTF-16 units.
crt_wint_t crt_fgetwc_rec(FILE* file, btk_stdio_record*) { return crt_fgetwc(file); }
int32_t crt_fputc_rec(int32_t c, FILE* file, btk_stdio_record*) { return crt_fputc(c, file); }
crt_wint_t crt_fputwc_rec(char16_t c, FILE* file, btk_stdio_record*) { return crt_fputwc(c, file); }
int32_t crt_ungetc_rec(int32_t c, FILE* file, btk_stdio_record*) { return crt_ungetc(c, file); }
crt_wint_t crt_ungetwc_rec(crt_wint_t c, FILE* file, btk_stdio_record*) { return crt_ungetwc(c, file); }

}  // namespace

// The initialiser goes by position and must follow the member order of btk_stdio_record. The
// compiler does not catch every swap: crt_fflush_rec, crt_ftell_rec and crt_fgetc_rec share one
// type. The final null is the stream member. Record functions take a non-const record, so code
// that wants to call through this one copies it first, as the FILE sink does.
const btk_stdio_record btk_crt_stdio_record = {
    crt_fread_rec,  crt_fwrite_rec, crt_fflush_rec, crt_fseek_rec,   crt_ftell_rec,  crt_fgetpos_rec, crt_fsetpos_rec,
    crt_rewind_rec, crt_fgets_rec,  crt_fgetws_rec, crt_fputs_rec,   crt_fputws_rec, crt_fgetc_rec,   crt_fgetwc_rec,
    crt_fputc_rec,  crt_fputwc_rec, crt_ungetc_rec, crt_ungetwc_rec, nullptr,
};
