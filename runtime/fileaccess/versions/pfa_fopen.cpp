// pfa_fopen: opening a file handle as a stream through its location, with
// the before- and after-open announcements, substitute handles and the
// encoding kept when appending to a text file.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

constexpr int32_t kBeforeOpen = PFA_CTPFA_BEFORE_FOPEN;
constexpr int32_t kAfterOpen = PFA_CTPFA_AFTER_FOPEN;
// Substitutes opened inside one another: a callback that hands over a
// substitute for the substitute's own open would otherwise never end.
constexpr int32_t kMaxSubstituteDepth = 8;
int32_t g_substitute_depth = 0;

bool reads(const char* mode) { return mode[0] == 'r' || mode[0] == 'R'; }

struct Hints {
  const char16_t* model_name = nullptr;
  int32_t dependency = 0;
  int32_t flags = 0;
};

int32_t location_fopen(pfa* h, char* name, const char* mode, const Hints& hints) {
  return pfaloc_call_FLPPIPII(h, PfaFopen, name, const_cast<char*>(mode), h->version,
                              const_cast<char16_t*>(hints.model_name), hints.dependency, hints.flags);
}

// Appending text keeps the encoding of what is there: its mark (or the
// session's legacy encoding) decides the stream for writing, so no second
// mark is written. read_head reads up to 4 bytes from the start of the
// existing text and answers whether it could.
template <class ReadHead>
int32_t decide_append_encoding(pfa* h, ReadHead read_head) {
  int32_t encoding = h->encoding;
  char head[4] = {};
  if (encoding == PFA_ENC_UNSET) {
    int32_t got = 0;
    if (!read_head(head, &got)) return PFA_E_NO_ERROR;
    int32_t kind = 0;
    const int32_t length = btk_uconv_detect_bom(&kind, head, got);
    if (length >= 2)
      encoding = kind;
    else
      encoding = btk_lang_legacy_encoding(btk_lang_current_id());
  }
  return pfa_decide_transcoding(h->stream, encoding, 0, head, nullptr);
}

// The file is opened for reading first to see what is there. 16 when the
// file cannot be opened for reading or its converters cannot be made for
// lack of memory: the append would otherwise go out in another encoding,
// after a mark of its own, or untranscoded.
int32_t keep_append_encoding(pfa* h, const Hints& hints) {
  char name[PFA_NAME_SIZE] = {};
  const int32_t probe = location_fopen(h, name, "r", hints);
  if (probe != PFA_E_NO_ERROR) return probe == PFA_E_OUT_OF_MEMORY ? probe : PFA_E_NO_ERROR;
  const int32_t status = decide_append_encoding(
      h, [h](char* head, int32_t* got) { return pfaloc_call_FLPPI(h, PfaReadFile, head, got, 4) == PFA_E_NO_ERROR; });
  pfaloc_call_FL(h, PfaCloseFile);
  h->stream->handle = nullptr;
  return status;
}

// The same for a substitute that stands for the file (the enciphered-file
// layer's holds its plain text): its start is read through the opened
// handle, and its position, where the append goes on, put back.
int32_t keep_substitute_append_encoding(pfa* h) {
  return decide_append_encoding(h, [h](char* head, int32_t* got) {
    int32_t pos = 0, start = 0;
    if (pfaloc_call_FLP(h, PfaGetFilePosition, &pos) != PFA_E_NO_ERROR) return false;
    const bool read = pfaloc_call_FLP(h, PfaSetFilePosition, &start) == PFA_E_NO_ERROR &&
                      pfaloc_call_FLPPI(h, PfaReadFile, head, got, 4) == PFA_E_NO_ERROR;
    return pfaloc_call_FLP(h, PfaSetFilePosition, &pos) == PFA_E_NO_ERROR && read;
  });
}

