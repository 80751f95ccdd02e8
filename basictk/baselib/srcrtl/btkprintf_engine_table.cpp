// The printf engine's tables and its rarer parse: the argument and
// specification tables of the walk by position, and the state table's
// parse of every shape the common parse leaves ('*', '$', "%%", errors).
#include "basictk/baselib/srcrtl/btkprintf_engine_internal.h"

namespace btk_printf_engine {

// Makes slots 0..n-1 exist; new ones are not described.
template <class Unit>
bool Engine<Unit>::EnsureSlots(int32_t n) {
  if (n <= slots_) return true;
  if (n > BTK_PRINTF_MAX_ARGS) return false;
  while (arg_chunk_count_ * kChunk < n) {
    void* chunk = memmgr_getmem(sizeof(btk_printf_arg) * kChunk);
    if (chunk == nullptr) return false;
    arg_chunks_[arg_chunk_count_++] = static_cast<btk_printf_arg*>(chunk);
  }
  for (; slots_ < n; slots_++) Slot(slots_)->flags = 0;
  return true;
}

template <class Unit>
btk_printf_spec* Engine<Unit>::NewSpec() {
  if (parsed_ >= BTK_PRINTF_MAX_PENDING) return nullptr;
  if (parsed_ >= spec_chunk_count_ * kChunk) {
    void* chunk = memmgr_getmem(sizeof(btk_printf_spec) * kChunk);
    if (chunk == nullptr) return nullptr;
    spec_chunks_[spec_chunk_count_++] = static_cast<btk_printf_spec*>(chunk);
  }
  return Spec(parsed_);
}

// The next argument in order as an int (a '*' width or precision).
template <class Unit>
bool Engine<Unit>::NextIntArg(int32_t* value) {
  if (in_order_) {
    if (fetched_ >= BTK_PRINTF_MAX_ARGS) return false;
    fetched_++;
    *value = args_.Next<int>();
    return true;
  }
  if (!EnsureSlots(fetched_ + 1)) return false;
  btk_printf_arg* a = Slot(fetched_++);
  if (highest_ref_ >= fetched_ && a->flags != 0 && a->flags != BTK_PF_INT_ARG)
    Report("incorrect type of argument for variable width or precision");
  a->flags = BTK_PF_INT_ARG;
  a->value.i = args_.Next<int>();
  *value = (int32_t)a->value.i;
  return true;
}

// Makes argument n (1-based) a referenced one.
template <class Unit>
bool Engine<Unit>::Reference(int32_t n) {
  if (n > highest_ref_) {
    if (!EnsureSlots(n)) return false;
    highest_ref_ = n;
  }
  return true;
}

// The state table's walk, for "%%", '*', '$' and every error; kept out
// of line so that the common shapes parse within the engine's loop.
template <class Unit>
bool Engine<Unit>::ParseByTable(btk_printf_spec* s, const Unit*& p) {
  Reset(s, p);
  if (p[1] == '%') {
    s->flags = (uint32_t)BTK_PF_CLASS_PERCENT << 24;
    s->conversion = '%';
    p += 2;
    return true;
  }
  p++;
  int32_t state = 0;
  int32_t number = 0;
  for (;;) {
    UUnit c = (UUnit)*p;
    const btk_printf_cell cell = btk_printf_state_table[state][c < 128 ? btk_printf_char_class[c] : 8];
    bool ok = true;
    switch (cell.action) {
      case BTK_PF_ACT_ERROR: return false;
      case BTK_PF_ACT_STEP: p++; break;
      case BTK_PF_ACT_FLAG:
        Flag(s, c);
        p++;
        break;
      case BTK_PF_ACT_NUMBER: number = ReadNumber(p); break;
      case BTK_PF_ACT_SIZE: p = parse_size(p, &s->flags); break;
      case BTK_PF_ACT_CONVERSION: ok = Conversion(s, p); break;
      case BTK_PF_ACT_POSITION:
        ok = Position(s, number);
        p++;
        break;
      case BTK_PF_ACT_WIDTH_SIZE:
        ok = ApplyWidth(s, number);
        p = parse_size(p, &s->flags);
        break;
      case BTK_PF_ACT_WIDTH_CONVERSION: ok = ApplyWidth(s, number) && Conversion(s, p); break;
      case BTK_PF_ACT_WIDTH_STEP:
        ok = ApplyWidth(s, number);
        p++;
        break;
      case BTK_PF_ACT_NEXT_WIDTH:
      case BTK_PF_ACT_NEXT_WIDTH_STEP: {
        int32_t v;
        ok = NextIntArg(&v) && ApplyWidth(s, v);
        if (cell.action == BTK_PF_ACT_NEXT_WIDTH_STEP) p++;
        break;
      }
      case BTK_PF_ACT_NEXT_PRECISION: {
        int32_t v;
        ok = NextIntArg(&v) && ApplyPrecision(s, v);
        break;
      }
      case BTK_PF_ACT_ARG_WIDTH:
      case BTK_PF_ACT_ARG_PRECISION:
        ok = ArgField(s, number, cell.action == BTK_PF_ACT_ARG_WIDTH);
        p++;
        break;
      case BTK_PF_ACT_PRECISION: ok = Precision(s, p); break;
    }
    if (!ok) return false;
    if (cell.next == BTK_PF_DONE) return true;
    state = cell.next;
  }
}

template <class Unit>
bool Engine<Unit>::Position(btk_printf_spec* s, int32_t n) {
  if (n < 1 || n > BTK_PRINTF_MAX_ARGS || !Reference(n)) return false;
  if (n > s->highest) s->highest = n;
  s->position = n - 1;
  return true;
}

// "*N$" or ".*N$": argument N gives the width or precision, now when it
// has been read, at output otherwise.
template <class Unit>
bool Engine<Unit>::ArgField(btk_printf_spec* s, int32_t n, bool width) {
  if (n < 1 || n > BTK_PRINTF_MAX_ARGS) return false;
  if (n <= fetched_) {
    btk_printf_arg* a = Slot(n - 1);
    if (a->flags != BTK_PF_INT_ARG) Report("incorrect type of argument for variable width or precision");
    return width ? ApplyWidth(s, (int32_t)a->value.i) : ApplyPrecision(s, (int32_t)a->value.i);
  }
  if (!Reference(n)) return false;
  if (width)
    s->width = -n;
  else
    s->min_digits = -n;
  if (n > s->highest) s->highest = n;
  Slot(n - 1)->flags = BTK_PF_INT_ARG;
  return true;
}

// The precision after '.'. A '-' with digits left-justifies as well; a
// '+' with digits sets no precision; ' ' and '#' are left for the next
// state to refuse.
template <class Unit>
bool Engine<Unit>::Precision(btk_printf_spec* s, const Unit*& p) {
  UUnit c = (UUnit)*p;
  if (c == '#' || c == ' ') return true;
  if (c == '-') {
    p++;
    if (*p < '0' || *p > '9') return true;
    s->flags |= BTK_PF_LEFT;
    return ApplyPrecision(s, ReadNumber(p));
  }
  if (c == '+') {
    p++;
    ReadNumber(p);
    s->precision = -1;
    return true;
  }
  return ApplyPrecision(s, ReadNumber(p));
}

// Where a path conversion's copy goes. The in-order walk prints each
// conversion before it reads the next, so one buffer serves; the walk by
// position may hold several path conversions until their arguments are
// read, so each gets a copy of its own.
template <class Unit>
btk_printf_arg* Engine<Unit>::PathArgument() {
  if (in_order_) {
    path_arg_.value.p = path_;
    return &path_arg_;
  }
  void* block = memmgr_getmem(sizeof(PathCopy));
  if (block == nullptr) return nullptr;
  PathCopy* copy = static_cast<PathCopy*>(block);
  copy->next = path_copies_;
  path_copies_ = copy;
  copy->arg = path_arg_;
  copy->arg.value.p = copy->text;
  return &copy->arg;
}

template class Engine<char>;
template class Engine<char16_t>;

}  // namespace btk_printf_engine
