// Opening and closing handles' streams: refusals, the before-open
// announcement and substitutes, blocks that the open did not attach, the
// encoding kept when appending, the remote count, and repeated cycles.
#include <fcntl.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/volume.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Reads through the host's own stream, not through the handles under test, so the result is what
// really reached the disk. Binary mode keeps encoding marks and zero bytes intact.
std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads at most `size` bytes with one call of the read method of the handle's location, and
// returns that method's status. The count starts at -1, so a method that stores no count yields an
// empty `out`.
int32_t ReadOpenedBlock(pfa* h, int32_t size, std::string* out) {
  std::string buf(static_cast<size_t>(size), '\0');
  int32_t count = -1;
  const int32_t status = pfaloc_call_FLPPI(h, PfaReadFile, buf.data(), &count, size);
  // The sign is tested before the cast because a negative count would become a huge size_t. A
  // count below `size` trims the unused zero bytes, so reading 8 bytes of "real" gives four
  // characters.
  out->assign(buf.data(), count > 0 ? static_cast<size_t>(count) : 0);
  return status;
}

// A before-open callback: answers `answer` and hands over `substitute`.
struct BeforeOpen {
  // Zero lets the open go on; another value vetoes it and becomes the status of pfa_fopen.
  int32_t answer = 0;
  pfa* substitute = nullptr;
  // Counts vetoed and failing opens too, since the callback runs before the outcome is known.
  int32_t calls = 0;
};
int32_t before_open(int32_t, void* data, pfa*, const char*, pfa** substitute) {
  auto* hook = static_cast<BeforeOpen*>(data);
  ++hook->calls;
  // The out parameter is written only when a substitute is set; otherwise the caller's value stays
  // as it was.
  if (hook->substitute != nullptr) *substitute = hook->substitute;
  return hook->answer;
}
// Counts successful opens in the int32_t that `data` points to.
int32_t after_open(int32_t, void* data, pfa*, const char*, pfa**) {
  ++*static_cast<int32_t*>(data);
  return 0;
}

// Hooks a callback to an event for the life of the object.
class Hooked {
 public:
  // The callbacks for streams and for listings have different signatures, so the type is a
  // template parameter and is erased for registration. The id that pfa_ctpfa_add returns is kept,
  // as removal needs it together with the event.
  template <class Fn>
  Hooked(int32_t event, Fn fn, void* data)
      : event_(event), id_(pfa_ctpfa_add(event, pfa_ctpfa_erase(fn), data, nullptr)) {}
  // Declare the callback's data before the Hooked object. Locals are destroyed in reverse order,
  // so the hook is then gone before the data it points to.
  ~Hooked() { pfa_ctpfa_remove_id(event_, id_); }

 private:
  int32_t event_;
  int32_t id_;
};

class PfaStreamOpen : public ::testing::Test {
 protected:
  // Gives a new handle for a name in the test's folder; the file need not exist. The caller owns
  // the handle and gives it back with pfa_dispose.
  pfa* Named(const std::string& rel) { return pfa_new_from_name((dir_ / rel).c_str()); }
  TempDir dir_;
};

