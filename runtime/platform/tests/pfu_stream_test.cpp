// Portable streams over files and pipes: buffering, text translation,
// positioning, lines, pipes, checksums, the list of open streams and the
// refusal of bad arguments.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/wait.h"
#include "tests/support/temp_dir.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/streams/pfu_stream.h"
#include "tests/support/message_capture.h"
#include "runtime/platform/tests/test_files.h"
#include "tests/support/child_run.h"

namespace {

// Asks the file system rather than the stream, so bytes still waiting in a stream's buffer do not
// count. That is how the tests tell a buffered write from a direct one. A missing file gives -1,
// which keeps it apart from an empty one.
long long disk_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// Each test works in a temporary folder of its own, so short names such as "f" or "t" do not meet
// across tests. Tests that expect a refusal call pfu_fopen themselves, because open() here expects
// success.
class PfuStream : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return dir / name; }

  // A failed open is recorded but does not stop the test, and the stream then comes back null. The
  // default buffer of 512 matters to the tests that count on the half-buffer limit of 256.
  PF_File_Ptr open(const std::string& name, int32_t access, int32_t mode, int32_t size = 512) {
    PF_File_Ptr s = nullptr;
    EXPECT_EQ(pfu_fopen(at(name).c_str(), access, mode, size, &s), PF_OK) << name;
    return s;
  }

  // Everything a stream gives, read with the given request size.
  static std::string read_all(PF_File_Ptr s, int32_t chunk) {
    std::string all;
    std::vector<char> buf(chunk);
    for (;;) {
      // Starting at -1 makes a read that leaves the count unset show up: append would get a huge
      // length and throw, where a 0 would pass as an empty read.
      int32_t got = -1;
      PF_Status st = pfu_fread(s, chunk, &got, buf.data());
      // The bytes are taken before the status is looked at, since a large text read can answer
      // PF_EOF and still deliver the last bytes.
      all.append(buf.data(), got);
      if (st != PF_OK) {
        // Any status but PF_OK ends the loop, so a read error is reported as a failed expectation
        // instead of looping forever.
        EXPECT_EQ(st, PF_EOF);
        // Only a text read larger than half the buffer ends with bytes.
        if (s->mode != PFU_TEXT || s->buffer_size / 2 >= chunk) {
          EXPECT_EQ(got, 0);
        }
        return all;
      }
    }
  }

  TempDir dir;
};

TEST_F(PfuStream, TextModeWritesCrLfAndReadsItBackAsLf) {
  PF_File_Ptr s = open("t", PFU_WRITE_NEW, PFU_TEXT);
  EXPECT_EQ(pfu_fwrite(s, 3, "a\nb"), PF_OK);
  EXPECT_EQ(pfu_fputs(s, "\r\n"), PF_OK);  // a CR of the caller's is dropped
  EXPECT_EQ(pfu_fclose(&s), PF_OK);
  EXPECT_EQ(s, nullptr);
  // Each LF went out as CR LF. The caller's own "\r\n" also became a single CR LF, not CR CR LF,
  // because its CR was dropped first.
  EXPECT_EQ(slurp(at("t")), "a\r\nb\r\n");
  // Every request size, buffered and direct, gives the same bytes.
  for (int32_t size : {0, 4, 512}) {
    // Requests of 1, 2 and 3 bytes end at different places around the CR LF pairs, and 100 is more
    // than the whole file holds.
    for (int32_t chunk : {1, 2, 3, 100}) {
      PF_File_Ptr r = open("t", PFU_READ, PFU_TEXT, size);
      EXPECT_EQ(read_all(r, chunk), "a\nb\n") << size << " " << chunk;
      pfu_fclose(&r);
      r = open("t", PFU_READ, PFU_BINARY, size);
      EXPECT_EQ(read_all(r, chunk), "a\r\nb\r\n") << size << " " << chunk;
      pfu_fclose(&r);
    }
  }
}

