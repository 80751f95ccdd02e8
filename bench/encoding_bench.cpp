// Whole-string conversions against their peers in the same run: UTF-8 <->
// UTF-16 against ICU's u_strFromUTF8 / u_strToUTF8, and code page 936
// against glibc iconv. Each benchmark times its own call and each peer's
// call over the same text in turns, in the same rounds, and reports
// ratio = ours / peer (below 1: faster than the peer) with the peer's name:
// ratio_icu for the UTF-8 ones, ratio_iconv for the code-page ones, which
// also report ratio_icu against ICU's own converter called directly on the
// same text (what the conversion adds to ICU). The streaming converter
// object and the Windows stand-in's UTF converters are timed the same way.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "emu/win32/core/utf.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace {

using namespace peer_timing;

// Texts of about 4 KB of UTF-8: an ASCII path-like text, a mix of Chinese
// names and ASCII as in the parts library, Chinese only, emoji only
// (four-byte sequences; not in code page 936, so for the UTF forms only),
// Latin text with accents (two-byte sequences among ASCII) and Cyrillic
// text (runs of two-byte sequences); the last two for the UTF forms only.
std::u16string Text16(int kind) {
  const std::u16string piece =
      kind == 0   ? u"GBLib/joint_fasten/bolt/GB_T5782-2000.prt "
      : kind == 1 ? u"\u516D\u89D2\u5934\u87BA\u6813 GB/T 5782-2000 M12x80 "
      : kind == 2 ? u"\u516D\u89D2\u5934\u87BA\u6813\u6807\u51C6\u4EF6\u5E93"
      : kind == 3 ? u"\U0001F600\U0001F44D\U0001F680\U0001F389\U0001F30D\U0001F9E9"
      : kind == 5
          ? u"\u0431\u043E\u043B\u0442 \u0448\u0435\u0441\u0442\u0438\u0433\u0440\u0430\u043D\u043D\u044B\u0439 "
          : u"Sechskantschraube Gr\u00F6\u00DFe M12, \u00E9crou \u00E0 embase, tornillo de cabeza "
            u"hexagonal, arandela \u00F1, \u015Bruba, l\u00E5sm\u00F6tter ";
  std::u16string text;
  while (text.size() < (kind == 0 || kind == 4 ? 4096u : kind == 5 ? 2200u : 1600u)) text += piece;
  return text;
}

