// Fuzz target of the printf engines: btk_vsnprintf, btk_printf_stream_low
// (through a string sink and the growable-string sink), btk_vsprintf_ring
// and btk_vswprintf, on formats kept within the callers' contract (argument
// numbers up to 1024, widths and precisions up to 32767) and 1024 argument
// slots that stay safe however a format reads them.
//
// Input: an options byte, the bounded size (2 bytes), the slot that is the
// destination itself, the format up to a zero byte, then the argument data.
// Options: 1 the 16-bit engine; 2 numeric slots; 4 a slot is the destination
// (the overlap report, cancelled by the hook); 8 the ring as well.
//
// Numeric slots hold any 8 bytes of the input, and the format is kept from
// every conversion that reads through its argument (s, S, n and the paths
// %pf, %pd lose their letter). Otherwise every slot points to one of the
// guarded strings cut from the argument data (fuzz_support.h), valid read as
// an integer, a double, narrow or 16-bit text, or the target of %n; so is the
// destination when it is an argument. The strings lie far above 4 GiB: a
// slot read as an int and named again as a string or a count must not be
// used as a pointer; a slot that a path conversion took may be named again
// by any conversion.
//
// Checked besides memory safety: every engine run gives the same length;
// the bounded output is the unbounded text cut at size - 1 with its NUL; the
// two sinks and the ring receive the same text as the buffer.
#include <string>
#include <vector>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "fuzz/fuzz_support.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::GuardedStrings;
using qev_fuzz::Input;
using qev_fuzz::SlotArgs;

enum { kSlots = 1024, kMaxField = 32767, kMaxText = 1 << 20 };  // texts compared up to 1 MiB
enum { kWide = 1, kNumeric = 2, kSelfArgument = 4, kRing = 8 };

// Keeps every number of the format within the contract: an argument number
// (digits before '$') from 1 to 1024, any other number up to 32767. Leading
// zeros stay (the '0' flag). Numeric formats lose every conversion that
// reads through its argument.
template <class Unit>
std::basic_string<Unit> contract_format(const std::basic_string<Unit>& in, bool numeric) {
  std::basic_string<Unit> out;
  for (size_t i = 0; i < in.size();) {
    Unit c = in[i];
    if (c < '0' || c > '9') {
      if (numeric && (c == 's' || c == 'S' || c == 'n')) c = 'x';
      if (numeric && (c == 'f' || c == 'd') && !out.empty() && out.back() == 'p') c = 'x';
      out.push_back(c);
      i++;
      continue;
    }
    while (i < in.size() && in[i] == '0') out.push_back(in[i++]);
    int64_t value = 0;
    size_t digits = 0;
    for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; i++, digits++)
      if (value <= kMaxField) value = value * 10 + (in[i] - '0');
    if (digits == 0) continue;
    if (i < in.size() && in[i] == '$')
      value = (value - 1) % kSlots + 1;
    else if (value > kMaxField)
      value %= kMaxField + 1;
    for (char d : std::to_string(value)) out.push_back((Unit)d);
  }
  return out;
}

// The sink of the stream engine's check: the text, and the flushes.
struct StringSink {
  std::string text;
  int flushes = 0;
};

size_t sink_write(btk_scan_source* r, const char* bytes, size_t n) {
  static_cast<StringSink*>(r->object)->text.append(bytes, n);
  return n;
}
int32_t sink_flush(btk_scan_source* r) {
  static_cast<StringSink*>(r->object)->flushes++;
  return 0;
}
int32_t sink_unget(int32_t, btk_scan_source*) { return -1; }
int32_t sink_refill(btk_scan_source*) { return -1; }
const btk_sink_ops kStringSinkOps = {sink_write, sink_flush, sink_unget, sink_refill};

// The arguments of one input, put back as they were before each run.
struct Arguments {
  SlotArgs slots{kSlots};
  GuardedStrings strings;
  bool numeric;

  Arguments(const std::string& data, bool numeric_slots) : strings(split(data)), numeric(numeric_slots) {
    for (size_t i = 0; i < kSlots; i++) {
      if (!numeric) {
        slots[i] = (uint64_t)(uintptr_t)strings.at(i);
      } else if (data.empty()) {
        slots[i] = i;
      } else {
        uint64_t v = 0;
        for (size_t k = 0; k < 8; k++) v |= (uint64_t)(uint8_t)data[(8 * i + k) % data.size()] << (8 * k);
        slots[i] = v;
      }
    }
  }
  void start(va_list va) {
    strings.reset();
    slots.start(va);
  }
  static std::vector<std::string> split(const std::string& data) {
    std::vector<std::string> texts(1);
    for (char c : data) {
      if (c != 0)
        texts.back().push_back(c);
      else if (texts.size() < 64)
        texts.emplace_back();
    }
    return texts;
  }
};

template <class Unit>
std::string show(const std::basic_string<Unit>& format) {
  std::string s;
  for (Unit u : format) s += (u >= 0x20 && u < 0x7F) ? (char)u : '?';
  return s;
}

