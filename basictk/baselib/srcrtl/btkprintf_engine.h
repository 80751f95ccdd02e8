// The printf engine shared by btk_vsnprintf, btk_printf_stream_low and
// btk_vswprintf (internal to this folder). The three differ only in their
// output (an Out type: a bounded narrow buffer, a sink, a bounded 16-bit
// buffer) and in the unit type of format and output.
//
// One call: the literal scan looks for the next '%'; each specification is
// parsed by the state table into a record of the directive table, its
// argument taken as it is met; a specification is printed as soon as every
// argument it needs has been read from the argument list. Arguments are read
// strictly in order, each with its own type, so a positional reference to a
// later argument waits until the format (or the end of it) has said what
// the arguments before it are. Each slot is read once; a specification that
// names it again takes it as it was read (a pointer only when read as one),
// and a path slot keeps the caller's path (the conversion that took it
// prints the engine's copy).
//
// A format without any '$' names no argument twice and makes nothing wait:
// it runs in order, each argument read into one scratch slot and printed
// at once, with no table; a bare %d, %i or %u is printed without a record.
#pragma once
#include <stdarg.h>
#include <string.h>

#include <type_traits>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkdecimal.h"
#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkprintf_int.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace btk_printf_engine {

// Argument and specification tables: a first chunk in the engine's frame,
// further chunks from the memory manager, BTK_PRINTF_MAX_ARGS and
// BTK_PRINTF_MAX_PENDING records at most.
enum { kChunk = 16, kChunks = 64 };
static_assert(kChunk * kChunks == BTK_PRINTF_MAX_ARGS, "argument table limit");
static_assert(kChunk * kChunks == BTK_PRINTF_MAX_PENDING, "specification table limit");

inline const char* parse_size(const char* p, uint32_t* flags) { return btk_printf_parse_size(p, flags); }
inline const char16_t* parse_size(const char16_t* p, uint32_t* flags) { return btk_wprintf_parse_size(p, flags); }

inline int32_t format_int(btk_printf_spec* s, char** end) { return btk_printf_format_int(s, end); }
inline int32_t format_int(btk_printf_spec* s, char16_t** end) { return btk_wprintf_format_int(s, end); }

inline const char* const kNarrowTexts[4] = {"inf", "INF", "nan", "NAN"};
inline const char16_t* const kWideTexts[4] = {u"inf", u"INF", u"nan", u"NAN"};
inline int32_t format_double(btk_printf_spec* s, char** buffer) {
  return btk_printf_format_double(s, buffer, kNarrowTexts);
}
inline int32_t format_double(btk_printf_spec* s, char16_t** buffer) {
  return btk_wprintf_format_double(s, buffer, kWideTexts);
}

// The caller's argument list, read front to back once. Where va_list is an
// array type (x86-64) the parameter is a pointer to the caller's list and
// the engine reads through it in place, as the C library's v-functions may:
// a copy would load the list's fields as one wide word right after the
// caller stored them one by one, and wait for those stores. Elsewhere the
// engine reads a copy.
template <bool kInPlace = std::is_array_v<va_list>>
struct ArgList {
  std::decay_t<va_list> ap;
  explicit ArgList(std::decay_t<va_list> va) : ap(va) {}
  template <class T>
  T Next() {
    return va_arg(ap, T);
  }
};
template <>
struct ArgList<false> {
  va_list ap;
  explicit ArgList(va_list va) { va_copy(ap, va); }
  ~ArgList() { va_end(ap); }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  template <class T>
  T Next() {
    return va_arg(ap, T);
  }
};

// A made piece: its text, length in units, and a heap block to free after
// printing (or null).
template <class Unit>
struct Piece {
  const Unit* text;
  int32_t length;
  void* heap;
};

template <class Out>
class Engine {
 public:
  using Unit = typename Out::Unit;
  using UUnit = std::make_unsigned_t<Unit>;

