// The scanf engine: walks the format, matches white space and literal
// characters, fetches the target of each conversion (positional or in
// order) and hands the conversion to btk_scan_string, btk_scan_chars,
// btk_scan_set, btk_scan_integer or btk_scan_float.
#include <alloca.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkscanf_internal.h"
#include "emu/crt/crt_string.h"

namespace {

// The targets of the argument list. Every argument is a pointer and is
// read from the list as one; blocks of 64 slots are added on the engine's
// stack as positions grow, at most 32 of them.
struct ArgumentSlots {
  va_list list;
  void** blocks[BTK_SCAN_MAX_BLOCKS];
  int32_t block_count;
  int32_t fetched;  // arguments taken from the list so far
};

// Takes arguments from the list in order up to number (1-based).
void fetch_through(ArgumentSlots* slots, int32_t number) {
  while (slots->fetched < number) {
    int32_t index = slots->fetched++;
    slots->blocks[index / BTK_SCAN_SLOT_BLOCK][index % BTK_SCAN_SLOT_BLOCK] = va_arg(slots->list, void*);
  }
}

struct ScanState {
  int32_t assigned = 0;     // fields assigned
  int64_t consumed = 0;     // bytes taken from the source
  int32_t last_status = 0;  // status of the last conversion
  int32_t sequential = 0;   // targets fetched, positional or not
};

int32_t finish(const ScanState& state, int32_t* count) {
  if (count != nullptr) *count = state.consumed > INT32_MAX ? INT32_MAX : (int32_t)state.consumed;
  return state.last_status == BTK_SCAN_INPUT_FAILURE && state.assigned == 0 ? -1 : state.assigned;
}

int32_t end_of_input(const ScanState& state, int32_t* count) {
  if (count != nullptr) *count = state.consumed > INT32_MAX ? INT32_MAX : (int32_t)state.consumed;
  return state.assigned == 0 ? -1 : state.assigned;
}

int32_t malformed(const ScanState& state, int32_t* count) {
  if (count != nullptr) *count = state.consumed > INT32_MAX ? INT32_MAX : (int32_t)state.consumed;
  return -1;
}

// Length of the format character at p: one byte below 0x80, else what the
// port table's mbtowc decodes (at most 4 bytes); 0 ends the format.
int32_t format_char_length(const char* p) {
  if ((unsigned char)*p < 0x80) return *p != '\0' ? 1 : 0;
  // The length is all that is needed: the bytes are matched as they are.
  // Without a target, a character beyond U+FFFF decodes as well.
  int32_t n = btk_mbtowc(nullptr, p, 4);
  return n > 0 ? n : 0;
}

// Matches bytes of the format literally against the input. Returns 1 when
// all matched, 0 on a differing byte, -1 when the input ended.
int32_t match_literal(btk_scan_source* source, const btk_sink_ops* ops, const char* bytes, int32_t length,
                      ScanState* state) {
  for (int32_t i = 0; i < length; ++i) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) return -1;
    if (c != (unsigned char)bytes[i]) return 0;
    btk_scan_take(source);
    ++state->consumed;
  }
  return 1;
}

// The result when a literal stopped the scan: match_literal's -1 (the
// input ended) or 0 (a differing byte).
int32_t stopped_by_literal(int32_t matched, const ScanState& state, int32_t* count) {
  return matched < 0 ? end_of_input(state, count) : finish(state, count);
}

void store_count(const btk_scan_spec& spec, int64_t consumed) {
  if (spec.flags & BTK_SCAN_SIZE_8) {
    int8_t v = (int8_t)consumed;
    memcpy(spec.target, &v, 1);
  } else if (spec.flags & BTK_SCAN_SIZE_16) {
    int16_t v = (int16_t)consumed;
    memcpy(spec.target, &v, 2);
  } else if ((spec.flags & BTK_SCAN_WIDE) || !(spec.flags & BTK_SCAN_SIZE_64)) {
    int32_t v = (int32_t)consumed;
    memcpy(spec.target, &v, 4);
  } else {
    memcpy(spec.target, &consumed, 8);
  }
}

}  // namespace

