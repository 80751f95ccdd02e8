// The byte streams of the Windows location on real files: both stream
// forms through the method registry, cookies, far positions, truncation,
// too many open files, and the pseudo files over the standard streams.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winfs/pfafs.h"

namespace {

// Drives open files through the method registry and then compares what the methods report with the
// bytes really on disk. The small helpers wrap one registry call each and turn buffer and count
// into a string, so a test reads as a sequence of transfers. Handles come from a name in the
// temporary directory or, for the pseudo files, are put together by hand, and the test that makes
// one disposes of it. Tests that lower process limits or capture standard output run in a forked
// child, so the test process keeps its own state. Disk contents are read through a separate open,
// hence after a flush, close or dispose.
std::string DiskBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  // A missing file and an empty one both give "", because nothing is inserted in either case.
  text << in.rdbuf();
  return text.str();
}

// Method calls through the registry, as the layer makes them.
int32_t Write(pfa* h, const std::string& bytes) {
  // The length is passed separately, so bytes after a NUL are written too, and an empty string
  // becomes a real call with length 0.
  return pfaloc_call_FLPII(h, PfaWriteFile, const_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
}
// count starts at -1 and anything not above 0 gives an empty string, so a method that never sets
// it cannot pass stale buffer contents off as data.
int32_t ReadBlock(pfa* h, int32_t size, std::string* out) {
  std::string buf(static_cast<size_t>(size), '\0');
  int32_t count = -1;
  int32_t status = pfaloc_call_FLPPI(h, PfaReadFile, buf.data(), &count, size);
  out->assign(buf.data(), count > 0 ? static_cast<size_t>(count) : 0);
  return status;
}
// size counts the terminator as well: a size of 3 returns at most 2 characters.
int32_t Fgets(pfa* h, int32_t size, std::string* out) {
  std::string buf(static_cast<size_t>(size), '\0');
  int32_t count = -1;
  int32_t status = pfaloc_call_FLPPI(h, PfaFgets, buf.data(), &count, size);
  out->assign(buf.data(), count > 0 ? static_cast<size_t>(count) : 0);
  return status;
}
int32_t Position(pfa* h) {
  int32_t at = -1;
  EXPECT_EQ(pfaloc_call_FLP(h, PfaGetFilePosition, &at), PFA_E_NO_ERROR);
  return at;
}
// The method takes the position by address; the address of this function's own parameter is enough
// for the length of the call.
int32_t SetPosition(pfa* h, int32_t at) { return pfaloc_call_FLP(h, PfaSetFilePosition, &at); }

pfa* StdioHandle(const char* base) {
  pfa* h = nullptr;
  EXPECT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  pfa_put_component(h, PFA_COMP_NAME, base);
  h->loc_type = PfaStdio;
  h->obj_type = PFA_OBJ_OTHER;
  return h;
}

class PfafsStream : public ::testing::Test {
 protected:
  // Takes the Linux path itself, with no drive letter or mapping. The caller must dispose of the
  // handle.
  pfa* Named(const std::string& rel) { return pfa_new_from_name((dir_ / rel).c_str()); }
  TempDir dir_;
};

// The same transfers on the C-stream form (pfa_fopen) and the descriptor
// form (pfa_open); where the forms differ the table says so.
TEST_F(PfafsStream, BothFormsTransferAndPositionAlike) {
  struct Form {
    const char* what;
    bool descriptor;
  } forms[] = {{"C stream", false}, {"descriptor", true}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    // Each form gets its own file, fd.bin or file.bin, so the second round cannot pass on bytes
    // left by the first.
    const std::string rel = std::string(form.descriptor ? "fd" : "file") + ".bin";
    pfa* h = Named(rel);
    ASSERT_NE(h, nullptr);
    const int32_t opened =
        form.descriptor ? pfa_open(h, 0, _O_CREAT | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE) : pfa_fopen(h, 0, "wb+");
    ASSERT_EQ(opened, PFA_E_NO_ERROR);
    auto* object = static_cast<pfafs_stream*>(h->stream->handle);
    ASSERT_NE(object, nullptr);
    // Exactly one of the two members is in use: a C stream has file set and a negative descriptor,
    // the descriptor form has a null file.
    EXPECT_EQ(object->file == nullptr, form.descriptor);
    EXPECT_EQ(object->descriptor >= 0, form.descriptor);
    // Buffering is set before the first transfer; a descriptor has none.
    EXPECT_EQ(pfa_unbuffer(h), PFA_E_NO_ERROR);
    EXPECT_EQ(pfaloc_call_FLP(h, PfaSetbuf, nullptr), form.descriptor ? PFA_E_ERROR : PFA_E_NO_ERROR);

    // 6 + 6 + 3 = 15 bytes; the positions checked below follow from this: line2 starts at 6, "end"
    // at 12, and the data stops at 15.
    EXPECT_EQ(Write(h, "line1\nline2\nend"), PFA_E_NO_ERROR);
    EXPECT_EQ(Write(h, ""), form.descriptor ? PFA_E_NO_ERROR : PFA_E_ERROR) << "length 0";
    EXPECT_EQ(pfaloc_call_FL(h, PfaFlushFile), PFA_E_NO_ERROR);
    EXPECT_EQ(DiskBytes(dir_ / rel), "line1\nline2\nend");
    EXPECT_EQ(Position(h), 15);

    std::string got;
    // Besides choosing the line, this separates writing from reading: C requires a flush or a
    // repositioning between the two on an update stream.
    EXPECT_EQ(SetPosition(h, 6), PFA_E_NO_ERROR);
    EXPECT_EQ(Fgets(h, 64, &got), PFA_E_NO_ERROR);
    EXPECT_EQ(got, "line2\n");
    EXPECT_EQ(Position(h), 12) << "a line read leaves the position after the line";
    // Takes offsets 12 and 13 and leaves 'd' at 14 for the block read.
    EXPECT_EQ(Fgets(h, 3, &got), PFA_E_NO_ERROR);
    EXPECT_EQ(got, "en") << "a line cut by the buffer keeps room for the terminator";
    // One byte out of 64 asked for is still success. Only a read that finds nothing at all answers
    // PFA_E_QUIT.
    EXPECT_EQ(ReadBlock(h, 64, &got), PFA_E_NO_ERROR);
    EXPECT_EQ(got, "d");
    EXPECT_EQ(ReadBlock(h, 64, &got), PFA_E_QUIT) << "end of file";
    EXPECT_EQ(got, "");
    EXPECT_EQ(Fgets(h, 64, &got), PFA_E_QUIT);
    EXPECT_EQ(got, "");
    EXPECT_EQ(pfaloc_call_FL(h, PfaRewindFile), PFA_E_NO_ERROR);
    EXPECT_EQ(Position(h), 0);
    // Unwinding goes to the end of the data, the counterpart of the rewind above.
    EXPECT_EQ(pfaloc_call_FL(h, PfaUnwindFile), PFA_E_NO_ERROR);
    EXPECT_EQ(Position(h), 15);

    // What needs a C stream answers a descriptor with an error and leaves
    // it working.
    const int32_t length = 4;
    char byte = 0;
    // Created only now, so the take() calls below judge just the reports made by the calls in this
    // part.
    PfaReports reports;
    if (form.descriptor) {
      EXPECT_EQ(pfaloc_call_FL(h, PfaFgetc), -1);
      EXPECT_EQ(pfaloc_call_FLI(h, PfaUngetc, 'x'), -1);
      // The refusal must leave the file at its 15 bytes. The length of 4 is tried on the
      // descriptor form only; truncating a C stream has its own test.
      EXPECT_EQ(pfaloc_call_FLP(h, PfaTruncateFile, const_cast<int32_t*>(&length)), PFA_E_ERROR);
      EXPECT_EQ(pfaloc_call_FLPIII(h, PfaFseek, &byte, 0, 2, 1), PFA_E_ERROR);
      EXPECT_EQ(reports.take(), serious("pfafs_fseek", "NULL fp"));
    } else {
      // Fetches the byte at offset 2 of the file, the 'n' of "line1", and leaves the stream at 3,
      // so the next byte read is 'e'.
      EXPECT_EQ(pfaloc_call_FLPIII(h, PfaFseek, &byte, 0, 2, 1), PFA_E_NO_ERROR);
      EXPECT_EQ(byte, 'n');
      EXPECT_EQ(pfaloc_call_FL(h, PfaFgetc), 'e');
      // Pushes back another character than the one read, which shows that the pushed-back value is
      // what returns. The file itself is not changed.
      EXPECT_EQ(pfaloc_call_FLI(h, PfaUngetc, 'E'), 'E');
      EXPECT_EQ(pfaloc_call_FL(h, PfaFgetc), 'E');
      EXPECT_EQ(reports.take(), "");
    }
    // Moving the position also drops any pushed-back character, so both forms read the untouched
    // "line1" next.
    EXPECT_EQ(SetPosition(h, 0), PFA_E_NO_ERROR);
    EXPECT_EQ(ReadBlock(h, 5, &got), PFA_E_NO_ERROR);
    EXPECT_EQ(got, "line1");
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    // Closing detaches the stream but keeps the handle, which still has to be disposed of.
    EXPECT_EQ(h->stream, nullptr);
    EXPECT_EQ(pfa_dispose(&h), PFA_E_NO_ERROR);
  }
}

TEST_F(PfafsStream, DescriptorLineReadsGiveBackExactlyTheUnreadBytes) {
  // Lines of every length around the block size, read with several sizes:
  // each line comes back whole, in order, and nothing is read twice.
  std::string text;
  // Since 17 is prime, i * 3 % 17 takes every value from 0 to 16 within 17 lines, so lines run
  // from 1 to 17 bytes with their newline. The last text, "tail", has none.
  for (int i = 0; i < 40; ++i) text += std::string(static_cast<size_t>(i * 3 % 17), 'a' + i % 26) + "\n";
  text += "tail";
  ASSERT_TRUE(dir_.touch("lines.txt", 0644, text));
  // Size 2 returns one byte per call. Size 16 holds 15 bytes, so 14 letters and a newline just
  // fit, while 15 letters come back first and their newline alone in the next call. Size 4096
  // exceeds the whole text, so only the newline can end a line.
  for (int32_t size : {2, 5, 16, 4096}) {
    SCOPED_TRACE(size);
    pfa* h = Named("lines.txt");
    ASSERT_EQ(pfa_open(h, 0, _O_RDONLY | _O_BINARY, 0), PFA_E_NO_ERROR);
    std::string all, got;
    int32_t status;
    while ((status = Fgets(h, size, &got)) == PFA_E_NO_ERROR) {
      EXPECT_LE(static_cast<int32_t>(got.size()), size - 1);
      // A newline may stand only at the end of a piece; one further in would mean that bytes of
      // the next line were handed out with this one.
      EXPECT_TRUE(got.find('\n') == std::string::npos || got.find('\n') == got.size() - 1) << got;
      all += got;
    }
    EXPECT_EQ(status, PFA_E_QUIT) << "the end of the data";
    EXPECT_EQ(got, "");
    EXPECT_EQ(all, text);
    pfa_dispose(&h);
  }
}

TEST_F(PfafsStream, TextPutOnADescriptorGoesThroughTheLayersWriter) {
  pfa* h = Named("put.txt");
  ASSERT_EQ(pfa_open(h, 0, _O_CREAT | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE), PFA_E_NO_ERROR);
  const int32_t status = pfaloc_call_FLP(h, PfaFputs, const_cast<char*>("put\n"));
  // Disposing before the status is looked at frees the handle on the skip path too, and closes the
  // file before its bytes are compared.
  pfa_dispose(&h);
  if (status == PFA_E_INACTIVE) GTEST_SKIP() << "the layer's writer does not write descriptor streams yet";
  EXPECT_EQ(status, PFA_E_NO_ERROR);
  EXPECT_EQ(DiskBytes(dir_ / "put.txt"), "put\n");
}

// Everything before the cookie "AB" is copied and the cookie itself is not. Without a cookie the
// whole source is still copied, but the answer is PFA_E_NOT_FOUND with no_cookie 1. In "xAAB" the
// second 'A' breaks the first match: the first 'A' is written, the second starts the match that
// succeeds, giving "xA". In "xyA" the half match at the end must be written out as well.
TEST_F(PfafsStream, CopyThroughCookie) {
  struct Case {
    std::string source;
    std::string written;
    int32_t status;
    int32_t no_cookie;
  } cases[] = {
      {"xyABz", "xy", PFA_E_NO_ERROR, 0}, {"xyz", "xyz", PFA_E_NOT_FOUND, 1},
      {"", "", PFA_E_NOT_FOUND, 1},       {"A", "A", PFA_E_NOT_FOUND, 1},
      {"AB", "", PFA_E_NO_ERROR, 0},      {"xAAB", "xA", PFA_E_NO_ERROR, 0},
      {"xyA", "xyA", PFA_E_NOT_FOUND, 1}, {std::string("xy\0z", 4), "x", PFA_E_NO_ERROR, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    ASSERT_TRUE(dir_.touch("from.bin", 0644, k.source));
    pfa* from = Named("from.bin");
    pfa* to = Named("to.bin");
    ASSERT_EQ(pfa_fopen(from, 0, "rb"), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_fopen(to, 0, "wb"), PFA_E_NO_ERROR);
    // Starts at a value that is never expected, so the method has to set it itself, on success and
    // on failure.
    int32_t no_cookie = -1;
    EXPECT_EQ(pfaloc_call_FLFLPP(from, PfaCopyThruCookie, to, const_cast<char*>("AB"), &no_cookie), k.status);
    EXPECT_EQ(no_cookie, k.no_cookie);
    // Disposing closes the output, so its bytes are complete before the disk is read. The next
    // round's "wb" empties to.bin again.
    pfa_dispose(&to);
    pfa_dispose(&from);
    EXPECT_EQ(DiskBytes(dir_ / "to.bin"), k.written);
  }
  // A descriptor stream has no C stream to copy.
  pfa* from = Named("from.bin");
  // from.bin still exists from the last round. The source is opened as a descriptor, and the copy
  // refuses it but still sets no_cookie to 0.
  pfa* to = Named("to.bin");
  ASSERT_EQ(pfa_open(from, 0, _O_RDONLY, 0), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_fopen(to, 0, "wb"), PFA_E_NO_ERROR);
  int32_t no_cookie = -1;
  EXPECT_EQ(pfaloc_call_FLFLPP(from, PfaCopyThruCookie, to, const_cast<char*>("AB"), &no_cookie), PFA_E_INVALID_INPUT);
  EXPECT_EQ(no_cookie, 0);
  pfa_dispose(&to);
  pfa_dispose(&from);
}

TEST_F(PfafsStream, FarPositionsAndTruncation) {
  // A sparse file of 7,000,000 bytes with markers at the far positions.
  {
    // The inner block closes the file before the handle opens it. Seeking past the end leaves gaps
    // that read as zero bytes, and the 'E' at 6999999 makes the size 7,000,000.
    std::ofstream out(dir_ / "far.bin", std::ios::binary);
    out.seekp(6000000);
    out << 'S';
    out.seekp(6500000);
    out << 'T';
    out.seekp(6999999);
    out << 'E';
  }
  pfa* h = Named("far.bin");
  ASSERT_EQ(pfa_fopen(h, 0, "rb+"), PFA_E_NO_ERROR);
  std::string got;
  struct Move {
    int32_t to;
    char byte;
  } moves[] = {{6000000, 'S'}, {6000000, 'S'}, {6500000, 'T'}, {6000000, 'S'}, {6999999, 'E'}, {12, '\0'}};
  // Each read moves one byte on, so the repeated 6000000 is a step back from 6000001. The moves go
  // forwards, backwards and finally to offset 12, inside a gap, where the byte is zero.
  for (const Move& m : moves) {
    SCOPED_TRACE(m.to);
    EXPECT_EQ(SetPosition(h, m.to), PFA_E_NO_ERROR);
    EXPECT_EQ(Position(h), m.to);
    EXPECT_EQ(SetPosition(h, m.to), PFA_E_NO_ERROR) << "already there";
    EXPECT_EQ(ReadBlock(h, 1, &got), PFA_E_NO_ERROR);
    EXPECT_EQ(got, std::string(1, m.byte));
  }
  // One more than the offset of 'S', so 'S' becomes the last byte, and 'T' and 'E' are cut off.
  const int32_t length = 6000001;
  EXPECT_EQ(pfaloc_call_FLP(h, PfaTruncateFile, const_cast<int32_t*>(&length)), PFA_E_NO_ERROR);
  EXPECT_EQ(Position(h), 0) << "the stream is reopened at the start";
  EXPECT_EQ(pfaloc_call_FL(h, PfaUnwindFile), PFA_E_NO_ERROR);
  EXPECT_EQ(Position(h), 6000001);
  EXPECT_EQ(Write(h, "+"), PFA_E_NO_ERROR) << "reopened for writing";
  pfa_dispose(&h);
  const std::string bytes = DiskBytes(dir_ / "far.bin");
  // 6000001 bytes kept plus the '+' appended at the end. The tail from 5999999 is a gap byte, 'S'
  // and '+'; the explicit length 3 keeps the leading NUL in the expected string.
  ASSERT_EQ(bytes.size(), 6000002u);
  EXPECT_EQ(bytes.substr(5999999), std::string("\0S+", 3));
}

TEST_F(PfafsStream, NoDescriptorLeftGives18AndTheReport) {
  ASSERT_TRUE(dir_.touch("one.txt", 0644, "1"));
  const std::string name = dir_ / "one.txt";
  for (bool descriptor : {false, true}) {
    SCOPED_TRACE(descriptor);
    // Forked because the limit lowered below, hard value included, could not be raised again by an
    // ordinary process and would break later tests.
    const ChildResult child = RunForked([&] {
      pfa* h = pfa_new_from_name(name.c_str());
      PfaReports reports;
      // No descriptor above the lowest free one may be opened.
      const int lowest = dup(0);
      // dup returned the lowest free number, and closing it makes it the next one to be given out.
      // New descriptors must be below the limit, so a limit equal to that number makes the very
      // next open fail, while those already open keep working.
      close(lowest);
      const rlimit limit = {static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
      setrlimit(RLIMIT_NOFILE, &limit);
      const int32_t status = descriptor ? pfa_open(h, 0, _O_RDONLY, 0) : pfa_fopen(h, 0, "r");
      const std::string where = descriptor ? "pfafs_open_low" : "pfafs_fopen_low";
      const std::string report = serious(where, "try 'unlimit descriptors'; too many fds in use");
      // Searched for rather than compared whole, so other reports around it do not matter.
      const bool reported = reports.take().find(report) != std::string::npos;
      const bool closed = h->stream == nullptr && (h->flags & PFA_FLAG_OPEN) == 0;
      // The child can hand back only its exit status, so all three conditions are folded into it:
      // the error code, the report and a handle left closed.
      return status == PFA_E_TOO_MANY_OPEN && reported && closed ? 0 : 1;
    });
    ASSERT_TRUE(child.started);
    EXPECT_EQ(child.status, 0) << child.out;
  }
  // Back in the parent the limit is untouched, so this failure is the missing file and must not be
  // taken for exhausted descriptors.
  pfa* missing = Named("missing.txt");
  EXPECT_EQ(pfa_fopen(missing, 0, "r"), PFA_E_ERROR) << "another failure";
  EXPECT_EQ(pfa_open(missing, 0, _O_RDONLY, 0), PFA_E_ERROR);
  pfa_dispose(&missing);
}

TEST_F(PfafsStream, PseudoFilesOpenByDirection) {
  struct Case {
    const char* base;
    const char* mode;
    int32_t flags;
    int32_t fopen_status;
    int32_t open_status;
  } cases[] = {
      {"in", "r", _O_RDONLY, PFA_E_NO_ERROR, PFA_E_NO_ERROR},
      {"in", "w", _O_WRONLY, PFA_E_CANT_OPEN, PFA_E_CANT_OPEN},
      {"out", "r", _O_RDONLY, PFA_E_CANT_OPEN, PFA_E_NO_ERROR},
      {"out", "w", _O_WRONLY, PFA_E_NO_ERROR, PFA_E_NO_ERROR},
      {"err", "Rb", _O_RDWR, PFA_E_CANT_OPEN, PFA_E_NO_ERROR},
      {"err", "a", _O_WRONLY, PFA_E_NO_ERROR, PFA_E_NO_ERROR},
      {"xyz", "w", _O_WRONLY, PFA_E_NOT_VALID, PFA_E_NOT_VALID},
      {"OUT", "w", _O_WRONLY, PFA_E_NOT_VALID, PFA_E_NOT_VALID},
  };
  // The two forms do not refuse alike. "out" opened for reading fails as a C stream but succeeds
  // as a descriptor, while "in" refuses writing in both. Names are matched by case, so "OUT" is as
  // invalid as "xyz".
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.base) + " " + k.mode);
    pfa* h = StdioHandle(k.base);
    EXPECT_EQ(pfa_fopen(h, 0, k.mode), k.fopen_status);
    EXPECT_EQ(pfa_get_remote_count(), 0) << "pseudo files are never remote";
    if (k.fopen_status == PFA_E_NO_ERROR) {
      // The same handle is opened again below, so a stream that did open must be closed first.
      EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    }
    EXPECT_EQ(pfa_open(h, 0, k.flags, 0), k.open_status);
    if (k.open_status == PFA_E_NO_ERROR) {
      EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    }
    // Holds after a refused open as well as after a close: a failure must not leave a stream
    // attached.
    EXPECT_EQ(h->stream, nullptr);
    pfa_dispose(&h);
  }
  // The standard streams outlive the closes.
  EXPECT_NE(fcntl(fileno(stdout), F_GETFD), -1);
  EXPECT_NE(fcntl(fileno(stderr), F_GETFD), -1);
  EXPECT_NE(fcntl(fileno(stdin), F_GETFD), -1);
  EXPECT_EQ(fflush(stdout), 0);

  struct Access {
    const char* base;
    int32_t mode;
    int32_t answer;
  } access[] = {{"in", 0, 0},  {"in", 4, 1},  {"in", 2, 0},  {"out", 2, 1},
                {"out", 4, 0}, {"err", 2, 1}, {"err", 6, 0}, {"nul", 0, PFA_E_NOT_VALID}};
  for (const Access& a : access) {
    pfa* h = StdioHandle(a.base);
    // 4 is granted for "in" and 2 for "out" and "err". Asking for both at once, 6, is refused for
    // "err", and an unknown name gives an error code instead of 0.
    EXPECT_EQ(pfaloc_call_FII(h, PfaAccess, a.mode, 0), a.answer) << a.base << " " << a.mode;
    pfa_dispose(&h);
  }
}