std::string Utf8Of(const std::u16string& u) {
  std::string s(u.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8(s.data(), static_cast<int32_t>(s.size()), &length, u.data(), static_cast<int32_t>(u.size()), &error);
  s.resize(static_cast<size_t>(length));
  return s;
}

// One timed call of each per round, in turns (bench/peer_timing.h): ours,
// the peer and, when given, ICU's converter directly; ratio_<peer> = ours /
// that peer.
template <typename Call>
void Measure(benchmark::State& state, size_t bytes, const char* peer_name, Call ours, const std::function<void()>& peer,
             const std::function<void()>& icu = nullptr) {
  if (icu) {
    Rounds<3> rounds(state);
    for (auto _ : state) rounds.Run(ours, peer, icu);
    rounds.Report(state, 1, {peer_name, "icu"});
  } else {
    Rounds<2> rounds(state);
    for (auto _ : state) rounds.Run(ours, peer);
    rounds.Report(state, 1, {peer_name});
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// ICU's own UTF-8 conversions over the same text and output, the peers of
// the UTF-8 benchmarks.
std::function<void()> IcuFromUtf8(const std::string& text, std::vector<char16_t>& out) {
  return [&text, &out] {
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(), static_cast<int32_t>(text.size()),
                  &error);
    benchmark::DoNotOptimize(length);
  };
}

std::function<void()> IcuToUtf8(const std::u16string& text, std::vector<char>& out) {
  return [&text, &out] {
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(), static_cast<int32_t>(text.size()),
                &error);
    benchmark::DoNotOptimize(length);
  };
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  btk_unicode_init();
  const std::string text = Utf8Of(Text16(static_cast<int>(state.range(0))));
  std::vector<char16_t> out(text.size() + 1);
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t cap = static_cast<int32_t>(out.size());
  Measure(
      state, text.size(), "icu",
      [&] {
        int32_t length = 0;
        benchmark::DoNotOptimize(btk_utf8_to_utf16_str(out.data(), cap, &length, text.data(), n));
      },
      IcuFromUtf8(text, out));
}

void BM_Utf16ToUtf8(benchmark::State& state) {
  btk_unicode_init();
  const std::u16string text = Text16(static_cast<int>(state.range(0)));
  std::vector<char> out(text.size() * 3 + 1);
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t cap = static_cast<int32_t>(out.size());
  Measure(
      state, text.size() * 2, "icu",
      [&] {
        int32_t length = 0;
        benchmark::DoNotOptimize(btk_utf16_to_utf8_str(out.data(), cap, &length, text.data(), n));
      },
      IcuToUtf8(text, out));
}

// The allocating forms against ICU's measure-then-convert into a new block.
void BM_Utf8ToUtf16Alloc(benchmark::State& state) {
  btk_unicode_init();
  const std::string text = Utf8Of(Text16(static_cast<int>(state.range(0))));
  const int32_t n = static_cast<int32_t>(text.size());
  Measure(
      state, text.size(), "icu",
      [&] {
        char16_t* result = nullptr;
        btk_mbs_to_wcs_alloc(&result, nullptr, text.data(), n);
        memmgr_free(result);
      },
      [&] {
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strFromUTF8(nullptr, 0, &length, text.data(), n, &error);
        error = U_ZERO_ERROR;
        char16_t* result = static_cast<char16_t*>(memmgr_malloc((length + 1) * sizeof(char16_t)));
        u_strFromUTF8(result, length + 1, &length, text.data(), n, &error);
        memmgr_free(result);
      });
}

void BM_Utf16ToUtf8Alloc(benchmark::State& state) {
  btk_unicode_init();
  const std::u16string text = Text16(static_cast<int>(state.range(0)));
  const int32_t n = static_cast<int32_t>(text.size());
  Measure(
      state, text.size() * 2, "icu",
      [&] {
        char* result = nullptr;
        btk_wcs_to_mbs_alloc(&result, nullptr, text.data(), n);
        memmgr_free(result);
      },
      [&] {
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strToUTF8(nullptr, 0, &length, text.data(), n, &error);
        error = U_ZERO_ERROR;
        char* result = static_cast<char*>(memmgr_malloc(length + 1));
        u_strToUTF8(result, length + 1, &length, text.data(), n, &error);
        memmgr_free(result);
      });
}

// One iconv conversion of a whole text.
size_t Iconv(iconv_t cd, const void* in, size_t in_bytes, void* out, size_t out_bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = static_cast<char*>(const_cast<void*>(in));
  char* op = static_cast<char*>(out);
  const size_t room = out_bytes;
  iconv(cd, &ip, &in_bytes, &op, &out_bytes);
  return room - out_bytes;
}

void BM_Utf16ToCp936(benchmark::State& state) {
  btk_unicode_init();
  const std::u16string text = Text16(static_cast<int>(state.range(0)));
  std::vector<char> out(text.size() * 2 + 1);
  iconv_t cd = iconv_open("CP936", "UTF-16LE");
  UErrorCode status = U_ZERO_ERROR;
  UConverter* gbk = ucnv_open("GBK", &status);
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t cap = static_cast<int32_t>(out.size());
  Measure(
      state, text.size() * 2, "iconv",
      [&] {
        btk_from_utf16_state s{};
        s.row = BTK_ENC_GBK;
        s.context.row = BTK_ENC_GBK;
        int32_t length = 0;
        benchmark::DoNotOptimize(btk_utf16_to_enc_str(out.data(), cap, &length, text.data(), n, &s));
      },
      [&] { benchmark::DoNotOptimize(Iconv(cd, text.data(), text.size() * 2, out.data(), out.size())); },
      [&] {
        UErrorCode error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_fromUChars(gbk, out.data(), cap, text.data(), n, &error));
      });
  ucnv_close(gbk);
  iconv_close(cd);
}

