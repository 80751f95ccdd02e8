// Copies into and out of the compress format between handles, against the
// compress and uncompress programs.
#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/tests/pfa_coder_files.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "tests/support/as_nobody.h"

namespace {

using namespace coder_test;

// Runs the compress and uncompress copies between file handles and holds their results against the
// compress program, in both directions, so a mistake shared by the two copies cannot hide. The
// helpers open the files by name, and each test keeps its files in its own temporary directory.
// The later tests turn to refused handles, damaged input and failed writes, where the status and
// what is left in the output both matter. The compress program has to be installed, as peer()
// fails the test without it.
int32_t compress_by_name(const std::string& from, const std::string& to) {
  return copy_files(from, to, [](pfa* s, pfa* t) { return pfa_compress_file(s, t); });
}
// length counts packed bytes, not expanded ones; -1 sets no limit.
int32_t uncompress_by_name(const std::string& from, const std::string& to, int32_t length = -1) {
  return copy_files(from, to, [length](pfa* s, pfa* t) { return pfa_uncompress_file(s, t, length); });
}

struct Corpus {
  const char* name;
  std::string bytes;
};

// The seeds are fixed, so every run sees the same bytes. 0x20001 is 131073, one byte over 128 KB.
std::vector<Corpus> corpora() {
  return {{"empty", ""},
          {"one byte", "x"},
          {"1 MB random", random_bytes(1 << 20, 5)},
          {"3 MB text", text_bytes(3 << 20, 9)},
          {"a chunk and a byte", text_bytes(0x20001, 3)}};
}

TEST(PfaCompressFile, OutputExpandsWithThePeerToTheSameBytes) {
  TempDir dir;
  for (const Corpus& c : corpora()) {
    SCOPED_TRACE(c.name);
    write_file(dir / "plain", c.bytes);
    // Stops the test on failure, since the checks after it read the packed file.
    ASSERT_EQ(compress_by_name(dir / "plain", dir / "packed"), PFA_E_NO_ERROR);
    int status = -1;
    EXPECT_EQ(peer("compress -dc", dir / "packed", &status), c.bytes);
    // The right bytes alone are not enough: the program must also end without complaint about the
    // stream.
    EXPECT_EQ(status, 0);
    // And back through our own expansion.
    EXPECT_EQ(uncompress_by_name(dir / "packed", dir / "again"), PFA_E_NO_ERROR);
    EXPECT_EQ(read_file(dir / "again"), c.bytes);
  }
}

TEST(PfaUncompressFile, ExpandsThePeersOutputAlsoAfterATextHeader) {
  TempDir dir;
  const std::string header = "#UGC_TOC 1 34 81 19#-------\n";
  for (const Corpus& c : corpora()) {
    SCOPED_TRACE(c.name);
    write_file(dir / "plain", c.bytes);
    // -f makes the program write a stream even when it does not save space, which the empty,
    // one-byte and random inputs need.
    const std::string packed = peer("compress -c -f", dir / "plain");
    struct {
      const char* what;
      std::string file;
      std::string expanded;
      int32_t length;
    } cases[] = {
        {"bare", packed, c.bytes, -1},
        {"after a header line", header + packed, header + c.bytes, -1},
        {"given the whole length", packed, c.bytes, static_cast<int32_t>(packed.size())},
        {"given a length past the end", packed, c.bytes, static_cast<int32_t>(packed.size()) + 100},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      write_file(dir / "packed", k.file);
      EXPECT_EQ(uncompress_by_name(dir / "packed", dir / "out", k.length), PFA_E_NO_ERROR);
      EXPECT_EQ(read_file(dir / "out"), k.expanded);
    }
  }
}

// The peer's streams of every largest width, 10-16 with a filled
// dictionary (and clears where the random stretch lowers the ratio), 9
// short of the fill (past it the peer's 9-bit streams are broken: the
// reader's tests say how), come back whole through the file copy's chunks.
TEST(PfaUncompressFile, ExpandsThePeersStreamsOfEveryWidth) {
  TempDir dir;
  // Random bytes between two stretches of text, 300001 bytes in all, make the compression ratio
  // fall and recover within one stream.
  const std::string mixed = text_bytes(60000, 4) + random_bytes(90000, 6) + text_bytes(150001, 8);
  for (int32_t bits = 9; bits <= 16; bits++) {
    SCOPED_TRACE(bits);
    const std::string plain = bits == 9 ? mixed.substr(0, 300) : mixed;
    write_file(dir / "plain", plain);
    const std::string packed = peer("compress -c -f -b " + std::to_string(bits), dir / "plain");
    // The check below reads the third byte, so a shorter output must stop the test first.
    ASSERT_GE(packed.size(), 3u);
    // The third header byte holds the block flag 0x80 and the largest width, 0x8c for 12 bits. It
    // shows that the program really used the width asked for.
    EXPECT_EQ(static_cast<uint8_t>(packed[2]), 0x80 | bits);
    write_file(dir / "packed", packed);
    EXPECT_EQ(uncompress_by_name(dir / "packed", dir / "out"), PFA_E_NO_ERROR);
    // Compared as a plain truth value so that a failure prints two sizes and not 300 KB of text.
    EXPECT_TRUE(read_file(dir / "out") == plain) << read_file(dir / "out").size() << " of " << plain.size();
  }
}

TEST(PfaUncompressFile, TextWithoutTheMagicIsCopiedWholeAndBadDataFails) {
  TempDir dir;
  const struct {
    const char* what;
    std::string file;
    int32_t length;
    int32_t status;
    // What the output file holds even when the copy fails: "head\n" was already passed on before
    // the incomplete header was met, and it stays there.
    std::string out;
  } cases[] = {
      {"plain text", "no magic here\nat all\n", -1, PFA_E_NO_ERROR, "no magic here\nat all\n"},
      {"one byte", "\x1f", -1, PFA_E_NO_ERROR, "\x1f"},
      {"empty", "", -1, PFA_E_NO_ERROR, ""},
      {"magic without flags", "head\n\x1f\x9d", -1, PFA_E_ERROR, "head\n"},
      {"a largest width other than 16", "\x1f\x9d\x8c" + random_bytes(100, 1), -1, PFA_E_ERROR, ""},
      {"no magic with a given length", "plain", 5, PFA_E_ERROR, ""},
  };
  PfaReports reports(0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    write_file(dir / "in", k.file);
    // The length decides what missing magic means: with -1 the text is copied as it is, with a
    // given length it is an error.
    EXPECT_EQ(uncompress_by_name(dir / "in", dir / "out", k.length), k.status);
    EXPECT_EQ(read_file(dir / "out"), k.out);
  }
}

TEST(PfaCompressFile, RefusesBadHandlesAndAnswersAFailedWrite) {
  TempDir dir;
  write_file(dir / "plain", text_bytes(300000, 4));
  write_file(dir / "locked", "");
  chmod((dir / "locked").c_str(), 0);
  pfa* source = pfa_open_name((dir / "plain").c_str(), "rb", 0);
  pfa* target = pfa_open_name((dir / "out").c_str(), "wb", 0);
  pfa* missing = pfa_new_from_name((dir / "missing").c_str());
  pfa* locked = pfa_new_from_name((dir / "locked").c_str());
  pfa* folder = pfa_new_from_name(dir.path().c_str());
  ASSERT_NE(folder, nullptr);
  // Set by hand, so the row does not depend on what making a handle from a name finds out about
  // the path.
  folder->obj_type = PFA_OBJ_DIR;
  // A plain copy that shares its pointers with source, so it must not be disposed of with the
  // others at the end. Only the cleared magic makes it invalid.
  pfa dead = *source;
  dead.magic = 0;
  const struct {
    const char* what;
    pfa* from;
    pfa* to;
    // The status expected of each copy; a negative uncompress value means that call is left out
    // for the row.
    int32_t compress, uncompress;
  } cases[] = {
      {"null source", nullptr, target, PFA_E_NOT_VALID, PFA_E_NOT_VALID},
      {"dead target", source, &dead, PFA_E_NOT_VALID, PFA_E_NOT_VALID},
      {"directory source", folder, target, PFA_E_NOT_VALID, PFA_E_NOT_VALID},
      {"missing source", missing, target, PFA_E_NOT_FOUND, PFA_E_NOT_FOUND},
      {"unreadable source", locked, target, PFA_E_NO_ACCESS, PFA_E_NO_ACCESS},
      {"unwritable target", source, locked, PFA_E_NO_ACCESS, -1},
  };
  // A super-user reads and writes a file whatever its permission bits: the
  // locked file's rows run as an ordinary user.
  std::string expected_locked;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Rows with the locked file are not run here. Their expected statuses are gathered as lines of
    // text, to be compared after the run as another user.
    if (k.from == locked || k.to == locked) {
      expected_locked +=
          std::string(k.what) + " " + std::to_string(k.compress) + " " + std::to_string(k.uncompress) + "\n";
      continue;
    }
    EXPECT_EQ(pfa_compress_file(k.from, k.to), k.compress);
    if (k.uncompress >= 0) {
      EXPECT_EQ(pfa_uncompress_file(k.from, k.to, -1), k.uncompress);
    }
  }
  ASSERT_TRUE(give_to_nobody(dir.path()));
  std::string seen_locked;
  // The results come back as one text, so each line must be built in the same form and row order
  // as expected_locked.
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string out;
        for (const auto& k : cases) {
          if (k.from != locked && k.to != locked) continue;
          const int32_t compress = pfa_compress_file(k.from, k.to);
          const int32_t uncompress = k.uncompress >= 0 ? pfa_uncompress_file(k.from, k.to, -1) : -1;
          out += std::string(k.what) + " " + std::to_string(compress) + " " + std::to_string(uncompress) + "\n";
        }
        return out;
      },
      &seen_locked));
  EXPECT_EQ(seen_locked, expected_locked);
  // None of the refused calls may have written to the target they were given.
  EXPECT_EQ(read_file(dir / "out"), "");
  {
    PfaReports reports(9998);
    EXPECT_EQ(pfa_compress_file(nullptr, target), PFA_E_NOT_VALID);
    // The function announces itself before it checks its handles, so the report appears although
    // the source is null.
    EXPECT_EQ(reports.take_reports(), info("pfa_compress_file", "Compress a file into a new file."));
  }
  // A target open for reading only fails its first write; the copy ends
  // there with the write's status and gives every buffer back.
  pfa* read_only = pfa_open_name((dir / "plain").c_str(), "rb", 0);
  const int32_t status = pfa_compress_file(source, read_only);
  EXPECT_NE(status, PFA_E_NO_ERROR);
  // The copy has to end with a real failure, not with PFA_E_QUIT.
  EXPECT_NE(status, PFA_E_QUIT);
  for (pfa* h : {source, target, missing, locked, folder, read_only}) pfa_dispose(&h);
}

