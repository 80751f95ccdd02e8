// pfafs_claim_path: the last step of the file-system and UNC claims, which
// splits the text after the host and device into directory and file part.
#include <string.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs.h"

extern "C" int32_t pfafs_claim_path(pfa* h, const char* name, int32_t cursor, int16_t* count) {
  const char* text = name + cursor;
  const size_t length = strlen(text);
  size_t dir_length = length;
  if (count != nullptr) {
    dir_length = 0;
    for (size_t i = length; i > 0; --i) {
      if (text[i - 1] == '/' || text[i - 1] == '\\') {
        dir_length = i;
        break;
      }
    }
  }
  // A "." element goes with the whole run of separators after it: the path
  // normaliser drops only one, which would turn ".//x" (relative) into
  // "/x" (rooted).
  std::string dir;
  for (size_t i = 0; i < dir_length; ++i) {
    const bool element_start = i == 0 || text[i - 1] == '/' || text[i - 1] == '\\';
    if (element_start && text[i] == '.' && i + 1 < dir_length && (text[i + 1] == '/' || text[i + 1] == '\\')) {
      while (i + 1 < dir_length && (text[i + 1] == '/' || text[i + 1] == '\\')) ++i;
      continue;
    }
    dir += text[i];
  }
  const char* file = text + dir_length;
  int32_t at = cursor + static_cast<int32_t>(dir_length);
  // A trailing "." or ".." names a directory, not a file: the parser gets
  // nothing left, and ".." stays in the path for the location strings to
  // fold.
  if (strcmp(file, ".") == 0) {
    at += 1;
  } else if (strcmp(file, "..") == 0) {
    dir += "../";
    at += 2;
  }
  if (dir.size() >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  const int32_t status = pfa_set_path(h, dir.c_str());
  if (status != PFA_E_NO_ERROR) return PFA_E_INVALID_INPUT;
  if (count != nullptr) *count = static_cast<int16_t>(at);
  return PFA_E_NO_ERROR;
}