// Runs a table of bad opens through pfa_fopen, repeats the main ones with pfa_open, then checks
// the statuses of pfa_close. After a refusal a handle must have the stream it had before and no
// open flag.
TEST_F(PfaStreamOpen, RefusalsLeaveTheHandleClosed) {
  ASSERT_TRUE(dir_.touch("there.txt", 0644, "x"));
  pfa* file = Named("there.txt");
  pfa* dir = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&dir), PFA_E_NO_ERROR);
  // An allocated handle with its object type set by hand is enough here, since the open is refused
  // before a real folder matters.
  dir->obj_type = PFA_OBJ_DIR;
  pfa* open = Named("there.txt");
  // Opened before the after-open hook is added below, so this success does not enter the count
  // that must stay 0.
  ASSERT_EQ(pfa_fopen(open, 0, "r"), PFA_E_NO_ERROR);
  pfa* instance = Named("there.txt");
  instance->flags |= PFA_FLAG_INSTANCE;
  // A copy with its magic cleared plays a released handle without reading freed memory. It shares
  // what `file` points to, so it must not be disposed itself.
  pfa released = *file;
  released.magic = 0;
  pfa* missing = Named("missing.txt");

  PfaReports reports;
  int32_t after = 0;
  Hooked hook(PFA_CTPFA_AFTER_FOPEN, after_open, &after);
  struct Case {
    const char* what;
    pfa* h;
    // Mode 0 opens the name as it stands, 1 asks for the latest version and 2 for the next one.
    // The 7 here and the 9 further down lie outside these and give PFA_E_INVALID_INPUT.
    int32_t version_mode;
    const char* mode;
    int32_t status;
    // Empty means that pfa_fopen itself must stay silent. Messages from other functions are still
    // allowed, which is why the check searches for the name instead of comparing the whole text.
    std::string report;
  } cases[] = {
      {"null handle", nullptr, 0, "r", PFA_E_NOT_VALID, ""},
      {"released handle", &released, 0, "r", PFA_E_NOT_VALID, ""},
      {"directory", dir, 0, "r", PFA_E_NOT_VALID, ""},
      {"no mode", file, 0, nullptr, PFA_E_NOT_VALID, ""},
      {"already open", open, 0, "r", PFA_E_CANT_OPEN, ""},
      {"instance", instance, 0, "r", PFA_E_CANT_OPEN, serious("pfa_fopen", "instance can not be opened")},
      {"next version for reading", file, 2, "r", PFA_E_CANT_OPEN, ""},
      {"unknown version mode", file, 7, "r", PFA_E_INVALID_INPUT, ""},
      {"missing file", missing, 0, "r", PFA_E_ERROR, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The validity test comes first because the null row has no stream field to read, and the
    // released row is not to be looked into.
    const pfa_stream* before = pfa_is_valid(k.h) ? k.h->stream : nullptr;
    EXPECT_EQ(pfa_fopen(k.h, k.version_mode, k.mode), k.status);
    const std::string said = reports.take();
    if (k.report.empty())
      EXPECT_EQ(said.find("pfa_fopen"), std::string::npos) << said;
    else
      EXPECT_NE(said.find(k.report), std::string::npos) << said;
    // `open` is left out: it rightly keeps its stream and its open flag when a second open is
    // refused.
    if (pfa_is_valid(k.h) && k.h != open) {
      EXPECT_EQ(k.h->stream, before);
      EXPECT_EQ(k.h->flags & PFA_FLAG_OPEN, 0u);
    }
  }
  EXPECT_EQ(after, 0) << "no failing open is announced as opened";

  // The descriptor open refuses alike, and the next version needs creation.
  EXPECT_EQ(pfa_open(nullptr, 0, _O_RDONLY, 0), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_open(dir, 0, _O_RDONLY, 0), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_open(open, 0, _O_RDONLY, 0), PFA_E_CANT_OPEN);
  EXPECT_EQ(pfa_open(file, 2, _O_WRONLY, 0), PFA_E_CANT_OPEN);
  EXPECT_EQ(pfa_open(file, 9, _O_RDONLY, 0), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_open(missing, 0, _O_RDONLY, 0), PFA_E_ERROR);
  EXPECT_EQ(missing->stream, nullptr);

  // Closing: bad handles 11, a closed one 10, an open one once.
  EXPECT_EQ(pfa_close(nullptr), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_close(&released), PFA_E_NOT_VALID);
  // `file` took part in several refused opens above, so the inactive status also shows that none
  // of them left it half open.
  EXPECT_EQ(pfa_close(file), PFA_E_INACTIVE);
  EXPECT_EQ(pfa_close(open), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_close(open), PFA_E_INACTIVE);
  // `released` is missing from this list because it is a stack copy of `file`; disposing both
  // would release the same contents twice.
  for (pfa* h : {file, dir, open, instance, missing}) pfa_dispose(&h);
}