// Opens through the substitute that a before-open callback handed over.
int32_t open_substitute(pfa* h, pfa* substitute, int32_t version_mode, const char* mode, bool own_block) {
  if (!pfa_is_valid(substitute))
    dbg_err_crash_fmt("pfa_fopen", "invalid alt pfa");
  else if (h->stream->handle != nullptr)
    dbg_err_crash_fmt("pfa_fopen", "preexisting stream");
  const bool open = pfa_is_valid(substitute) && (substitute->flags & PFA_FLAG_OPEN) != 0;
  int32_t result = PFA_E_CANT_OPEN;
  if (open) {
    result = PFA_E_NO_ERROR;
  } else if (g_substitute_depth < kMaxSubstituteDepth) {
    ++g_substitute_depth;
    result = pfa_fopen(substitute, version_mode, mode);
    --g_substitute_depth;
  }
  if (result == PFA_E_NO_ERROR) {
    h->flags |= PFA_FLAG_SUBSTITUTE | PFA_FLAG_OPEN;
    h->stream->handle = substitute;
    if (h->stream->binary || strchr(mode, 'a') == nullptr || !own_block) return PFA_E_NO_ERROR;
    const int32_t decided = keep_substitute_append_encoding(h);
    // Short of memory for the converters: closed again, which disposes of
    // the substitute as any close does.
    if (decided != PFA_E_NO_ERROR) pfa_close(h);
    return decided;
  }
  dbg_info_msg("pfa_fopen", "bad alt result = %d", result);
  if (own_block) pfa_free_stream(&h->stream);
  h->flags &= ~PFA_FLAG_OPEN;
  return result;
}

}  // namespace

extern "C" int32_t pfa_fopen(pfa* h, int32_t version_mode, const char* mode) {
  pfa_ctpfa_app();
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR || mode == nullptr) return PFA_E_NOT_VALID;
  if (pfa_is_on_local_host(h) == 0 || (h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_CANT_OPEN;
  if ((h->flags & PFA_FLAG_INSTANCE) != 0) {
    dbg_err_crash_fmt("pfa_fopen", "instance can not be opened");
    return PFA_E_CANT_OPEN;
  }
  if (h->loc_type == NoLocation) h->loc_type = PfaStdFilesystem;
  Hints hints;
  pfa_get_content_hints(h, &hints.model_name, &hints.dependency, &hints.flags, nullptr, nullptr, nullptr);
  const bool writing = strchr(mode, 'w') != nullptr;
  if (version_mode == 2 && !writing) return PFA_E_CANT_OPEN;
  int32_t version = 0;
  int32_t status = pfa_resolve_version(h, version_mode, &version);
  if (status != PFA_E_NO_ERROR) {
    // Appending to the latest of no version starts version 1; a folder that
    // cannot be listed has an unknown latest, and the append is refused.
    if (strchr(mode, 'a') == nullptr || version_mode != 1 || status != PFA_E_NOT_FOUND) return status;
    version = 1;
  }
  h->version = static_cast<int16_t>(version);

  pfa* substitute = nullptr;
  status = pfa_ctpfa_ask<pfa_ctpfa_fopen_fn>(kBeforeOpen, h, mode, &substitute);
  if (status != 0) return status;
  // A handle handed over for itself is opened as it is.
  if (substitute == h) substitute = nullptr;

  const bool binary = strchr(mode, 'b') != nullptr;
  // A block found on the handle belongs to someone else: this open uses it
  // but never frees it.
  const bool own_block = h->stream == nullptr;
  if (!own_block) {
    dbg_err_crash_fmt("pfa_fopen", "preexisting pfa_stream");
  } else {
    status = pfa_attach_new_stream(h, nullptr);
    if (status != PFA_E_NO_ERROR) return status;
    h->flags &= ~PFA_FLAG_OPEN;
    h->stream->binary = binary ? 1u : 0u;
  }
  if (substitute != nullptr) return open_substitute(h, substitute, version_mode, mode, own_block);

  if (!binary && strchr(mode, 'a') != nullptr) {
    status = keep_append_encoding(h, hints);
    if (status != PFA_E_NO_ERROR) {
      if (own_block) pfa_free_stream(&h->stream);
      return status;
    }
  }
  char name[PFA_NAME_SIZE] = {};
  status = location_fopen(h, name, mode, hints);
  if (status != PFA_E_NO_ERROR && !writing && h->version == 1 && h->obj_type != PFA_OBJ_OTHER &&
      pfa_loc_uses_versions(h)) {
    h->version = 0;
    status = location_fopen(h, name, mode, hints);
    if (status != PFA_E_NO_ERROR) h->version = 1;
  }
  if (status != PFA_E_NO_ERROR) {
    if (own_block) pfa_free_stream(&h->stream);
    return status;
  }
  h->flags |= PFA_FLAG_OPEN;
  pfa_update_remote_count(h, 1);
  if (h->loc_type != PfaStdFilesystem && name[0] != '\0' && !reads(mode)) pfa_dir_cache_uncache_dir(name);
  pfa_ctpfa_announce<pfa_ctpfa_fopen_fn>(kAfterOpen, h, mode, static_cast<pfa**>(nullptr));
  return PFA_E_NO_ERROR;
}
