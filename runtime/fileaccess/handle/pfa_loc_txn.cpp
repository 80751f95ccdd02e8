// Fixed calls of the transaction methods. Each answers its own value when
// the location lacks the method, which a method's own -1 cannot be taken
// for, so they look the method up themselves.
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

// The lookup takes h by address because a substituted handle may give way to the handle held in
// its stream; the call must then use the h it leaves. Only a result of 1 means a method was found:
// pfaloc_get_func also answers 21, for a substitute without a stream.
extern "C" int32_t pfaloc_get_transaction_owner(pfa* h, pfa* owner) {
  pfa_loc_fn_FF fn = nullptr;
  if (pfa_loc_find(&h, PfaGetTransactionOwner, PLM_CALL_FF, &fn) != 1) return PFA_E_NOT_FOUND;
  return fn(h, owner);
}

extern "C" int32_t pfaloc_open_transaction(pfa* h, int32_t kind, void* data) {
  pfa_loc_fn_FIP fn = nullptr;
  if (pfa_loc_find(&h, PfaOpenTransaction, PLM_CALL_FIP, &fn) != 1) return 0;
  return fn(h, kind, data);
}

extern "C" int32_t pfaloc_add_transaction_hints(pfa* h, int32_t kind, void* hints) {
  pfa_loc_fn_FIP fn = nullptr;
  if (pfa_loc_find(&h, PfaAddTransactionHints, PLM_CALL_FIP, &fn) != 1) return 0;
  return fn(h, kind, hints);
}

// Both outputs are cleared before the lookup, so a location without the method gives 0 with
// *answer 0 and *text null, not what the caller had there.
extern "C" int32_t pfaloc_test_transaction(pfa* h, int32_t kind, void* data, int32_t* answer, char** text) {
  if (answer != nullptr) *answer = 0;
  if (text != nullptr) *text = nullptr;
  pfa_loc_fn_FIPPP fn = nullptr;
  if (pfa_loc_find(&h, PfaTestTransaction, PLM_CALL_FIPPP, &fn) != 1) return 0;
  return fn(h, kind, data, answer, text);
}

extern "C" int32_t pfaloc_close_transaction(pfa* h, int32_t kind, int32_t* answer, void** data) {
  if (answer != nullptr) *answer = 0;
  if (data != nullptr) *data = nullptr;
  pfa_loc_fn_FIPP fn = nullptr;
  if (pfa_loc_find(&h, PfaCloseTransaction, PLM_CALL_FIPP, &fn) != 1) return 0;
  return fn(h, kind, answer, data);
}

// There is no handle here, so the type alone picks the method. A missing method gives -1, where
// the transaction calls on a handle give 0 or PFA_E_NOT_FOUND.
extern "C" int32_t pfaloc_txn_msg_get_info(int32_t type, void* msg, void* first, void* second, void* third) {
  pfa_loc_fn_PPPP fn = nullptr;
  if (!pfa_loc_find_by_type(type, PfaTxnMsgGetInfo, PLM_CALL_PPPP, &fn)) return -1;
  return fn(msg, first, second, third);
}

extern "C" int32_t pfaloc_txn_msg_free(int32_t type, void* msg) {
  pfa_loc_fn_P fn = nullptr;
  if (!pfa_loc_find_by_type(type, PfaTxnMsgFree, PLM_CALL_P, &fn)) return -1;
  return fn(msg);
}
