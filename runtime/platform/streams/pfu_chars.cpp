// Characters, texts and lines over pfu_fread and pfu_fwrite.
#include <string.h>

#include "runtime/platform/streams/pfu_stream_internal.h"

// Each call becomes a single pfu_fread or pfu_fwrite request, so buffering, text-mode CR handling
// and the check of the stream itself happen there.
extern "C" PF_Status pfu_fputc(PF_File_Ptr stream, int32_t character) {
  const char byte = static_cast<char>(character);
  return pfu_fwrite(stream, 1, &byte);
}

extern "C" PF_Status pfu_fputs(PF_File_Ptr stream, const char* text) {
  if (text == nullptr) return PF_INVALID_ARG;
  size_t length = strlen(text);
  if (length > INT32_MAX) return PF_INVALID_ARG;
  return pfu_fwrite(stream, static_cast<int32_t>(length), text);
}

extern "C" PF_Status pfu_fgetc(PF_File_Ptr stream, char* byte) {
  if (byte == nullptr) return PF_INVALID_ARG;
  int32_t got = 0;
  // With one byte wanted, the status alone tells whether it came, so got is not passed on.
  return pfu_fread(stream, 1, &got, byte);
}
