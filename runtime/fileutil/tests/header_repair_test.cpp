// The model file header check and repair on fixture files in a temporary
// current directory: the check's decision and release text, the repaired
// copy against Python's bytes.replace, versions, a repair in a folder its
// user cannot list, and the messages of a file and a directory walk.
#include <stdio.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "tests/support/as_nobody.h"
#include "runtime/fileutil/tests/compare_dir.h"
#include "tests/support/child_run.h"
#include "runtime/fileutil/files/header_check.h"

namespace {

// The trailing space lets a row add the next word and choose the line end. The R20 row below has
// the release as its ninth word; here the ninth is 2001380, so the 2001 the tests expect fits its
// first four characters.
const std::string kUgc = "#UGC:2 PART 1600 1 2 3 4 5 2001380 ";

// Tests ask for handles by file name and do not free them: the fixture keeps them and disposes of
// them at the end, also when a fatal assertion left the test early.
class HeaderTest : public CompareDirTest {
 protected:
  // A handle on the file of the temporary folder (not open).
  pfa* handle(const std::string& name) {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);
    pfa_parse_to_pro_file(h, ("c:" + (dir_ / name)).c_str());
    handles_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (pfa*& h : handles_) pfa_dispose(&h);
    CompareDirTest::TearDown();
  }

  // Python's view of the repair.
  std::string python_repair(const std::string& name) {
    // Replaces the two-byte pair alone, so a CR without LF stays. The file is read as binary,
    // since reading it as text would translate the line ends under test.
    const std::string command =
        "python3 -c \"import sys; d=open(sys.argv[1],'rb').read(); "
        "sys.stdout.buffer.write(d.replace(b'\\r\\n', b'\\n'))\" " +
        (dir_ / name);
    return RunShell(command).out;
  }

 private:
  std::vector<pfa*> handles_;
};

// The first line must start with #UGC, else the answer is 0. If that line is seen to end in CR LF
// the answer is 1; otherwise the first later line starting with the #Zoz marker decides by its own
// end. So a marker with LF before one with CR LF gives 0, and CR LF on an ordinary data line
// counts for nothing.
TEST_F(HeaderTest, CheckFindsTheDamagedLine) {
  // 12 bytes and 90 x's put the line end past the first 80-byte piece, so the CR LF is not seen
  // there and the marker line decides.
  const std::string long_first = "#UGC:2 PART " + std::string(90, 'x') + " 1 2 3 4 5 6 2001\r\n";
  // In the last row 400 y's fill five pieces of 80 bytes, so the marker opens a piece in the
  // middle of a line and must not count.
  const struct {
    std::string content;
    int32_t needs_repair;
    const char* release;
  } cases[] = {
      {kUgc + "2001380\r\nrest\n", 1, "2001"},
      {"#UGC:2 PART 1 2 3 4 5 6 R20\r\n", 1, "R20"},
      {kUgc + "2001\n#Zoz/AZADIVAD header\r\n", 1, "2001"},
      {kUgc + "2001\nline\n#Zoz/AZADIVAD a\n#Zoz/AZADIVAD b\r\n", 0, "2001"},
      {kUgc + "2001\ndata\r\n", 0, "2001"},
      {"#UGC short 1 2\r\n", 1, ""},
      {"plain text\r\n#Zoz/AZADIVAD\r\n", 0, ""},
      {"", 0, ""},
      {long_first + "#Zoz/AZADIVAD\n", 0, ""},  // the first piece has no line end
      {long_first + "#Zoz/AZADIVAD\r\n", 1, ""},
      {kUgc + "2001\n" + std::string(400, 'y') + "#Zoz/AZADIVAD\r\n", 0, "2001"},  // a piece, not a line start
  };
  for (const auto& c : cases) {
    write("m.prt", c.content);
    pfa* h = handle("m.prt");
    ASSERT_EQ(pfa_fopen(h, 0, "rb"), 0);
    char release[HEADER_RELEASE_SIZE] = "xxxx";
    int32_t status = -1;
    EXPECT_EQ(header_check(h, &status, release), c.needs_repair) << c.content;
    EXPECT_STREQ(release, c.release) << c.content;
    EXPECT_EQ(status, c.content.empty() ? PFA_E_QUIT : 0);
    if (!c.content.empty()) {
      // Rewound: the first bytes read again.
      char first[8] = {};
      int32_t count = 0;
      pfa_read_file(h, 4, &count, first);
      EXPECT_EQ(std::string(first, 4), c.content.substr(0, 4));
    }
    pfa_close(h);
  }
}

