// The flag bits of a handle: mark, hidden, instance and remote-mounted
// setters, and the predicates on the handle's own fields.
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Sets or clears the bit; its previous state, 0 for an invalid handle.
int32_t swap_bit(pfa* h, uint32_t bit, int32_t on) {
  if (!pfa_is_valid(h)) return 0;
  // The old state is taken before the bit changes, so a caller can put it back by passing the
  // result to the same setter. Clearing a set bit returns 1, and a second call with 1 restores it.
  const int32_t was = (h->flags & bit) != 0 ? 1 : 0;
  if (on != 0)
    h->flags |= bit;
  else
    h->flags &= ~bit;
  return was;
}

int32_t bit_of(const pfa* h, uint32_t bit) { return pfa_is_valid(h) && (h->flags & bit) != 0 ? 1 : 0; }

}  // namespace

extern "C" int32_t pfa_set_mark(pfa* h, int32_t on) { return swap_bit(h, PFA_FLAG_MARK, on); }
extern "C" int32_t pfa_set_hidden(pfa* h, int32_t on) { return swap_bit(h, PFA_FLAG_HIDDEN, on); }
extern "C" int32_t pfa_set_instance_flag(pfa* h, int32_t on) { return swap_bit(h, PFA_FLAG_INSTANCE, on); }
extern "C" int32_t pfa_get_mark(const pfa* h) { return bit_of(h, PFA_FLAG_MARK); }
extern "C" int32_t pfa_get_hidden(const pfa* h) { return bit_of(h, PFA_FLAG_HIDDEN); }
extern "C" int32_t pfa_get_instance_flag(const pfa* h) { return bit_of(h, PFA_FLAG_INSTANCE); }

// Unlike the other flag setters, the result is 1 for a valid handle and 0 for an invalid one, not
// the previous state.
extern "C" int32_t pfa_set_remote_mounted(pfa* h, int32_t on) {
  if (!pfa_is_valid(h)) return 0;
  swap_bit(h, PFA_FLAG_REMOTE_MOUNTED, on);
  // This second bit records that an answer was given, even when on is 0. Without it,
  // pfa_is_remote_mounted could not tell a stored "no" from a handle never set, and would ask the
  // location again.
  h->flags |= PFA_FLAG_REMOTE_SET;
  return 1;
}

// A 0 here is ambiguous: it covers a stored "no", a handle never set and an invalid handle.
extern "C" int32_t pfa_remote_mounted_flag(const pfa* h) { return bit_of(h, PFA_FLAG_REMOTE_MOUNTED); }

extern "C" int32_t pfa_is_remote_mounted(const pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  // A stored answer takes precedence, and only without one is the location asked. The result of
  // that call is not stored in the handle here, so a later call asks again.
  if ((h->flags & PFA_FLAG_REMOTE_SET) != 0) return pfa_remote_mounted_flag(h);
  return pfaloc_call_F(const_cast<pfa*>(h), PfaIsRemoteMounted);
}

extern "C" int32_t pfa_is_open(const pfa* h) { return bit_of(h, PFA_FLAG_OPEN); }

extern "C" int32_t pfa_is_dir(const pfa* h) { return pfa_is_valid(h) && h->obj_type == PFA_OBJ_DIR ? 1 : 0; }

extern "C" int32_t pfa_has_private_part(const pfa* h) { return pfa_has_component(h, PFA_COMP_PRIVATE); }

extern "C" int32_t pfa_loc_is(const pfa* h, int32_t type) { return pfa_is_valid(h) && h->loc_type == type ? 1 : 0; }
