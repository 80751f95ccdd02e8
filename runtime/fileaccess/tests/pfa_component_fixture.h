// Handles with given name components for the component tests.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <array>
#include <string>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

using Components = std::array<std::string, PFA_COMP_COUNT>;

// Lays the six texts into h's name and ranges directly, as a parser would.
inline void lay_out(pfa* h, const Components& parts) {
  size_t total = 0;
  for (const std::string& part : parts) total += part.size();
  if (total >= PFA_NAME_SIZE) abort();  // a fixture that cannot be a name
  int32_t at = 0;
  for (int i = 0; i < PFA_COMP_COUNT; ++i) {
    memcpy(h->name + at, parts[i].data(), parts[i].size());
    h->ranges[i].start = static_cast<int16_t>(at);
    at += static_cast<int32_t>(parts[i].size());
    h->ranges[i].end = static_cast<int16_t>(at);
  }
  h->name[at] = '\0';
}

// True when the ranges follow each other from 0 without gaps and the last
// ends at the name's length.
inline bool ranges_tile(const pfa* h) {
  int32_t at = 0;
  for (int i = 0; i < PFA_COMP_COUNT; ++i) {
    if (h->ranges[i].start != at || h->ranges[i].end < at) return false;
    at = h->ranges[i].end;
  }
  return at < PFA_NAME_SIZE && strlen(h->name) == static_cast<size_t>(at);
}

// The six texts back out of the ranges; a first text "<ranges broken>"
// when they do not tile the name.
inline Components components_of(const pfa* h) {
  if (!ranges_tile(h)) return {"<ranges broken>"};
  Components parts;
  for (int i = 0; i < PFA_COMP_COUNT; ++i)
    parts[i].assign(h->name + h->ranges[i].start, h->ranges[i].end - h->ranges[i].start);
  return parts;
}

struct HandleFixture {
  HandleFixture() { pfa_alloc_pro_file(&h); }
  explicit HandleFixture(const Components& parts) : HandleFixture() { lay_out(h, parts); }
  ~HandleFixture() {
    h->flags &= ~PFA_FLAG_OPEN;
    pfa_free_pro_file(&h);
  }
  pfa* h = nullptr;
};

// The component questions of the standard file system (which component is
// the host, device and path) come from the Windows location's methods; the
// tests that name the file system's parts run once it answers them.
inline bool windows_location_answers_indexes() {
  pfa* h = nullptr;
  pfa_alloc_pro_file(&h);  // the first allocation registers the locations
  pfa_free_pro_file(&h);
  return pfaloc_get_func_low(PfaStdFilesystem, PfaPathIdx, pfa_loc_method_table[PfaPathIdx].code, nullptr) == 1;
}

#define SKIP_UNLESS_WINDOWS_LOCATION() \
  if (!windows_location_answers_indexes()) GTEST_SKIP() << "the Windows location does not answer its component indexes"