// Where raw lines are walked by multibyte lead bytes (a custom language in
// "Unicode" mode, a Japanese "Legacy" session), a lead byte before a line
// feed or at a piece's end leaves every later line to the check; this
// program runs again under each session.
TEST(HeaderCheckSessions, LeadBytesBeforeLineEnds) {
  const std::vector<std::string> sessions[] = {
      {"LANG=C.UTF-8"},
      {"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"},
  };
  // The session is set by environment variables, so a child process runs the body under each set.
  // The DISABLED_ prefix keeps that body out of an ordinary run, whose session could be another
  // one.
  for (const auto& env : sessions) {
    const ChildResult r = RunSelf("HeaderTest.DISABLED_LeadBytesBeforeLineEnds", ExactEnvironment(env));
    EXPECT_TRUE(RanOneAndPassed(r)) << env.back() << "\n" << r.out;
  }
}

// The first two rows differ in one CR on the marker line and answer 1 and 0, so the line after a
// lead byte is still read as a line of its own.
TEST_F(HeaderTest, DISABLED_LeadBytesBeforeLineEnds) {
  // In the row across the piece end, 5 bytes and 74 x's make 79, so A4 is the 80th byte and A2
  // opens the next piece.
  const struct {
    std::string content;
    int32_t needs_repair;
  } cases[] = {
      {"#UGC caf\xE9\n#Zoz/AZADIVAD\r\n", 1},
      {"#UGC caf\xE9\n#Zoz/AZADIVAD\n", 0},
      {"#UGC caf\xE9\r\n", 1},
      // A two-byte character across the end of the first 80-byte piece.
      {"#UGC " + std::string(74, 'x') + "\xA4\xA2 1\n#Zoz/AZADIVAD\r\n", 1},
      {"#UGC 1\nx\xE9\n#Zoz/AZADIVAD\r\n", 1},
  };
  for (const auto& c : cases) {
    write("m.prt", c.content);
    pfa* h = handle("m.prt");
    ASSERT_EQ(pfa_fopen(h, 0, "rb"), 0);
    char release[HEADER_RELEASE_SIZE] = "";
    int32_t status = -1;
    EXPECT_EQ(header_check(h, &status, release), c.needs_repair) << c.content;
    EXPECT_EQ(status, 0) << c.content;
    pfa_close(h);
  }
}

// A CR at a chunk's end cannot be judged until the next byte is known, so it is held. When LF and
// b follow, the CR is dropped; when x and b follow, it is put out first. Two chunks of one CR each
// give one CR, with the second still held for the caller to write after the last chunk.
TEST_F(HeaderTest, StripHoldsACrAtTheChunkEnd) {
  const struct {
    const char* chunks[2];
    const char* out;
  } cases[] = {
      {{"a\r", "\nb"}, "a\nb"}, {{"a\r", "xb"}, "a\rxb"},         {{"\r\n\r\n", "\r\r\n"}, "\n\n\r\n"},
      {{"\r", "\r"}, "\r"},     {{"a\rb\r\rc", ""}, "a\rb\r\rc"},
  };
  for (const auto& c : cases) {
    std::string out;
    int32_t held = 0;
    for (const char* chunk : c.chunks) {
      // An output can be one byte longer than its chunk, because a held CR goes out first: the
      // chunk xb gives three bytes.
      char buffer[32];
      out.append(buffer,
                 static_cast<size_t>(header_strip_cr_lf(chunk, static_cast<int32_t>(strlen(chunk)), &held, buffer)));
    }
    EXPECT_EQ(out, c.out) << c.chunks[0] << "|" << c.chunks[1];
  }
}

