// Fuzz target of the signal masks and handler records: fuzz-chosen signal
// numbers (any int32, negative and past 31 included) through a sequence of
// mask operations checked against a model, records filled with fuzz-made
// comments, and debug-stack pushes and pops for any signal.
//
// Input: one operation byte and its arguments after another.
//
// Checked: each mask equals the model, whose bit for a signal is
// (unsigned)signal % 32; a record's comment is at most 43 characters and
// is the comment's head (cut to 27 and followed by "UNSUPPORTED" for
// signal -1); a push or pop for a signal outside 0-39 gives 1 and stores
// nothing; a stack never holds more than 20 records.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/signals/sig_handler.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

uint32_t bit_of(int32_t signal) { return 1u << (static_cast<uint32_t>(signal) % 32u); }

// Signals of the stacks this run pushed on, with their depths.
int32_t g_depth[SIG_STACK_SIGNALS];

// Usually near the interesting numbers, sometimes any int32.
int32_t pick_signal(Input& in) {
  const uint8_t how = in.byte();
  if (how < 0x80) return static_cast<int32_t>(how) - 8;
  return static_cast<int32_t>(in.u32());
}

void check_comment(const Sig_handler_record& r, int32_t signal, const std::string& comment) {
  const std::string got(r.comment);
  if (got.size() > SIG_COMMENT_MAX) fail("comment longer than 43", got);
  const std::string head = comment.substr(0, comment.find('\0'));
  std::string expected = head.substr(0, signal == SIG_UNSUPPORTED ? 27 : SIG_COMMENT_MAX);
  if (signal == SIG_UNSUPPORTED) expected += "UNSUPPORTED";
  if (got != expected) fail("comment differs", got + " | " + expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Sig_mask masks[2] = {0, 0};
  uint32_t model[2] = {0, 0};
  for (int op = 0; op < 400 && !in.empty(); ++op) {
    const uint8_t code = in.byte();
    const int which = code & 1;
    Sig_mask& m = masks[which];
    uint32_t& want = model[which];
    switch ((code >> 1) % 12) {
      case 0: {
        const int32_t s = pick_signal(in);
        if (sig_mask_add(s, &m) != 1) fail("add");
        want |= bit_of(s);
        break;
      }
      case 1: {
        const int32_t s = pick_signal(in);
        if (sig_mask_remove(s, &m) != 1) fail("remove");
        want &= ~bit_of(s);
        break;
      }
      case 2: {
        const int32_t s = pick_signal(in);
        if (sig_mask_has(s, &m) != ((want & bit_of(s)) != 0 ? 1 : 0)) fail("has", std::to_string(s));
        break;
      }
      case 3:
        sig_mask_clear(&m);
        want = 0;
        break;
      case 4:
        sig_mask_fill(&m);
        want = ~0u;
        break;
      case 5:
        sig_mask_copy(&masks[which], &masks[!which]);
        model[!which] = want;
        break;
      case 6:
        if (sig_mask_is_empty(&m) != (want == 0 ? 1 : 0)) fail("is_empty");
        break;
      case 7: {
        Sig_mask old = 0xFFFFFFFFu;
        if (sig_mask_exchange(&m, &old) != 1 || old != 0) fail("exchange");
        break;
      }
      case 8: {
        const int32_t s = pick_signal(in);
        const std::string comment = in.text();
        Sig_handler_record r;
        if (sig_record_fill(&r, s, nullptr, &m, nullptr, 0, comment.c_str()) != 1) fail("fill");
        if (r.signal != s || r.mask_on_delivery != m) fail("record fields");
        check_comment(r, s, comment);
        break;
      }
      case 9: {
        const int32_t s = pick_signal(in);
        Sig_handler_record r;
        sig_record_fill(&r, s, nullptr, nullptr, nullptr, 0, "fuzz");
        const int32_t result = sig_stack_push(&r);
        const bool inside = s >= 0 && s < SIG_STACK_SIGNALS;
        if (!inside) {
          if (result != SIG_R_BAD_ARGS) fail("push outside 0-39", std::to_string(s));
        } else if (g_depth[s] == MAX_SIGSTACK_SIZE) {
          if (result != SIG_R_APP_ERROR) fail("push on a full stack");
        } else {
          if (result != SIG_R_OK) fail("push");
          ++g_depth[s];
        }
        if (inside && sig_stack_top(s) != (g_depth[s] > 0 ? g_depth[s] - 1 : 0)) fail("top");
        break;
      }
      case 10: {
        const int32_t s = pick_signal(in);
        Sig_handler_record below;
        const int32_t result = sig_stack_pop(s, &below);
        const bool inside = s >= 0 && s < SIG_STACK_SIGNALS;
        if (!inside) {
          if (result != SIG_R_BAD_ARGS) fail("pop outside 0-39", std::to_string(s));
        } else if (g_depth[s] < 2) {
          if (result != SIG_R_APP_ERROR) fail("pop of fewer than two");
        } else {
          if (result != SIG_R_OK || below.signal != s) fail("pop");
          --g_depth[s];
        }
        break;
      }
      default:
        if (sig_mask_reset(&m) != 0) fail("reset");
        want = 0;
        break;
    }
    if (masks[0] != model[0] || masks[1] != model[1]) fail("mask differs from the model", std::to_string(op));
  }
  return 0;
}