void BM_Cp936ToUtf16(benchmark::State& state) {
  btk_unicode_init();
  const std::u16string text16 = Text16(static_cast<int>(state.range(0)));
  std::string text(text16.size() * 2 + 1, '\0');
  {
    btk_from_utf16_state s{};
    s.row = BTK_ENC_GBK;
    int32_t length = 0;
    btk_utf16_to_enc_str(text.data(), static_cast<int32_t>(text.size()), &length, text16.data(),
                         static_cast<int32_t>(text16.size()), &s);
    text.resize(static_cast<size_t>(length));
  }
  std::vector<char16_t> out(text.size() + 1);
  iconv_t cd = iconv_open("UTF-16LE", "CP936");
  UErrorCode status = U_ZERO_ERROR;
  UConverter* gbk = ucnv_open("GBK", &status);
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t cap = static_cast<int32_t>(out.size());
  Measure(
      state, text.size(), "iconv",
      [&] {
        btk_to_utf16_state s{};
        s.row = BTK_ENC_GBK;
        int32_t length = 0;
        benchmark::DoNotOptimize(btk_enc_to_utf16_str(out.data(), cap, &length, text.data(), n, &s, 0, 0));
      },
      [&] { benchmark::DoNotOptimize(Iconv(cd, text.data(), text.size(), out.data(), out.size() * 2)); },
      [&] {
        UErrorCode error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_toUChars(gbk, out.data(), cap, text.data(), n, &error));
      });
  ucnv_close(gbk);
  iconv_close(cd);
}