TEST_F(HeaderTest, RepairedCopyEqualsPythonReplace) {
  std::mt19937 random(38);
  const char alphabet[] = "\r\n\r\nab\x80\xff ";
  const size_t borders[] = {HEADER_CHUNK_BYTES, 2 * HEADER_CHUNK_BYTES, 3 * HEADER_CHUNK_BYTES};
  for (int round = 0; round < 3; ++round) {
    std::string data = kUgc + "2001\r\n";
    data.resize(3 * HEADER_CHUNK_BYTES + 100);
    // The start works out as kUgc.size() + 6: the first line with its CR LF stays whole, since the
    // conversion answers 1 on account of it.
    for (size_t i = data.size() - (data.size() - kUgc.size() - 6); i < data.size(); ++i)
      data[i] = alphabet[random() % (sizeof alphabet - 1)];
    // A CR LF pair across the first border, a CR then 'x' across the second,
    // a lone CR at the third, and a CR as the last byte.
    data[borders[0] - 1] = '\r', data[borders[0]] = '\n';
    data[borders[1] - 1] = '\r', data[borders[1]] = 'x';
    data[borders[2] - 1] = '\r', data[borders[2]] = '\r';
    if (round > 0) data.back() = '\r';
    // The cut leaves data[borders[2] - 1], a CR, as the last byte: no chunk follows to release it,
    // so the copy must add it at the end.
    if (round == 2) data.resize(3 * HEADER_CHUNK_BYTES);  // ends on a border, in a CR
    write("part.prt.3", data);
    pfa* source = handle("part.prt.3");
    // The target has the source's own name, version 3, and the copy lands in version 4: the
    // conversion picks the next version itself.
    pfa* target = handle("part.prt.3");
    int32_t status = -1;
    char release[HEADER_RELEASE_SIZE] = "";
    ASSERT_EQ(header_convert(source, target, &status, release), 1);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(release, "2001");
    EXPECT_EQ(read("part.prt.4"), python_repair("part.prt.3")) << "round " << round;
    EXPECT_EQ(read("part.prt.3"), data);  // the damaged version is the caller's to delete
    remove((dir_ / "part.prt.4").c_str());
  }
}

