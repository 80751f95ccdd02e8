// The printf engine's two walks and its printing, compiled for narrow and
// 16-bit units, and the entry points of both. Everything here is inline and
// made from the entry points alone, so that a walk and what it calls on
// every directive compile together (a piece returned from another file
// comes back through memory, and reading it whole waits for the stores);
// the conversion is made out of line as well, for the state table's parse.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkdecimal_internal.h"
#include "basictk/baselib/srcrtl/btkprintf_engine_internal.h"
#include "basictk/baselib/srcrtl/btkprintf_int_internal.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace btk_printf_engine {

template <class Unit>
inline int32_t Engine<Unit>::Run(const Unit* format) {
  if (format == nullptr || *format == 0) return Stop();
  copied_ = format;
  return NamesPositions(format) ? RunByPosition(format) : RunInOrder(format);
}

// Whether a '$' appears anywhere: one inside a multibyte character sends
// the format the general way, which prints it the same.
template <class Unit>
inline bool Engine<Unit>::NamesPositions(const Unit* format) {
  if constexpr (sizeof(Unit) == 1) {
    return strchr(reinterpret_cast<const char*>(format), '$') != nullptr;
  } else {
    for (; *format != 0; format++)
      if (*format == '$') return true;
    return false;
  }
}

template <class Unit>
inline int32_t Engine<Unit>::RunInOrder(const Unit* p) {
  in_order_ = true;
  btk_printf_spec* spec = &first_specs_[0];
  for (;;) {
    p = ScanLiteral(p);
    if (*p == 0) break;
    if (BareDecimal(p)) continue;
    if (!Parse(spec, p)) {
      Report("invalid format specification");
      return Stop();
    }
    spec->end = p;
    if (!PrintOne(spec)) return Stop();
  }
  Literal(p);
  return Stop();
}

// "%d", "%i" or "%u" alone: the next argument, an int, as a sign and its
// digits, as the full walk prints it.
template <class Unit>
inline bool Engine<Unit>::BareDecimal(const Unit*& p) {
  const UUnit c = (UUnit)p[1];
  if ((c != 'd' && c != 'i' && c != 'u') || fetched_ >= BTK_PRINTF_MAX_ARGS) return false;
  fetched_++;
  const int32_t v = args_.Next<int>();
  Literal(p);
  p += 2;
  copied_ = p;
  uint64_t magnitude = (uint32_t)v;
  if (c != 'u' && v < 0) {
    Put1('-');
    count_++;
    magnitude = 0 - (uint64_t)(int64_t)v;
  }
  const int32_t length = btk_decimal::decimal_length(magnitude);
  PutDecimal(magnitude, length);
  count_ += length;
  return true;
}

template <class Unit>
inline int32_t Engine<Unit>::RunByPosition(const Unit* p) {
  for (;;) {
    p = ScanLiteral(p);
    if (*p == 0) break;
    btk_printf_spec* spec = NewSpec();
    if (spec == nullptr || !Parse(spec, p)) {
      Report("invalid format specification");
      PrintPending();
      return Stop();
    }
    spec->end = p;
    if (parsed_ == 0 && spec->highest <= fetched_) {
      // Nothing waits before it and its arguments are read: printed now,
      // as the pending list would print it and empty itself.
      if (!PrintOne(spec)) return Stop();
      continue;
    }
    parsed_++;
    if (Spec(printed_)->highest <= fetched_ && !PrintPending()) return Stop();
  }
  // Arguments that only positions named are read now, in order.
  for (int32_t i = fetched_; i < highest_ref_; i++) ReadArg(Slot(i));
  if (highest_ref_ > fetched_) fetched_ = highest_ref_;
  if (!PrintPending()) return Stop();
  Literal(p);
  return Stop();
}

template <class Unit>
inline void Engine<Unit>::ReadArg(btk_printf_arg* a) {
  uint32_t f = a->flags;
  switch (BTK_PF_CLASS_OF(f)) {
    case BTK_PF_CLASS_STRING:
    case BTK_PF_CLASS_COUNT: a->value.p = args_.Next<void*>(); break;
    case BTK_PF_CLASS_FLOAT: a->value.d = args_.Next<double>(); break;
    case BTK_PF_CLASS_INT:
      if ((f & BTK_PF_64BIT) && !(f & BTK_PF_WIDE))
        a->value.i = args_.Next<long long>();
      else
        a->value.i = args_.Next<int>();
      break;
    default:  // characters, and slots no specification described
      a->value.i = args_.Next<int>();
      break;
  }
}

