// Least stand-ins until their owners land.
#include "runtime/fileaccess/pending_i30-open.h"

extern "C" int32_t pfa_decide_transcoding(pfa_stream* s, int32_t encoding, int32_t /*reading*/, char* /*data*/,
                                          int32_t* bom) {
  if (bom != nullptr) *bom = 0;
  if (s == nullptr || s->decided != 0) return 0;
  s->file_encoding = encoding;
  s->decided = 1;
  return 0;
}