// A result of 0 covers two outcomes, and status tells them apart: 0 when the file needed no
// repair, nonzero when source or target could not be opened. The release is filled in even when
// nothing is copied, and a null release is accepted.
TEST_F(HeaderTest, ConvertCopiesNothingWithoutDamageOrTarget) {
  write("good.prt.1", kUgc + "2001\nrest\r\n");
  int32_t status = -1;
  char release[HEADER_RELEASE_SIZE] = "";
  EXPECT_EQ(header_convert(handle("good.prt.1"), handle("good.prt.1"), &status, release), 0);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(release, "2001");
  EXPECT_FALSE(exists("good.prt.2"));

  EXPECT_EQ(header_convert(handle("none.prt.1"), handle("none.prt.1"), &status, nullptr), 0);
  EXPECT_NE(status, 0);

  // A target that cannot be opened: the source is closed and stays.
  write("bad.prt.1", kUgc + "2001\r\n");
  pfa* source = handle("bad.prt.1");
  EXPECT_EQ(header_convert(source, handle("missing/bad.prt.1"), &status, nullptr), 0);
  EXPECT_NE(status, 0);
  EXPECT_EQ(source->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_EQ(read("bad.prt.1"), kUgc + "2001\r\n");

  write("named.prt.1", kUgc + "2001\r\nx\r\n");
  EXPECT_EQ(header_convert_names(("c:" + (dir_ / "named.prt.1")).c_str(), ("c:" + (dir_ / "named.prt.1")).c_str(),
                                 &status, release),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("named.prt.2"), kUgc + "2001\nx\n");
}

// Division drops the remainder, so 1536 is 1 Kbytes, and the unit changes exactly at each power of
// 1024. The largest 32-bit count, just under 4 Gbytes, reads 3.
TEST_F(HeaderTest, SizeTexts) {
  const struct {
    uint32_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 Kbytes"},
      {1536, "1 Kbytes"},
      {1048575, "1023 Kbytes"},
      {1048576, "1 Mbytes"},
      {1073741823, "1023 Mbytes"},
      {1073741824, "1 Gbytes"},
      {4294967295u, "3 Gbytes"},
  };
  for (const auto& c : cases) {
    char text[32];
    size_text(c.bytes, text);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
}

// With check_only set, damage is described and the file left alone. A missing file gives the same
// message as an unrecognized one, and a good file gives the same text in either mode.
TEST_F(HeaderTest, FileMessagesByCase) {
  write("good.prt", kUgc + "2001\n");
  write("bad.prt", kUgc + "2001\r\n");
  write("other.txt", "hello\n");
  const struct {
    const char* name;
    int32_t check_only;
    std::string messages;
  } cases[] = {
      {"other.txt", 1, "other.txt: Not a recognized Zoz/Azadivad file\n"},
      {"good.prt", 1,
       "good.prt: Zoz/AZADIVAD Release 2001 file.\n  File format is correct and does not need to be corrected.\n"},
      {"bad.prt", 1,
       "bad.prt: Zoz/AZADIVAD Release 2001 file. Invalid file format detected.\n"
       "  File needs to be corrected to allow retrieval into Zoz/AZADIVAD.\n"
       "  Temporary additional disk space may be needed to correct file.\n"},
      {"missing.prt", 1, "missing.prt: Not a recognized Zoz/Azadivad file\n"},
      {"good.prt", 0,
       "good.prt: Zoz/AZADIVAD Release 2001 file.\n  File format is correct and does not need to be corrected.\n"},
  };
  for (const auto& c : cases) {
    console.err.clear();
    header_check_tree(handle(c.name), c.check_only, 0);
    EXPECT_EQ(console.err, c.messages) << c.name;
  }
  EXPECT_EQ(read("bad.prt"), kUgc + "2001\r\n");
}

TEST_F(HeaderTest, RepairWritesTheNextVersionAndDeletesTheDamagedOne) {
  write("part.prt.3", kUgc + "2001\r\ndata\r\n");
  header_check_tree(handle("part.prt.3"), 0, 0);
  EXPECT_EQ(
      console.err,
      "part.prt.3: Zoz/AZADIVAD Release 2001 file.\n  Invalid file format detected. File is being converted.....\n"
      "  ...File has been converted to part.prt.4\n");
  // header_convert leaves the old version in place; the deletion is header_check_tree's, and the
  // next test shows it does not follow a failed copy.
  EXPECT_FALSE(exists("part.prt.3"));
  EXPECT_EQ(read("part.prt.4"), kUgc + "2001\ndata\n");
}

// Writes past a file-size limit fail (EFBIG): the copy is incomplete, so
// the damaged version stays.
TEST_F(HeaderTest, FailedWriteKeepsTheDamagedVersion) {
  std::string data = kUgc + "2001\r\n" + std::string(3 * HEADER_CHUNK_BYTES, 'z');
  write("part.prt.1", data);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process; ignored, it lets the write return EFBIG, the
  // failure under test.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // One chunk is allowed and the copy needs more than three. Lowering the soft limit alone lets an
  // unprivileged process raise it again afterwards.
  limited.rlim_cur = HEADER_CHUNK_BYTES;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  header_check_tree(handle("part.prt.1"), 0, 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(console.err,
            "part.prt.1: Zoz/AZADIVAD Release 2001 file.\n  Invalid file format detected. File is being "
            "converted.....\n...conversion failed\n");
  EXPECT_EQ(read("part.prt.1"), data);
}

TEST_F(HeaderTest, RepairRefusedWithoutWritePermission) {
  ASSERT_TRUE(dir_.mkdir("locked"));
  ASSERT_TRUE(dir_.touch("locked/part.prt.1", 0644, kUgc + "2001\r\n"));
  chmod((dir_ / "locked").c_str(), 0555);
  // A super-user writes into any folder: the folder is then writable.
  if (::access((dir_ / "locked").c_str(), W_OK) == 0) {
    chmod((dir_ / "locked").c_str(), 0755);
    GTEST_SKIP() << "the permission bits do not bind this process";
  }
  header_check_tree(handle("locked/part.prt.1"), 0, 0);
  chmod((dir_ / "locked").c_str(), 0755);
  EXPECT_EQ(console.err, "part.prt.1: no write permission to convert file.\n");
  EXPECT_EQ(read("locked/part.prt.1"), kUgc + "2001\r\n");
}

// In a folder its user may write but not list, the next version cannot be
// known: the repair fails (7) and writes nothing, whatever versions the
// folder holds. Run as nobody, whom the folder's bits bind.
TEST_F(HeaderTest, RepairInAnUnlistableFolderKeepsEveryVersion) {
  using Tree = std::map<std::string, std::string>;
  const std::string damaged = kUgc + "2001\r\ndata\r\n";
  const std::string converting =
      ": Zoz/AZADIVAD Release 2001 file.\n  Invalid file format detected. File is being converted.....\n";
  const struct {
    const char* file;
    Tree before;
    int32_t convert_status;  // of header_convert_names on the file; -1: not called
    const char* outcome;     // the repair's last message
    Tree after;              // empty: as before
  } rows[] = {
      {"v.prt.3", {{"v.prt.1", "older"}, {"v.prt.3", damaged}}, PFA_E_NO_ACCESS, "...conversion failed\n", {}},
      {"u.prt.1", {{"u.prt.1", damaged}}, PFA_E_NO_ACCESS, "...conversion failed\n", {}},
      {"w.prt.3", {{"w.prt.3", damaged}}, -1, "...conversion failed\n", {}},
  };
  std::string expected;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string folder = "f" + std::to_string(i);
    ASSERT_TRUE(dir_.mkdir(folder));
    for (const auto& [name, bytes] : rows[i].before) ASSERT_TRUE(dir_.touch(folder + "/" + name, 0644, bytes));
    // 0733 gives others write and search without read: files can be created and opened by name,
    // but not listed.
    ASSERT_EQ(chmod((dir_ / folder).c_str(), 0733), 0);
    // One line for the conversion by names, in the form the run below builds: result, then status.
    // A row with -1 skips it, so the walk is also tried without an earlier conversion.
    if (rows[i].convert_status >= 0) expected += "0 " + std::to_string(rows[i].convert_status) + "\n";
    expected += rows[i].file + converting + rows[i].outcome;
  }
  ASSERT_TRUE(give_to_nobody(dir_.path()));
  std::string seen;
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string out;
        for (size_t i = 0; i < std::size(rows); ++i) {
          const std::string name = "f" + std::to_string(i) + "/" + rows[i].file;
          if (rows[i].convert_status >= 0) {
            int32_t status = -1;
            const std::string full = "c:" + (dir_ / name);
            const int32_t copied = header_convert_names(full.c_str(), full.c_str(), &status, nullptr);
            out += std::to_string(copied) + " " + std::to_string(status) + "\n";
          }
          console.err.clear();
          header_check_tree(handle(name), 0, 0);
          out += console.err;
        }
        return out;
      },
      &seen));
  EXPECT_EQ(seen, expected);
  // Names and bytes are compared, so a stray new version or a changed old one would show. The
  // three rows leave after empty, which stands for the folder as before.
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(TreeContents(dir_ / ("f" + std::to_string(i))), rows[i].after.empty() ? rows[i].before : rows[i].after)
        << rows[i].file;
}