TEST_F(PfuStream, LargeRoundTripsInBothModesAcrossBufferSizes) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string data(70000, '\0');
  // The literal holds eight characters, one of them a zero byte, so the index 0 to 7 never reaches
  // its terminator. The zero bytes show that lengths come from the counts and not from a
  // terminator.
  for (char& c : data) c = "ab\n\r\0xyz"[rng() % 8];
  std::string lf_only;
  for (char c : data)
    if (c != '\r') lf_only += c;
  // The expected text file is built from the data without its CRs, so a lone CR vanishes and every
  // LF gets exactly one CR before it: "a\rb\n" becomes "ab\r\n".
  std::string crlf;
  for (char c : lf_only) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (int32_t size : {0, 512, 65536}) {
    for (int32_t mode : {PFU_TEXT, PFU_BINARY}) {
      PF_File_Ptr w = open("big", PFU_WRITE_NEW, mode, size);
      // Pieces of several sizes, so both the buffer and the direct path run.
      size_t at_byte = 0, step = 1;
      while (at_byte < data.size()) {
        size_t n = std::min(step, data.size() - at_byte);
        ASSERT_EQ(pfu_fwrite(w, (int32_t)n, data.data() + at_byte), PF_OK);
        at_byte += n;
        // The steps run 1, 4, 13, 40, 121, 364, 1093, 3280, 840 and so on. With a buffer of 512
        // they fall on both sides of its half, 256. The added 1 keeps the step from becoming 0,
        // which would never end the loop.
        step = step * 3 % 9001 + 1;
      }
      ASSERT_EQ(pfu_fclose(&w), PF_OK);
      EXPECT_EQ(slurp(at("big")), mode == PFU_TEXT ? crlf : data) << size;
      PF_File_Ptr r = open("big", PFU_READ, mode, size);
      // A request of 5000 is above half of a 512-byte buffer but below half of a 65536-byte one,
      // so the same call is tried on both sides of the limit.
      EXPECT_EQ(read_all(r, 5000), mode == PFU_TEXT ? lf_only : data) << size;
      pfu_fclose(&r);
    }
  }
}

TEST_F(PfuStream, OpeningByAccessCode) {
  PF_File_Ptr s = nullptr;
  // Read of a missing file creates it, empty.
  EXPECT_EQ(pfu_fopen(at("new").c_str(), PFU_READ, PFU_BINARY, 512, &s), PF_OK);
  EXPECT_EQ(disk_size(at("new")), 0);
  char c;
  EXPECT_EQ(pfu_fgetc(s, &c), PF_EOF);
  std::string portable = at("new");
  // Portable names separate folders with '|' where the host uses '/'.
  for (char& ch : portable)
    if (ch == '/') ch = '|';
  EXPECT_STREQ(s->name, portable.c_str()) << "the absolute portable name";
  pfu_fclose(&s);
  // Create only: a missing file is made and no stream; an existing one fails.
  EXPECT_EQ(pfu_fopen(at("c16").c_str(), PFU_CREATE, PFU_BINARY, 512, &s), PF_OK);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(disk_size(at("c16")), 0);
  EXPECT_EQ(pfu_fopen(at("c16").c_str(), PFU_CREATE, PFU_BINARY, 512, &s), PF_EXISTS);
  // Write from the start keeps the rest; write new truncates; append adds.
  spill(at("f"), "0123456789");
  s = open("f", PFU_WRITE, PFU_BINARY);
  pfu_fputs(s, "ab");
  pfu_fclose(&s);
  EXPECT_EQ(slurp(at("f")), "ab23456789");
  s = open("f", PFU_APPEND, PFU_BINARY);
  pfu_fputs(s, "Z");
  pfu_fclose(&s);
  EXPECT_EQ(slurp(at("f")), "ab23456789Z");
  s = open("f", PFU_READ_APPEND, PFU_BINARY);
  // The ten digits plus the appended Z make 11: this access starts at the end of the file, not at
  // its beginning.
  EXPECT_EQ(pfu_ftell(s), 11);
  pfu_fclose(&s);
  // Nothing is written before the close, so the empty file is the work of the open alone.
  s = open("f", PFU_WRITE_NEW, PFU_BINARY);
  pfu_fclose(&s);
  EXPECT_EQ(disk_size(at("f")), 0);
  // Misuse.
  MessageCapture messages;
  // A mode or access code that does not exist counts as a programming error: it answers PF_TRAP
  // and leaves a message. The negative buffer size below answers PF_INVALID_ARG instead.
  EXPECT_EQ(pfu_fopen(at("f").c_str(), PFU_READ, 3, 512, &s), PF_TRAP);
  EXPECT_TRUE(messages.saw("Not text or binary file."));
  EXPECT_EQ(pfu_fopen(at("f").c_str(), 5, PFU_TEXT, 512, &s), PF_TRAP);
  EXPECT_TRUE(messages.saw("bad access 5"));
  EXPECT_EQ(pfu_fopen(at("f").c_str(), PFU_READ, PFU_TEXT, -1, &s), PF_INVALID_ARG);
  EXPECT_EQ(s, nullptr);
  // An over-long path is reported and opens nothing.
  std::string longer = at(std::string(300, 'x'));
  EXPECT_NE(pfu_fopen(longer.c_str(), PFU_READ, PFU_TEXT, 512, &s), PF_OK);
  EXPECT_TRUE(messages.saw("OVERFLOW."));
  EXPECT_EQ(s, nullptr);
}

