// A text written in pieces makes the file one whole write makes, however
// long the pieces and wherever they cut a character; what the converters
// hold when the writing stops (a cut character, the shift back of a stateful
// encoding) goes out before the stream turns to reading or moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

struct WritePiecesCase {
  const char* what;
  int32_t encoding;
  const char* peer_name;  // the file encoding's name for iconv
  size_t mark;            // bytes of byte-order mark before the text
  std::string text;       // UTF-8, the program's text in "Unicode" mode
  std::vector<size_t> cuts;
};

std::string repeated(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string write_cut(const std::string& name, int32_t encoding, const std::string& text,
                      const std::vector<size_t>& cuts) {
  pfa* h = open_with(name, "w", encoding);
  size_t at = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(text.size());
  for (size_t end : ends) {
    const int32_t status = pfa_write_file(h, static_cast<int32_t>(end - at), text.data() + at);
    EXPECT_TRUE(status == PFA_E_NO_ERROR || status == PFA_E_INVALID_INPUT) << status << " at " << end;
    at = end;
  }
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  pfa_dispose(&h);
  return file_bytes(name);
}

// Pieces longer than the writer's 1025-byte output block end with the
// converters holding the cut character or the second half of a pair; the
// whole write of a pair at the pivot's end is the same case inside one call.
TEST(PfaWritePieces, LongPiecesKeepWhatTheyCut) {
  const WritePiecesCase cases[] = {
      {"UTF-16LE, a character cut after 3000 bytes", 2, "UTF-16LE", 2, repeated("A", 3000) + "\xC3\xA9", {3001}},
      {"UTF-16LE, a pair at the end of the first pivot",
       2,
       "UTF-16LE",
       2,
       repeated("A", 1024) + "\xF0\x9F\x98\x80" + "B",
       {}},
      {"UTF-16LE, a pair cut after 1026 bytes",
       2,
       "UTF-16LE",
       2,
       repeated("A", 1024) + "\xF0\x9F\x98\x80" + "B",
       {1026}},
      {"ISO-2022-JP, a cut between two characters of one set",
       60,
       "ISO-2022-JP",
       0,
       repeated("\xE3\x81\x82", 601),
       {1800}},
      {"ISO-2022-JP, a character cut after 1801 bytes",
       60,
       "ISO-2022-JP",
       0,
       repeated("\xE3\x81\x82", 601) + "A",
       {1801}},
  };
  TempDir dir;
  for (const WritePiecesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string whole = write_cut(dir / "whole.txt", c.encoding, c.text, {});
    EXPECT_EQ(write_cut(dir / "pieces.txt", c.encoding, c.text, c.cuts), whole);
    ASSERT_GE(whole.size(), c.mark);
    const iconv_peer::Result back =
        iconv_peer::convert("UTF-8", c.peer_name, whole.data() + c.mark, whole.size() - c.mark);
    EXPECT_EQ(back.error, 0);
    EXPECT_EQ(back.out, c.text);
  }
}

// Turning to reading, or moving, writes the shift back first: the file
// ends in the single-byte set and reads back whole.
TEST(PfaWritePieces, TheShiftBackGoesOutBeforeReadingOrAMove) {
  TempDir dir;
  const std::string name = dir / "jis.txt";
  const std::string text = repeated("\xE3\x81\x82", 3);
  for (int move = 0; move < 2; ++move) {
    SCOPED_TRACE(move ? "a move" : "a read");
    pfa* h = open_with(name, "w+", 60);
    ASSERT_EQ(pfa_write_file(h, static_cast<int32_t>(text.size()), text.data()), PFA_E_NO_ERROR);
    if (move) {
      EXPECT_EQ(pfa_rewind_file(h), PFA_E_NO_ERROR);
    } else {
      int32_t count = 0;
      char byte = 0;
      EXPECT_EQ(pfa_read_file(h, 1, &count, &byte), PFA_E_QUIT);
      EXPECT_EQ(pfa_rewind_file(h), PFA_E_NO_ERROR);
    }
    std::string trouble;
    EXPECT_EQ(read_all(h, false, 4096, &trouble), text);
    EXPECT_EQ(trouble, "");
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    pfa_dispose(&h);
    EXPECT_EQ(file_bytes(name), "\x1B$B$\"$\"$\"\x1B(B");
  }
}

}  // namespace
