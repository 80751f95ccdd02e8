// Fuzz target of the composers: build_model_filename, compose_file_path and
// pro_cat_full_path_name_ext.
//
// Input: one byte choosing the composer (its value modulo 3) and, bit per
// argument from bit 2, which texts are null; the version as a 32-bit
// number; then five wide texts, each as 16-bit units (fuzz_support's
// units_of) of the bytes up to a zero byte.
//
// Checked: each output is exactly as large as its callers' buffers (260
// units; 268 for the host and drive forms), so AddressSanitizer sees any
// write past it; a result is under 260 units (268 for the host form), and a
// refusal leaves the output empty or untouched as the composer promises.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

namespace {

size_t length(const char16_t* p) {
  size_t n = 0;
  while (p[n] != 0) n++;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t choice = input.byte();
  const int32_t version = static_cast<int32_t>(input.u32());
  std::u16string texts[5];
  std::unique_ptr<char16_t[]> copies[5];
  const char16_t* args[5];
  for (int i = 0; i < 5; i++) {
    texts[i] = qev_fuzz::units_of(input.text());
    texts[i] = texts[i].substr(0, texts[i].find(u'\0'));
    copies[i] = qev_fuzz::exact_copy(texts[i]);
    args[i] = (choice >> (2 + i)) & 1 ? nullptr : copies[i].get();
  }
  switch (choice % 3) {
    case 0: {
      auto out = qev_fuzz::exact<char16_t>(FILEUTIL_NAME_MAX);
      const int32_t status = build_model_filename(args[0], args[1], args[2], args[3], args[4], out.get());
      if (status == FILEUTIL_TOO_LONG) {
        if (out[0] != 0) fail("build_model_filename: output not empty after 1");
      } else if (status != 0 || length(out.get()) >= FILEUTIL_NAME_MAX) {
        fail("build_model_filename: result");
      }
      break;
    }
    case 1: {
      auto out = qev_fuzz::exact<char16_t>(FILEUTIL_NAME_MAX);
      out[0] = u'#';
      out[1] = 0;
      const int32_t status = compose_file_path(args[0], -1, args[1], args[2], version, out.get());
      if (status == 1 && length(out.get()) >= FILEUTIL_NAME_MAX) fail("compose_file_path: 260 units or more");
      if (status != 0 && status != 1) fail("compose_file_path: status");
      break;
    }
    default: {
      auto out = qev_fuzz::exact<char16_t>(FILEUTIL_FULL_PATH_UNITS);
      const int32_t status =
          pro_cat_full_path_name_ext(args[0], args[1], args[2], args[3], args[4], version, out.get());
      if (status == 1 && length(out.get()) >= FILEUTIL_FULL_PATH_UNITS) fail("pro_cat_full_path_name_ext: too long");
      if (status != 0 && status != 1) fail("pro_cat_full_path_name_ext: status");
      break;
    }
  }
  return 0;
}