template <class Unit>
inline bool Engine<Unit>::Parse(btk_printf_spec* s, const Unit*& p) {
  Reset(s, p);
  if (p[1] != '%' && ParseCommon(s, p)) return Conversion(s, p);
  return ParseByTable(s, p);
}

// The common shapes, [flags][width][.precision][size]conversion without
// '*' or '$', walk the same states as the table without its per-character
// dispatch. Anything else, and every error, goes to the table from the
// '%' again: nothing before the conversion reads an argument, so the
// second walk starts from the same state.
template <class Unit>
inline bool Engine<Unit>::ParseCommon(btk_printf_spec* s, const Unit*& p) {
  const Unit* q = p + 1;
  UUnit c = (UUnit)*q;
  if (ClassOf(c) == 4) {  // a bare conversion letter, the commonest shape
    p = q;
    return true;
  }
  while (ClassOf(c) == 7 || c == '0') {  // flags, state 0 / 1
    Flag(s, c);
    c = (UUnit) * ++q;
  }
  if (c >= '1' && c <= '9') {  // width, state 2 / 12
    int32_t width = ReadNumber(q);
    c = (UUnit)*q;
    if (c == '$' || !ApplyWidth(s, width)) return false;
  }
  if (c == '.') {  // state 5, then 8
    c = (UUnit) * ++q;
    if (c >= '0' && c <= '9') {
      if (!ApplyPrecision(s, ReadNumber(q))) return false;
      c = (UUnit)*q;
    } else if (ClassOf(c) != 3 && ClassOf(c) != 4) {
      return false;
    }
  }
  if (ClassOf(c) == 3) {  // size prefix, state 4
    q = parse_size(q, &s->flags);
    c = (UUnit)*q;
  }
  if (ClassOf(c) != 4) return false;
  p = q;
  return true;
}

template <class Unit>
bool Engine<Unit>::Conversion(btk_printf_spec* s, const Unit*& p) {
  UUnit c = (UUnit)*p++;
  uint32_t cls = 0, bits = 0;
  int32_t conv = c, base = 0;
  bool path = false;
  switch (c) {
    case 'd':
    case 'i': cls = BTK_PF_CLASS_INT, bits = BTK_PF_SIGNED, base = 10; break;
    case 'D': conv = 'd', cls = BTK_PF_CLASS_INT, bits = BTK_PF_SIGNED | BTK_PF_WIDE, base = 10; break;
    case 'u': cls = BTK_PF_CLASS_INT, base = 10, s->sign = 0; break;
    case 'o': cls = BTK_PF_CLASS_INT, base = 8, s->sign = 0; break;
    case 'O': conv = 'o', cls = BTK_PF_CLASS_INT, bits = BTK_PF_WIDE, base = 8, s->sign = 0; break;
    case 'x':
    case 'X': cls = BTK_PF_CLASS_INT, base = 16, s->sign = 0; break;
    case 'p':
      if (*p == 'f' || *p == 'd') {
        p++;
        path = true;
        conv = 's', cls = BTK_PF_CLASS_STRING;
      } else {
        conv = 'x', cls = BTK_PF_CLASS_INT, bits = BTK_PF_64BIT | BTK_PF_PREFIX, base = 16, s->sign = 0;
      }
      break;
    case 'c': cls = BTK_PF_CLASS_CHAR; break;
    case 'C': cls = BTK_PF_CLASS_CHAR, bits = BTK_PF_WIDE; break;
    case 's': cls = BTK_PF_CLASS_STRING; break;
    case 'S': cls = BTK_PF_CLASS_STRING, bits = BTK_PF_WIDE; break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': cls = BTK_PF_CLASS_FLOAT; break;
    default:  // 'n'
      cls = BTK_PF_CLASS_COUNT;
      break;
  }
  uint32_t allowed = BTK_PF_CLASS_OF(s->flags);
  if (allowed != 0 && (allowed & cls) == 0) Report("invalid modifier and specifier combination");
  s->flags = (cls << 24) | (s->flags & 0xFFFFFFu) | bits;
  // A path argument is narrow whatever the size prefix said: the copy in
  // the path buffer, and a positional path read at the end, are bytes, and
  // read as 16-bit text they would run past their end. The mark goes with
  // the slot's description, so that any conversion naming it reads bytes.
  if (path) s->flags = (s->flags & ~(uint32_t)(BTK_PF_WIDE | BTK_PF_SIZE_U16)) | BTK_PF_PATH;
  s->conversion = conv;
  s->base = base;
  if (cls == BTK_PF_CLASS_FLOAT) FloatPrecision(s);
  return TakeArgument(s, path);
}

