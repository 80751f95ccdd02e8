// The check of a model file's header: a "#UGC" first line, or failing that
// the first "#Zoz/AZADIVAD" line, that ends in CR LF marks a file damaged
// by a text-mode copy.
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileutil/files/header_check.h"

namespace {

constexpr int32_t kFirstLineBytes = 80;
constexpr int32_t kLaterLineBytes = 161;

bool ends_in_cr_lf(const char* line, int32_t count) {
  return count >= 2 && line[count - 2] == '\r' && line[count - 1] == '\n';
}

// One piece of a line of at most limit bytes, terminated; the read's status.
int32_t read_piece(pfa* stream, int32_t limit, char* line, int32_t* count) {
  *count = 0;
  const int32_t status = pfa_read_line(stream, limit + 1, count, line);
  if (*count < 0 || *count > limit) *count = 0;
  line[*count] = '\0';
  return status;
}

}  // namespace

extern "C" int32_t header_first_line_release(const char* line, int32_t count, char* release) {
  release[0] = '\0';
  if (count < 4 || strncmp(line, "#UGC", 4) != 0) return 0;
  char scanned[HEADER_RELEASE_SIZE] = "";
  if (btk_sscanf(line, "%*s %*s %*d %*d %*d %*d %*d %*d %4s", scanned) == 1) strcpy(release, scanned);
  return 1;
}

extern "C" int32_t header_check(pfa* stream, int32_t* status, char* release) {
  char line[kLaterLineBytes + 1];
  int32_t count = 0;
  const int32_t read = read_piece(stream, kFirstLineBytes, line, &count);
  if (status != nullptr) *status = read;
  release[0] = '\0';
  if (read != PFA_E_NO_ERROR) return 0;
  int32_t needs_repair = 0;
  if (!header_first_line_release(line, count, release)) {
    needs_repair = 0;
  } else if (ends_in_cr_lf(line, count)) {
    needs_repair = 1;
  } else {
    bool found = false;
    while (!found && read_piece(stream, kLaterLineBytes, line, &count) == PFA_E_NO_ERROR)
      found = count >= 13 && strncmp(line, "#Zoz/AZADIVAD", 13) == 0;
    needs_repair = found && ends_in_cr_lf(line, count) ? 1 : 0;
  }
  // A stream that cannot go back to its start cannot be copied whole: a
  // read error, as far as the caller is concerned.
  const int32_t rewound = pfa_rewind_file(stream);
  if (rewound == PFA_E_NO_ERROR) return needs_repair;
  if (status != nullptr) *status = rewound;
  release[0] = '\0';
  return 0;
}
