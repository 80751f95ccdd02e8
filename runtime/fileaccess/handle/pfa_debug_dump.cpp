// Prints the used fields of a handle to the console output, and follows a
// substitute handle.
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

// Labels of components 0 to 4; the private part is not shown.
const char* const kLabels[] = {"loc1", "loc2", "loc3", "name", " ext"};

// How deep a chain of substitutes is followed: a chain that loops must not
// print for ever.
constexpr int kMaxSubstitutes = 16;

// A wide field, narrowed for the console; nothing when it is not set.
void print_wide(const char* label, const char16_t* text) {
  if (text == nullptr) return;
  char narrow[PFA_NAME_SIZE * 4];
  if (pro_wcs_to_mbs_buf(text, narrow, sizeof narrow) != 0) return;
  nt_printf("%s%s\n", label, narrow);
}

void dump_one(const pfa* h, const pfa* cur_dir, int depth) {
  if (!pfa_is_valid(h)) return;
  if (h == cur_dir) nt_printf("This file represents the Current Directory\n");
  nt_printf("The used fields of this file are:\n");
  if (h->name[0] != '\0') {
    for (int i = PFA_COMP_LOC1; i <= PFA_COMP_EXT; ++i) {
      int start = h->ranges[i].start;
      int end = h->ranges[i].end;
      if (start < 0 || end <= start || end >= PFA_NAME_SIZE) continue;
      nt_printf("      %s: %.*s\n", kLabels[i], end - start, h->name + start);
    }
  }
  if (h->version != 0) nt_printf("   version:  %d\n", h->version);
  nt_printf("      type: %d\n", h->obj_type);
  const bool substituted = (h->flags & PFA_FLAG_SUBSTITUTE) != 0;
  if (substituted) {
    nt_printf("Substitute stream will be displayed below.\n");
  } else if (h->stream != nullptr) {
    pfaloc_call_FL(const_cast<pfa*>(h), PfaDbgShowStream);
  }
  const char16_t* model = nullptr;
  const char16_t* category = nullptr;
  int32_t dependency = 0;
  int32_t flags = 0;
  if (pfa_get_content_hints(h, &model, &dependency, &flags, &category, nullptr, nullptr) == PFA_E_NO_ERROR) {
    print_wide(" modelname: ", model);
    print_wide("  category: ", category);
  }
  nt_printf("End of this file.\n\n");
  if (substituted && h->stream != nullptr && depth < kMaxSubstitutes) {
    dump_one(static_cast<const pfa*>(h->stream->handle), cur_dir, depth + 1);
  }
}

}  // namespace

extern "C" void pfa_debug_dump(const pfa* h, const pfa* cur_dir) { dump_one(h, cur_dir, 0); }
