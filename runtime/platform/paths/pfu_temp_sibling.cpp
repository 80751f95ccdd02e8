// Names for temporaries beside a file: same folder (so a rename onto the
// file stays on its volume), random bits so that nobody can make the name
// first, as a link or a file, to catch what is written there.
#include <stdio.h>
#include <string.h>

#include "emu/crt/crt_rand_s.h"
#include "runtime/platform/paths/pfu_identity.h"

extern "C" int32_t pfu_temp_sibling(const char* name, char* out, size_t size) {
  if (name == nullptr || out == nullptr) return 0;
  // The last separator of any kind: Windows names use both, portable
  // paths '|'.
  const char* last = nullptr;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\' || *p == '|') last = p;
  // A bare drive-relative name ("c:a.txt") keeps its drive.
  if (last == nullptr && name[0] != '\0' && name[1] == ':') last = name + 1;
  const size_t folder = last != nullptr ? static_cast<size_t>(last - name) + 1 : 0;
  unsigned int high = 0, low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) return -1;
  char tail[32];
  snprintf(tail, sizeof tail, "~qev%08x%08x.tmp", high, low);
  if (folder + strlen(tail) + 1 > size) return 0;
  memmove(out, name, folder);
  strcpy(out + folder, tail);
  return 1;
}