  Engine(Out& out, va_list va) : out_(out), args_(va) {
    arg_chunks_[0] = first_args_;
    spec_chunks_[0] = first_specs_;
  }
  ~Engine() {
    for (int32_t i = 1; i < arg_chunk_count_; i++) memmgr_freemem(arg_chunks_[i]);
    for (int32_t i = 1; i < spec_chunk_count_; i++) memmgr_freemem(spec_chunks_[i]);
    while (path_copies_ != nullptr) {
      PathCopy* next = path_copies_->next;
      memmgr_freemem(path_copies_);
      path_copies_ = next;
    }
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  int32_t Run(const Unit* format) {
    if (format == nullptr || *format == 0) return Stop();
    copied_ = format;
    return NamesPositions(format) ? RunByPosition(format) : RunInOrder(format);
  }

 private:
  // ------------------------------------------------------------ the two walks

  // Whether a '$' appears anywhere: one inside a multibyte character sends
  // the format the general way, which prints it the same.
  static bool NamesPositions(const Unit* format) {
    if constexpr (sizeof(Unit) == 1) {
      return strchr(reinterpret_cast<const char*>(format), '$') != nullptr;
    } else {
      for (; *format != 0; format++)
        if (*format == '$') return true;
      return false;
    }
  }

  int32_t RunInOrder(const Unit* p) {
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
  bool BareDecimal(const Unit*& p) {
    const UUnit c = (UUnit)p[1];
    if ((c != 'd' && c != 'i' && c != 'u') || fetched_ >= BTK_PRINTF_MAX_ARGS) return false;
    fetched_++;
    const int32_t v = args_.Next<int>();
    Literal(p);
    p += 2;
    copied_ = p;
    uint64_t magnitude = (uint32_t)v;
    if (c != 'u' && v < 0) {
      out_.Put1('-');
      count_++;
      magnitude = 0 - (uint64_t)(int64_t)v;
    }
    const int32_t length = btk_decimal::decimal_length(magnitude);
    PutDecimal(magnitude, length);
    count_ += length;
    return true;
  }

  int32_t RunByPosition(const Unit* p) {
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

  // ------------------------------------------------------------ tables

  // The first chunk, which nearly every call stays within, is the frame's.
  btk_printf_arg* Slot(int32_t i) {
    return i < kChunk ? &first_args_[i] : &arg_chunks_[(uint32_t)i / kChunk][(uint32_t)i % kChunk];
  }
  btk_printf_spec* Spec(int32_t i) {
    return i < kChunk ? &first_specs_[i] : &spec_chunks_[(uint32_t)i / kChunk][(uint32_t)i % kChunk];
  }

  // Makes slots 0..n-1 exist; new ones are not described.
  bool EnsureSlots(int32_t n) {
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

  btk_printf_spec* NewSpec() {
    if (parsed_ >= BTK_PRINTF_MAX_PENDING) return nullptr;
    if (parsed_ >= spec_chunk_count_ * kChunk) {
      void* chunk = memmgr_getmem(sizeof(btk_printf_spec) * kChunk);
      if (chunk == nullptr) return nullptr;
      spec_chunks_[spec_chunk_count_++] = static_cast<btk_printf_spec*>(chunk);
    }
    return Spec(parsed_);
  }

  // ------------------------------------------------------------ arguments

  void ReadArg(btk_printf_arg* a) {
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

  // The next argument in order as an int (a '*' width or precision).
  bool NextIntArg(int32_t* value) {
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
  bool Reference(int32_t n) {
    if (n > highest_ref_) {
      if (!EnsureSlots(n)) return false;
      highest_ref_ = n;
    }
    return true;
  }

  // ------------------------------------------------------------ fields

  static bool ApplyWidth(btk_printf_spec* s, int64_t v) {
    if (v < 0) {
      s->flags |= BTK_PF_LEFT;
      v = -v;
    }
    if (v > BTK_PRINTF_MAX_FIELD) return false;
    s->width = (int32_t)v;
    return true;
  }

  static bool ApplyPrecision(btk_printf_spec* s, int64_t v) {
    if (v > BTK_PRINTF_MAX_FIELD) return false;
    s->precision = v < 0 ? -1 : (int32_t)v;
    return true;
  }

  // A missing precision of e, f, g is 6; a zero one of g is 1.
  static void FloatPrecision(btk_printf_spec* s) {
    if ((s->conversion | 0x20) == 'g' && s->precision == 0) s->precision = 1;
    if (s->precision < 0) s->precision = 6;
  }

  // Reads the decimal number at p; anything above the largest field counts
  // as too large, whatever its size.
  static int32_t ReadNumber(const Unit*& p) {
    int32_t n = 0;
    while (*p >= '0' && *p <= '9') {
      if (n <= BTK_PRINTF_MAX_ARGS * 100) n = n * 10 + (*p - '0');
      p++;
    }
    return n;
  }

  // ------------------------------------------------------------ parsing

  static void Reset(btk_printf_spec* s, const Unit* percent) {
    s->start = percent;
    s->end = nullptr;
    s->conversion = 0;
    s->sign = 0;
    s->position = -1;
    s->highest = 0;
    s->width = 0;
    s->precision = -1;
    s->min_digits = 0;
    s->base = 0;
    s->flags = 0;
    s->argument = nullptr;
  }

  static UUnit ClassOf(UUnit c) { return c < 128 ? btk_printf_char_class[c] : 8; }

  // The common shapes, [flags][width][.precision][size]conversion without
  // '*' or '$', walk the same states as the table without its per-character
  // dispatch. Anything else, and every error, goes to the table from the
  // '%' again: nothing before the conversion reads an argument, so the
  // second walk starts from the same state.
  bool ParseCommon(btk_printf_spec* s, const Unit*& p) {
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

  bool Parse(btk_printf_spec* s, const Unit*& p) {
    Reset(s, p);
    if (p[1] != '%' && ParseCommon(s, p)) return Conversion(s, p);
    return ParseByTable(s, p);
  }

  // The state table's walk, for "%%", '*', '$' and every error; kept out
  // of line so that the common shapes parse within the engine's loop.
  __attribute__((noinline)) bool ParseByTable(btk_printf_spec* s, const Unit*& p) {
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

  static void Flag(btk_printf_spec* s, UUnit c) {
    switch (c) {
      case ' ':
        if (s->sign == 0) s->sign = ' ';
        break;
      case '+': s->sign = '+'; break;
      case '-': s->flags |= BTK_PF_LEFT; break;
      case '0': s->flags |= BTK_PF_ZERO; break;
      default:  // '#'
        s->flags |= BTK_PF_ALT;
        break;
    }
  }

  bool Position(btk_printf_spec* s, int32_t n) {
    if (n < 1 || n > BTK_PRINTF_MAX_ARGS || !Reference(n)) return false;
    if (n > s->highest) s->highest = n;
    s->position = n - 1;
    return true;
  }

  // "*N$" or ".*N$": argument N gives the width or precision, now when it
  // has been read, at output otherwise.
  bool ArgField(btk_printf_spec* s, int32_t n, bool width) {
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
  static bool Precision(btk_printf_spec* s, const Unit*& p) {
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

  bool Conversion(btk_printf_spec* s, const Unit*& p) {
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

  bool TakeArgument(btk_printf_spec* s, bool path) {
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

  // Where a path conversion's copy goes. The in-order walk prints each
  // conversion before it reads the next, so one buffer serves; the walk by
  // position may hold several path conversions until their arguments are
  // read, so each gets a copy of its own.
  btk_printf_arg* PathArgument() {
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

  // ------------------------------------------------------------ literal text

  const Unit* ScanLiteral(const Unit* p) {
    for (;;) {
      UUnit c = (UUnit)*p;
      if (c == '%' || c == 0) return p;
      if (Out::kMultibyteCheck && c >= 0x80)
        p += MultibyteLength(p);
      else
        p++;
    }
  }

  // The bytes of the character at p, never past the terminator.
  int32_t MultibyteLength(const Unit* p) {
    int32_t n = btk_port_table.mbtowc(nullptr, reinterpret_cast<const char*>(p), 4);
    if (n < 0) {
      Report("invalid multibyte character sequence");
      return 1;
    }
    for (int32_t k = 1; k < n; k++)
      if (p[k] == 0) return k;
    return n > 0 ? n : 1;
  }

  void Literal(const Unit* upto) {
    size_t n = (size_t)(upto - copied_);
    if (n > 0) out_.Put(copied_, n);
    count_ += (int64_t)n;
  }

  // ------------------------------------------------------------ printing

  // Prints the pending specifications whose arguments have been read; false
  // when a width or precision argument is out of range (an invalid
  // specification).
  bool PrintPending() {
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
  bool PrintOne(btk_printf_spec* s) {
    if (!ResolveFields(s)) {
      Report("invalid format specification");
      return false;
    }
    Literal(static_cast<const Unit*>(s->start));
    copied_ = static_cast<const Unit*>(s->end);
    Emit(s);
    return true;
  }

  bool ResolveFields(btk_printf_spec* s) {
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

  void Emit(btk_printf_spec* s) {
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
    Layout(s, piece.length, 0, [&] { out_.Put(piece.text, (size_t)piece.length); });
    if (piece.heap != nullptr) memmgr_free(piece.heap);
  }

  // A format may give one slot two types ("%x %1$s", a '*' width named by
  // "%1$s", or a string description replaced by an int one before the read):
  // the slot is read once, as its description said then, and only a slot read
  // as a pointer is one. Another string prints as "(null)", another count
  // stores nothing.
  static bool ReadAsPointer(const btk_printf_arg* a) {
    uint32_t c = BTK_PF_CLASS_OF(a->flags);
    return c == BTK_PF_CLASS_STRING || c == BTK_PF_CLASS_COUNT;
  }

  // A decimal piece without a precision is the digits of the magnitude,
  // as the integer conversion writes them, and its length is known before
  // them: where the output has room, they are written in place rather than
  // into the conversion buffer for a copy. Every other integer piece is
  // made by the conversion first and laid out after.
  void IntPiece(btk_printf_spec* s) {
    if constexpr (Out::kInPlace) {
      if (s->base == 10 && s->precision < 0) {
        const uint64_t v = btk_printf_int::magnitude(s);
        const int32_t length = btk_decimal::decimal_length(v);
        s->min_digits = -1;
        Layout(s, length, -1, [&] { PutDecimal(v, length); });
        return;
      }
    }
    Unit* first = conv_ + BTK_PRINTF_CONV_BUFFER;
    const int32_t length = format_int(s, &first);
    Layout(s, length, s->min_digits, [&] { out_.Put(first, (size_t)length); });
  }

  // The `length` decimal digits of v: in place where the output has room
  // for all of them, else through the conversion buffer.
  void PutDecimal(uint64_t v, int32_t length) {
    if constexpr (Out::kInPlace) {
      Unit* at = out_.Window((size_t)length);
      if (at != nullptr) {
        btk_decimal::put_decimal(at + length, v);
        out_.Advance((size_t)length);
        return;
      }
    }
    Unit* end = conv_ + BTK_PRINTF_CONV_BUFFER;
    out_.Put(btk_decimal::put_decimal(end, v), (size_t)length);
  }

  void StoreCount(const btk_printf_spec* s) {
    void* target = s->argument->value.p;
    if (target == nullptr) return;
    uint32_t f = s->flags;
    if (f & BTK_PF_8BIT)
      *static_cast<int8_t*>(target) = (int8_t)count_;
    else if (f & BTK_PF_16BIT)
      *static_cast<int16_t*>(target) = (int16_t)count_;
    else if (f & BTK_PF_WIDE)
      *static_cast<int32_t*>(target) = (int32_t)count_;
    else if (f & BTK_PF_64BIT)
      *static_cast<int64_t*>(target) = count_;
    else
      *static_cast<int32_t*>(target) = (int32_t)count_;
  }

  // Width, sign or prefix, zeros and the piece of `length` units, which
  // put_text writes.
  template <class PutText>
  void Layout(const btk_printf_spec* s, int32_t length, int32_t min_digits, PutText put_text) {
    int32_t digits = min_digits > length ? min_digits : length;
    int32_t total = digits + (s->sign ? 1 : (s->flags & BTK_PF_PREFIX) ? 2 : 0);
    int32_t pad = s->width > total ? s->width - total : 0;
    uint32_t f = s->flags;
    if (pad > 0 && !(f & (BTK_PF_LEFT | BTK_PF_ZERO))) out_.Fill(' ', (size_t)pad);
    if (s->sign) {
      out_.Put1((Unit)s->sign);
    } else if (f & BTK_PF_PREFIX) {
      out_.Put1('0');
      out_.Put1((Unit)s->conversion);
    }
    if (pad > 0 && (f & BTK_PF_ZERO) && !(f & BTK_PF_LEFT)) out_.Fill('0', (size_t)pad);
    if (digits > length) out_.Fill('0', (size_t)(digits - length));
    if (length > 0) put_text();
    if (pad > 0 && (f & BTK_PF_LEFT)) out_.Fill(' ', (size_t)pad);
    count_ += total + pad;
  }

  Piece<Unit> FloatPiece(btk_printf_spec* s) {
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

  // A string argument that is the destination itself, after some output,
  // is reported; printed on, it is the text written so far.
  bool Overlaps(const void* text) {
    if constexpr (Out::kOverlapCheck) {
      if (text != nullptr && text == out_.Start() && out_.Position() > 0) {
        btk_printf_report(out_.name, "I/O buffers overlapping is not allowed", 1);
        out_.TerminateHere();
        return true;
      }
    }
    return false;
  }

  Piece<Unit> CharPiece(const btk_printf_spec* s) {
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

  Piece<Unit> StringPiece(btk_printf_spec* s) {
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

  Piece<Unit> NarrowText(const btk_printf_spec* s, const char* text) {
    size_t n = s->precision < 0 ? strlen(text) : strnlen(text, (size_t)s->precision);
    return Piece<Unit>{reinterpret_cast<const Unit*>(text), (int32_t)(n < INT32_MAX ? n : INT32_MAX), nullptr};
  }

  // 16-bit text made narrow: in the conversion buffer when it fits, else in
  // a heap copy. The precision counts bytes of the result.
  Piece<Unit> WideToNarrow(const btk_printf_spec* s, const char16_t* text) {
    Piece<Unit> piece{conv_, 0, nullptr};
    char* buffer = reinterpret_cast<char*>(conv_);
    int32_t length = 0;
    int32_t p = s->precision;
    if (p < 0) {
      int32_t status = btk_conv_wcs_to_mbs(buffer, BTK_PRINTF_CONV_BUFFER, &length, text, -1);
      if (status == BTK_CONV_FULL) {
        char* copy = nullptr;
        length = 0;
        status = btk_conv_wcs_to_mbs_alloc(&copy, &length, text, -1);
        if (copy == nullptr) return piece;
        piece.heap = copy;
        if (status == BTK_CONV_NO_MEMORY) return piece;
        buffer = copy;
      }
    } else if (p < BTK_PRINTF_CONV_BUFFER) {
      btk_conv_wcs_to_mbs(buffer, p + 1, &length, text, -1);
    } else {
      piece.heap = memmgr_malloc((size_t)p + 1);
      if (piece.heap == nullptr) return piece;
      buffer = static_cast<char*>(piece.heap);
      btk_conv_wcs_to_mbs(buffer, p + 1, &length, text, -1);
    }
    piece.text = reinterpret_cast<const Unit*>(buffer);
    piece.length = length > 0 ? length : 0;
    return piece;
  }

  // ------------------------------------------------------------ reports

  void Report(const char* complaint) { btk_printf_report(out_.name, complaint, 0); }

  int32_t Stop() {
    out_.Finish();
    return count_ > INT32_MAX ? INT32_MAX : (int32_t)count_;
  }

  Out& out_;
  ArgList<> args_;
  const Unit* copied_ = nullptr;  // start of the literal text not yet written
  int64_t count_ = 0;             // output count
  int32_t parsed_ = 0;            // specifications parsed
  int32_t printed_ = 0;           // first specification not yet printed
  int32_t fetched_ = 0;           // arguments read; the next slot in order
  int32_t highest_ref_ = 0;       // highest argument number referenced
  int32_t slots_ = 0;             // slots that exist
  bool in_order_ = false;         // no '$' in the format: no slot table
  btk_printf_arg scratch_;        // the argument in order of the in-order walk
  int32_t arg_chunk_count_ = 1;
  int32_t spec_chunk_count_ = 1;
  btk_printf_arg* arg_chunks_[kChunks];
  btk_printf_spec* spec_chunks_[kChunks];
  btk_printf_arg first_args_[kChunk];
  btk_printf_spec first_specs_[kChunk];
  Unit conv_[BTK_PRINTF_CONV_BUFFER];
  char path_[BTK_PRINTF_PATH_BUFFER];
  struct PathCopy {
    PathCopy* next;
    btk_printf_arg arg;
    char text[BTK_PRINTF_PATH_BUFFER];
  };
  PathCopy* path_copies_ = nullptr;  // the walk by position's own path copies
  // What a path conversion taken in order prints: the copy in path_.
  btk_printf_arg path_arg_ = {((uint32_t)BTK_PF_CLASS_STRING << 24) | BTK_PF_PATH, {0}};
  // What a string conversion of a slot not read as a pointer prints: "(null)".
  btk_printf_arg no_pointer_ = {(uint32_t)BTK_PF_CLASS_STRING << 24, {0}};
};

// ------------------------------------------------------------ outputs

// A caller buffer of size elements; each element is written only while the
// position is before the last one, so the text is cut at size - 1.
template <class U>
struct BufferOut {
  using Unit = U;
  static constexpr bool kMultibyteCheck = sizeof(U) == 1;
  static constexpr bool kOverlapCheck = true;
  static constexpr bool kInPlace = true;

  BufferOut(const char* engine, U* buffer, int64_t size)
      : name(engine), start(buffer), buffer(size == 0 ? nullptr : buffer), last(size < 0 ? INT64_MAX : size - 1) {
    if (this->buffer == nullptr) last = 0;
  }

  void Put(const U* s, size_t n) {
    if (pos < last) {
      size_t room = (size_t)(last - pos);
      size_t m = n < room ? n : room;
      // Short pieces are copied inline. A string argument may be the
      // destination itself, the text written so far: it lies wholly before
      // the position, so a forward copy is safe, and memmove is for the rest.
      if (m <= 16) {
        U* to = buffer + pos;
        for (size_t i = 0; i < m; i++) to[i] = s[i];
      } else {
        memmove(buffer + pos, s, m * sizeof(U));
      }
    }
    pos += (int64_t)n;
  }
  void Fill(U c, size_t n) {
    if (pos < last) {
      size_t room = (size_t)(last - pos);
      size_t m = n < room ? n : room;
      U* p = buffer + pos;
      if constexpr (sizeof(U) == 1)
        memset(p, c, m);
      else
        for (size_t i = 0; i < m; i++) p[i] = c;
    }
    pos += (int64_t)n;
  }
  void Put1(U c) {
    if (pos < last) buffer[pos] = c;
    pos++;
  }
  // The place of the next n elements when all of them are written, else
  // null; Advance(n) then moves past them.
  U* Window(size_t n) { return pos < last && (int64_t)n <= last - pos ? buffer + pos : nullptr; }
  void Advance(size_t n) { pos += (int64_t)n; }
  void TerminateHere() {
    if (buffer != nullptr) buffer[pos < last ? pos : last] = 0;
  }
  void Finish() { TerminateHere(); }
  const void* Start() const { return start; }
  int64_t Position() const { return pos; }

  const char* name;
  const U* start;
  U* buffer;  // null when nothing may be written
  int64_t last;
  int64_t pos = 0;
};

// A sink: every piece goes to write; padding comes from runs of 16.
struct SinkOut {
  using Unit = char;
  static constexpr bool kMultibyteCheck = true;
  static constexpr bool kOverlapCheck = false;
  static constexpr bool kInPlace = false;

  void Put(const char* s, size_t n) { ops->write(record, s, n); }
  void Fill(char c, size_t n) {
    static const char kSpaces[] = "                ";
    static const char kZeros[] = "0000000000000000";
    const char* run = c == '0' ? kZeros : kSpaces;
    for (; n >= 16; n -= 16) ops->write(record, run, 16);
    if (n > 0) ops->write(record, run, n);
  }
  void Put1(char c) { ops->write(record, &c, 1); }
  void TerminateHere() {}
  void Finish() { ops->flush(record); }
  const void* Start() const { return nullptr; }
  int64_t Position() const { return 0; }

  const char* name;
  btk_scan_source* record;
  const btk_sink_ops* ops;
};

}  // namespace btk_printf_engine