TEST_F(PfuStream, ASecondOpenOfAnOpenFileIsRefused) {
  PF_File_Ptr first = open("busy", PFU_WRITE_NEW, PFU_BINARY);
  PF_File_Ptr second = nullptr;
  // The truncating access is in the list because it could do damage: the refusal has to come
  // before the file is cut.
  for (int32_t access : {PFU_READ, PFU_WRITE, PFU_WRITE_NEW}) {
    EXPECT_EQ(pfu_fopen(at("busy").c_str(), access, PFU_BINARY, 512, &second), 32) << access;
    EXPECT_EQ(second, nullptr);
  }
  pfu_fputs(first, "kept");
  pfu_fclose(&first);
  EXPECT_EQ(slurp(at("busy")), "kept") << "the refused truncating open changed nothing";
  // The refusal lasts only as long as the first stream is open. After its close the same name
  // opens again.
  second = open("busy", PFU_READ, PFU_BINARY);
  EXPECT_NE(second, nullptr);
  pfu_fclose(&second);
}

TEST_F(PfuStream, ATextWriteOverHalfTheBufferGoesStraightToTheFile) {
  PF_File_Ptr s = open("w", PFU_WRITE_NEW, PFU_TEXT, 512);
  std::string three_hundred(300, 'x'), two_hundred(200, 'y');
  // 300 is above half of the 512-byte buffer, so the file has grown before any flush. The 200 that
  // follow are below 256 and stay in memory.
  EXPECT_EQ(pfu_fwrite(s, 300, three_hundred.data()), PF_OK);
  EXPECT_EQ(disk_size(at("w")), 300);
  EXPECT_EQ(pfu_fwrite(s, 200, two_hundred.data()), PF_OK);
  EXPECT_EQ(disk_size(at("w")), 300);
  // The position is the 300 bytes on disk plus the 200 still in the buffer.
  EXPECT_EQ(pfu_ftell(s), 500);
  EXPECT_EQ(pfu_fflush(s), PF_OK);
  EXPECT_EQ(disk_size(at("w")), 500);
  // A second 200 after 200 buffered no longer fits half of the free room:
  // the buffer goes first, then the new bytes are buffered.
  EXPECT_EQ(pfu_fwrite(s, 200, two_hundred.data()), PF_OK);
  // With 200 bytes buffered, 312 are free and half of that is 156, less than the 200 asked for.
  // The first 200 go to disk, making 700, and the second 200 arrive only with the close, making
  // 900.
  EXPECT_EQ(pfu_fwrite(s, 200, two_hundred.data()), PF_OK);
  EXPECT_EQ(disk_size(at("w")), 700);
  EXPECT_EQ(pfu_fclose(&s), PF_OK);
  EXPECT_EQ(disk_size(at("w")), 900);
}

