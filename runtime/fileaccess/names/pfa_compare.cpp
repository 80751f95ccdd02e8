// Comparing two handles: whether they lie in the same location, and an
// ordering by location type, name and version.
#include <string.h>
#include <strings.h>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// 1 when the host is empty or this machine's name.
bool local_or_empty(const pfa* h) {
  char host[32];
  // A host that cannot be read counts as foreign, so the locations compare as different.
  if (pfa_get_component(h, PFA_COMP_LOC1, host, sizeof host) != PFA_E_NO_ERROR) return false;
  char local[64];
  // If the machine's name is not available, only an empty host still counts as local.
  if (pfa_local_host_name(local, sizeof local) == 0) local[0] = '\0';
  local[sizeof local - 1] = '\0';
  return host[0] == '\0' || strcasecmp(host, local) == 0;
}

}  // namespace

extern "C" int32_t pfa_same_location(const pfa* h, const pfa* other) {
  if (!pfa_is_valid(h) || !pfa_is_valid(other) || h->loc_type != other->loc_type) return 0;
  // One handle's case rule serves for both, as their location types are equal here.
  const bool sensitive = pfa_loc_is_case_sensitive(h) != 0;
  auto differ = [&](int32_t index) {
    return (sensitive ? pfa_component_cmp_pfa(h, other, index) : pfa_component_icmp_pfa(h, other, index)) != 0;
  };
  if (differ(PFA_COMP_LOC3) || differ(PFA_COMP_LOC2)) return 0;
  if (!differ(PFA_COMP_LOC1)) return 1;
  // Differing hosts can still mean one place: on a machine named "alpha", an empty host matches
  // "ALPHA" but not "beta".
  return h->loc_type == PfaStdFilesystem && local_or_empty(h) && local_or_empty(other) ? 1 : 0;
}

extern "C" int32_t pfa_compare(const pfa* h, const pfa* other) {
  // Null sorts before any handle, and two nulls are equal.
  if (h == nullptr) return other != nullptr ? -1 : 0;
  if (other == nullptr) return 1;
  if (h->loc_type != other->loc_type) return h->loc_type - other->loc_type;
  // The stored names are compared byte by byte, so case counts here whatever the location's rule:
  // "A" sorts before "a".
  const int32_t order = strcmp(h->name, other->name);
  if (order != 0) return order;
  const int32_t versioning = pfa_loc_versioning(h);
  // With versioning 1, versions 3 and 5 compare equal; with 2 the answer is -2.
  if (versioning == -1 || (versioning & 0x2) != 0) return h->version - other->version;
  return 0;
}