// The trailing backslash makes the handle a directory. The last argument asks for sub-folders:
// with 0 the text is exactly a.prt's, with 1 both files' texts are looked for without fixing their
// order.
TEST_F(HeaderTest, DirectoryWalkVisitsFilesAndSubdirectoriesOnRequest) {
  ASSERT_TRUE(dir_.mkdir("tree"));
  ASSERT_TRUE(dir_.mkdir("tree/sub"));
  ASSERT_TRUE(dir_.touch("tree/a.prt", 0644, kUgc + "2001\n"));
  ASSERT_TRUE(dir_.touch("tree/sub/b.prt", 0644, kUgc + "2001\r\n"));
  pfa* probe = handle("tree\\");
  if (pfa_open_dir(probe) != PFA_E_NO_ERROR) GTEST_SKIP() << "directory listings of the file system not built yet";
  pfa_close(probe);
  const std::string a =
      "a.prt: Zoz/AZADIVAD Release 2001 file.\n  File format is correct and does not need to be "
      "corrected.\n";
  header_check_tree(handle("tree\\"), 1, 0);
  EXPECT_EQ(console.err, a);
  console.err.clear();
  header_check_tree(handle("tree\\"), 1, 1);
  EXPECT_NE(console.err.find(a), std::string::npos);
  EXPECT_NE(console.err.find("b.prt: Zoz/AZADIVAD Release 2001 file. Invalid file format detected.\n"),
            std::string::npos);
}

TEST_F(HeaderTest, UnlistableDirectoryIsReported) {
  pfa* dir = handle("nowhere\\");
  // Ensures that the directory branch is tested: a missing name parsed as a file would give the
  // message of an unrecognized file.
  ASSERT_EQ(dir->obj_type, PFA_OBJ_DIR);
  header_check_tree(dir, 1, 1);
  EXPECT_EQ(console.err, "Could not open directory.\n");
}

}  // namespace