TEST_F(PfuStream, ReadingPastTheEndAndChangingDirection) {
  spill(at("four"), "abcd");
  PF_File_Ptr s = open("four", PFU_READ_WRITE, PFU_BINARY);
  char buf[10];
  int32_t got = -1;
  // A binary read that gets fewer bytes than asked is still PF_OK. The end is reported by the next
  // read, which finds nothing.
  EXPECT_EQ(pfu_fread(s, 10, &got, buf), PF_OK);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(pfu_fread(s, 10, &got, buf), PF_EOF);
  EXPECT_EQ(got, 0);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_fwrite(s, 1, "z"), PF_TRAP);
    EXPECT_TRUE(messages.saw("attempt to write after reading without fseek."));
  }
  // An origin of 2 counts from the end of the file. The seek both permits the change from reading
  // to writing and places the new byte after "abcd".
  EXPECT_EQ(pfu_fseek(s, 0, 2), PF_OK);
  EXPECT_EQ(pfu_fwrite(s, 1, "z"), PF_OK);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_fread(s, 1, &got, buf), PF_TRAP);
    EXPECT_TRUE(messages.saw("attempt to read after write without an fseek"));
  }
  EXPECT_EQ(pfu_fclose(&s), PF_OK);
  // There is one z, not two: the write refused before the seek left nothing behind.
  EXPECT_EQ(slurp(at("four")), "abcdz");
}

// A text read larger than half the buffer repeats reads until the end and
// answers that end with the bytes before it; a binary or buffered read
// answers 1 for its bytes and the next read 3.
TEST_F(PfuStream, ReadsThatMeetTheEndAnswerAsTheirLastRead) {
  spill(at("crlf"), "ab\r\ncd");
  struct Case {
    int32_t mode, size, before;  // before: a first read of that many bytes
    PF_Status status;
    std::string bytes;
  };
  // The status and bytes belong to the read of 10 that follows the optional first one. In the
  // third row, 2 is not above half of 8, so the first read goes through the buffer and takes "ab".
  // The 10 is above 4, so that read empties the buffer and then goes on directly until the end.
  const Case cases[] = {
      {PFU_TEXT, 0, 0, PF_EOF, "ab\ncd"},     // direct, unbuffered
      {PFU_TEXT, 8, 0, PF_EOF, "ab\ncd"},     // direct: 10 is above half of 8
      {PFU_TEXT, 8, 2, PF_EOF, "\ncd"},       // buffered bytes first, then direct
      {PFU_TEXT, 512, 0, PF_OK, "ab\ncd"},    // buffered
      {PFU_BINARY, 0, 0, PF_OK, "ab\r\ncd"},  // one direct read
      {PFU_BINARY, 8, 2, PF_OK, "\r\ncd"},    // buffered bytes first, then one read
      {PFU_BINARY, 512, 0, PF_OK, "ab\r\ncd"},
  };
  for (const Case& c : cases) {
    PF_File_Ptr s = open("crlf", PFU_READ, c.mode, c.size);
    char buf[10];
    int32_t got = -1;
    if (c.before > 0) {
      ASSERT_EQ(pfu_fread(s, c.before, &got, buf), PF_OK);
    }
    EXPECT_EQ(pfu_fread(s, 10, &got, buf), c.status) << c.mode << " " << c.size << " " << c.before;
    EXPECT_EQ(std::string(buf, got), c.bytes) << c.mode << " " << c.size << " " << c.before;
    // However the previous read reported the end, one more read answers PF_EOF with a count of 0.
    EXPECT_EQ(pfu_fread(s, 10, &got, buf), PF_EOF);
    EXPECT_EQ(got, 0);
    pfu_fclose(&s);
  }
}