void narrow(Arguments& args, const std::string& format_text, int64_t size, bool ring) {
  std::unique_ptr<char[]> format = exact_copy(format_text);
  va_list va;
  args.start(va);
  const int32_t n = btk_vsnprintf(nullptr, 0, format.get(), va);
  if (n < 0) fail("negative length", show(format_text));
  if (n > kMaxText) return;

  std::unique_ptr<char[]> full = exact<char>((size_t)n + 1);
  args.start(va);
  if (btk_vsnprintf(full.get(), -1, format.get(), va) != n) fail("unbounded length differs", show(format_text));
  if (full[n] != 0) fail("unbounded text not terminated", show(format_text));

  std::unique_ptr<char[]> cut = exact<char>((size_t)size);
  args.start(va);
  if (btk_vsnprintf(cut.get(), size, format.get(), va) != n) fail("bounded length differs", show(format_text));
  const int64_t kept = n < size - 1 ? n : size - 1;
  if (memcmp(cut.get(), full.get(), (size_t)kept) != 0 || cut[kept] != 0)
    fail("bounded text is not the cut text", show(format_text));

  StringSink sink;
  btk_scan_source record = {&sink, nullptr, nullptr, nullptr};
  args.start(va);
  const int32_t streamed = btk_printf_stream_low(&record, &kStringSinkOps, format.get(), va);
  if (sink.flushes != 1) fail("stream not flushed once", show(format_text));
  if (streamed != (int32_t)sink.text.size()) fail("stream length is not what the sink got", show(format_text));
  if (streamed != n || sink.text != std::string(full.get(), (size_t)n))
    fail("stream text differs", show(format_text) + " | buffer: " + show(std::string(full.get(), (size_t)n)) +
                                    " | stream: " + show(sink.text));

  char* cell = nullptr;
  btk_scan_source grow = {&cell, nullptr, nullptr, nullptr};
  args.start(va);
  const int32_t grown = btk_printf_stream_low(&grow, &btk_growstr_ops, format.get(), va);
  if (xar_count(&cell) != grown + 1 || cell[grown] != 0) fail("growable string not terminated", show(format_text));
  if (grown != n || memcmp(cell, full.get(), (size_t)n + 1) != 0) fail("growable string differs", show(format_text));
  xar_free(&cell);

  if (ring) {
    args.start(va);
    const char* text = btk_vsprintf_ring(nullptr, 0, format.get(), va);
    if (text == nullptr) fail("ring gave no text", show(format_text));
    if (memcmp(text, full.get(), (size_t)n + 1) != 0) fail("ring text differs", show(format_text));
  }
}

void wide(Arguments& args, const std::u16string& format_text, int64_t size) {
  std::unique_ptr<char16_t[]> format = exact_copy(format_text);
  va_list va;
  args.start(va);
  const int32_t n = btk_vswprintf(nullptr, 0, format.get(), va);
  if (n < 0) fail("negative length", show(format_text));
  if (n > kMaxText) return;

  std::unique_ptr<char16_t[]> full = exact<char16_t>((size_t)n + 1);
  args.start(va);
  if (btk_vswprintf(full.get(), -1, format.get(), va) != n) fail("unbounded length differs", show(format_text));
  if (full[n] != 0) fail("unbounded text not terminated", show(format_text));

  std::unique_ptr<char16_t[]> cut = exact<char16_t>((size_t)size);
  args.start(va);
  if (btk_vswprintf(cut.get(), size, format.get(), va) != n) fail("bounded length differs", show(format_text));
  const int64_t kept = n < size - 1 ? n : size - 1;
  if (memcmp(cut.get(), full.get(), (size_t)kept * 2) != 0 || cut[kept] != 0)
    fail("bounded text is not the cut text", show(format_text));
}

// One slot is the destination buffer itself: the engines report the overlap
// (the hook cancels it) and print the text written so far.
template <class Unit>
void self_argument(Arguments& args, const std::basic_string<Unit>& format_text, int64_t size, size_t slot) {
  std::unique_ptr<Unit[]> format = exact_copy(format_text);
  if (size < 16) size = 16;
  Unit* buffer = static_cast<Unit*>(qev_fuzz::GuardedBlocks::take((size_t)size * sizeof(Unit)));
  if (buffer == nullptr) return;
  const uint64_t saved = args.slots[slot];
  args.slots[slot] = (uint64_t)(uintptr_t)buffer;
  va_list va;
  args.start(va);
  int32_t n;
  if constexpr (sizeof(Unit) == 1)
    n = btk_vsnprintf(buffer, size, format.get(), va);
  else
    n = btk_vswprintf(buffer, size, format.get(), va);
  args.slots[slot] = saved;
  if (n < 0) fail("negative length", show(format_text));
  bool terminated = false;
  for (int64_t i = 0; i < size && !terminated; i++) terminated = buffer[i] == 0;
  if (!terminated) fail("destination not terminated", show(format_text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t options = in.byte();
  const int64_t bound = in.u16() % 2048 + 1;
  const size_t self_slot = in.byte() % 8;
  const std::string format_bytes = in.text();
  qev_fuzz::GuardedBlocks::reset();
  Arguments args(in.rest(), (options & kNumeric) != 0);
  if (options & kWide) {
    const std::u16string format = contract_format(qev_fuzz::units_of(format_bytes), args.numeric);
    wide(args, format, bound);
    if ((options & kSelfArgument) && !args.numeric) self_argument(args, format, bound, self_slot);
  } else {
    const std::string format = contract_format(format_bytes, args.numeric);
    narrow(args, format, bound, (options & kRing) != 0);
    if ((options & kSelfArgument) && !args.numeric) self_argument(args, format, bound, self_slot);
  }
  return 0;
}