TEST_F(PfafsStream, PseudoFileListingHasAtMostOneEntry) {
  pfa* dir = StdioHandle("in");
  pfa* entry = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&entry), PFA_E_NO_ERROR);
  pfa_stream slot = {};
  // The text given here becomes the name of the single entry; the directory handle's own "in"
  // plays no part in it.
  EXPECT_EQ(pfastdio_dir_open(dir, &slot, nullptr, const_cast<char*>("abc"), nullptr, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(pfastdio_dir_read_next(dir, &slot, entry, nullptr, nullptr, 0), PFA_E_NO_ERROR);
  char name[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_get_component(entry, PFA_COMP_NAME, name, sizeof name), PFA_E_NO_ERROR);
  EXPECT_STREQ(name, "abc");
  EXPECT_EQ(entry->loc_type, PfaStdio);
  EXPECT_EQ(pfastdio_dir_read_next(dir, &slot, entry, nullptr, nullptr, 0), PFA_E_QUIT);

  // A filter that rejects the text ends the listing at once.
  auto reject = +[](const char*, int32_t, void*) -> int32_t { return 1; };
  // The slot is reused without a close, since the listing that answered PFA_E_QUIT has already
  // ended.
  EXPECT_EQ(pfastdio_dir_open(dir, &slot, nullptr, const_cast<char*>("abc"), nullptr, 0), PFA_E_NO_ERROR);
  // The filter travels as a plain pointer, which is why the lambda was turned into a function
  // pointer with '+'. Its answer of 1 rejects the entry.
  EXPECT_EQ(pfastdio_dir_read_next(dir, &slot, entry, reinterpret_cast<void*>(reject), nullptr, 0), PFA_E_QUIT);
  EXPECT_EQ(slot.handle, nullptr);
  // Closing a slot whose listing has ended, its handle already null, still succeeds.
  EXPECT_EQ(pfastdio_dir_close(dir, &slot), PFA_E_NO_ERROR);
  pfa_dispose(&entry);
  pfa_dispose(&dir);
}

TEST_F(PfafsStream, TextWrittenToStdioOutReachesTheProcessStdout) {
  const ChildResult child = RunForked(
      [&] {
        pfa* h = StdioHandle("out");
        // The && chain stops at the first failure. The flush puts this text out ahead of the line
        // that follows, which is written to stdout directly to show that pfa_close left it open.
        int ok = pfa_fopen(h, 0, "w") == PFA_E_NO_ERROR && Write(h, "through stdout\n") == PFA_E_NO_ERROR &&
                 pfaloc_call_FL(h, PfaFlushFile) == PFA_E_NO_ERROR && pfa_close(h) == PFA_E_NO_ERROR;
        ok = ok && fputs("still open\n", stdout) >= 0 && fflush(stdout) == 0;
        return ok ? 0 : 1;
      },
      ChildStderr::kInherited);
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.status, 0);
  const std::string& text = child.out;
  EXPECT_EQ(text, "through stdout\nstill open\n");
}