TEST_F(PfuStream, LinesAndTheirLimits) {
  spill(at("lines"), "abcdef\nxy\r\nlast");
  PF_File_Ptr s = open("lines", PFU_READ, PFU_TEXT);
  char line[64];
  // The filler makes a store past the allowed length visible in the line[4] check.
  memset(line, '#', sizeof line);
  // The limit of 4 includes the terminator, so three characters fit. The rest of the line is not
  // thrown away: "def\n" comes out of a later call.
  EXPECT_EQ(pfu_fgets(s, line, 4), PF_NAME_TOO_LONG);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(line[4], '#') << "nothing stored past n bytes";
  // A limit of 1 leaves room for the terminator only, so no character is taken from the stream.
  // The refused calls below take none either.
  EXPECT_EQ(pfu_fgets(s, line, 1), PF_NAME_TOO_LONG);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(pfu_fgets(s, line, 0), PF_INVALID_ARG);
  EXPECT_EQ(pfu_fgets(s, line, -5), PF_INVALID_ARG);
  EXPECT_EQ(pfu_fgets(s, nullptr, 10), PF_INVALID_ARG);
  EXPECT_EQ(pfu_fgets(s, line, 64), PF_OK);
  EXPECT_STREQ(line, "def\n");
  EXPECT_EQ(pfu_fgets(s, line, 64), PF_OK);
  EXPECT_STREQ(line, "xy\n");
  // A last line without a line end answers PF_EOF and still delivers its text. A caller that stops
  // at PF_EOF without looking at the buffer loses that line; only the empty string of the next
  // call means nothing was left.
  EXPECT_EQ(pfu_fgets(s, line, 64), PF_EOF);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(pfu_fgets(s, line, 64), PF_EOF);
  EXPECT_STREQ(line, "");
  pfu_fclose(&s);
}

TEST_F(PfuStream, FormattedWritingAndCharacters) {
  PF_File_Ptr s = open("fmt", PFU_WRITE_NEW, PFU_BINARY);
  // "%05.1f" rounds 3.14159 to "3.1" and pads it with zeros to five characters, "003.1".
  EXPECT_EQ(pfu_fprintf(s, "%d-%s-%05.1f", 42, "x", 3.14159), PF_OK);
  EXPECT_EQ(pfu_fputc(s, '!'), PF_OK);
  pfu_fclose(&s);
  EXPECT_EQ(slurp(at("fmt")), "42-x-003.1!");
}

TEST_F(PfuStream, ClosingNullOwnedAndBorrowedStreams) {
  // Both a null pointer to the stream variable and a variable that holds null are accepted and
  // answer PF_NO_CHANGE.
  EXPECT_EQ(pfu_fclose(nullptr), PF_NO_CHANGE);
  PF_File_Ptr none = nullptr;
  EXPECT_EQ(pfu_fclose(&none), PF_NO_CHANGE);

  void *r = nullptr, *w = nullptr;
  ASSERT_EQ(pfu_make_pipe(&r, &w), PF_OK);
  PF_File_Ptr borrowed = nullptr, owned = nullptr;
  // PFU_BORROWED is added to the access code and leaves the handle with the caller, who has to
  // close w at the end of the test.
  pfu_fdopen(w, PF_NULL_Descriptor, nullptr, PFU_BORROWED | PFU_WRITE, PFU_PIPE, PFU_BINARY, 64, &borrowed);
  EXPECT_EQ(pfu_fputs(borrowed, "still"), PF_OK);
  EXPECT_EQ(pfu_fclose(&borrowed), PF_OK);  // flushes, leaves the handle
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(w, "!", 1, &done, nullptr)) << "a borrowed handle stays open";
  pfu_fdopen(r, PF_NULL_Descriptor, nullptr, PFU_READ, PFU_PIPE, PFU_BINARY, 64, &owned);
  char buf[16];
  int32_t got = 0;
  // Exactly six bytes are asked for: the five flushed by the close and the "!" written straight to
  // the handle. The writing end is still open, so the pipe has no end of data yet.
  EXPECT_EQ(pfu_fread(owned, 6, &got, buf), PF_OK);
  EXPECT_EQ(std::string(buf, got), "still!");
  EXPECT_EQ(pfu_fclose(&owned), PF_OK);
  // r still holds the old handle value, and the wait fails because that value no longer names an
  // open handle. The timeout of 0 keeps the check from blocking.
  EXPECT_EQ(WaitForSingleObject(r, 0), WAIT_FAILED) << "an owned handle is closed";
  EXPECT_TRUE(CloseHandle(w));
}

