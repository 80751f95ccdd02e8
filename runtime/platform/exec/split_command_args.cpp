// A command split into words at blanks, into a caller's text buffer and
// null-terminated list; neither is written past its size.
#include "runtime/platform/exec/pro_exec.h"

extern "C" int32_t pro_split_command_args(const char* text, char* buffer, int32_t buffer_size, char** list,
                                          int32_t list_size) {
  if (list == nullptr || list_size < 1) return -1;
  list[0] = nullptr;
  if (text == nullptr) return 0;
  int32_t words = 0, used = 0;
  for (;;) {
    while (*text == ' ') ++text;
    if (*text == '\0') return 0;
    // Room for one more entry and the closing null.
    if (words + 1 >= list_size || buffer == nullptr) return -1;
    char* start = buffer + used;
    while (*text != '\0' && *text != ' ') {
      if (used + 1 >= buffer_size) return -1;  // keep a byte for the terminator
      buffer[used++] = *text++;
    }
    if (used >= buffer_size) return -1;
    buffer[used++] = '\0';
    list[words++] = start;
    list[words] = nullptr;
  }
}