TEST(PfaUncompressFile, AFailedWriteEndsTheExpansion) {
  TempDir dir;
  write_file(dir / "plain", text_bytes(500000, 6));
  write_file(dir / "packed", peer("compress -c", dir / "plain"));
  // Both ways of reading are tried, to the end of the file and up to a given length. Each turn
  // opens new handles, because the turn before may have left its source partly read.
  for (int32_t length : {-1, 1000}) {
    pfa* source = pfa_open_name((dir / "packed").c_str(), "rb", 0);
    pfa* read_only = pfa_open_name((dir / "plain").c_str(), "rb", 0);
    const int32_t status = pfa_uncompress_file(source, read_only, length);
    EXPECT_NE(status, PFA_E_NO_ERROR) << length;
    EXPECT_NE(status, PFA_E_QUIT) << length;
    pfa_dispose(&source);
    pfa_dispose(&read_only);
  }
}

TEST(UncompressThruCookie, HandlesOfTwoLocationTypesAreReported) {
  TempDir dir;
  write_file(dir / "in", "text");
  pfa* source = pfa_open_name((dir / "in").c_str(), "rb", 0);
  pfa* out = pfa_stdout();
  ASSERT_NE(out, nullptr);
  // The reported branch depends on the two types being different, so the test stops if they are
  // not.
  ASSERT_NE(out->loc_type, source->loc_type);
  PfaReports reports(1);
  int32_t at_end = 7;
  // The call answers with no error here, so the report checked next is what shows that this case
  // was met.
  EXPECT_EQ(uncompress_thru_cookie(source, out, &at_end), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), serious("uncompress_thru_cookie", "the hard way not implemented"));
  // Only source was opened by this test; the handle from pfa_stdout is left alone.
  pfa_dispose(&source);
}

}  // namespace