TEST_F(PfuStream, PipesCarryTextAndEndWhenTheWriterCloses) {
  PF_File_Ptr w = nullptr, r = nullptr;
  // The writing stream comes first in the results, the reverse of pfu_make_pipe, which gives the
  // reading handle first.
  ASSERT_EQ(pfu_pipe(PFU_TEXT, PFU_TEXT, 128, 128, &w, &r), PF_OK);
  EXPECT_EQ(w->kind, PFU_PIPE);
  EXPECT_EQ(r->access, PFU_READ);
  EXPECT_EQ(pfu_fprintf(w, "one\ntwo %d\n", 2), PF_OK);
  // The ten bytes fit the 128-byte buffer, and the close sends them on. Closing the writer also
  // gives the reader its end of data after the second line.
  EXPECT_EQ(pfu_fclose(&w), PF_OK);
  char line[32];
  EXPECT_EQ(pfu_fgets(r, line, 32), PF_OK);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(pfu_fgets(r, line, 32), PF_OK);
  EXPECT_STREQ(line, "two 2\n");
  EXPECT_EQ(pfu_fgets(r, line, 32), PF_EOF);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_fseek(r, 0, 0), PF_TRAP);
    EXPECT_TRUE(messages.saw("attempt to seek on pipe"));
    EXPECT_EQ(pfu_ftell(r), -1);
    EXPECT_TRUE(messages.saw("attempt to call on pipe."));
  }
  EXPECT_EQ(pfu_fclose(&r), PF_OK);
  EXPECT_EQ(pfu_pipe(PFU_TEXT, PFU_TEXT, -1, 128, &w, &r), PF_INVALID_ARG);
}

TEST_F(PfuStream, NegativeCountsAndAnUnobtainableWorkAreaAreRefused) {
  PF_File_Ptr s = open("neg", PFU_READ_WRITE_NEW, PFU_TEXT, 0);
  char byte = 'x';
  int32_t got = 0;
  EXPECT_EQ(pfu_fwrite(s, -1, &byte), PF_INVALID_ARG);
  EXPECT_EQ(pfu_fwrite(s, 1, nullptr), PF_INVALID_ARG);
  EXPECT_EQ(pfu_fread(s, -1, &got, &byte), PF_INVALID_ARG);
  EXPECT_EQ(pfu_ftruncate(s, -1), PF_INVALID_ARG);
  EXPECT_EQ(pfu_copy_stream(s, s, -2, &got), PF_INVALID_ARG);
  // Twice INT32_MAX does not fit a block: refused before a byte is read.
  EXPECT_EQ(pfu_fwrite(s, INT32_MAX, &byte), PF_NO_MEMORY);
  EXPECT_EQ(pfu_fclose(&s), PF_OK);
  // None of the refused calls left a byte in the file, not even at the close.
  EXPECT_EQ(disk_size(at("neg")), 0);
  MessageCapture messages;
  EXPECT_EQ(pfu_fwrite(nullptr, 1, &byte), PF_TRAP);
  EXPECT_EQ(pfu_fread(nullptr, 1, &got, &byte), PF_TRAP);
  EXPECT_TRUE(messages.saw("NULL PF_File_Ptr"));
}

// The checksum of each file as a Python reimplementation computes it.
std::vector<long long> python_checksums(const std::vector<std::string>& paths) {
  // The sum packs three parts into 32 bits: the length modulo 65536 on top, then the byte sum
  // modulo 256, then the XOR of all bytes. It prints one number per path, in the order given.
  std::string command =
      "python3 -c 'import sys\n"
      "for p in sys.argv[1:]:\n"
      "    b = open(p, \"rb\").read()\n"
      "    x = 0\n"
      "    for c in b: x ^= c\n"
      "    print(((len(b) % 65536) << 16) | ((sum(b) % 256) << 8) | x)'";
  for (const std::string& p : paths) command += " " + p;
  std::vector<long long> sums;
  std::istringstream out(RunShell(command).out);
  // Reading stops at the first thing that is not a number, so if python3 fails to run the list
  // comes back short, and the caller's size check catches it.
  for (long long v; out >> v;) sums.push_back(v);
  return sums;
}

