// The record dispatchers: the FILE's record decides which function runs.
#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stdio.h"

// The record of the FILE; a FILE without one uses the C runtime's functions.
static btk_stdio_record* record_for(FILE* file) {
  btk_stdio_record* record = btk_stdio_record_of(file);
  return record != nullptr ? record : const_cast<btk_stdio_record*>(&btk_crt_stdio_record);
}

extern "C" int32_t btk_fflush(FILE* file) {
  if (file == nullptr) return crt_fflush(nullptr);  // every stream
  btk_stdio_record* record = record_for(file);
  return record->fflush(file, record);
}

extern "C" char* btk_fgets(char* buffer, int32_t size, FILE* file) {
  btk_stdio_record* record = record_for(file);
  return record->fgets(buffer, size, file, record);
}

extern "C" char16_t* btk_fgetws(char16_t* buffer, int32_t size, FILE* file) {
  btk_stdio_record* record = record_for(file);
  return record->fgetws(buffer, size, file, record);
}

extern "C" int32_t btk_fputs(const char* text, FILE* file) {
  btk_stdio_record* record = record_for(file);
  return record->fputs(text, file, record);
}

extern "C" int32_t btk_fgetc(FILE* file) {
  btk_stdio_record* record = record_for(file);
  return record->fgetc(file, record);
}
