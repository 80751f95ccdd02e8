// Fuzz target of the Windows location's version words: pfafs_strip_version
// and pfafs_is_version_number.
//
// Input: the path as narrow text (up to its first zero byte); the same
// bytes as 16-bit units (fuzz_support's units_of) for the number test.
//
// Checked against readings written here: the stripped path is the path (cut
// to 259 bytes) up to the second point of the text after its last '\',
// where a point at that text's start counts but is never the cut; the
// output is an exact 260-byte block. A version number is empty or a sign
// and digits; for ASCII text the digits are '0' to '9'.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

using qev_fuzz::fail;

namespace {

std::string reference_strip(std::string path) {
  if (path.size() > PFA_NAME_SIZE - 1) path.resize(PFA_NAME_SIZE - 1);
  const size_t slash = path.rfind('\\');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  int points = 0;
  for (size_t i = name; i < path.size(); ++i) {
    if (path[i] != '.') continue;
    ++points;
    if (points == 2) return path.substr(0, i);
  }
  return path;
}

bool ascii(const std::u16string& text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

bool reference_number(const std::u16string& text) {
  size_t i = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
  for (; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = bytes.substr(0, bytes.find('\0'));
  auto in = qev_fuzz::exact_copy(path);
  auto out = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  if (pfafs_strip_version(in.get(), out.get()) != 1) fail("pfafs_strip_version: result");
  if (std::string(out.get()) != reference_strip(path)) fail("pfafs_strip_version: text", path);

  std::u16string units = qev_fuzz::units_of(bytes);
  units = units.substr(0, units.find(u'\0'));
  auto wide = qev_fuzz::exact_copy(units);
  const int32_t number = pfafs_is_version_number(wide.get());
  if (number != 0 && number != 1) fail("pfafs_is_version_number: answer");
  if (ascii(units) && (number == 1) != reference_number(units)) fail("pfafs_is_version_number: ascii");
  return 0;
}
