// The printf engine's class (internal to this folder), compiled once for
// narrow and once for 16-bit units: btkprintf_engine.cpp has the two walks
// and the printing, btkprintf_engine_table.cpp the tables and the state
// table's parse, btkprintf_engine_pieces.cpp the rarer pieces. Output goes
// through a Sink (btkprintf_sink_internal.h).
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

#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkprintf_sink_internal.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace btk_printf_engine {

// Argument and specification tables: a first chunk in the engine's frame,
// further chunks from the memory manager, BTK_PRINTF_MAX_ARGS and
// BTK_PRINTF_MAX_PENDING records at most.
enum { kChunk = 16, kChunks = 64 };
static_assert(kChunk * kChunks == BTK_PRINTF_MAX_ARGS, "argument table limit");
static_assert(kChunk * kChunks == BTK_PRINTF_MAX_PENDING, "specification table limit");

// The conversions' narrow and 16-bit forms under one name each.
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

template <class Unit>
class Engine {
 public:
  using UUnit = std::make_unsigned_t<Unit>;

  Engine(Sink<Unit>& out, va_list va) : out_(out), args_(va) {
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

  int32_t Run(const Unit* format);

 private:
  // The two walks.
  static bool NamesPositions(const Unit* format);
  int32_t RunInOrder(const Unit* p);
  bool BareDecimal(const Unit*& p);
  int32_t RunByPosition(const Unit* p);

  // Tables. The first chunk, which nearly every call stays within, is the
  // frame's.
  btk_printf_arg* Slot(int32_t i) {
    return i < kChunk ? &first_args_[i] : &arg_chunks_[(uint32_t)i / kChunk][(uint32_t)i % kChunk];
  }
  btk_printf_spec* Spec(int32_t i) {
    return i < kChunk ? &first_specs_[i] : &spec_chunks_[(uint32_t)i / kChunk][(uint32_t)i % kChunk];
  }
  bool EnsureSlots(int32_t n);
  btk_printf_spec* NewSpec();

  // Arguments.
  void ReadArg(btk_printf_arg* a);
  bool NextIntArg(int32_t* value);
  bool Reference(int32_t n);

  // Fields.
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

  // Parsing.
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
  bool ParseCommon(btk_printf_spec* s, const Unit*& p);
  bool Parse(btk_printf_spec* s, const Unit*& p);
  __attribute__((noinline)) bool ParseByTable(btk_printf_spec* s, const Unit*& p);
  bool Position(btk_printf_spec* s, int32_t n);
  bool ArgField(btk_printf_spec* s, int32_t n, bool width);
  static bool Precision(btk_printf_spec* s, const Unit*& p);
  bool Conversion(btk_printf_spec* s, const Unit*& p);
  bool TakeArgument(btk_printf_spec* s, bool path);
  btk_printf_arg* PathArgument();

  // Literal text.
  const Unit* ScanLiteral(const Unit* p);
  int32_t MultibyteLength(const Unit* p);
  void Literal(const Unit* upto) {
    size_t n = (size_t)(upto - copied_);
    if (n > 0) Put(copied_, n);
    count_ += (int64_t)n;
  }

  // Printing.
  bool PrintPending();
  bool PrintOne(btk_printf_spec* s);
  bool ResolveFields(btk_printf_spec* s);
  void Emit(btk_printf_spec* s);
  static bool ReadAsPointer(const btk_printf_arg* a) {
    uint32_t c = BTK_PF_CLASS_OF(a->flags);
    return c == BTK_PF_CLASS_STRING || c == BTK_PF_CLASS_COUNT;
  }
  void IntPiece(btk_printf_spec* s);
  void PutDecimal(uint64_t v, int32_t length);
  void StoreCount(const btk_printf_spec* s);
  template <class PutText>
  void Layout(const btk_printf_spec* s, int32_t length, int32_t min_digits, PutText put_text);
  Piece<Unit> FloatPiece(btk_printf_spec* s);
  bool Overlaps(const void* text);
  Piece<Unit> CharPiece(const btk_printf_spec* s);
  Piece<Unit> StringPiece(btk_printf_spec* s);
  Piece<Unit> NarrowText(const btk_printf_spec* s, const char* text);
  Piece<Unit> WideToNarrow(const btk_printf_spec* s, const char16_t* text);

  // Output: into the sink's window while it has room, else through its
  // write. Short pieces are copied inline. A string argument may be the
  // destination itself, the text written so far: it lies wholly before the
  // window's position, so a forward copy is safe, and memmove is for the
  // rest.
  void Put(const Unit* s, size_t n) {
    Sink<Unit>& o = out_;
    if ((int64_t)n > o.room - o.used) return o.write(&o, s, n);
    Unit* to = o.window + o.used;
    if (n <= 16) {
      for (size_t i = 0; i < n; i++) to[i] = s[i];
    } else {
      memmove(to, s, n * sizeof(Unit));
    }
    o.used += (int64_t)n;
  }
  void Fill(Unit c, size_t n) {
    Sink<Unit>& o = out_;
    if ((int64_t)n > o.room - o.used) return FillByRuns(c, n);
    Unit* to = o.window + o.used;
    if constexpr (sizeof(Unit) == 1)
      memset(to, c, n);
    else
      for (size_t i = 0; i < n; i++) to[i] = c;
    o.used += (int64_t)n;
  }
  void FillByRuns(Unit c, size_t n);
  void Put1(Unit c) {
    Sink<Unit>& o = out_;
    if (o.used < o.room)
      o.window[o.used++] = c;
    else
      o.write(&o, &c, 1);
  }
  // The place of the next n units when the window has room for all of
  // them, else null; Advance(n) then moves past them.
  Unit* Window(size_t n) { return (int64_t)n <= out_.room - out_.used ? out_.window + out_.used : nullptr; }
  void Advance(size_t n) { out_.used += (int64_t)n; }

  // Reports.
  void Report(const char* complaint) { btk_printf_report(out_.name, complaint, 0); }
  int32_t Stop() {
    out_.finish(&out_);
    return count_ > INT32_MAX ? INT32_MAX : (int32_t)count_;
  }

  Sink<Unit>& out_;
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

}  // namespace btk_printf_engine
