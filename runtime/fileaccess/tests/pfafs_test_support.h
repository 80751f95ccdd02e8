// What the tests of the Windows location share: the built-in types
// registered once per process (by the first handle allocation, or here
// when the allocation does not do it yet), a claim that asks the types in
// the parser's order, and the location strings of a handle.
#pragma once
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"

inline void pfafs_test_register() {
  static const bool done = [] {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);
    pfa_free_pro_file(&h);
    if (!pfa_loc_type_registered(PfaStdFilesystem)) {
      pfafs_register_locations();
      pfafs_register_unc_location();
    }
    return true;
  }();
  (void)done;
}

// A handle owned by the test.
struct PfaHandle {
  pfa* h = nullptr;
  PfaHandle() {
    pfafs_test_register();
    pfa_alloc_pro_file(&h);
  }
  ~PfaHandle() { pfa_free_pro_file(&h); }
  PfaHandle(const PfaHandle&) = delete;
  PfaHandle& operator=(const PfaHandle&) = delete;
  pfa* operator->() const { return h; }
  operator pfa*() const { return h; }
};

// A folder's handle made from its name, disposed at the end.
struct PfaDirByName {
  pfa* h;
  explicit PfaDirByName(const std::string& name) : h(pfa_new_dir_from_name(name.c_str())) {}
  ~PfaDirByName() { pfa_dispose(&h); }
  PfaDirByName(const PfaDirByName&) = delete;
  PfaDirByName& operator=(const PfaDirByName&) = delete;
  operator pfa*() const { return h; }
};

inline void pfafs_test_clear(pfa* h) {
  memset(h->name, 0, sizeof h->name);
  memset(h->ranges, 0, sizeof h->ranges);
}

inline std::string pfafs_test_component(const pfa* h, int32_t index) {
  return std::string(h->name + h->ranges[index].start, h->ranges[index].end - h->ranges[index].start);
}

// One type's claim of the name, as the parser calls it.
inline int32_t pfafs_test_claim_as(pfa* h, int32_t type, const char* name, int16_t* count) {
  pfafs_test_clear(h);
  h->loc_type = type;
  return pfaloc_call_FPPP(h, PfaClaimLocation, const_cast<char*>(name), const_cast<char*>(strchr(name, ':')), count);
}

// The types asked in the parser's order (8, 4, 1); the type that claimed
// the name, or the last status negated.
inline int32_t pfafs_test_claim(pfa* h, const char* name, int16_t* count) {
  int32_t status = 0;
  for (int32_t type : {PfaStdio, PfaUNC, PfaStdFilesystem}) {
    status = pfafs_test_claim_as(h, type, name, count);
    if (status == 0) return type;
  }
  return -status;
}

// The text of a location-string method on an empty buffer of `size` bytes.
inline std::string pfafs_test_string(pfa* h, int32_t method, int32_t size = PFA_NAME_SIZE) {
  char buf[PFA_NAME_SIZE + 1] = {};
  int16_t len = 0;
  pfaloc_call_FPPS(h, method, buf, &len, size);
  EXPECT_EQ(static_cast<size_t>(len), strlen(buf));
  return buf;
}
