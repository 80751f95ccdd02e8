// The file handle's lifecycle and its raw-byte transfers on real files.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

TEST(PfaHandle, AllocationReleaseAndRefusal) {
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->magic, PFA_MAGIC);
  EXPECT_EQ(h->name[0], '\0');
  EXPECT_EQ(h->obj_type, PFA_OBJ_UNKNOWN);
  EXPECT_EQ(h->loc_type, PfaStdFilesystem);
  EXPECT_EQ(h->encoding, PFA_ENC_UNSET);
  EXPECT_EQ(h->stream, nullptr);
  EXPECT_EQ(h->attrs, nullptr);
  EXPECT_EQ(pfa_alloc_pro_file(nullptr), PFA_E_NOT_VALID);

  // A released handle keeps its memory but is refused everywhere.
  EXPECT_EQ(pfa_release_contents(h), PFA_E_NO_ERROR);
  // Reading the handle after its release is valid because the memory stays allocated. The cleared
  // magic is what marks it as released.
  EXPECT_EQ(h->magic, 0);
  EXPECT_EQ(pfa_release_contents(h), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_close(h), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_fgetc(h), PFA_E_CANT_OPEN);
  EXPECT_EQ(pfa_write_file(h, 1, "x"), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_duplicate(h), nullptr);
  // The call gets a copy of the pointer, so h still holds the handle for the reset below whatever
  // the call does to its argument.
  pfa* released = h;
  EXPECT_EQ(pfa_free_pro_file(&released), PFA_E_NOT_VALID);
  // Reset brings it back to the state of a new handle.
  strcpy(h->name, "stale");
  h->version = 4;
  EXPECT_EQ(pfa_recycle_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(h->magic, PFA_MAGIC);
  EXPECT_EQ(h->name[0], '\0');
  EXPECT_EQ(h->version, 0);
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(h, nullptr);

  pfa* fresh = nullptr;
  EXPECT_EQ(pfa_recycle_pro_file(&fresh), PFA_E_NO_ERROR) << "a null handle is allocated";
  EXPECT_EQ(pfa_dispose(&fresh), PFA_E_NO_ERROR);
  EXPECT_EQ(fresh, nullptr);
  // The pointer is null by now. Disposing accepts that, and a null argument too, so cleanup may
  // run twice; recycling needs a real pointer to store the handle in.
  EXPECT_EQ(pfa_dispose(&fresh), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_dispose(nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_recycle_pro_file(nullptr), PFA_E_NOT_VALID);
}

// Supplies a temporary folder for each test and a way to fill files through the handle calls
// themselves, so a failed setup shows up as a failed expectation.
class PfaFile : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return dir / name; }
  // Writes bytes through a handle opened for writing.
  void put(const std::string& name, const std::string& bytes) {
    pfa* h = pfa_open_name(name.c_str(), "wb", 0);
    ASSERT_NE(h, nullptr);
    // The length is passed explicitly, so zero bytes inside the text are written like any others.
    EXPECT_EQ(pfa_write_file(h, static_cast<int32_t>(bytes.size()), bytes.data()), PFA_E_NO_ERROR);
    EXPECT_EQ(pfa_dispose(&h), PFA_E_NO_ERROR);
  }
  TempDir dir;
};

