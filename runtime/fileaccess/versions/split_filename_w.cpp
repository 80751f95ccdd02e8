// split_filename_w: a name split by the file access layer's parser, for
// callers that only want the parts.
#include "runtime/fileaccess/versions/name_split.h"

extern "C" int32_t split_filename_w(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                                    char16_t* version) {
  parse_filename_buffer(name, directory, base, extension, version);
  return 1;
}
