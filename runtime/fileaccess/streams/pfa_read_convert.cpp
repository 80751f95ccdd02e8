// The transcoding read: raw bytes from the location are converted into
// the stream's pivot, each unit with the file offset of its source byte,
// and delivered from there in the program's narrow encoding.
//
// Between passes the stream keeps one rule: the location's position is
// pivot_pos + pivot_raw. Bytes the file converter holds as an incomplete
// character stay in it; bytes the pivot had no room for are read again.
// Every raw byte comes with its file offset (a text-mode stream reads CR LF
// as one LF), and positions are made from those offsets, never by counting
// the bytes read.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"

namespace {

constexpr const char* kName = "pfa_read_and_convert";

struct Reader {
  pfa* h;
  pfa_stream* s;
  bool line;
  char* buf;
  char* out;
  char* out_end;
  char raw[kPfaPivotUnits];
  // The file offset of each raw byte, and of the byte after the last.
  int32_t at[kPfaPivotUnits + 1];
  int32_t want = -1;
  int32_t got = -1;
  int32_t keep = 0;
  int32_t result = 0;
  int32_t probe_pos = 0;
  bool stop_now = false;
};

int32_t location_position(pfa* h) {
  int32_t pos = 0;
  return pfaloc_call_FLP(h, PfaGetFilePosition, &pos) == PFA_E_NO_ERROR ? pos : 0;
}

void move_to(pfa* h, int32_t pos) { pfaloc_call_FLP(h, PfaSetFilePosition, &pos); }

// Bytes of one code unit of the file's encoding: 2 in UTF-16, 4 in UTF-32,
// else 1.
int32_t file_unit_bytes(int32_t encoding) {
  if (encoding == BTK_ENC_UTF16LE || encoding == BTK_ENC_UTF16BE) return 2;
  if (encoding == BTK_ENC_UTF32LE || encoding == BTK_ENC_UTF32BE) return 4;
  return 1;
}

// Converts raw[skip, keep + got) into the empty pivot. Unit offsets are
// made relative to pivot_pos, the source position of the first byte the
// converter holds (or of the first input byte).
void convert(Reader& r, int32_t skip, bool flush) {
  pfa_stream* s = r.s;
  if (s->pivot_read < s->pivot_fill)
    dbg_err_crash_fmt(kName, "about to read from file, but there's still data in pivot buffer!");
  pfa_pivot_empty(s);
  const int32_t held = btk_uconv_to_utf16_pending(s->file_conv);
  s->pivot_pos = r.at[skip] - held;
  s->pivot_raw = r.at[r.keep + r.got] - s->pivot_pos;
  const char* cursor = r.raw + skip;
  const char* end = r.raw + r.keep + r.got;
  char16_t* units = s->pivot;
  int32_t* offsets = s->offsets;
  btk_uconv_to_utf16_offsets(s->file_conv, &units, s->pivot_end, &cursor, end, &offsets, flush);
  // A unit from bytes of an earlier input sits at the start; an offset past
  // this input (a converter's bookkeeping gone astray) at its end.
  const int32_t input = r.keep + r.got - skip;
  for (int32_t* o = s->offsets; o < offsets; ++o)
    *o = *o < 0 ? 0 : r.at[skip + (*o < input ? *o : input)] - s->pivot_pos;
  s->pivot_fill = units;
  // The bytes of a character the input ended in are taken back and read
  // with the next input, so that every converted unit has its own
  // offset. A stateful encoding keeps them in the converter, with its
  // shift state.
  const btkUConverter* conv = s->file_conv;
  const int32_t taken = static_cast<int32_t>(cursor - (r.raw + skip));
  int32_t back = flush || btk_encoding_table[conv->row].stateful ? 0 : btk_uconv_to_utf16_pending(s->file_conv);
  // Bytes held from before this input stay where they are.
  if (back > taken) back = 0;
  if (back > 0) {
    btk_uconv_reset(s->file_conv);
    cursor -= back;
  }
  // What the pivot had no room for is converted in a later pass.
  r.keep = static_cast<int32_t>(end - cursor);
  memmove(r.raw, cursor, static_cast<size_t>(r.keep));
  memmove(r.at, r.at + (cursor - r.raw), static_cast<size_t>(r.keep + 1) * sizeof r.at[0]);
}

enum class First { kGoOn, kAgain, kDone };

// The decision at the first bytes read. kDone with r.result the answer.
First first_read(Reader& r, int32_t n, int32_t* skip) {
  pfa_stream* s = r.s;
  int32_t bom = 0;
  if (pfa_first_read(r.h, r.raw, r.got, &bom) == PFA_E_OUT_OF_MEMORY && !s->decided) {
    // The bytes are read again by the next read, which decides anew.
    move_to(r.h, r.probe_pos);
    r.result = PFA_E_OUT_OF_MEMORY;
    return First::kDone;
  }
  if (s->decided && s->file_encoding == PFA_ENC_UNSET) {
    r.result = PFA_E_QUIT;
    return First::kDone;
  }
  if (!pfa_stream_transcodes(s)) {
    if (bom == 0 && (r.line || r.got > n)) {
      move_to(r.h, r.probe_pos);
      r.result = 20;
      return First::kDone;
    }
    const int32_t room = static_cast<int32_t>(r.out_end - r.out);
    int32_t after = r.got - bom;
    if (after > room) {
      move_to(r.h, r.at[bom + room]);
      after = room;
    }
    memcpy(r.out, r.raw + bom, static_cast<size_t>(after > 0 ? after : 0));
    r.out += after > 0 ? after : 0;
    if (after < room && r.result == PFA_E_NO_ERROR) r.result = 20;
    if (r.result == 20 && r.line && after == 1 && r.out[-1] == '\n') r.result = PFA_E_NO_ERROR;
    return First::kDone;
  }
  s->pivot_pos = r.probe_pos;
  s->pivot_raw = r.at[r.got] - r.probe_pos;
  if (bom == 0) {
    bool early_end = false;
    for (int32_t i = 0; r.line && i < 3 && i < r.got; ++i) early_end |= r.raw[i] == '\0' || r.raw[i] == '\n';
    if (r.got > n || early_end) {
      // Read again in the way the rest of the read works.
      move_to(r.h, r.probe_pos);
      s->pivot_raw = 0;
      r.want = r.got = -1;
      return First::kAgain;
    }
  }
  *skip = bom;
  return First::kGoOn;
}

}  // namespace