TEST_F(PfaFile, OpenHandlesAreClosedBeforeTheyGoAndCopiesAreClosed) {
  const std::string name = path("a.txt");
  put(name, "ab");
  pfa* h = pfa_open_name(name.c_str(), "r", 0);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->flags & PFA_FLAG_OPEN, 0u);
  char full[PFA_NAME_SIZE];
  EXPECT_EQ(pfa_get_full_name(h, full), PFA_E_NO_ERROR);
  // The expected name gets the drive and backslashes: "/tmp/d/a.txt" becomes "C:\tmp\d\a.txt".
  std::string windows = "C:" + name;
  for (char& c : windows)
    if (c == '/') c = '\\';
  EXPECT_EQ(std::string(full), windows) << "the name as parsed, on the emulated C: drive";

  pfa* kept = h;
  // Freeing refuses an open handle and must leave the pointer alone. The byte read next shows that
  // the stream still works; pfa_dispose is the call that closes first.
  EXPECT_EQ(pfa_free_pro_file(&kept), PFA_E_NOT_ALLOWED);
  EXPECT_EQ(kept, h) << "an open handle stays";
  EXPECT_EQ(pfa_fgetc(h), 'a');

  // A flag unrelated to opening is set first, so the copy can show that the open flag is dropped
  // and not the whole flag word.
  h->flags |= PFA_FLAG_MARK;
  pfa* copy = pfa_duplicate(h);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_NE(copy->flags & PFA_FLAG_MARK, 0u) << "other flags are kept";
  EXPECT_EQ(copy->stream, nullptr);
  EXPECT_EQ(std::string(copy->name), std::string(h->name));
  EXPECT_EQ(pfa_close(copy), PFA_E_INACTIVE);
  // The copy was never open, so it can be freed directly without a close.
  EXPECT_EQ(pfa_free_pro_file(&copy), PFA_E_NO_ERROR);

  EXPECT_EQ(pfa_dispose(&h), PFA_E_NO_ERROR) << "closed, then freed";
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(pfa_open_name(path("missing.txt").c_str(), "r", 0), nullptr);
  EXPECT_EQ(pfa_open_name(nullptr, "r", 0), nullptr);
  EXPECT_EQ(pfa_open_name(std::string(300, 'n').c_str(), "w", 0), nullptr) << "longer than a name holds";
}

TEST_F(PfaFile, LinesBytesAndTheEnd) {
  const std::string name = path("lines.txt");
  // The four lines take 4 + 12 + 4 + 4 = 24 bytes. The count is needed because a plain literal
  // would end at the embedded zero, after 17 bytes.
  put(name, std::string("one\nlonger line\nz\0y\nlast", 24));
  pfa* h = pfa_open_name(name.c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  char buf[16];
  int32_t count = -1;
  // The filler shows how far a read wrote: a '#' just behind the terminator proves that nothing
  // was stored past it.
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(pfa_read_line(h, 8, &count, buf), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 4);
  EXPECT_STREQ(buf, "one\n");
  // A line keeps the last byte of its limit for the terminator, as fgets
  // does: a limit of 1 reads nothing.
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(pfa_read_line(h, 1, &count, buf), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(std::string(buf, 2), std::string("\0#", 2));
  // A limit of 6 leaves room for five bytes and the terminator, so "longer line" is cut to
  // "longe". The rest stays in the stream, and the next read continues with "r line".
  EXPECT_EQ(pfa_read_line(h, 6, &count, buf), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buf, 7), std::string("longe\0#", 7));
  EXPECT_EQ(pfa_read_line(h, 15, &count, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "r line\n");
  // An embedded zero byte is counted, not taken for the end.
  EXPECT_EQ(pfa_read_line(h, 15, &count, buf), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(buf, 4), std::string("z\0y\n", 4));
  // The count is optional: with a null pointer the line is still delivered.
  EXPECT_EQ(pfa_read_line(h, 15, nullptr, buf), PFA_E_NO_ERROR);
  EXPECT_STREQ(buf, "last") << "the last line without its line feed";
  // Running out of input has its own status, apart from an error, and sets the count to 0 instead
  // of leaving the previous value.
  EXPECT_EQ(pfa_read_line(h, 15, &count, buf), PFA_E_QUIT);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pfa_fgetc(h), -1);
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  // A closed handle is still a valid one, so these calls answer PFA_E_INACTIVE, where a released
  // handle gets PFA_E_NOT_VALID from the write.
  EXPECT_EQ(pfa_read_line(h, 15, &count, buf), PFA_E_INACTIVE);
  EXPECT_EQ(pfa_write_file(h, 1, "x"), PFA_E_INACTIVE);
  EXPECT_EQ(pfa_fgetc(h), PFA_E_CANT_OPEN) << "no stream";
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
}

}  // namespace