extern "C" int32_t btk_scan_engine(btk_scan_source* source, const btk_sink_ops* ops, const char* format, va_list args,
                                   int32_t* count) {
  void* first_block[BTK_SCAN_SLOT_BLOCK];
  ArgumentSlots slots;
  va_copy(slots.list, args);
  slots.blocks[0] = first_block;
  slots.block_count = 1;
  slots.fetched = 0;

  ScanState state;
  uint8_t set[256];
  int32_t result;
  const char* f = format;

  for (;;) {
    int32_t length = format_char_length(f);
    if (length == 0) {
      result = finish(state, count);
      break;
    }

    if (length == 1 && btk_scan_is_space((unsigned char)*f)) {
      // White space in the format takes any run of white space, none too;
      // the end of the input is not yet a failure.
      ++f;
      for (int32_t c; (c = btk_scan_peek(source, ops)) >= 0 && btk_scan_is_space(c);) {
        btk_scan_take(source);
        ++state.consumed;
      }
      continue;
    }

    if (*f != '%') {
      int32_t matched = match_literal(source, ops, f, length, &state);
      if (matched <= 0) {
        result = stopped_by_literal(matched, state, count);
        break;
      }
      f += length;
      continue;
    }

    btk_scan_spec spec;
    int32_t spec_length = btk_scan_parse_spec(f + 1, &spec);
    if (spec.conversion == '\0') {
      result = malformed(state, count);
      break;
    }
    const char* spec_text = f + 1;
    f += 1 + spec_length;

    if (spec.conversion == '%') {
      // "%%" matches one '%'; a longer specification ending in '%' matches
      // its own characters after the first '%'.
      int32_t matched = match_literal(source, ops, spec_text, spec_length, &state);
      if (matched <= 0) {
        result = stopped_by_literal(matched, state, count);
        break;
      }
      continue;
    }

    if (spec.conversion == '[') {
      int32_t set_length = btk_scan_parse_set(f, set);
      if (set_length < 0) {
        result = malformed(state, count);
        break;
      }
      f += set_length;
    }

    if (!(spec.flags & BTK_SCAN_SUPPRESS)) {
      // The target: the position when given, else the next in order. Both
      // kinds advance the sequential counter.
      int32_t number = ++state.sequential;
      if (spec.position != -1) number = spec.position;
      if (number < 1 || number > BTK_SCAN_MAX_POSITION) {
        result = malformed(state, count);
        break;
      }
      while (number > slots.block_count * BTK_SCAN_SLOT_BLOCK) {
        slots.blocks[slots.block_count++] = static_cast<void**>(alloca(BTK_SCAN_SLOT_BLOCK * sizeof(void*)));
      }
      fetch_through(&slots, number);
      spec.target = slots.blocks[(number - 1) / BTK_SCAN_SLOT_BLOCK][(number - 1) % BTK_SCAN_SLOT_BLOCK];
    }

    if (spec.conversion == 'n') {
      if (spec.flags & BTK_SCAN_SUPPRESS) {
        state.last_status = BTK_SCAN_SKIPPED;
      } else {
        store_count(spec, state.consumed);
        state.last_status = BTK_SCAN_ASSIGNED;
      }
      continue;
    }

    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) {
      state.last_status = BTK_SCAN_INPUT_FAILURE;
      result = finish(state, count);
      break;
    }
    if (!(spec.flags & BTK_SCAN_NO_SKIP)) {
      while (c >= 0 && btk_scan_is_space(c)) {
        btk_scan_take(source);
        ++state.consumed;
        c = btk_scan_peek(source, ops);
      }
      if (c < 0) {
        result = end_of_input(state, count);
        break;
      }
    }

    int32_t status = 0;
    switch (BTK_SCAN_KIND_OF(spec.flags)) {
      case BTK_SCAN_KIND_STRING: state.consumed += btk_scan_string(source, ops, &spec, &status); break;
      case BTK_SCAN_KIND_CHARS: state.consumed += btk_scan_chars(source, ops, &spec, &status); break;
      case BTK_SCAN_KIND_SET: state.consumed += btk_scan_set(source, ops, &spec, set, &status); break;
      case BTK_SCAN_KIND_FLOAT: state.consumed += btk_scan_float(source, ops, &spec, &status); break;
      default: {
        bool is_unsigned = spec.conversion == 'o' || spec.conversion == 'O' || spec.conversion == 'u' ||
                           spec.conversion == 'x' || spec.conversion == 'X' || spec.conversion == 'p';
        state.consumed += btk_scan_integer(source, ops, &spec, is_unsigned ? btk_scan_strtoul : crt_strtol, &status);
        break;
      }
    }
    state.last_status = status;
    if (status < 0) {
      result = finish(state, count);
      break;
    }
    state.assigned += status;
  }
  va_end(slots.list);
  return result;
}