template <class Unit>
inline bool Engine<Unit>::TakeArgument(btk_printf_spec* s, bool path) {
  btk_printf_arg* a;
  if (s->position == -1 || s->position == fetched_) {
    if (in_order_) {
      // Printed before the next is read: the scratch slot serves.
      if (fetched_ >= BTK_PRINTF_MAX_ARGS) return false;
      s->position = fetched_++;
      a = &scratch_;
    } else {
      if (!EnsureSlots(fetched_ + 1)) return false;
      s->position = fetched_;
      a = Slot(fetched_++);
    }
    a->flags = s->flags;
    ReadArg(a);
    if (path) {
      // The conversion prints the copy; the slot keeps the caller's
      // path, which is what a later reading of it by number gets.
      btk_printf_arg* copy = PathArgument();
      if (copy == nullptr) return false;
      btk_printf_path_copy(static_cast<char*>(copy->value.p), static_cast<const char*>(a->value.p));
      s->argument = copy;
      return true;
    }
  } else if (s->position > fetched_) {
    // The last description says how the slot is read; a path mark stays.
    a = Slot(s->position);
    a->flags = s->flags | (a->flags & BTK_PF_PATH);
  } else {
    a = Slot(s->position);
    if (BTK_PF_CLASS_OF(a->flags) != BTK_PF_CLASS_OF(s->flags)) Report("redefinition of specifier");
  }
  s->argument = a;
  return true;
}

template <class Unit>
inline const Unit* Engine<Unit>::ScanLiteral(const Unit* p) {
  for (;;) {
    UUnit c = (UUnit)*p;
    if (c == '%' || c == 0) return p;
    if (sizeof(Unit) == 1 && c >= 0x80)
      p += MultibyteLength(p);
    else
      p++;
  }
}

// The bytes of the character at p, never past the terminator.
template <class Unit>
inline int32_t Engine<Unit>::MultibyteLength(const Unit* p) {
  int32_t n = btk_port_table.mbtowc(nullptr, reinterpret_cast<const char*>(p), 4);
  if (n < 0) {
    Report("invalid multibyte character sequence");
    return 1;
  }
  for (int32_t k = 1; k < n; k++)
    if (p[k] == 0) return k;
  return n > 0 ? n : 1;
}

// Prints the pending specifications whose arguments have been read; false
// when a width or precision argument is out of range (an invalid
// specification).
template <class Unit>
inline bool Engine<Unit>::PrintPending() {
  while (printed_ < parsed_) {
    btk_printf_spec* s = Spec(printed_);
    if (s->highest > fetched_) return true;
    if (!PrintOne(s)) return false;
    printed_++;
  }
  parsed_ = printed_ = 0;
  return true;
}

// The literal text before the directive, then its piece; false (and
// reported) when a width or precision argument is out of range.
template <class Unit>
inline bool Engine<Unit>::PrintOne(btk_printf_spec* s) {
  if (!ResolveFields(s)) {
    Report("invalid format specification");
    return false;
  }
  Literal(static_cast<const Unit*>(s->start));
  copied_ = static_cast<const Unit*>(s->end);
  Emit(s);
  return true;
}