TEST_F(PfafsStream, TemporaryAndAttachedStreams) {
  // The handle arrives already open, and "dummy" and "tmp" are fixed name parts, not the name of a
  // file to look for on disk.
  pfa* h = pfafs_tmpfile_pfa();
  ASSERT_NE(h, nullptr);
  char name[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_get_component(h, PFA_COMP_NAME, name, sizeof name), PFA_E_NO_ERROR);
  EXPECT_STREQ(name, "dummy");
  EXPECT_EQ(pfa_get_component(h, PFA_COMP_EXT, name, sizeof name), PFA_E_NO_ERROR);
  EXPECT_STREQ(name, "tmp");
  EXPECT_NE(h->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_EQ(Write(h, "scratch"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfaloc_call_FL(h, PfaRewindFile), PFA_E_NO_ERROR);
  std::string got;
  EXPECT_EQ(ReadBlock(h, 64, &got), PFA_E_NO_ERROR);
  EXPECT_EQ(got, "scratch");
  EXPECT_EQ(pfa_dispose(&h), PFA_E_NO_ERROR);

  // An open C stream given to a handle's stream; a missing stream is 9.
  FILE* f = fopen((dir_ / "attached.txt").c_str(), "w+");
  ASSERT_NE(f, nullptr);
  h = Named("attached.txt");
  pfa_stream* s = nullptr;
  ASSERT_EQ(pfa_attach_new_stream(h, &s), PFA_E_NO_ERROR);
  // A refused attach leaves f open and unowned, so the next call can still pass it on.
  EXPECT_EQ(pfafs_attach_file(h, f, nullptr), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfafs_attach_file(h, f, s), PFA_E_NO_ERROR);
  EXPECT_EQ(Write(h, "given"), PFA_E_NO_ERROR);
  {
    PfaReports reports;
    EXPECT_EQ(pfaloc_call_FL(h, PfaDbgShowStream), PFA_E_NO_ERROR);
    char shown[64];
    // The pointer is shown as its low 32 bits only, so the expected text needs the same narrowing.
    // The fid of -1 marks a stream without a descriptor of its own.
    snprintf(shown, sizeof shown, "    stream:  %x\n", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f)));
    EXPECT_EQ(reports.take(), std::string("       fid:  -1\n") + shown);
  }
  // Closing the handle also closes the attached FILE, which the test therefore never closes
  // itself; the bytes are on disk afterwards.
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  EXPECT_EQ(DiskBytes(dir_ / "attached.txt"), "given");
  pfa_dispose(&h);

  // Methods given no stream object answer 9 (the byte methods -1).
  pfa_stream empty = {};
  h = Named("attached.txt");
  int32_t at = 0;
  // Buffer and count may share one variable here, because the call is refused for want of a stream
  // object before there is anything to read.
  EXPECT_EQ(pfafs_read(h, &empty, &at, &at, 1), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfafs_get_position(h, nullptr, &at), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfafs_close(h, &empty), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfafs_fgetc(h, &empty), -1);
  EXPECT_EQ(pfafs_ungetc(h, &empty, 'a'), -1);
  pfa_dispose(&h);
}

}  // namespace