// Code page 936 text of a kind, as the runtime writes it.
std::string Cp936Of(const std::u16string& text16) {
  std::string text(text16.size() * 2 + 1, '\0');
  btk_from_utf16_state s{};
  s.row = BTK_ENC_GBK;
  int32_t length = 0;
  btk_utf16_to_enc_str(text.data(), static_cast<int32_t>(text.size()), &length, text16.data(),
                       static_cast<int32_t>(text16.size()), &s);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The ICU loops of the conversion states between UTF-8, code page 936 and
// GB2312 (row 45). range(0): the text's kind; range(1): 0 fills a bounded
// output, 1 counts (null output), 2 allocates. Peer: glibc iconv.
enum class Route { kUtf8ToCp936, kCp936ToUtf8, kCp936ToGb2312 };

void StateLoop(benchmark::State& state, Route route) {
  btk_unicode_init();
  const std::u16string text16 = Text16(static_cast<int>(state.range(0)));
  const int how = static_cast<int>(state.range(1));
  const std::string text = route == Route::kUtf8ToCp936 ? Utf8Of(text16) : Cp936Of(text16);
  std::vector<char> out(text.size() * 2 + 16);
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t cap = static_cast<int32_t>(out.size());
  char* const dst = how == 0 ? out.data() : nullptr;
  iconv_t cd = route == Route::kUtf8ToCp936   ? iconv_open("CP936", "UTF-8")
               : route == Route::kCp936ToUtf8 ? iconv_open("UTF-8", "CP936")
                                              : iconv_open("GB2312", "CP936");
  Measure(
      state, text.size(), "iconv",
      [&] {
        int32_t length = 0;
        char* made = nullptr;
        if (route == Route::kUtf8ToCp936) {
          btk_from_utf16_state s{};
          s.row = BTK_ENC_GBK;
          s.context.row = BTK_ENC_GBK;
          benchmark::DoNotOptimize(btk_utf8_to_enc_str(dst, how == 0 ? cap : 0, &length, text.data(), n, &s));
        } else if (route == Route::kCp936ToUtf8) {
          btk_to_utf16_state s{};
          s.row = BTK_ENC_GBK;
          if (how == 2)
            benchmark::DoNotOptimize(btk_enc_to_utf8_alloc(&made, &length, text.data(), n, &s, 0, 0));
          else
            benchmark::DoNotOptimize(btk_enc_to_utf8_str(dst, how == 0 ? cap : 0, &length, text.data(), n, &s, 0, 0));
        } else {
          btk_transcode_state s{};
          s.target_row = BTK_ENC_GB2312;
          s.source_row = BTK_ENC_GBK;
          s.context.row = BTK_ENC_GB2312;
          if (how == 2)
            benchmark::DoNotOptimize(btk_enc_to_enc_alloc(&made, &length, text.data(), n, &s));
          else
            benchmark::DoNotOptimize(btk_enc_to_enc_str(dst, how == 0 ? cap : 0, &length, text.data(), n, &s));
        }
        if (made != nullptr) memmgr_free(made);
      },
      [&] { benchmark::DoNotOptimize(Iconv(cd, text.data(), text.size(), out.data(), out.size())); });
  iconv_close(cd);
}

void BM_Utf8ToCp936(benchmark::State& state) { StateLoop(state, Route::kUtf8ToCp936); }
void BM_Cp936ToUtf8(benchmark::State& state) { StateLoop(state, Route::kCp936ToUtf8); }
void BM_Cp936ToGb2312(benchmark::State& state) { StateLoop(state, Route::kCp936ToGb2312); }

// The streaming converter object of code page 936, fed in pieces of 256
// bytes or 128 units, flushing with the last; peer: iconv over the whole
// text. step(object, &out, out_end, &in, piece_end, flush) is one call.
template <typename In, typename Out, typename Step>
void StreamPieces(benchmark::State& state, const std::basic_string<In>& text, Step step, const char* to,
                  const char* from) {
  std::vector<Out> out(text.size() * 2 + 16);
  btkUConverter* object = nullptr;
  btk_uconv_create(&object, BTK_ENC_GBK, 0);
  iconv_t cd = iconv_open(to, from);
  const size_t bytes = text.size() * sizeof(In);
  Measure(
      state, bytes, "iconv",
      [&] {
        btk_uconv_reset(object);
        Out* o = out.data();
        const In* in = text.data();
        const In* const end = text.data() + text.size();
        while (in < end) {
          const In* piece_end = end - in > 256 / static_cast<int>(sizeof(In)) ? in + 256 / sizeof(In) : end;
          step(object, &o, out.data() + out.size(), &in, piece_end, piece_end == end);
        }
        benchmark::DoNotOptimize(o);
      },
      [&] { benchmark::DoNotOptimize(Iconv(cd, text.data(), bytes, out.data(), out.size() * sizeof(Out))); });
  iconv_close(cd);
  btk_uconv_release(&object);
}

void BM_StreamCp936ToUtf16(benchmark::State& state) {
  btk_unicode_init();
  StreamPieces<char, char16_t>(state, Cp936Of(Text16(static_cast<int>(state.range(0)))), btk_uconv_to_utf16, "UTF-16LE",
                               "CP936");
}

void BM_StreamUtf16ToCp936(benchmark::State& state) {
  btk_unicode_init();
  StreamPieces<char16_t, char>(state, Text16(static_cast<int>(state.range(0))), btk_uconv_from_utf16, "CP936",
                               "UTF-16LE");
}

// The Windows stand-in's strict converters against ICU's.
void BM_EmuUtf8ToUtf16(benchmark::State& state) {
  const std::string text = Utf8Of(Text16(static_cast<int>(state.range(0))));
  std::vector<char16_t> out(text.size() + 1);
  Measure(
      state, text.size(), "icu",
      [&] { benchmark::DoNotOptimize(emu_utf8_to_utf16(text.data(), text.size(), out.data(), out.size())); },
      IcuFromUtf8(text, out));
}

void BM_EmuUtf16ToUtf8(benchmark::State& state) {
  const std::u16string text = Text16(static_cast<int>(state.range(0)));
  std::vector<char> out(text.size() * 3 + 1);
  Measure(
      state, text.size() * 2, "icu",
      [&] { benchmark::DoNotOptimize(emu_utf16_to_utf8(text.data(), text.size(), out.data(), out.size())); },
      IcuToUtf8(text, out));
}

// Arguments: 0 ASCII, 1 mixed, 2 Chinese, 3 emoji, 4 Latin, 5 Cyrillic.
BENCHMARK(BM_Utf8ToUtf16)->DenseRange(0, 5);
BENCHMARK(BM_Utf16ToUtf8)->DenseRange(0, 5);
BENCHMARK(BM_Utf8ToUtf16Alloc)->DenseRange(0, 5);
BENCHMARK(BM_Utf16ToUtf8Alloc)->DenseRange(0, 5);
BENCHMARK(BM_Utf16ToCp936)->DenseRange(1, 2);
BENCHMARK(BM_Cp936ToUtf16)->DenseRange(1, 2);
BENCHMARK(BM_Utf8ToCp936)->ArgsProduct({{1, 2}, {0, 1}});
BENCHMARK(BM_Cp936ToUtf8)->ArgsProduct({{1, 2}, {0, 1, 2}});
BENCHMARK(BM_Cp936ToGb2312)->ArgsProduct({{1, 2}, {0, 1, 2}});
BENCHMARK(BM_StreamCp936ToUtf16)->DenseRange(0, 2);
BENCHMARK(BM_StreamUtf16ToCp936)->DenseRange(0, 2);
BENCHMARK(BM_EmuUtf8ToUtf16)->DenseRange(0, 5);
BENCHMARK(BM_EmuUtf16ToUtf8)->DenseRange(0, 5);

}  // namespace
