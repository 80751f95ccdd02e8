// A recording location for the directory-listing cache: type PfaList, its
// location text the handle's first component. It counts the listings it
// makes (an open whose stream already holds a lent listing makes none) and
// closes, and answers the cache's questions as a test scripts them. Its
// files are named "lst:DIR/NAME.EXT" (DIR the first component); opening
// one only counts it and gives that name back.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

// Stands in for a location type and turns the calls made on it into counts and stored answers. The
// first get() builds the one shared object, whose constructor registers the static methods under
// PfaList. Those methods find the object again through get(). dir() calls get() before it makes a
// handle, and file() builds on dir(), so the methods are registered before a handle carries the
// type. Counts and answers live as long as the program, so a test that compares them must set or
// remember them first.
struct CacheLocation {
  static CacheLocation& get() {
    static CacheLocation location;
    return location;
  }
  static int32_t dir_open(pfa*, pfa_stream* s, void*, void*, void*, int32_t) {
    CacheLocation& l = get();
    if (s->handle == nullptr) {
      // The count goes up even when open_answer is a failure, so made tells listings begun, not
      // opens that succeeded.
      ++l.made;
      s->handle = &l.record;
    }
    return l.open_answer;
  }
  static int32_t dir_close(pfa*, pfa_stream* s) {
    // Counts the call whether or not the stream still holds a handle, so closing twice shows as
    // two.
    ++get().closes;
    s->handle = nullptr;
    return 0;
  }
  static int32_t eligible(pfa*, void*) { return get().eligible_answer; }
  static int32_t invalid(pfa*, pfa_stream*, void*) {
    ++get().invalid_asked;
    return get().invalid_answer;
  }
  static int32_t is_virtual(pfa*) { return get().virtual_answer; }
  static int32_t no_subset(pfa*) { return 0; }
  // Takes a name by its prefix and cuts it at the last slash, so the location may hold slashes
  // itself. "lst:a/b/N.EXT" gives the location "a/b" and a count of 8, the slash included; "lst:a"
  // gives "a" and 5, the whole text.
  static int32_t claim(pfa* h, void* name, void*, void* count) {
    const char* text = static_cast<const char*>(name);
    if (strncmp(text, kPrefix, strlen(kPrefix)) != 0) return PFA_E_NOT_FOUND;
    const char* dir = text + strlen(kPrefix);
    const char* slash = strrchr(dir, '/');
    const std::string location = slash != nullptr ? std::string(dir, slash) : std::string(dir);
    pfa_put_component(h, PFA_COMP_LOC1, location.c_str());
    if (count != nullptr)
      *static_cast<int16_t*>(count) = static_cast<int16_t>(slash != nullptr ? slash + 1 - text : strlen(text));
    return 0;
  }
  static int32_t file_open(pfa* h, pfa_stream* s, void* name, void*, int32_t, void*, int32_t, int32_t) {
    ++get().file_opens;
    char location[PFA_NAME_SIZE] = {}, base[PFA_NAME_SIZE] = {}, ext[PFA_NAME_SIZE] = {};
    pfa_get_component(h, PFA_COMP_LOC1, location, sizeof location);
    pfa_get_component(h, PFA_COMP_NAME, base, sizeof base);
    pfa_get_component(h, PFA_COMP_EXT, ext, sizeof ext);
    const int n = snprintf(static_cast<char*>(name), PFA_NAME_SIZE, "%s%s/%s.%s", kPrefix, location, base, ext);
    // snprintf returns the length the full text would need, so a result of PFA_NAME_SIZE or more
    // means the name was cut. The open is already counted by then, but the stream gets no handle.
    if (n < 0 || n >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
    s->handle = &get().record;
    return 0;
  }
  static int32_t file_close(pfa*, pfa_stream* s) {
    s->handle = nullptr;
    return 0;
  }
  static int32_t location(pfa* h, void* buf, void* len, int16_t size) {
    char text[PFA_NAME_SIZE] = {};
    pfa_get_component(h, PFA_COMP_LOC1, text, sizeof text);
    auto* length = static_cast<int16_t*>(len);
    const size_t n = strlen(text);
    // The text goes behind the *length bytes already there, and the 1 is for the NUL: with 2 bytes
    // present and "abc" to add, a size of 6 is enough and 5 is refused with buffer and length
    // untouched.
    if (*length + n + 1 > static_cast<size_t>(size)) return PFA_E_NO_SPACE;
    memcpy(static_cast<char*>(buf) + *length, text, n + 1);
    *length = static_cast<int16_t>(*length + n);
    return 0;
  }

  CacheLocation() {
    pfa_test_open_type(PfaList);
    auto add = [](int32_t method, int32_t sequence, auto fn) {
      // The cast hides the parameter list from the compiler, so a method whose signature changes
      // needs its PLM_CALL constant checked by hand.
      pfa_loc_method_register(PfaList, method, sequence, reinterpret_cast<pfa_loc_func>(fn));
    };
    add(PfaDirOpen, PLM_CALL_FLPPPI, dir_open);
    add(PfaDirClose, PLM_CALL_FL, dir_close);
    add(PfaDirCacheEligible, PLM_CALL_FP, eligible);
    add(PfaDirCacheInvalid, PLM_CALL_FLP, invalid);
    add(PfaIsVirtualFolder, PLM_CALL_F, is_virtual);
    add(PfaDirCanOpenSubset, PLM_CALL_F, no_subset);
    add(PfaGetLocationString, PLM_CALL_FPPS, location);
    add(PfaClaimLocation, PLM_CALL_FPPP, claim);
    add(PfaFopen, PLM_CALL_FLPPIPII, file_open);
    add(PfaCloseFile, PLM_CALL_FL, file_close);
    pfa_loc_register_setup(NoLocation);
  }

  // A new file handle NAME.EXT in the location's directory dir.
  static pfa* file(const char* dir, const char* base, const char* ext) {
    pfa* h = CacheLocation::dir(dir);
    if (h == nullptr) return nullptr;
    // dir() marks its handle as a directory, which a file handle must not keep.
    h->obj_type = PFA_OBJ_UNKNOWN;
    pfa_put_component(h, PFA_COMP_NAME, base);
    pfa_put_component(h, PFA_COMP_EXT, ext);
    return h;
  }

  // A new directory handle of the location named dir.
  static pfa* dir(const char* name) {
    get();
    pfa* h = nullptr;
    if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
    h->loc_type = PfaList;
    h->obj_type = PFA_OBJ_DIR;
    pfa_put_component(h, PFA_COMP_LOC1, name);
    return h;
  }

  int32_t open_answer = 0;
  int32_t eligible_answer = 1;
  int32_t invalid_answer = 0;
  int32_t virtual_answer = 1;
  // Only its address is used, as a non-null handle for listings and files alike.
  int record = 0;
  int32_t made = 0, closes = 0, invalid_asked = 0, file_opens = 0;
  static constexpr const char* kPrefix = "lst:";
};
