// Whole files rewritten in another encoding: the text is read line by line
// through the file's own encoding and written through the system's replace
// in the target encoding, which puts it in place only when every line was
// read and written.
#include <string.h>

#include <initializer_list>

#include "emu/win32/files/file_replace.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/text/pro_case.h"

namespace {

constexpr int32_t kLine = 1024;
constexpr int32_t kShiftJis = 47;

// Lower-cases the base name and the extension; false when nothing changed.
bool lower_name(pfa* h) {
  bool changed = false;
  for (int32_t index : {PFA_COMP_NAME, PFA_COMP_EXT}) {
    char text[PFA_NAME_SIZE];
    char lower[PFA_NAME_SIZE * 2];
    if (pfa_get_component(h, index, text, sizeof text) != PFA_E_NO_ERROR) continue;
    pro_str_tolower(text, lower);
    if (strlen(lower) >= PFA_NAME_SIZE || strcmp(lower, text) == 0) continue;
    if (pfa_put_component(h, index, lower) == PFA_E_NO_ERROR) changed = true;
  }
  return changed;
}

// The file's replace, open for writing text in the target encoding.
// The file itself is read meanwhile, so it is not watched as a source,
// and never written in place. Null on failure.
pfa* open_temporary(pfa* h, int32_t target, emu_replace** replace) {
  const int32_t encoding = h->encoding;
  h->encoding = target;
  pfa* temp = nullptr;
  const int32_t status = pfa_replace_open(h, "w", 0, nullptr, replace, &temp);
  h->encoding = encoding;
  return status == PFA_E_NO_ERROR ? temp : nullptr;
}

// Copies the first line and the rest of the open h into the replace,
// closes both and puts the new file in place only when the reading
// reached the end of the file and every write succeeded.
int32_t rewrite(pfa* h, const char* first, emu_replace* replace, pfa* temp) {
  char line[kLine + 1];
  int32_t status = pfa_fputs(temp, first);
  int32_t read = PFA_E_NO_ERROR;
  while (status == PFA_E_NO_ERROR) {
    int32_t count = 0;
    read = pfa_read_line(h, kLine + 1, &count, line);
    if (read != PFA_E_NO_ERROR) break;
    line[count] = '\0';
    status = pfa_write_file(temp, count, line);
  }
  if (status == PFA_E_NO_ERROR && read != PFA_E_QUIT) status = PFA_E_ERROR;
  status = pfa_replace_finish(replace, &temp, status);
  pfa_close(h);
  return status == PFA_E_NO_ERROR ? status : PFA_E_ERROR;
}

// Reads the first line of the open h into line: its count, -1 on failure.
int32_t first_line(pfa* h, char* line) {
  int32_t count = 0;
  const int32_t status = pfa_read_line(h, kLine + 1, &count, line);
  if (status != PFA_E_NO_ERROR && status != PFA_E_QUIT) return -1;
  line[count] = '\0';
  return count;
}

}  // namespace

extern "C" int32_t pfa_reencode_file(pfa* h, int32_t encoding, int32_t version_mode) {
  if (!pfa_is_valid(h) || pfa_fopen(h, version_mode, "r") != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  char line[kLine + 1];
  if (first_line(h, line) < 0) {
    pfa_close(h);
    return PFA_E_ERROR;
  }
  if (h->stream->file_encoding == PFA_ENC_UNSET) {
    // An enciphered file reads as empty here: rewriting it would lose it.
    pfa_close(h);
    return PFA_E_ERROR;
  }
  if (h->stream->file_encoding == pfa_normalize_encoding(encoding)) {
    pfa_close(h);
    return PFA_E_NO_ERROR;
  }
  emu_replace* replace = nullptr;
  pfa* temp = open_temporary(h, encoding, &replace);
  if (temp == nullptr) {
    pfa_close(h);
    return PFA_E_ERROR;
  }
  return rewrite(h, line, replace, temp);
}

extern "C" int32_t pfa_convert_file_sjis(const char16_t* name, int32_t version, int32_t to_sjis) {
  if (name == nullptr) return PFA_E_INVALID_INPUT;
  char narrow[PFA_NAME_SIZE * 4];
  if (btk_wstr_to_str(narrow, name) == nullptr || strlen(narrow) >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return PFA_E_NO_SPACE;
  int32_t status = pfa_parse_to_pro_file(h, narrow);
  if (status != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return status;
  }
  if (version > 0) h->version = static_cast<int16_t>(version);
  const int32_t version_mode = version != 0 ? 0 : 1;
  h->encoding = to_sjis ? PFA_ENC_SESSION_LEGACY : kShiftJis;
  status = pfa_fopen(h, version_mode, "r");
  if (status != PFA_E_NO_ERROR && lower_name(h)) status = pfa_fopen(h, version_mode, "r");
  if (status != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return status;
  }
  char line[kLine + 1];
  pfa* temp = nullptr;
  emu_replace* replace = nullptr;
  // A file with a byte-order mark is Unicode text, neither encoding's.
  const bool readable = first_line(h, line) >= 0 && h->stream->file_encoding != PFA_ENC_UNSET;
  const int32_t decided = h->stream->file_encoding;
  if (!readable || (decided >= 1 && decided <= 5) ||
      (temp = open_temporary(h, to_sjis ? kShiftJis : PFA_ENC_SESSION_LEGACY, &replace)) == nullptr) {
    pfa_close(h);
    pfa_free_pro_file(&h);
    return readable && decided >= 1 && decided <= 5 ? PFA_E_NO_ERROR : PFA_E_ERROR;
  }
  status = rewrite(h, line, replace, temp);
  pfa_free_pro_file(&h);
  return status;
}
