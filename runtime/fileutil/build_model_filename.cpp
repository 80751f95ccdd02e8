// Composes model file names "dir\inst<generic>.ext.ver" and instance names.
#include <string.h>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/obj_type.h"
#include "runtime/text/pro_wstring.h"

namespace {

// A null part counts as empty, which lets a null generic be added as a piece of length 0.
size_t length_of(const char16_t* text) { return text != nullptr ? pro_wcslen(text) : 0; }

// Pieces of the composed name, summed before anything is written so that
// no combination of long parts runs past the output.
struct Pieces {
  // Ten is the exact maximum: directory, delimiter, instance, "<", generic, ">", and a dot with
  // its text for both extension and version. Another piece needs a larger array, as add() does not
  // check.
  const char16_t* text[10];
  size_t count = 0;
  size_t total = 0;
  void add(const char16_t* piece) {
    // Only the pointer is kept, so a part must stay unchanged until it has been copied into
    // composed.
    text[count++] = piece;
    total += length_of(piece);
  }
};

}  // namespace

// For example, "c:\parts", "m6", "bolt", "prt" and "3" give "c:\parts\m6<bolt>.prt.3", ten pieces
// and 23 units.
extern "C" int32_t build_model_filename(const char16_t* directory, const char16_t* instance, const char16_t* generic,
                                        const char16_t* extension, const char16_t* version, char16_t* out) {
  if (out == nullptr) return FILEUTIL_NULL_ARGUMENT;
  Pieces pieces;
  const size_t dir_length = length_of(directory);
  if (dir_length > 0) {
    pieces.add(directory);
    const char16_t last = directory[dir_length - 1];
    if (last != u'\\' && last != u'/') pieces.add(u"\\");
  }
  const bool has_generic = generic != nullptr && generic[0] != u'\0';
  if (instance == nullptr || instance[0] == u'\0') {
    pieces.add(generic);
  } else if (generic != nullptr && pro_wcscmp(instance, generic) == 0) {
    pieces.add(generic);
  } else {
    pieces.add(instance);
    if (has_generic) {
      pieces.add(u"<");
      pieces.add(generic);
      pieces.add(u">");
    }
  }
  if (extension != nullptr && extension[0] != u'\0') {
    pieces.add(u".");
    pieces.add(extension);
  }
  if (version != nullptr && version[0] != u'\0') {
    pieces.add(u".");
    pieces.add(version);
  }
  // total leaves out the terminator, so the longest name accepted is FILEUTIL_NAME_MAX - 1 units,
  // which with its terminator just fills composed.
  if (pieces.total >= FILEUTIL_NAME_MAX) {
    out[0] = u'\0';
    return FILEUTIL_TOO_LONG;
  }
  // Copied by length, so an output that is one of the parts is not read
  // after it has been written.
  char16_t composed[FILEUTIL_NAME_MAX];
  size_t at = 0;
  for (size_t i = 0; i < pieces.count; i++) {
    const size_t n = length_of(pieces.text[i]);
    if (n > 0) memcpy(composed + at, pieces.text[i], n * sizeof(char16_t));
    at += n;
  }
  composed[at] = u'\0';
  // Only the name and its terminator are written, so out needs total + 1 units.
  memcpy(out, composed, (at + 1) * sizeof(char16_t));
  return FILEUTIL_OK;
}

extern "C" int32_t build_instance_name(const char16_t* instance, const char16_t* generic, char16_t* out) {
  return build_model_filename(nullptr, instance, generic, nullptr, nullptr, out);
}

extern "C" int32_t build_instance_filename(const char16_t* instance, const char16_t* generic, int32_t type,
                                           char16_t* out) {
  char16_t extension[FILEUTIL_OS_PART_UNITS] = {};
  // Type -1, or a type without an extension text, leaves the buffer empty, and the composer then
  // adds no dot either.
  if (type != -1) {
    const char16_t* ext = obj_type_get_ext_w(type);
    if (ext != nullptr && pro_wcslen(ext) < FILEUTIL_NAME_MAX) btk_lang_wcs_tolower(ext, extension);
  }
  return build_model_filename(nullptr, instance, generic, extension, nullptr, out);
}
