// Server locations: handles of location type 2 whose location text begins
// with one of the server prefixes, each prefix with its properties; and the
// server name in such a location's text.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Sorts handles by the prefix their location text begins with, and answers each question from that
// prefix's row of flags. The lookup runs afresh on each call and keeps nothing in the handle. A
// handle that is invalid, of another location type or without a listed prefix has no row, so the
// tests answer 0 for it. The wide server name is cut from the same text.
struct ServerPrefix {
  const char* prefix;
  bool workspace, group1, group2, group3;
};

// The match is case-sensitive and includes the colon; no prefix begins another, so the order of
// the rows does not matter.
const ServerPrefix kPrefixes[] = {
    {"wpp:", true, false, true, false},   {"wcpp:", true, false, true, false}, {"ilws:", true, true, false, false},
    {"ilcs:", false, true, false, false}, {"wtws:", true, false, false, true}, {"wtpub:", false, false, false, true},
};

// The location text of a type-2 handle into text; false otherwise.
bool server_text(const pfa* h, char* text) {
  if (!pfa_is_valid(h) || h->loc_type != UniFilesystem) return false;
  return pfa_get_location_string(h, text, nullptr) == PFA_E_NO_ERROR;
}

const ServerPrefix* server_of(const pfa* h) {
  char text[PFA_NAME_SIZE];
  if (!server_text(h, text)) return nullptr;
  for (const ServerPrefix& p : kPrefixes)
    if (strncmp(text, p.prefix, strlen(p.prefix)) == 0) return &p;
  return nullptr;
}

}  // namespace

extern "C" int32_t pfa_is_server_loc(const pfa* h) { return server_of(h) != nullptr ? 1 : 0; }

extern "C" int32_t pfa_is_server_workspace(const pfa* h) {
  const ServerPrefix* p = server_of(h);
  return p != nullptr && p->workspace ? 1 : 0;
}

extern "C" int32_t pfa_is_server_group1(const pfa* h) {
  const ServerPrefix* p = server_of(h);
  return p != nullptr && p->group1 ? 1 : 0;
}

extern "C" int32_t pfa_is_server_group2(const pfa* h) {
  const ServerPrefix* p = server_of(h);
  return p != nullptr && p->group2 ? 1 : 0;
}

extern "C" int32_t pfa_is_server_group3(const pfa* h) {
  const ServerPrefix* p = server_of(h);
  return p != nullptr && p->group3 ? 1 : 0;
}

extern "C" int32_t pfa_is_server_group3_workspace(const pfa* h) {
  const ServerPrefix* p = server_of(h);
  return p != nullptr && p->group3 && p->workspace ? 1 : 0;
}

extern "C" int32_t pfa_get_server_wname(const pfa* h, char16_t* buf) {
  // Refused before buf is emptied, so the caller's text survives this failure.
  if (buf == nullptr || !pfa_is_server_loc(h)) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  if (!server_text(h, text)) return PFA_E_ERROR;
  const char* p = strchr(text, ':');
  if (p == nullptr) return PFA_E_ERROR;
  ++p;
  while (*p == '/' || *p == '\\') ++p;
  const size_t n = strcspn(p, "/\\");
  char name[PFA_NAME_SIZE];
  memcpy(name, p, n);
  name[n] = '\0';
  return pfa_widen_name(name, buf);
}
