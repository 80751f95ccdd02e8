// A copy of a file with every occurrence of a text replaced, read in
// chunks. The last bytes of a chunk that could begin an occurrence are
// carried into the next one, so an occurrence across a chunk border is
// found, and found once.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/paths/pfu_path_internal.h"

// The work buffer: chunks of at most kWork - 1 bytes, carried bytes
// included.
static const int32_t kWork = 512;

// The first occurrence of the needle in the n bytes at text, or null.
static const char* find(const char* text, size_t n, const char* needle, size_t length) {
  return static_cast<const char*>(memmem(text, n, needle, length));
}

static void keep_first_failure(PF_Status* failure, PF_Status status) {
  if (*failure == PF_OK && status != PF_OK) *failure = status;
}

extern "C" PF_Status pfu_replace_string(const char* search, const char* replacement, const char* source,
                                        const char* target) {
  // An empty search text would match everywhere without moving on.
  size_t length = search != nullptr ? strlen(search) : 0;
  if (length == 0) return PF_INVALID_ARG;
  if (length >= (size_t)kWork) {
    msg_report_fatal("pfu_replace_string", "string is too long");
    return PF_TRAP;
  }
  if (replacement == nullptr) replacement = "";
  const int32_t replacement_length = (int32_t)strlen(replacement);
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status != PF_OK) return status;
  // Opening for reading would make a missing source; it is refused first.
  if ((status = pfu_stat(from, nullptr)) != PF_OK) return status;
  PF_File_Ptr in = nullptr, out = nullptr;
  if ((status = pfu_fopen(from, PFU_READ, PFU_BINARY, kWork, &in)) != PF_OK) return status;
  // The target is written anew through the system's replace, with the
  // source watched: a failure, a changed source included, leaves it as it
  // was. The target may be the source itself.
  char native_to[PFU_PATH_SIZE];
  struct emu_replace* replace = NULL;
  if ((status = pfu_native_path(native_to, to)) == PF_OK)
    status = pfu_replace_open(native_to, -1, 0, in, PFU_BINARY, &replace, &out);
  if (status != PF_OK) {
    pfu_fclose(&in);
    return status;
  }
  char work[kWork];
  int32_t carried = 0;
  PF_Status failure = PF_OK;
  for (;;) {
    int32_t got = 0;
    status = pfu_fread(in, kWork - 1 - carried, &got, work + carried);
    if (status != PF_OK) {
      if (status != PF_EOF) failure = status;
      break;
    }
    const int32_t n = carried + got;
    const char* at = work;
    const char* end = work + n;
    while (const char* hit = find(at, (size_t)(end - at), search, length)) {
      keep_first_failure(&failure, pfu_fwrite(out, (int32_t)(hit - at), at));
      keep_first_failure(&failure, pfu_fwrite(out, replacement_length, replacement));
      at = hit + length;
    }
    // Of the rest, the last length - 1 bytes may start an occurrence that
    // the next chunk completes.
    const int32_t rest = (int32_t)(end - at);
    carried = rest < (int32_t)length ? rest : (int32_t)length - 1;
    keep_first_failure(&failure, pfu_fwrite(out, rest - carried, at));
    memmove(work, end - carried, (size_t)carried);
    if (failure != PF_OK) break;
  }
  if (failure == PF_OK) keep_first_failure(&failure, pfu_fwrite(out, carried, work));
  status = pfu_replace_finish(replace, &out, failure);
  pfu_fclose(&in);
  return status;
}