extern "C" int32_t pfa_read_and_convert(pfa* h, int32_t n, int32_t* count, char* buf, char stop) {
  Reader r;
  r.h = h;
  r.s = h->stream;
  r.line = stop == '\n';
  r.buf = r.out = buf;
  // A line keeps the last byte of buf for its NUL.
  r.out_end = buf + n - (r.line ? 1 : 0);
  pfa_stream* s = r.s;
  for (;;) {
    const bool was_reading = s->last_op == PfaReadFile;
    const int32_t turned = pfa_set_direction(h, PfaReadFile);
    if (turned != PFA_E_NO_ERROR) {
      r.result = turned;
      break;
    }
    const int32_t pending_in = btk_uconv_to_utf16_pending(s->file_conv);
    if (was_reading && s->decided) {
      char* before = r.out;
      int32_t status = 0;
      pfa_convert_pivot_to_output(h, r.line && s->read_method == PfaReadFile, &r.out, r.out_end, &status);
      if (status == 68 || r.out >= r.out_end) break;
      // Bytes that made no text yet (a mark, the start of a character)
      // are followed by more; only a read that got nothing ends here.
      if (r.out == before && r.got == 0 && r.keep == 0) {
        if (r.result != PFA_E_NO_ERROR && r.result != PFA_E_QUIT)
          dbg_err_crash_fmt(kName, "unexpected result %d", r.result);
        pfa_flush_native_output(s, &r.out, r.out_end);
        break;
      }
      // Bytes taken back for want of the rest of a character, or held by
      // the converter, need one more read, which at the end of the file
      // flushes them.
      if (r.stop_now && r.keep == 0 && r.out > buf) break;
      if (r.line && r.out > buf &&
          (r.out[-1] == '\n' || (s->read_method == PfaFgets && r.got < r.want - 1 && r.keep == 0)))
        break;
    }
    if (r.out >= r.out_end) break;
    if (pfa_stream_transcodes(s) && s->pivot == nullptr) {
      r.result = PFA_E_OUT_OF_MEMORY;
      break;
    }
    int32_t method = PfaReadFile;
    if (r.line && !(s->decided && s->file_encoding >= 2 && s->file_encoding <= 5)) method = PfaFgets;
    const bool undecided = s->decided == 0;
    const int32_t room = kPfaPivotUnits - r.keep;
    if (undecided) r.probe_pos = location_position(h);
    if (undecided && (method == PfaFgets || n < 4)) {
      method = PfaReadFile;
      r.want = 4;
    } else {
      r.want = room;
    }
    if (n == 1) {
      r.want -= pending_in;
      if (r.want < 0) {
        dbg_err_crash_fmt(kName, "too many partial chars");
        r.want = 0;
      }
    } else if (r.want > r.out_end - r.out + (r.line ? 1 : 0)) {
      r.want = static_cast<int32_t>(r.out_end - r.out) + (r.line ? 1 : 0);
    }
    if (undecided && r.want < 4) r.want = 4;
    if (r.want > room) r.want = room;
    // In UTF-16 and UTF-32 the input ends on a whole unit where it can: a
    // cut unit would go back to the file, at the cost of a seek, at the end
    // of every read.
    const int32_t unit = s->decided ? file_unit_bytes(s->file_encoding) : 1;
    if (unit > 1 && r.want - (r.keep + r.want) % unit >= unit) r.want -= (r.keep + r.want) % unit;
    s->read_method = method;
    int32_t got = 0;
    const int32_t base = r.keep > 0 ? r.at[r.keep] : undecided ? r.probe_pos : s->pivot_pos + s->pivot_raw;
    r.result = pfa_read_raw_mapped(h, method, r.raw + r.keep, r.want, &got, r.at + r.keep, base);
    bool flush = false;
    if (r.result != PFA_E_NO_ERROR || got < 0) {
      r.got = 0;
      if (pending_in == 0 && r.keep == 0) {
        // The end of the text: an escape run left open is ordinary text.
        pfa_flush_native_output(s, &r.out, r.out_end);
        break;
      }
      if (pending_in != 0) dbg_err_crash_fmt(kName, "partial chars at end of input?");
      flush = true;
    } else {
      r.got = got;
    }
    if (!undecided) s->pivot_raw = r.at[r.keep + r.got] - s->pivot_pos;
    int32_t skip = 0;
    if (undecided) {
      const First next = first_read(r, n, &skip);
      if (next == First::kDone) break;
      if (next == First::kAgain) continue;
    }
    r.stop_now = r.line ? r.got < r.want - 1 : r.got == 0;
    // Only the end of the file flushes: a flush at a line's end would put
    // a shifting encoding back into its first state.
    convert(r, skip, flush || r.got == 0);
  }
  if (r.keep > 0 && s->file_conv != nullptr) {
    // Bytes read but not converted go back to the file for the next read.
    s->pivot_raw = r.at[0] - s->pivot_pos;
    move_to(h, r.at[0]);
  }
  *count = static_cast<int32_t>(r.out - buf);
  if (r.result == PFA_E_QUIT && *count > 0) r.result = PFA_E_NO_ERROR;
  return r.result;
}
