// The core name parser: the location claim, then the rest of the name split
// into base name, extension, private part ('|') and version ('.' and a
// number), and the object type the extension and the base name allow.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Fills a handle from a text name. The entry points all run pfa_parse_PRIVATE_in_ctpfa, which
// empties the handle, lets a location claim a prefix of the name and passes what is left to
// split_rest. That cuts off the private part or the version, then the extension, and asks
// checked_type whether the extension's type may stand for this base name. A failure after the
// handle was emptied leaves it empty or partly filled, so callers must not go on using its old
// name.
bool has_upper(const char* text, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') return true;
  return false;
}

// 1 when the base name holds a character names may not hold.
bool has_bad_char(const char* text, int32_t n) {
  char narrow[PFA_NAME_SIZE];
  char16_t wide[PFA_NAME_SIZE];
  memcpy(narrow, text, static_cast<size_t>(n));
  narrow[n] = '\0';
  size_t units = btk_mbstowcs_native(wide, narrow, PFA_NAME_SIZE);
  // Tested before the scan below, because a conversion that failed or filled the buffer may have
  // left no terminator in it.
  if (units == static_cast<size_t>(-1) || units >= PFA_NAME_SIZE) return true;
  return pro_wcs_has_non_name_char(wide) != 0;
}

// Both limits must be reached: with a maximum of 20 a name of 31 still passes, with 32 a name of
// 32 is refused, and with 80 a name of 40 passes.
bool too_long(int32_t type, int32_t n) { return n >= PFA_LONG_NAME && n >= obj_type_name_max(type); }

// The type a split name keeps, by the checks on its base name.
int32_t checked_type(pfa* h, int32_t type, const char* base, int32_t n, bool has_ext, int32_t upper_check) {
  if (type == -2 || type == -1 || !has_ext || n == 0) return PFA_OBJ_OTHER;
  if (obj_type_has_instances(type)) {
    char text[PFA_NAME_SIZE], model[PFA_NAME_SIZE], instance[PFA_NAME_SIZE];
    memcpy(text, base, static_cast<size_t>(n));
    text[n] = '\0';
    // A name with both a model and an instance part skips the length, case and character checks
    // below. The flag lets pfa_type_from_extension accept the type later on the same ground.
    if (split_instance_name(text, model, instance) == 0 && model[0] != '\0' && instance[0] != '\0') {
      h->flags |= PFA_FLAG_INSTANCE;
      return type;
    }
  }
  // Foreign types are held to the length limit only; case and characters do not matter for them.
  if (obj_type_is_foreign(type)) return too_long(type, n) ? PFA_OBJ_OTHER : type;
  if (upper_check != 0 && !obj_type_keeps_case(type) && has_upper(base, n)) return PFA_OBJ_OTHER;
  if (too_long(type, n) || has_bad_char(base, n)) return PFA_OBJ_OTHER;
  return type;
}