TEST_F(PfuStream, ChecksumsAgreeWithAPythonReimplementation) {
  spill(at("abc"), "abc");
  int32_t sum = 0;
  EXPECT_EQ(pfu_file_checksum(at("abc").c_str(), &sum), PF_OK);
  // For "abc" the length is 3, the byte sum is 97 + 98 + 99 = 294 = 0x126, which leaves 0x26, and
  // the XOR is 0x60. Together they make 0x00032660.
  EXPECT_EQ(sum, 0x32660);
  std::mt19937 rng(11);
  std::vector<std::string> paths;
  // The sizes sit around the edges of the 16-bit length part: 65536 wraps to 0 and 65537 to 1.
  // 300001 leaves 37857, which is above 32767 and so makes the result negative as an int32_t.
  for (size_t size : {0, 1, 511, 512, 65536, 65537, 300001}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = (char)rng();
    paths.push_back(at("r" + std::to_string(size)));
    spill(paths.back(), bytes);
  }
  std::vector<long long> expected = python_checksums(paths);
  ASSERT_EQ(expected.size(), paths.size()) << "python3 ran";
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(pfu_file_checksum(paths[i].c_str(), &sum), PF_OK);
    EXPECT_EQ((uint32_t)sum, expected[i]) << paths[i];  // a count from 32768 sets the sign bit
  }
  // Of an open stream, from its start whatever was read before.
  PF_File_Ptr s = open("r65537", PFU_READ, PFU_BINARY, 100);
  char buf[10];
  int32_t got = 0;
  pfu_fread(s, 10, &got, buf);
  EXPECT_EQ(pfu_checksum(s, &sum), PF_OK);
  // Index 5 is the file of 65537 bytes. The ten bytes read beforehand must not be missing from the
  // sum.
  EXPECT_EQ((uint32_t)sum, expected[5]);
  pfu_fclose(&s);
  // The folder is missing as well as the file. A missing file alone would be created by a read
  // open, as OpeningByAccessCode shows.
  EXPECT_EQ(pfu_file_checksum(at("missing|dir|x").c_str(), &sum), PF_NOT_EXIST);
}

TEST_F(PfuStream, PositionsFollowBufferedBytesAndTruncationCuts) {
  PF_File_Ptr s = open("pos", PFU_READ_WRITE_NEW, PFU_BINARY, 64);
  pfu_fputs(s, "hello world");
  EXPECT_EQ(pfu_ftell(s), 11) << "buffered bytes count";
  EXPECT_EQ(disk_size(at("pos")), 0);
  // All 11 bytes were still in the buffer, so the truncation has to write them out before it cuts.
  // Cutting the empty file first would not leave "hello".
  EXPECT_EQ(pfu_ftruncate(s, 5), PF_OK);
  EXPECT_EQ(slurp(at("pos")), "hello");
  EXPECT_EQ(pfu_fseek(s, 1, 0), PF_OK);
  char buf[8];
  int32_t got = 0;
  EXPECT_EQ(pfu_fread(s, 2, &got, buf), PF_OK);
  EXPECT_EQ(std::string(buf, got), "el");
  EXPECT_EQ(pfu_ftell(s), 3) << "read-ahead bytes do not count";
  // A relative move counts from the next byte the caller would get.
  EXPECT_EQ(pfu_fseek(s, 1, 1), PF_OK);
  // The caller stood at 3, so a move of 1 leads to 4 and the "o". Counted from the end of the
  // bytes read ahead, the move would have passed the end of the file.
  EXPECT_EQ(pfu_fread(s, 8, &got, buf), PF_OK);
  EXPECT_EQ(std::string(buf, got), "o");
  // Two before the end of the five bytes is position 3, which gives "lo".
  EXPECT_EQ(pfu_fseek(s, -2, 2), PF_OK);
  EXPECT_EQ(pfu_fread(s, 8, &got, buf), PF_OK);
  EXPECT_EQ(std::string(buf, got), "lo");
  EXPECT_NE(pfu_fseek(s, -10, 0), PF_OK);
  EXPECT_EQ(pfu_fseek(s, 0, 3), PF_INVALID_ARG);
  pfu_fclose(&s);
  MessageCapture messages;
  // ftell returns a position and not a status, so -1 stands for the error where the other calls
  // answer PF_TRAP.
  EXPECT_EQ(pfu_ftell(nullptr), -1);
  EXPECT_EQ(pfu_fseek(nullptr, 0, 0), PF_TRAP);
  EXPECT_EQ(pfu_ftruncate(nullptr, 0), PF_TRAP);
  PF_File_Ptr r = open("pos", PFU_READ, PFU_BINARY);
  EXPECT_EQ(pfu_ftruncate(r, 0), PF_TRAP);
  EXPECT_TRUE(messages.saw("file must be open for write"));
  pfu_fclose(&r);
}

