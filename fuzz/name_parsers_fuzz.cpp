// Fuzz target of the wide file-name parsers: parse_os_filename,
// parse_model_name, generic_parse_filename_buffer, cut_instance_brackets,
// parse_instance_filename and parse_bracketed_filename.
//
// Input: one byte choosing the parser (its value modulo 6), then the name as
// 16-bit units (fuzz_support's units_of) up to the first zero unit.
//
// Checked: the statuses are those the parsers give; every caller buffer is
// exactly as large as its part may be (261 units for directory, extension
// and bracket parts, 32 for model and instance names of parse_model_name
// and 66 for those of generic_parse_filename_buffer, 12 for version
// text), so AddressSanitizer sees any write past it; the parts of
// parse_os_filename put together give the name back, and those of
// cut_instance_brackets account for every unit of it.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

namespace {

std::u16string text(const char16_t* p) { return p != nullptr ? std::u16string(p) : std::u16string(); }

void os_filename(const std::u16string& name) {
  auto copy = qev_fuzz::exact_copy(name);
  char16_t *d = nullptr, *n = nullptr, *e = nullptr, *v = nullptr;
  const int32_t status = parse_os_filename(copy.get(), &d, &n, &e, &v);
  if (name.size() > FILEUTIL_NAME_MAX) {
    if (status != FILEUTIL_BAD_NAME) fail("parse_os_filename: a long name");
    return;
  }
  if (status != 0) fail("parse_os_filename: status");
  // What follows directory and name: nothing, or '.', the extension and,
  // after a '.' or ';', the version.
  const std::u16string head = text(d) + text(n);
  if (name.compare(0, head.size(), head) != 0) fail("parse_os_filename: directory and name");
  const std::u16string rest = name.substr(head.size());
  if (rest.empty()) {
    if (e != nullptr || v != nullptr) fail("parse_os_filename: parts from nothing");
    return;
  }
  if (rest[0] != u'.' || rest.compare(1, text(e).size(), text(e)) != 0) fail("parse_os_filename: extension");
  const std::u16string tail = rest.substr(1 + text(e).size());
  if (tail.empty() ? v != nullptr : (tail[0] != u'.' && tail[0] != u';') || tail.substr(1) != text(v))
    fail("parse_os_filename: version");
}

void model_name(const std::u16string& name, bool generic) {
  auto copy = qev_fuzz::exact_copy(name);
  auto directory = qev_fuzz::exact<char16_t>(FILEUTIL_OS_PART_UNITS);
  auto instance = qev_fuzz::exact<char16_t>(FILEUTIL_MODEL_UNITS);
  auto model = qev_fuzz::exact<char16_t>(FILEUTIL_MODEL_UNITS);
  auto extension = qev_fuzz::exact<char16_t>(FILEUTIL_OS_PART_UNITS);
  if (generic) {
    // A bare name comes back whole, so its model buffer is the name's size.
    if (!name_has_special_chars(copy.get())) return;
    // Base, instance and model names have at most 65 units.
    auto inst = qev_fuzz::exact<char16_t>(FILEUTIL_BASE_MAX + 1);
    auto generic_model = qev_fuzz::exact<char16_t>(FILEUTIL_BASE_MAX + 1);
    auto version = qev_fuzz::exact<char16_t>(12);
    const int32_t status = generic_parse_filename_buffer(copy.get(), directory.get(), inst.get(), generic_model.get(),
                                                         extension.get(), version.get());
    if (status != 0 && status != FILEUTIL_PARSE_FAILED) fail("generic_parse_filename_buffer: status");
    return;
  }
  int32_t version = -1;
  const int32_t status =
      parse_model_name(copy.get(), directory.get(), instance.get(), model.get(), extension.get(), &version);
  if (status != 0 && status != FILEUTIL_TOO_LONG && status != FILEUTIL_BAD_NAME && status != FILEUTIL_PARSE_FAILED)
    fail("parse_model_name: status");
  if (status != 0 && (instance[0] != 0 || model[0] != 0 || extension[0] != 0 || version != 0))
    fail("parse_model_name: outputs not empty after a failure");
}

void brackets(const std::u16string& name) {
  auto copy = qev_fuzz::exact_copy(name);
  auto rest = qev_fuzz::exact<char16_t>(FILEUTIL_OS_PART_UNITS);
  auto bracketed = qev_fuzz::exact<char16_t>(FILEUTIL_OS_PART_UNITS);
  const int32_t status = cut_instance_brackets(copy.get(), rest.get(), bracketed.get());
  if (status == FILEUTIL_BAD_NAME) {
    if (rest[0] != 0 || bracketed[0] != 0) fail("cut_instance_brackets: outputs not empty after 11");
    return;
  }
  if (status != 0) fail("cut_instance_brackets: status");
  const size_t r = text(rest.get()).size(), b = text(bracketed.get()).size();
  if (r != name.size() && r + b + 2 != name.size()) fail("cut_instance_brackets: units lost");
}

void instance_filename(const std::u16string& name, bool bracketed) {
  auto copy = qev_fuzz::exact_copy(name);
  char16_t *d, *i, *m, *e, *v;
  const int32_t status = bracketed ? parse_bracketed_filename(copy.get(), &d, &i, &m, &e, &v)
                                   : parse_instance_filename(copy.get(), &d, &i, &m, &e, &v);
  if (status != 0 && status != FILEUTIL_BAD_NAME && status != FILEUTIL_PARSE_FAILED)
    fail("parse_instance_filename: status");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t choice = input.byte() % 6;
  std::u16string name = qev_fuzz::units_of(input.rest());
  name = name.substr(0, name.find(u'\0'));
  switch (choice) {
    case 0: os_filename(name); break;
    case 1: model_name(name, false); break;
    case 2: model_name(name, true); break;
    case 3: brackets(name); break;
    case 4: instance_filename(name, false); break;
    default: instance_filename(name, true); break;
  }
  return 0;
}
