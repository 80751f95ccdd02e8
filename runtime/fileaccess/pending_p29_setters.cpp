// Least stand-ins for the name components, attached data and name parser
// calls, whose owners land beside this code.
#include "runtime/fileaccess/pending_p29_setters.h"

#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/pending_h28_handle.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/platform/machine/nt_machine.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_case.h"

namespace {

bool bad(const pfa* h, int32_t index) { return !pfa_is_valid(h) || index < 0 || index >= PFA_COMP_COUNT; }

int32_t len_of(const pfa* h, int32_t index) { return h->ranges[index].end - h->ranges[index].start; }

struct Kind {
  attr_free_fn free;
};
Kind kinds[32];
int32_t kind_count = 0;

}  // namespace

// least stand-in until its owner lands
extern "C" int32_t pfa_put_component(pfa* h, int32_t index, const char* text) {
  if (bad(h, index) || text == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t old_len = len_of(h, index);
  const int32_t new_len = static_cast<int32_t>(strlen(text));
  const int32_t total = h->ranges[PFA_COMP_PRIVATE].end;
  if (total - old_len + new_len >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  if (old_len == 0 && new_len == 0) return PFA_E_NO_ERROR;
  if (h->attrs != nullptr) attr_list_free(&h->attrs);
  const int32_t start = h->ranges[index].start;
  memmove(h->name + start + new_len, h->name + start + old_len, static_cast<size_t>(total - start - old_len) + 1);
  memcpy(h->name + start, text, static_cast<size_t>(new_len));
  const int32_t diff = new_len - old_len;
  h->ranges[index].end = static_cast<int16_t>(h->ranges[index].end + diff);
  for (int32_t i = index + 1; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(h->ranges[i].start + diff);
    h->ranges[i].end = static_cast<int16_t>(h->ranges[i].end + diff);
  }
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_component_len(const pfa* h, int32_t index) { return bad(h, index) ? 0 : len_of(h, index); }

// least stand-in until its owner lands
extern "C" int32_t pfa_has_component(const pfa* h, int32_t index) { return pfa_component_len(h, index) > 0 ? 1 : 0; }

// least stand-in until its owner lands
extern "C" int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity) {
  if (bad(h, index) || buf == nullptr) return PFA_E_NOT_VALID;
  int32_t at = len != nullptr ? *len : static_cast<int32_t>(strlen(buf));
  const int32_t n = len_of(h, index);
  if (at + n >= capacity) return n > 0 ? PFA_E_ERROR : PFA_E_NO_ERROR;
  memcpy(buf + at, h->name + h->ranges[index].start, static_cast<size_t>(n));
  at += n;
  buf[at] = '\0';
  if (len != nullptr) *len = at;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_get_component(const pfa* h, int32_t index, char* buf, int32_t capacity) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = '\0';
  return pfa_append_component(h, index, buf, nullptr, capacity);
}

// least stand-in until its owner lands
extern "C" void pfa_location_indexes(pfa* h, int32_t* host, int32_t* device, int32_t* path) {
  const int32_t methods[3] = {PfaHostIdx, PfaDeviceIdx, PfaPathIdx};
  int32_t* outs[3] = {host, device, path};
  for (int i = 0; i < 3; ++i) {
    if (outs[i] == nullptr) continue;
    const int32_t v = pfa_is_valid(h) ? pfaloc_call_F(h, methods[i]) : -1;
    *outs[i] = v >= 0 && v <= 2 ? v : -1;
  }
}

// least stand-in until its owner lands
extern "C" int32_t pfa_component_last_element(const pfa* h, int32_t index, char separator, int32_t* start,
                                              int32_t* end) {
  if (bad(h, index)) return 0;
  int32_t e = h->ranges[index].end;
  const int32_t s0 = h->ranges[index].start;
  if (e > s0 && h->name[e - 1] == separator) --e;
  int32_t s = e;
  while (s > s0 && h->name[s - 1] != separator) --s;
  if (start != nullptr) *start = s;
  if (end != nullptr) *end = e;
  return e > s ? 1 : 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_component_cmp_pfa(const pfa* h, const pfa* other, int32_t index) {
  const int32_t a = len_of(h, index), b = len_of(other, index);
  if (a != b) return a - b;
  return a == 0 ? 0 : strncmp(h->name + h->ranges[index].start, other->name + other->ranges[index].start, a);
}

// least stand-in until its owner lands
extern "C" int32_t pfa_component_icmp_pfa(const pfa* h, const pfa* other, int32_t index) {
  const int32_t a = len_of(h, index), b = len_of(other, index);
  if (a != b) return a - b;
  return a == 0 ? 0 : strncasecmp(h->name + h->ranges[index].start, other->name + other->ranges[index].start, a);
}

// least stand-in until its owner lands
extern "C" int32_t pfa_copy_component(const pfa* h, pfa* target, int32_t index) {
  if (bad(h, index) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  char text[PFA_NAME_SIZE];
  pfa_get_component(h, index, text, PFA_NAME_SIZE);
  return pfa_put_component(target, index, text);
}

// least stand-in until its owner lands: the relative text becomes the
// path's last directory.
extern "C" int32_t pfa_dir_join_text(pfa* h, const char* relative, pfa* target) {
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  if (h != target) pfa_copy_pro_file(h, target);
  int32_t path = -1;
  pfa_location_indexes(target, nullptr, nullptr, &path);
  if (path < 0) path = PFA_COMP_LOC3;
  char text[PFA_NAME_SIZE];
  pfa_get_component(target, path, text, PFA_NAME_SIZE);
  size_t n = strlen(text);
  if (n + strlen(relative) + 2 >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  snprintf(text + n, PFA_NAME_SIZE - n, "%s/", relative);
  return pfa_put_component(target, path, text);
}

// least stand-in until its owner lands
extern "C" int32_t attr_kind_register_once(attr_free_fn free, attr_copy_fn, attr_post_copy_fn, int32_t* slot) {
  if (slot == nullptr) return 0;
  if (*slot == -1 && kind_count < 32) {
    kinds[kind_count].free = free;
    *slot = kind_count++;
  }
  return 1;
}

// least stand-in until its owner lands
extern "C" int32_t attr_list_find(attr_list list, int32_t key) {
  for (int32_t i = 0; list != nullptr && i < xar_count(&list); ++i)
    if (list[i].key == key) return i;
  return -1;
}

// least stand-in until its owner lands
extern "C" void** attr_list_slot(attr_list* list, int32_t key, int32_t add) {
  const int32_t i = attr_list_find(*list, key);
  if (i >= 0) return &(*list)[i].value;
  if (add == 0) return nullptr;
  attr_entry entry = {key, nullptr};
  if (*list == nullptr) *list = static_cast<attr_list>(xar_alloc_global(0, sizeof(attr_entry), 1));
  if (*list == nullptr) return nullptr;
  xar_append(list, 1, &entry);
  return &(*list)[xar_count(list) - 1].value;
}

// least stand-in until its owner lands
extern "C" void attr_list_remove(attr_list* list, int32_t key) {
  const int32_t i = list != nullptr ? attr_list_find(*list, key) : -1;
  if (i < 0) return;
  if (key < kind_count && kinds[key].free != nullptr) kinds[key].free((*list)[i].value);
  xar_remove(list, i, 1);
}

// least stand-in until its owner lands: base name, '.' extension (not for
// a directory), '|' private part or '.' version, as the flags select.
extern "C" int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  out[0] = '\0';
  int32_t len = 0;
  if ((flags & 0x8) != 0) pfa_append_component(h, PFA_COMP_NAME, out, &len, PFA_NAME_SIZE);
  if ((flags & 0x10) != 0 && h->obj_type != PFA_OBJ_DIR && pfa_has_component(h, PFA_COMP_EXT)) {
    out[len++] = '.';
    out[len] = '\0';
    pfa_append_component(h, PFA_COMP_EXT, out, &len, PFA_NAME_SIZE);
  }
  if ((flags & 0x40) != 0 && pfa_has_component(h, PFA_COMP_PRIVATE)) {
    out[len++] = '|';
    out[len] = '\0';
    pfa_append_component(h, PFA_COMP_PRIVATE, out, &len, PFA_NAME_SIZE);
  } else if ((flags & 0x20) != 0 && h->version != 0) {
    snprintf(out + len, static_cast<size_t>(PFA_NAME_SIZE - len), ".%d", h->version);
  }
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands: the location components that the
// flags select, then the file name.
extern "C" int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  char file[PFA_NAME_SIZE];
  pfa_get_file_name(h, flags, file);
  out[0] = '\0';
  int32_t len = 0;
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i)
    if ((flags & (1 << i)) != 0) pfa_append_component(h, i, out, &len, PFA_NAME_SIZE);
  snprintf(out + len, static_cast<size_t>(PFA_NAME_SIZE - len), "%s", file);
  if (lower != 0) pro_str_tolower(out, out);
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_dir_to_file_name(pfa* h, int32_t) {
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR || pfa_has_component(h, PFA_COMP_NAME)) return PFA_E_NO_ERROR;
  int32_t path = -1;
  pfa_location_indexes(h, nullptr, nullptr, &path);
  int32_t s = 0, e = 0;
  if (path < 0 || pfa_component_last_element(h, path, '/', &s, &e) == 0) return PFA_E_NO_ERROR;
  char last[PFA_NAME_SIZE], dir[PFA_NAME_SIZE];
  memcpy(last, h->name + s, static_cast<size_t>(e - s));
  last[e - s] = '\0';
  const int32_t keep = s - h->ranges[path].start;
  memcpy(dir, h->name + h->ranges[path].start, static_cast<size_t>(keep));
  dir[keep] = '\0';
  pfa_put_component(h, path, dir);
  return pfa_put_component(h, PFA_COMP_NAME, last);
}

// least stand-in until its owner lands: the registered types from 14 down
// to 1 (or only the given one) are asked in turn.
extern "C" int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type) {
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t saved = h->loc_type;
  const char* colon = strchr(name, ':');
  int32_t status = PFA_E_NOT_FOUND;
  for (int32_t t = PFA_LOC_TYPE_COUNT - 1; t >= 1; --t) {
    if ((type > 0 && t != type) || !pfa_loc_type_registered(t)) continue;
    h->loc_type = t;
    status = pfaloc_call_FPPP(h, PfaClaimLocation, const_cast<char*>(name), const_cast<char*>(colon), prefix_len);
    if (status == 0) return 0;
  }
  h->loc_type = saved;
  return status;
}

// least stand-in until its owner lands: the claim, then the rest split at
// its last '.' into base name and extension.
extern "C" int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name) {
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  memset(h->ranges, 0, sizeof h->ranges);
  h->name[0] = '\0';
  h->obj_type = PFA_OBJ_UNKNOWN;
  h->version = 0;
  int32_t prefix = 0;
  if (type != 0) {
    const int32_t status = pfa_claim_location(h, name, &prefix, type < 0 ? 0 : type);
    if (status != 0) return status;
  }
  const char* rest = name + prefix;
  const char* dot = strrchr(rest, '.');
  char base[PFA_NAME_SIZE];
  const size_t n = dot != nullptr ? static_cast<size_t>(dot - rest) : strlen(rest);
  if (n >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  memcpy(base, rest, n);
  base[n] = '\0';
  pfa_put_component(h, PFA_COMP_NAME, base);
  if (dot != nullptr) pfa_put_component(h, PFA_COMP_EXT, dot + 1);
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_base_name(pfa* h, const char* text) {
  return pfa_put_component(h, PFA_COMP_NAME, text != nullptr ? text : "");
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_extension(pfa* h, const char* text) {
  return pfa_put_component(h, PFA_COMP_EXT, text != nullptr ? text : "");
}

// least stand-in until its owner lands
extern "C" int32_t pfa_local_host_name(char* buffer, int32_t size) { return pro_get_computer_name(buffer, size); }