TEST_F(PfuStream, CopyingAWholeStreamOrACount) {
  std::string data(1300, 'q');
  // The one odd byte makes a shift visible: in a run of equal bytes, a lost byte and a repeated
  // one would cancel out unseen.
  data[700] = 'X';
  spill(at("src"), data);
  PF_File_Ptr from = open("src", PFU_READ, PFU_BINARY), to = open("all", PFU_WRITE_NEW, PFU_BINARY);
  int32_t total = 0;
  EXPECT_EQ(pfu_copy_stream(from, to, -1, &total), PF_OK);
  EXPECT_EQ(total, 1300);
  pfu_fclose(&to);
  EXPECT_EQ(slurp(at("all")), data);
  // The first copy left the source at its end, so it has to be rewound before the second.
  pfu_fseek(from, 0, 0);
  to = open("part", PFU_WRITE_NEW, PFU_BINARY);
  // 701 bytes end just after the X. The next copy has to go on at byte 701 and bring the remaining
  // 599, which it writes even though it answers PF_EOF. Together they make the full 1300.
  EXPECT_EQ(pfu_copy_stream(from, to, 701, &total), PF_OK);
  EXPECT_EQ(total, 701);
  // More than is left: the end of data is the result.
  EXPECT_EQ(pfu_copy_stream(from, to, 1000, nullptr), PF_EOF);
  pfu_fclose(&to);
  pfu_fclose(&from);
  EXPECT_EQ(slurp(at("part")), data);
}

TEST_F(PfuStream, TheDebugListNamesTheOpenStreams) {
  // The names are copied into strings first because the list is freed together with its items.
  auto names = [] {
    char** list = pfu_open_file_names();
    std::vector<std::string> out;
    for (int32_t i = 0; i < xar_count(&list); ++i) out.push_back(list[i]);
    xar_free_with_items(&list);
    return out;
  };
  // This stream is opened before the list is switched on and so never enters it. That is what its
  // close complains about further down, while still answering PF_OK.
  PF_File_Ptr before = open("before", PFU_WRITE_NEW, PFU_BINARY);
  pfu_set_debug_list(1);
  EXPECT_TRUE(names().empty());
  PF_File_Ptr a = open("a", PFU_WRITE_NEW, PFU_BINARY), b = open("b", PFU_WRITE_NEW, PFU_BINARY);
  PF_File_Ptr w = nullptr, r = nullptr;
  ASSERT_EQ(pfu_pipe(PFU_BINARY, PFU_BINARY, 0, 0, &w, &r), PF_OK);
  EXPECT_EQ(names(), (std::vector<std::string>{a->name, b->name})) << "pipes have no name";
  pfu_fclose(&a);
  EXPECT_EQ(names(), (std::vector<std::string>{b->name}));
  pfu_fclose(&w);
  pfu_fclose(&r);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_fclose(&before), PF_OK);
    EXPECT_TRUE(messages.saw("open file is not in dbg. list."));
  }
  // Switching the list off empties it although b is still open, and b must then close normally.
  pfu_set_debug_list(0);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(pfu_fclose(&b), PF_OK) << "closing with the list off";
}

TEST(PfuStatus, TextsAtTheEdgesOfTheTable) {
  EXPECT_STREQ(pfu_status_to_msg(35), "Trans-Bomb Exploded");
  EXPECT_STREQ(pfu_status_to_msg(1), "Success");
  MessageCapture messages;
  // Numbers on either side of the table, 36 and -1, get a fixed text and a message, so the caller
  // always has a string to print.
  EXPECT_STREQ(pfu_status_to_msg(36), "UNDEFINED STATUS");
  EXPECT_STREQ(pfu_status_to_msg(-1), "UNDEFINED STATUS");
  EXPECT_TRUE(messages.saw("pfu_status_to_msg"));
}

}  // namespace