// Splits and stores the rest of the name after the location prefix.
int32_t split_rest(pfa* h, const char* rest, int32_t upper_check) {
  const int32_t length = static_cast<int32_t>(strlen(rest));
  int32_t bar = -1, last_dot = -1, prev_dot = -1;
  for (int32_t i = 0; i < length; ++i) {
    if (rest[i] == '|') {
      if (bar >= 0) dbg_err_crash_fmt("pfa_parse_PRIVATE_in_ctpfa", "not expecting two");
      bar = i;
    } else if (rest[i] == '.' && bar < 0) {
      // The dot before the last one is remembered because the last may turn out to start a
      // version. Dots after the '|' belong to the private part and are not counted.
      prev_dot = last_dot;
      last_dot = i;
    }
  }
  int32_t end = length;
  const char* private_part = nullptr;
  int16_t version = 0;
  // A '|' with nothing after it does not separate anything. A name with a private part gets no
  // version.
  if (bar >= 0 && bar + 1 < length) {
    private_part = rest + bar + 1;
    end = bar;
  } else if (last_dot >= 0 && last_dot + 1 < length) {
    version = pro_parse_short(rest + last_dot + 1);
    // For "bracket.prt.12" the dots are at 7 and 11: version 12 moves end to 11 and last_dot back
    // to 7, leaving "prt" as extension and "bracket" as base name. A result of 0 means no version,
    // and the text stays part of the name.
    if (version != 0) {
      end = last_dot;
      last_dot = prev_dot;
    }
  }
  int32_t base_end = end, type = PFA_OBJ_OTHER;
  // A dot needs at least one character after it to start an extension; in "bracket." the dot stays
  // in the base name.
  bool has_ext = last_dot >= 0 && last_dot + 1 < end;
  char ext[PFA_NAME_SIZE] = "";
  if (has_ext) {
    base_end = last_dot;
    memcpy(ext, rest + last_dot + 1, static_cast<size_t>(end - last_dot - 1));
    ext[end - last_dot - 1] = '\0';
    type = obj_type_from_ext(ext);
  }
  type = checked_type(h, type, rest, base_end, has_ext, upper_check);
  int32_t status = pfa_put_component_len(h, PFA_COMP_NAME, rest, base_end, 0);
  if (status == PFA_E_NO_ERROR && has_ext) status = pfa_put_component(h, PFA_COMP_EXT, ext);
  if (status == PFA_E_NO_ERROR && private_part != nullptr)
    status = pfa_put_component(h, PFA_COMP_PRIVATE, private_part);
  if (status != PFA_E_NO_ERROR) return status;
  h->version = version;
  h->obj_type = type;
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfa_parse_PRIVATE_in_ctpfa(pfa* h, int32_t type, const char* name, int32_t copy, int32_t upper_check,
                                              int32_t is_dir) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (name == nullptr) return PFA_E_INVALID_INPUT;
  // From here the old contents are gone. The name must not point into h's own buffer, which is
  // cleared before the work copy is made.
  pfa_release_contents(h);
  h->magic = PFA_MAGIC;
  h->name[0] = '\0';
  memset(h->ranges, 0, sizeof h->ranges);
  h->obj_type = PFA_OBJ_UNKNOWN;
  h->version = 0;
  // The work copy is always made: the claim and the split read it while
  // the handle's own name buffer is being rewritten.
  (void)copy;
  char work[PFA_NAME_SIZE];
  const size_t n = strlen(name);
  if (n >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  memcpy(work, name, n + 1);
  int32_t prefix = 0;
  if (type != 0) {
    char* bar = pfa_get_ignore_private_part() != 0 ? strchr(work, '|') : nullptr;
    if (bar != nullptr) *bar = '\0';
    int32_t status = pfa_claim_location(h, work, &prefix, type);
    // Put back before the split, which still has to find the private part; only the claim works
    // without it.
    if (bar != nullptr) *bar = '|';
    if (status != PFA_E_NO_ERROR) return status;
    // An out-of-range prefix counts as the whole name: for n = 10, both -1 and 12 become 10, and
    // the handle ends up a directory.
    if (prefix < 0 || static_cast<size_t>(prefix) > n) prefix = static_cast<int32_t>(n);
  }
  const char* rest = work + prefix;
  if (rest[0] == '\0') return pfa_put_obj_type(h, PFA_OBJ_DIR);
  // Such names are stored whole as the base name: ".cfg.2" gets neither an extension nor a
  // version.
  if (rest[0] == '.' || is_dir == PFA_PARSE_DIR) {
    int32_t status = pfa_put_component(h, PFA_COMP_NAME, rest);
    if (status == PFA_E_NO_ERROR) h->obj_type = PFA_OBJ_OTHER;
    return status;
  }
  return split_rest(h, rest, upper_check);
}

extern "C" int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name) {
  return pfa_parse_PRIVATE_in_ctpfa(h, type, name, 1, 0, 0);
}

extern "C" int32_t pfa_parse_dir_entry_name(pfa* h, int32_t type, const char* name, int32_t is_dir,
                                            int32_t upper_check) {
  return pfa_parse_PRIVATE_in_ctpfa(h, type, name, 1, upper_check, is_dir);
}
