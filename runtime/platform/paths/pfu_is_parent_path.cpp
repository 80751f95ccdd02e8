// Whether one portable path lies inside (or is) another.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/paths/pfu_path.h"

static void put_rest(char* rest, const char* text) {
  if (rest != nullptr) memcpy(rest, text, strlen(text) + 1);
}

extern "C" int32_t pfu_is_parent_path(char* child, char* parent, char* rest) {
  put_rest(rest, "");
  if (child == nullptr || *child == '\0') {
    msg_report_fatal("pfu_is_parent_path", "child path cannot be empty.");
    return 0;
  }
  pfu_normalize_path(child);
  if (parent != nullptr) pfu_normalize_path(parent);
  // Both must fit a path buffer: the rest is written into one.
  char child_copy[PFU_PATH_SIZE], parent_copy[PFU_PATH_SIZE];
  if (!pfu_path_copy(child_copy, child) || !pfu_path_copy(parent_copy, parent)) return 0;
  size_t parent_length = strlen(parent_copy), child_length = strlen(child_copy);
  if (parent_length == 0) {
    put_rest(rest, child_copy);
    return 1;
  }
  if (child_length < parent_length || memcmp(child_copy, parent_copy, parent_length) != 0) return 0;
  if (child_length == parent_length) return 1;
  const char* after = child_copy + parent_length;
  if (*after == '|')
    ++after;
  else if (parent_copy[parent_length - 1] != '|')
    return 0;  // "a|bc" is not inside "a|b"
  put_rest(rest, after);
  return 1;
}