template <class Unit>
inline bool Engine<Unit>::ResolveFields(btk_printf_spec* s) {
  if (s->width < 0) {
    int32_t v = (int32_t)Slot(-s->width - 1)->value.i;
    s->width = 0;
    if (!ApplyWidth(s, v)) return false;
  }
  if (s->min_digits < 0) {
    int32_t v = (int32_t)Slot(-s->min_digits - 1)->value.i;
    s->min_digits = 0;
    if (!ApplyPrecision(s, v)) return false;
    if (BTK_PF_CLASS_OF(s->flags) == BTK_PF_CLASS_FLOAT) FloatPrecision(s);
  }
  return true;
}

template <class Unit>
inline void Engine<Unit>::Emit(btk_printf_spec* s) {
  Piece<Unit> piece{conv_, 0, nullptr};
  switch (BTK_PF_CLASS_OF(s->flags)) {
    case BTK_PF_CLASS_PERCENT:
      conv_[0] = '%';
      piece.length = 1;
      break;
    case BTK_PF_CLASS_COUNT:
      // The caller's path is no place for a count (the engine's copy was).
      if (ReadAsPointer(s->argument) && !(s->argument->flags & BTK_PF_PATH)) StoreCount(s);
      return;
    case BTK_PF_CLASS_CHAR:
      s->sign = 0;
      piece = CharPiece(s);
      break;
    case BTK_PF_CLASS_STRING: {
      s->sign = 0;
      if (!ReadAsPointer(s->argument)) s->argument = &no_pointer_;
      if (s->argument->flags & BTK_PF_PATH) s->flags &= ~(uint32_t)(BTK_PF_WIDE | BTK_PF_SIZE_U16);
      piece = StringPiece(s);
      break;
    }
    case BTK_PF_CLASS_FLOAT: piece = FloatPiece(s); break;
    default: IntPiece(s); return;
  }
  Layout(s, piece.length, 0, [&] { Put(piece.text, (size_t)piece.length); });
  if (piece.heap != nullptr) memmgr_free(piece.heap);
}

// A decimal piece without a precision is the digits of the magnitude,
// as the integer conversion writes them, and its length is known before
// them: where the sink's window has room, they are written in place rather
// than into the conversion buffer for a copy. Every other integer piece is
// made by the conversion first and laid out after.
template <class Unit>
inline void Engine<Unit>::IntPiece(btk_printf_spec* s) {
  if (s->base == 10 && s->precision < 0) {
    const uint64_t v = btk_printf_int::magnitude(s);
    const int32_t length = btk_decimal::decimal_length(v);
    s->min_digits = -1;
    Layout(s, length, -1, [&] { PutDecimal(v, length); });
    return;
  }
  Unit* first = conv_ + BTK_PRINTF_CONV_BUFFER;
  const int32_t length = format_int(s, &first);
  Layout(s, length, s->min_digits, [&] { Put(first, (size_t)length); });
}

// The `length` decimal digits of v: in place where the output has room
// for all of them, else through the conversion buffer.
template <class Unit>
inline void Engine<Unit>::PutDecimal(uint64_t v, int32_t length) {
  Unit* at = Window((size_t)length);
  if (at != nullptr) {
    btk_decimal::put_decimal(at + length, v);
    Advance((size_t)length);
    return;
  }
  Unit* end = conv_ + BTK_PRINTF_CONV_BUFFER;
  Put(btk_decimal::put_decimal(end, v), (size_t)length);
}

// Width, sign or prefix, zeros and the piece of `length` units, which
// put_text writes.
template <class Unit>
template <class PutText>
inline void Engine<Unit>::Layout(const btk_printf_spec* s, int32_t length, int32_t min_digits, PutText put_text) {
  int32_t digits = min_digits > length ? min_digits : length;
  int32_t total = digits + (s->sign ? 1 : (s->flags & BTK_PF_PREFIX) ? 2 : 0);
  int32_t pad = s->width > total ? s->width - total : 0;
  uint32_t f = s->flags;
  if (pad > 0 && !(f & (BTK_PF_LEFT | BTK_PF_ZERO))) Fill(' ', (size_t)pad);
  if (s->sign) {
    Put1((Unit)s->sign);
  } else if (f & BTK_PF_PREFIX) {
    Put1('0');
    Put1((Unit)s->conversion);
  }
  if (pad > 0 && (f & BTK_PF_ZERO) && !(f & BTK_PF_LEFT)) Fill('0', (size_t)pad);
  if (digits > length) Fill('0', (size_t)(digits - length));
  if (length > 0) put_text();
  if (pad > 0 && (f & BTK_PF_LEFT)) Fill(' ', (size_t)pad);
  count_ += total + pad;
}