// Mixes three kinds of open by the remainder of i: 0 is pfa_fopen on a real file, 1 is pfa_open on
// it, and 2 is pfa_fopen on a missing file.
TEST_F(PfaStreamOpen, OpensAreAnnouncedAndCountedAndLeakNothing) {
  ASSERT_TRUE(dir_.touch("data.txt", 0644, "0123456789"));
  BeforeOpen hook_data;
  int32_t after = 0;
  Hooked before(PFA_CTPFA_BEFORE_FOPEN, before_open, &hook_data);
  Hooked announced(PFA_CTPFA_AFTER_FOPEN, after_open, &after);
  // Many cycles of good and failing opens: the sanitizer's leak check and
  // the remote count see whatever one of them leaves behind.
  for (int i = 0; i < 1000; ++i) {
    // A new handle per cycle means that whatever a failed open attached would be lost with it and
    // show up as a leak.
    pfa* h = Named(i % 3 == 2 ? "missing.txt" : "data.txt");
    const int32_t status = i % 3 == 1 ? pfa_open(h, 0, _O_RDONLY | _O_BINARY, 0) : pfa_fopen(h, 0, "rb");
    if (i % 3 == 2) {
      ASSERT_EQ(status, PFA_E_ERROR);
      ASSERT_EQ(h->stream, nullptr);
    } else {
      ASSERT_EQ(status, PFA_E_NO_ERROR);
      std::string got;
      ASSERT_EQ(ReadOpenedBlock(h, 4, &got), PFA_E_NO_ERROR);
      ASSERT_EQ(got, "0123");
      // Both routes must agree: the "b" in the mode string and _O_BINARY in the flags set the same
      // bit.
      ASSERT_EQ(h->stream->binary, 1u);
      ASSERT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    }
    pfa_dispose(&h);
  }
  // Of the 1000 values of i, 334 have remainder 0, 333 have 1 and 333 have 2. The before event
  // runs for remainders 0 and 2, so 334 + 333 = 667; the after event runs for remainder 0, so 334.
  EXPECT_EQ(hook_data.calls, 667) << "pfa_open makes no announcement";
  EXPECT_EQ(after, 334);
  EXPECT_EQ(pfa_get_remote_count(), 0);

  // A text mode is not binary; the descriptor's binary flag decides there.
  pfa* h = Named("data.txt");
  ASSERT_EQ(pfa_fopen(h, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(h->stream->binary, 0u);
  pfa_close(h);
  // The same handle is opened again after its close, so the binary bit must come from this open
  // and not from the last one.
  ASSERT_EQ(pfa_open(h, 0, _O_RDONLY, 0), PFA_E_NO_ERROR);
  EXPECT_EQ(h->stream->binary, 0u);
  pfa_dispose(&h);
}

// Takes one handle through a veto, a substitute that is already open, a closed one and one that
// cannot open. The handle must be fit for another open after each step.
TEST_F(PfaStreamOpen, BeforeOpenCallbacksVetoOrSubstitute) {
  ASSERT_TRUE(dir_.touch("real.txt", 0644, "real"));
  ASSERT_TRUE(dir_.touch("other.txt", 0644, "other"));
  PfaReports reports(1);
  BeforeOpen hook_data;
  Hooked before(PFA_CTPFA_BEFORE_FOPEN, before_open, &hook_data);

  // A veto is the answer, and nothing is attached.
  hook_data.answer = PFA_E_QUIT;
  pfa* h = Named("real.txt");
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_QUIT);
  EXPECT_EQ(h->stream, nullptr);
  EXPECT_EQ(h->flags & PFA_FLAG_OPEN, 0u);

  // An open substitute serves the handle; closing the handle closes and
  // frees it.
  hook_data.answer = 0;
  hook_data.substitute = Named("other.txt");
  // The hook is already active, so the callback offers the substitute to its own open. That open
  // must still succeed.
  ASSERT_EQ(pfa_fopen(hook_data.substitute, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_NE(h->flags & PFA_FLAG_SUBSTITUTE, 0u);
  std::string got;
  EXPECT_EQ(ReadOpenedBlock(h, 16, &got), PFA_E_NO_ERROR);
  // The bytes come from other.txt although the handle is named real.txt, which proves that reads
  // are passed on to the substitute.
  EXPECT_EQ(got, "other");
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  EXPECT_EQ(h->flags & (PFA_FLAG_SUBSTITUTE | PFA_FLAG_OPEN), 0u);
  EXPECT_EQ(h->stream, nullptr);

  // A closed substitute is opened with the handle's mode; one that cannot
  // open fails the open, traced, and the handle stays closed.
  hook_data.substitute = Named("other.txt");
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(ReadOpenedBlock(h, 2, &got), PFA_E_NO_ERROR);
  EXPECT_EQ(got, "ot");
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  // Kept in a local variable because a failed open does not take over the substitute: the test
  // still owns it and disposes it below.
  pfa* missing = Named("missing.txt");
  hook_data.substitute = missing;
  // Drops the messages of the earlier steps, so the next take can be compared as a whole.
  reports.take();
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), info("pfa_fopen", "bad alt result = 1"));
  EXPECT_EQ(h->stream, nullptr);
  EXPECT_EQ(h->flags & (PFA_FLAG_SUBSTITUTE | PFA_FLAG_OPEN), 0u);
  // Clears the pointer before the handle is disposed, so the hook, which lives to the end of the
  // test, does not hold a freed substitute.
  hook_data.substitute = nullptr;
  pfa_dispose(&missing);
  pfa_dispose(&h);
}

// Puts a stream block on a handle by hand. A failing open must report it and leave it in place; a
// successful open uses it, and from then on the close owns it.
TEST_F(PfaStreamOpen, ABlockFoundOnTheHandleIsNeverFreedByTheOpen) {
  ASSERT_TRUE(dir_.touch("real.txt", 0644, "real"));
  PfaReports reports;
  // Taken from memmgr_getmem because the close further down frees this block; a stack object could
  // not be used.
  auto* foreign = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  ASSERT_NE(foreign, nullptr);
  *foreign = pfa_stream{};
  pfa* h = Named("missing.txt");
  h->stream = foreign;
  reports.take();
  EXPECT_EQ(pfa_fopen(h, 0, "r"), PFA_E_ERROR);
  EXPECT_NE(reports.take().find(serious("pfa_fopen", "preexisting pfa_stream")), std::string::npos);
  EXPECT_EQ(h->stream, foreign) << "the failing open leaves the block it did not attach";
  // The block is left as empty as it came: no stream handle remains in it after the failure.
  EXPECT_EQ(foreign->handle, nullptr);

  // The open works on that block and the close frees it.
  pfa* real = Named("real.txt");
  // Two handles now point to one block. That holds only until the close, after which `h` must let
  // go of it.
  real->stream = foreign;
  EXPECT_EQ(pfa_fopen(real, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(real->stream, foreign);
  std::string got;
  EXPECT_EQ(ReadOpenedBlock(real, 8, &got), PFA_E_NO_ERROR);
  EXPECT_EQ(got, "real");
  EXPECT_EQ(pfa_close(real), PFA_E_NO_ERROR);
  EXPECT_EQ(real->stream, nullptr);
  // The block was freed when `real` was closed. Clearing the pointer keeps the disposal of `h`
  // from reaching freed memory.
  h->stream = nullptr;
  pfa_dispose(&real);
  pfa_dispose(&h);
}

// A text append settles the encoding when the file opens: one named on the handle wins, then a
// mark at the start of the file, then the legacy encoding of the current language. Binary appends,
// plain writing and empty files leave it undecided.
TEST_F(PfaStreamOpen, AppendingKeepsTheEncodingOfTheFile) {
  // Asked for at run time, so the "no mark" row holds under whatever language is current.
  const int32_t legacy = btk_lang_legacy_encoding(btk_lang_current_id());
  struct Case {
    const char* what;
    // A std::string rather than a char pointer, since two rows contain zero bytes. Those are built
    // with an explicit length of 4, or the text would end at the first zero.
    std::string content;
    int32_t handle_encoding;
    const char* mode;
    // 1 when the open settled an encoding, 0 when it left the matter open; in the rows with 0,
    // `file_encoding` is 0 as well.
    uint32_t decided;
    int32_t file_encoding;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBFold", PFA_ENC_UNSET, "a", 1, 1},
      {"UTF-16LE mark", std::string("\xFF\xFEo\0", 4), PFA_ENC_UNSET, "a+", 1, 2},
      {"UTF-32BE mark", std::string("\0\0\xFE\xFF", 4), PFA_ENC_UNSET, "a", 1, 5},
      {"no mark", "old text", PFA_ENC_UNSET, "a", 1, legacy},
      {"empty file", "", PFA_ENC_UNSET, "a", 0, 0},
      {"encoding named", "\xEF\xBB\xBFold", 47, "a", 1, 47},
      {"binary append", "\xEF\xBB\xBFold", PFA_ENC_UNSET, "ab", 0, 0},
      {"writing", "\xEF\xBB\xBFold", PFA_ENC_UNSET, "w", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(dir_.touch("text.txt", 0644, k.content));
    pfa* h = Named("text.txt");
    // Has to be set before the open, which is where the encoding is decided. The value 47 must
    // survive although the file carries a UTF-8 mark.
    h->encoding = k.handle_encoding;
    ASSERT_EQ(pfa_fopen(h, 0, k.mode), PFA_E_NO_ERROR);
    EXPECT_EQ(h->stream->decided, k.decided);
    EXPECT_EQ(h->stream->file_encoding, k.file_encoding);
    // Writes one raw byte through the location, past any text conversion. The UTF-16LE file
    // therefore ends as FF FE 6F 00 2B, with a single byte for the plus sign.
    ASSERT_EQ(pfaloc_call_FLPII(h, PfaWriteFile, const_cast<char*>("+"), 1, 0), PFA_E_NO_ERROR);
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    // For "w" the old content goes at the open, so only the plus sign is left.
    const bool appends = k.mode[0] == 'a';
    EXPECT_EQ(FileBytes(dir_ / "text.txt"), appends ? k.content + "+" : "+") << "the probe read moves nothing";
    pfa_dispose(&h);
  }
  // Appending to a file that is not there creates it.
  pfa* h = Named("new.txt");
  EXPECT_EQ(pfa_fopen(h, 0, "a"), PFA_E_NO_ERROR);
  EXPECT_EQ(h->stream->decided, 0u);
  pfa_dispose(&h);
  EXPECT_EQ(FileBytes(dir_ / "new.txt"), "");
}

TEST_F(PfaStreamOpen, TheLatestVersionOfAnUnversionedFileIsVersion0) {
  ASSERT_TRUE(dir_.touch("plain.txt", 0644, "plain"));
  pfa* h = Named("plain.txt");
  // Starts at -1 so that the 0 checked below must have been stored by the call.
  int32_t latest = -1;
  EXPECT_EQ(pfa_resolve_version(h, 1, &latest), PFA_E_NO_ERROR);
  EXPECT_EQ(latest, 0);
  EXPECT_EQ(pfa_fopen(h, 1, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(h->version, 0);
  pfa_dispose(&h);
}

// Calls the counter directly on parsed names, without opening anything, so the files and the
// server need not exist. A flag on the handle records that it was counted.
TEST_F(PfaStreamOpen, RemoteStreamsAreCountedOnceAndUncountedAtClose) {
  TempDir remote;
  ASSERT_EQ(emu_drive_map('R', remote.path().c_str()), 0);
  emu_drive_facts facts = {};
  // The mapped folder is local; overriding the drive type is what makes R: count as remote.
  facts.type = DRIVE_REMOTE;
  ASSERT_EQ(emu_drive_set_facts('R', &facts), 0);
  struct Case {
    const char* what;
    const char* name;
    int32_t loc_type;
    bool remote;
  } cases[] = {
      {"remote drive", "R:\\f.txt", PfaStdFilesystem, true},
      {"local drive", "C:\\f.txt", PfaStdFilesystem, false},
      {"UNC share", "\\\\server\\share\\f.txt", PfaUNC, true},
      {"pseudo file", "stdio://out", PfaStdio, false},
  };
  PfaReports reports;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    pfa* h = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_parse_to_pro_file(h, k.name), PFA_E_NO_ERROR);
    // Stops the row if the name was parsed as another kind of location, since the count would then
    // test the wrong case.
    ASSERT_EQ(h->loc_type, k.loc_type);
    reports.take();
    pfa_update_remote_count(h, 1);
    EXPECT_EQ(pfa_get_remote_count(), k.remote ? 1 : 0);
    EXPECT_EQ((h->flags & PFA_FLAG_REMOTE_COUNTED) != 0, k.remote);
    pfa_update_remote_count(h, 0);
    // The second call must change nothing: the first cleared the handle's counted flag, and
    // without that check the total would fall to -1.
    pfa_update_remote_count(h, 0);
    EXPECT_EQ(pfa_get_remote_count(), 0) << "uncounted once";
    EXPECT_EQ(h->flags & PFA_FLAG_REMOTE_COUNTED, 0u);
    const std::string trace = reports.take();
    EXPECT_EQ(trace.find("increment to 1 for") != std::string::npos, k.remote) << trace;
    EXPECT_EQ(trace.find("decrement to 0 for") != std::string::npos, k.remote) << trace;
    pfa_dispose(&h);
  }
  // The mapping is not tied to this test's scope, so it is undone here, before the folder behind
  // it is deleted.
  emu_drive_map('R', nullptr);
}

// The "b" goes right after the first letter, so "r+" becomes "rb+". A mode that already has a "b"
// or a "t" anywhere is kept, as are the empty string and null.
TEST(PfaOpenForms, BinaryFormsOfModesAndFlags) {
  struct Case {
    const char* mode;
    const char* binary;
  } cases[] = {{"r", "rb"},   {"w", "wb"},  {"a", "ab"},    {"r+", "rb+"}, {"w+", "wb+"},
               {"a+", "ab+"}, {"rb", "rb"}, {"r+b", "r+b"}, {"rt", "rt"},  {"", ""}};
  for (const Case& k : cases) EXPECT_STREQ(pfa_binary_mode(k.mode), k.binary) << k.mode;
  EXPECT_EQ(pfa_binary_mode(nullptr), nullptr);
  // _O_RDONLY is 0, so the result is the binary flag alone.
  EXPECT_EQ(pfa_open_flags_binary(_O_RDONLY), _O_BINARY);
  EXPECT_EQ(pfa_open_flags_binary(_O_CREAT | _O_BINARY), _O_CREAT | _O_BINARY);
}

// Checks which calls want a directory and which want a file. These handles are plain stack values
// and are not disposed.
TEST(PfaOpenForms, ListingsThroughTheLocation) {
  // The recording location answers 1000 plus the calling sequence to every
  // method: it gives no location string, so no listing opens.
  pfa dir = pfa_test_handle(pfa_test_location());
  dir.obj_type = PFA_OBJ_DIR;
  pfa file = pfa_test_handle(pfa_test_location());
  EXPECT_EQ(pfa_open_dir_subset(&file, "*.txt", nullptr, 0), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_open_dir_subset(nullptr, nullptr, nullptr, 0), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_open_dir_subset(&dir, "*.txt", nullptr, 3), PFA_E_INVALID_NAME) << "no location string";
  EXPECT_EQ(dir.stream, nullptr);
  EXPECT_EQ(dir.flags & PFA_FLAG_OPEN, 0u);
  // Restart and unbuffer mirror each other: the right kind of handle without a stream is inactive,
  // the wrong kind is not valid.
  EXPECT_EQ(pfa_dir_restart(&dir), PFA_E_INACTIVE);
  EXPECT_EQ(pfa_dir_restart(&file), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_unbuffer(&dir), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_unbuffer(&file), PFA_E_INACTIVE);
}

// A listing location of its own: the open answers `answer` and, with
// `give`, stores a listing record; the subset answer is `subset`.
struct ListingLocation {
  // Registered methods are plain functions without a data pointer, so they reach their state
  // through this single object. It is built, and its methods registered, at the first call, and it
  // is shared by the tests below; they set the answers they need and compare counter differences.
  static ListingLocation& get() {
    static ListingLocation location;
    return location;
  }
  // Records what the caller passed before answering. The listing record is stored even if the
  // answer is an error, so a failing open can leave a filled block to clean up.
  static int32_t dir_open(pfa*, pfa_stream* s, void* dir, void* pattern, void*, int32_t flags) {
    ListingLocation& l = get();
    ++l.opens;
    // Null is recorded as "(null)", because building a std::string from a null pointer is
    // undefined.
    l.dir = dir != nullptr ? static_cast<const char*>(dir) : "(null)";
    l.pattern = pattern != nullptr ? static_cast<const char*>(pattern) : "(null)";
    l.flags = flags;
    if (l.give) s->handle = &l.record;
    return l.answer;
  }
  static int32_t dir_close(pfa*, pfa_stream* s) {
    ++get().closes;
    s->handle = nullptr;
    return 0;
  }
  // Zero means that the location can filter by pattern; the 1 used in one row makes the open ask
  // for the whole listing.
  static int32_t can_subset(pfa*) { return get().subset; }
  // Appends "box" at the current length. Three letters and the closing zero need 4 bytes: with
  // size 4, length 0 fits, while length 1 gives 5 and no space. The length grows by 3 only, so a
  // later append starts on the zero.
  static int32_t location(pfa*, void* buf, void* len, int16_t size) {
    auto* length = static_cast<int16_t*>(len);
    if (*length + 4 > size) return PFA_E_NO_SPACE;
    memcpy(static_cast<char*>(buf) + *length, "box", 4);
    *length = static_cast<int16_t>(*length + 3);
    return 0;
  }

  // Each cast drops the signature, so the PLM_CALL code must match the function's parameters: FPPS
  // stands for the handle, two pointers and a 16-bit size. A mismatch would compile and then call
  // with the wrong arguments.
  ListingLocation() {
    pfa_test_open_type(PfaSandbox);
    pfa_loc_method_register(PfaSandbox, PfaDirOpen, PLM_CALL_FLPPPI, reinterpret_cast<pfa_loc_func>(dir_open));
    pfa_loc_method_register(PfaSandbox, PfaDirClose, PLM_CALL_FL, reinterpret_cast<pfa_loc_func>(dir_close));
    pfa_loc_method_register(PfaSandbox, PfaDirCanOpenSubset, PLM_CALL_F, reinterpret_cast<pfa_loc_func>(can_subset));
    pfa_loc_method_register(PfaSandbox, PfaGetLocationString, PLM_CALL_FPPS, reinterpret_cast<pfa_loc_func>(location));
    pfa_loc_register_setup(NoLocation);
  }
  int32_t answer = 0;
  bool give = true;
  int32_t subset = 0;
  // Only the address matters: a non-null stream handle is how the open tells that a listing was
  // given.
  int record = 0;
  int32_t opens = 0, closes = 0, flags = 0;
  std::string dir, pattern;
};

// Here `data` is the substitute handle itself, not a pointer to a record as in the stream
// callbacks.
int32_t before_dir_open(int32_t, void* data, pfa*, int32_t, pfa** substitute) {
  *substitute = static_cast<pfa*>(data);
  return 0;
}

// Each row sets the location's answers, opens a directory and checks what the location was asked
// for. Success needs both an acceptable answer and a listing record: answer 0 without a record
// still gives PFA_E_ERROR.
TEST(PfaOpenDirectory, ListingsOpenThroughTheLocation) {
  ListingLocation& l = ListingLocation::get();
  int32_t announced = 0;
  // The plus sign turns the lambda into a plain function pointer, the form in which the other
  // callbacks are passed for type erasure.
  auto after = +[](int32_t, void* data, pfa*, int32_t, pfa**) -> int32_t {
    ++*static_cast<int32_t*>(data);
    return 0;
  };
  Hooked hook(PFA_CTPFA_AFTER_DIR_OPEN, after, &announced);
  struct Case {
    const char* what;
    int32_t answer;
    bool give;
    int32_t subset;
    const char* pattern;
    int32_t status;
    // What the location received, which can differ from the pattern asked for: with the subset
    // refused, "*.prt" arrives as null.
    const char* pattern_seen;
  } cases[] = {
      {"listed", 0, true, 0, "*.prt", PFA_E_NO_ERROR, "*.prt"},
      {"not cachable is open", PFA_E_NOT_CACHABLE, true, 0, nullptr, PFA_E_NO_ERROR, "(null)"},
      {"subset refused: whole listing", 0, true, 1, "*.prt", PFA_E_NO_ERROR, "(null)"},
      {"no listing record", 0, false, 0, nullptr, PFA_E_ERROR, "(null)"},
      {"location fails", PFA_E_NO_ACCESS, true, 0, nullptr, PFA_E_NO_ACCESS, "(null)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    l.answer = k.answer;
    l.give = k.give;
    l.subset = k.subset;
    pfa* dir = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&dir), PFA_E_NO_ERROR);
    dir->loc_type = PfaSandbox;
    dir->obj_type = PFA_OBJ_DIR;
    pfa_put_component(dir, PFA_COMP_LOC1, "box");
    // The counters run on from row to row and test to test, so the checks below use the growth
    // since this point.
    const int32_t opens = l.opens, closes = l.closes, before = announced;
    EXPECT_EQ(pfa_open_dir_subset(dir, k.pattern, nullptr, 0x44), k.status);
    EXPECT_EQ(l.opens, opens + 1);
    EXPECT_EQ(l.pattern, k.pattern_seen);
    EXPECT_EQ(l.dir, "box") << "the location string names the directory";
    EXPECT_EQ(l.flags, 0x44);
    const bool open = k.status == PFA_E_NO_ERROR;
    EXPECT_EQ((dir->flags & PFA_FLAG_OPEN) != 0, open);
    EXPECT_EQ(dir->stream != nullptr, open);
    EXPECT_EQ(announced, before + (open ? 1 : 0));
    if (open) {
      EXPECT_EQ(pfa_open_dir(dir), PFA_E_CANT_OPEN) << "already open";
      EXPECT_EQ(pfa_dir_restart(dir), k.answer == PFA_E_NOT_CACHABLE ? PFA_E_NO_ERROR : k.answer);
      // The restart asks for the listing again without a pattern: in the first row this changes
      // from "*.prt" to "(null)".
      EXPECT_EQ(l.pattern, "(null)");
      EXPECT_EQ(pfa_close(dir), PFA_E_NO_ERROR);
      // A whole listing the cache kept closes when it is dropped.
      pfa_dir_cache_drop("box");
      // One close in total, whether it came from pfa_close or from dropping the cache entry.
      EXPECT_EQ(l.closes, closes + 1);
      EXPECT_EQ(dir->stream, nullptr);
    }
    pfa_dispose(&dir);
  }
}

// Follows who owns a listing: a substitute belongs to the handle it serves, a lent stream must
// stay open, and a borrowed one must not be closed at the location.
TEST(PfaOpenDirectory, SubstituteListingsAndLentOnes) {
  ListingLocation& l = ListingLocation::get();
  l.answer = 0;
  l.give = true;
  l.subset = 0;
  PfaReports reports(1);
  // Returns a handle the caller owns. The checks inside are EXPECT because ASSERT returns without
  // a value and does not compile in a function that returns one.
  auto new_dir = [] {
    pfa* dir = nullptr;
    EXPECT_EQ(pfa_alloc_pro_file(&dir), PFA_E_NO_ERROR);
    dir->loc_type = PfaSandbox;
    dir->obj_type = PFA_OBJ_DIR;
    pfa_put_component(dir, PFA_COMP_LOC1, "box");
    return dir;
  };
  pfa* dir = new_dir();
  pfa* substitute = new_dir();
  {
    // The inner scope removes the hook right after the open, so later opens do not get a
    // substitute that has been freed.
    Hooked hook(PFA_CTPFA_BEFORE_DIR_OPEN, before_dir_open, substitute);
    EXPECT_EQ(pfa_open_dir(dir), PFA_E_NO_ERROR);
  }
  EXPECT_NE(dir->flags & PFA_FLAG_SUBSTITUTE, 0u);
  // With a substitute, the stream's handle field holds the other pfa instead of a listing record
  // of the location.
  EXPECT_EQ(dir->stream->handle, substitute);
  const int32_t closes = l.closes;
  EXPECT_EQ(pfa_close(dir), PFA_E_NO_ERROR) << "closes and frees the substitute";
  pfa_dir_cache_drop("box");
  EXPECT_EQ(l.closes, closes + 1);

  // A substitute that cannot list is freed with the block.
  l.answer = PFA_E_NO_ACCESS;
  // Unlike a stream substitute that fails to open, this one is freed by the failing open, so the
  // test does not dispose it.
  substitute = new_dir();
  reports.take();
  {
    Hooked hook(PFA_CTPFA_BEFORE_DIR_OPEN, before_dir_open, substitute);
    EXPECT_EQ(pfa_open_dir(dir), PFA_E_NO_ACCESS);
  }
  EXPECT_EQ(reports.take(), info("pfa_open_dir_subset", "alt_dir failed 7"));
  EXPECT_EQ(dir->stream, nullptr);
  EXPECT_EQ(dir->flags & (PFA_FLAG_OPEN | PFA_FLAG_SUBSTITUTE), 0u);

  // A cache entry's own listing, lent out, is not closed. (A subset
  // listing stays out of the cache.)
  l.answer = 0;
  ASSERT_EQ(pfa_open_dir_subset(dir, "*", nullptr, 0), PFA_E_NO_ERROR);
  // The flag is set by hand to put the handle in the lent state without a second reader.
  dir->flags |= PFA_FLAG_STREAM_LENT;
  reports.take();
  EXPECT_EQ(pfa_close(dir), PFA_E_NO_ACCESS);
  EXPECT_NE(reports.take().find("can't close box with borrowed stream"), std::string::npos);
  EXPECT_NE(dir->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_NE(dir->stream, nullptr);
  // Without clearing the flag, the next close would be refused as well.
  dir->flags &= ~PFA_FLAG_STREAM_LENT;

  // A borrowed listing goes back to the cache, never to the location.
  dir->flags |= PFA_FLAG_STREAM_BORROWED;
  const int32_t before = l.closes;
  // No cache entry lent this stream, so the close reports a missing donor, yet it still succeeds
  // and resets the handle.
  EXPECT_EQ(pfa_close(dir), PFA_E_NO_ERROR);
  EXPECT_EQ(l.closes, before);
  EXPECT_NE(reports.take().find("can't find donor of borrowed stream for box"), std::string::npos);
  EXPECT_EQ(dir->flags & (PFA_FLAG_OPEN | PFA_FLAG_STREAM_BORROWED), 0u);
  pfa_dispose(&dir);
}

}  // namespace
