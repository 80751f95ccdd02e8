// The fixed transaction calls: each reaches its method with the caller's
// arguments, and answers its own value when the location lacks it.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"

namespace {

// Each row runs twice. On the recording location the call must answer 1000 plus its call code and
// leave its arguments on record; on PfaZip, opened without methods, it must answer the row's own
// fallback and record nothing.
TEST(PfaLocTransactions, PresentAndMissing) {
  const int32_t recording = pfa_test_location();
  pfa_test_open_type(PfaZip);  // a location without methods
  pfa_loc_register_setup(NoLocation);
  pfa_stream stream = {};
  pfa other = pfa_test_handle(recording);
  // This pointer is only passed along and compared. It has bits in both halves, so an argument cut
  // to 32 bits would arrive as 1 and fail the comparison.
  void* const data = reinterpret_cast<void*>(uintptr_t{0xC0FFEE0000000001});
  int32_t answer = 5;
  char* text = reinterpret_cast<char*>(data);
  void* out = data;
  auto w = [](const void* p) { return pfa_test_widen(p); };

  struct Case {
    const char* what;
    int32_t code;
    // The message calls pick the location by type and the others by handle, so each row gets both
    // and ignores the one it doesn't need.
    std::function<int32_t(pfa*, int32_t)> call;  // handle, type
    int32_t missing;                             // the answer without the method
    // A function rather than a ready list, because the handle whose address it holds is only made
    // inside the loop.
    std::function<std::vector<int64_t>(pfa*)> args;
  } cases[] = {
      {"owner", PLM_CALL_FF, [&](pfa* h, int32_t) { return pfaloc_get_transaction_owner(h, &other); }, PFA_E_NOT_FOUND,
       [&](pfa* h) {
         return std::vector<int64_t>{w(h), w(&other)};
       }},
      {"open", PLM_CALL_FIP, [&](pfa* h, int32_t) { return pfaloc_open_transaction(h, -9, data); }, 0,
       [&](pfa* h) {
         return std::vector<int64_t>{w(h), -9, w(data)};
       }},
      {"hints", PLM_CALL_FIP, [&](pfa* h, int32_t) { return pfaloc_add_transaction_hints(h, 7, data); }, 0,
       [&](pfa* h) {
         return std::vector<int64_t>{w(h), 7, w(data)};
       }},
      {"test", PLM_CALL_FIPPP, [&](pfa* h, int32_t) { return pfaloc_test_transaction(h, 3, data, &answer, &text); }, 0,
       [&](pfa* h) {
         return std::vector<int64_t>{w(h), 3, w(data), w(&answer), w(&text)};
       }},
      {"close", PLM_CALL_FIPP, [&](pfa* h, int32_t) { return pfaloc_close_transaction(h, 2, &answer, &out); }, 0,
       [&](pfa* h) {
         return std::vector<int64_t>{w(h), 2, w(&answer), w(&out)};
       }},
      {"message info", PLM_CALL_PPPP,
       [&](pfa*, int32_t t) { return pfaloc_txn_msg_get_info(t, data, &answer, &text, &out); }, -1,
       [&](pfa*) {
         return std::vector<int64_t>{w(data), w(&answer), w(&text), w(&out)};
       }},
      {"message free", PLM_CALL_P, [&](pfa*, int32_t t) { return pfaloc_txn_msg_free(t, data); }, -1,
       [&](pfa*) { return std::vector<int64_t>{w(data)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pfa present = pfa_test_handle(recording, &stream);
    // Cleared before each call, so a record left by the previous call can't pass for this one.
    pfa_test_last_call() = PfaTestCall{};
    EXPECT_EQ(c.call(&present, recording), 1000 + c.code);
    EXPECT_EQ(pfa_test_last_call().code, c.code);
    EXPECT_EQ(pfa_test_last_call().args, c.args(&present));

    pfa missing = pfa_test_handle(PfaZip, &stream);
    pfa_test_last_call() = PfaTestCall{};
    EXPECT_EQ(c.call(&missing, PfaZip), c.missing);
    // The code is still the -1 of a cleared record, so no recording method ran.
    EXPECT_EQ(pfa_test_last_call().code, -1);
  }
  // The outputs are cleared even when nothing answers.
  pfa missing = pfa_test_handle(PfaZip);
  // Non-zero values are put back first, since a clearing done by an earlier call would otherwise
  // hide one that is missing here.
  answer = 5;
  text = reinterpret_cast<char*>(data);
  EXPECT_EQ(pfaloc_test_transaction(&missing, 0, nullptr, &answer, &text), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(text, nullptr);
  answer = 5;
  out = data;
  EXPECT_EQ(pfaloc_close_transaction(&missing, 0, &answer, &out), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(pfaloc_test_transaction(&missing, 0, nullptr, nullptr, nullptr), 0) << "outputs are optional";
  EXPECT_EQ(pfaloc_close_transaction(nullptr, 0, nullptr, nullptr), 0);
}

}  // namespace