template <class Unit>
inline Piece<Unit> Engine<Unit>::FloatPiece(btk_printf_spec* s) {
  Piece<Unit> piece{conv_, 0, nullptr};
  Unit* buffer = conv_;
  int64_t need = (int64_t)s->precision + BTK_PRINTF_FLOAT_SLACK;
  if (need > BTK_PRINTF_CONV_BUFFER) {
    piece.heap = memmgr_malloc((size_t)need * sizeof(Unit));
    if (piece.heap == nullptr) return piece;
    buffer = static_cast<Unit*>(piece.heap);
  }
  piece.length = format_double(s, &buffer);
  piece.text = buffer;
  return piece;
}

template <class Unit>
inline Piece<Unit> Engine<Unit>::CharPiece(const btk_printf_spec* s) {
  Piece<Unit> piece{conv_, 0, nullptr};
  int64_t v = s->argument->value.i;
  if constexpr (sizeof(Unit) == 1) {
    if (s->flags & BTK_PF_WIDE) {
      int32_t n = btk_port_table.wctomb(conv_, (char16_t)v);
      piece.length = n > 0 ? n : 0;
    } else {
      conv_[0] = (char)v;
      piece.length = 1;
    }
  } else {
    conv_[0] = (s->flags & BTK_PF_WIDE) ? (char16_t)v : (char16_t)btk_port_table.btowc((int8_t)v);
    piece.length = 1;
  }
  return piece;
}

// A string argument that is the destination itself, after some output,
// is reported; printed on, it is the text written so far. Everything
// counted so far has gone to the destination: the count is its position.
template <class Unit>
inline bool Engine<Unit>::Overlaps(const void* text) {
  if (text != nullptr && text == out_.destination && count_ > 0) {
    btk_printf_report(out_.name, "I/O buffers overlapping is not allowed", 1);
    out_.finish(&out_);
    return true;
  }
  return false;
}

template <class Unit>
inline Piece<Unit> Engine<Unit>::StringPiece(btk_printf_spec* s) {
  Piece<Unit> piece{conv_, 0, nullptr};
  const void* text = s->argument->value.p;
  bool wide = (s->flags & BTK_PF_WIDE) != 0;
  // Only a text of the destination's own unit can be read back from it.
  if (Overlaps(text) && wide != (sizeof(Unit) == 2)) return piece;
  if constexpr (sizeof(Unit) == 1) {
    if (!wide) return NarrowText(s, text == nullptr ? "(null)" : static_cast<const char*>(text));
    if (text == nullptr) return NarrowText(s, "(null)");
    return WideToNarrow(s, static_cast<const char16_t*>(text));
  } else {
    Unit* first = conv_;
    piece.length = btk_wprintf_format_str(s, &first, &piece.heap);
    piece.text = first;
    return piece;
  }
}

template <class Unit>
inline Piece<Unit> Engine<Unit>::NarrowText(const btk_printf_spec* s, const char* text) {
  size_t n = s->precision < 0 ? strlen(text) : strnlen(text, (size_t)s->precision);
  return Piece<Unit>{reinterpret_cast<const Unit*>(text), (int32_t)(n < INT32_MAX ? n : INT32_MAX), nullptr};
}

int32_t run(Sink<char>& sink, const char* format, va_list va) { return Engine<char>(sink, va).Run(format); }
int32_t run(Sink<char16_t>& sink, const char16_t* format, va_list va) { return Engine<char16_t>(sink, va).Run(format); }

// The walks are made here, from the entry points, and nowhere else; the
// state table's parse in btkprintf_engine_table.cpp needs the conversion.
template bool Engine<char>::Conversion(btk_printf_spec* s, const char*& p);
template bool Engine<char16_t>::Conversion(btk_printf_spec* s, const char16_t*& p);

}  // namespace btk_printf_engine
