// Fuzz target of the version rules of a file name: the suffix reading of
// listing entries (pfa_version_suffix) and version specifications
// (pfa_resolve_version_spec) over a real folder.
//
// Input: a text (up to a zero byte) read as the rest of an entry name after
// "a.prt"; then up to eight 16-bit version numbers, each made a file
// "s.prt.N" (0: "s.prt") in a fresh folder; then a 16-bit signed version
// specification.
//
// Checked against a reading written here. The suffix: "" gives 0; "." and
// a decimal 16-bit number without leading zeros (a '-' allowed, as the
// number reads back the same) gives that number; anything else -1. The
// specification, with the versions present sorted: 0 takes the latest (2
// when none exists); -n takes the one n below the latest when n is smaller
// than their count, else answers 2 and leaves the version; a positive
// version that exists stays; 1 missing falls back to the plain file (0)
// when it exists, else stays 1 with 2; any other missing version answers 2.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

using qev_fuzz::fail;

int32_t suffix_reference(const std::string& rest) {
  if (rest.empty()) return 0;
  if (rest[0] != '.' || rest.size() < 2) return -1;
  const std::string number = rest.substr(1);
  const size_t digits = number[0] == '-' ? 1 : 0;
  if (number.size() == digits || number.size() > digits + 5) return -1;
  for (size_t i = digits; i < number.size(); i++)
    if (number[i] < '0' || number[i] > '9') return -1;
  if (number.size() > digits + 1 && number[digits] == '0') return -1;
  const long value = strtol(number.c_str(), nullptr, 10);
  if (value > 32767 || value < -32768) return -1;
  if (value == 0 && number != "0") return -1;
  return static_cast<int32_t>(value);
}

void clear_folder(const std::string& dir, const std::set<int32_t>& versions) {
  for (int32_t v : versions) {
    const std::string name = dir + (v == 0 ? "/s.prt" : "/s.prt." + std::to_string(v));
    unlink(name.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const std::string rest = in.text();
  if (rest.size() < 64) {
    const int32_t got = pfa_version_suffix(rest.c_str());
    if (got != suffix_reference(rest)) fail("pfa_version_suffix", rest + " -> " + std::to_string(got));
  }

  // The run's folder, emptied after each input.
  static const std::string dir = qev_fuzz::scratch_dir("pfa_versions_fuzz");
  std::set<int32_t> versions;
  const int count = in.byte() % 9;
  for (int i = 0; i < count; i++) versions.insert(in.u16() % 40);
  const int32_t spec = static_cast<int16_t>(in.u16() % 80) - 40;
  for (int32_t v : versions) {
    const std::string name = dir + (v == 0 ? "/s.prt" : "/s.prt." + std::to_string(v));
    if (FILE* f = fopen(name.c_str(), "w")) fclose(f);
  }

  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) fail("no handle");
  if (pfa_parse_to_pro_file(h, ("c:" + dir + "/s.prt").c_str()) != PFA_E_NO_ERROR) fail("parse");
  h->version = spec;
  const int32_t status = pfa_resolve_version_spec(h);
  const std::vector<int32_t> sorted(versions.begin(), versions.end());
  int32_t want_status = PFA_E_NOT_FOUND, want_version = spec;
  if (spec == 0) {
    if (!sorted.empty()) want_status = PFA_E_NO_ERROR, want_version = sorted.back();
  } else if (spec < 0) {
    const int32_t n = -spec;
    if (n < static_cast<int32_t>(sorted.size()))
      want_status = PFA_E_NO_ERROR, want_version = sorted[sorted.size() - n - 1];
  } else if (versions.count(spec) != 0) {
    want_status = PFA_E_NO_ERROR;
  } else if (spec == 1 && versions.count(0) != 0) {
    want_status = PFA_E_NO_ERROR, want_version = 0;
  }
  if (status != want_status || h->version != want_version)
    fail("pfa_resolve_version_spec", std::to_string(spec) + " gave " + std::to_string(status) + "/" +
                                         std::to_string(h->version) + ", want " + std::to_string(want_status) + "/" +
                                         std::to_string(want_version));
  pfa_free_pro_file(&h);
  clear_folder(dir, versions);
  return 0;
}
