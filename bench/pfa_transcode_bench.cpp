// pfa_read_file and pfa_read_line over 64 MiB of text in UTF-8 and in
// UTF-16LE (both with their mark) against fread and fgets of the same file
// followed by iconv to UTF-8 (peer), and against Python reading the same
// file as text, decoded, in blocks of as many characters or line by line
// (python; one child started before the timing, asked on a pipe); and
// pfa_write_file of UTF-8 text into a UTF-16LE file against iconv and
// fwrite; interleaved. Each operation opens the file, reads or writes it
// whole and closes it. In the "Unicode" mode the UTF-8 file passes
// unchanged (the stdio peer then only reads); the UTF-16LE file goes
// through both converters. The language settings are pinned for the run
// (pinned_env.cpp): the session language changes what a line read does.
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"

namespace {

constexpr size_t kTextBytes = 64u << 20;
constexpr int32_t kChunk = 4096;

// Lines of 0 to 120 characters, a few of them outside ASCII, as UTF-8.
const std::string& utf8_text() {
  static const std::string text = [] {
    std::mt19937 rng(7);
    const char* const words[] = {"plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "line", "\xE2\x82\xAC"};
    std::string t;
    t.reserve(kTextBytes + 256);
    while (t.size() < kTextBytes) {
      const int n = (int)(rng() % 20);
      for (int i = 0; i < n; ++i) (t += words[rng() % 5]) += ' ';
      t += '\n';
    }
    return t;
  }();
  return text;
}

std::string convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 4 + 16, '\0');
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

std::string make_file(const std::string& bytes) {
  char name[] = "/tmp/qev_pfa_transcode_bench_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) abort();
  close(fd);
  return name;
}

const std::string& file_of(int form) {
  static const std::string utf8 = make_file("\xEF\xBB\xBF" + utf8_text());
  static const std::string utf16 = make_file("\xFF\xFE" + convert("UTF-16LE", "UTF-8", utf8_text()));
  static const bool cleanup = [] {
    atexit([] {
      unlink(utf8.c_str());
      unlink(utf16.c_str());
    });
    return true;
  }();
  (void)cleanup;
  return form == 0 ? utf8 : utf16;
}

// The peer: the file's bytes after the mark through iconv (none for UTF-8),
// in pieces as read.
struct PeerReader {
  iconv_t cd = (iconv_t)-1;
  std::vector<char> out = std::vector<char>(kChunk * 4);
  std::string carry;
  size_t total = 0;
  explicit PeerReader(int form) {
    if (form == 1) cd = iconv_open("UTF-8", "UTF-16LE");
  }
  ~PeerReader() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }
  void take(const char* bytes, size_t n) {
    if (cd == (iconv_t)-1) {
      total += n;
      return;
    }
    carry.append(bytes, n);
    char* ip = carry.data();
    size_t il = carry.size();
    while (il > 0) {
      char* op = out.data();
      size_t ol = out.size();
      const size_t r = iconv(cd, &ip, &il, &op, &ol);
      total += out.size() - ol;
      if (r == (size_t)-1 && errno != E2BIG) break;
    }
    carry.erase(0, carry.size() - il);
  }
};

// Reads "<path> <encoding> <line|block>" lines; answers with the lines or
// the characters read.
const char kPythonReader[] =
    "import sys\n"
    "for request in sys.stdin:\n"
    "    path, encoding, how = request.split()\n"
    "    n = 0\n"
    "    with open(path, encoding=encoding) as f:\n"
    "        if how == 'line':\n"
    "            for line in f: n += 1\n"
    "        else:\n"
    "            while True:\n"
    "                block = f.read(4096)\n"
    "                if not block: break\n"
    "                n += len(block)\n"
    "    print(n, flush=True)\n";

// What the Python reader answers for the text: its lines or its characters.
long python_expected(bool line) {
  long n = 0;
  for (const char c : utf8_text()) n += line ? c == '\n' : ((unsigned char)c & 0xC0) != 0x80;
  return n;
}

void BM_Read(benchmark::State& state) {
  const int form = (int)state.range(0);
  const bool line = state.range(1) != 0;
  std::vector<char> buf(kChunk + 1);
  size_t ours = 0, peer = 0;
  long python = 0;
  static Child python_reader({"python3", "-c", kPythonReader});
  const std::string request = file_of(form) + (form == 0 ? " utf-8-sig " : " utf-16 ") + (line ? "line\n" : "block\n");
  peer_timing::Rounds<3> rounds(state);
  for (auto _ : state)
    rounds.Run(
        [&] {
          pfa* h = pfa_open_name(file_of(form).c_str(), "r", 0);
          pfa_put_encode(h, PFA_ENC_UNSET);
          int32_t got = 0;
          ours = 0;
          while ((line ? pfa_read_line(h, kChunk, &got, buf.data()) : pfa_read_file(h, kChunk, &got, buf.data())) ==
                 PFA_E_NO_ERROR)
            ours += (size_t)got;
          pfa_dispose(&h);
        },
        [&] {
          FILE* f = fopen(file_of(form).c_str(), "rb");
          fseek(f, form == 0 ? 3 : 2, SEEK_SET);
          PeerReader reader(form);
          if (line) {
            while (fgets(buf.data(), kChunk, f) != nullptr) reader.take(buf.data(), strlen(buf.data()));
          } else {
            size_t got;
            while ((got = fread(buf.data(), 1, kChunk, f)) > 0) reader.take(buf.data(), got);
          }
          peer = reader.total;
          fclose(f);
        },
        [&] { python = python_reader.Ask(request.c_str()); });
  rounds.Report(state, 1, {"peer", "python"});
  if (ours != utf8_text().size() || (peer != utf8_text().size() && !(line && form == 1)) ||
      python != python_expected(line))
    state.SkipWithError("short read");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)utf8_text().size());
}
BENCHMARK(BM_Read)
    ->ArgNames({"utf16", "line"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_WriteUtf16(benchmark::State& state) {
  const std::string& text = utf8_text();
  const std::string name = make_file("");
  std::vector<char> out(kChunk * 4);
  peer_timing::Compare(
      state, 1,
      [&] {
        pfa* h = pfa_open_name(name.c_str(), "w", 0);
        pfa_put_encode(h, 2);
        for (size_t at = 0; at < text.size(); at += kChunk)
          pfa_write_file(h, (int32_t)std::min<size_t>(kChunk, text.size() - at), text.data() + at);
        pfa_dispose(&h);
      },
      [&] {
        FILE* f = fopen(name.c_str(), "wb");
        fwrite("\xFF\xFE", 1, 2, f);
        iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
        char* ip = const_cast<char*>(text.data());
        size_t il = text.size();
        while (il > 0) {
          char* op = out.data();
          size_t ol = out.size();
          size_t piece = std::min<size_t>(kChunk, il);
          const size_t before = piece;
          iconv(cd, &ip, &piece, &op, &ol);
          il -= before - piece;
          fwrite(out.data(), 1, out.size() - ol, f);
          if (before == piece) break;
        }
        iconv_close(cd);
        fclose(f);
      });
  unlink(name.c_str());
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_WriteUtf16)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
