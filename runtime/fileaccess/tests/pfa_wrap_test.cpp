// The wrapper location and the delegating stream methods, on a wrapper type
// of the tests (PfaCommonspace) whose claim method attaches inner handles:
// real files on a temporary directory, and listings of a small listing
// location of the tests (the nameless type 14).
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/wrap/pfa_wrap_internal.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

using pfa_transfer_test::file_bytes;
using pfa_transfer_test::write_bytes;

namespace {

constexpr int32_t kWrap = PfaCommonspace;
constexpr int32_t kListing = 14;

// ------------------------------------------------ the listing location

std::vector<std::string>& listed() {
  static std::vector<std::string> names;
  return names;
}

struct Cursor {
  size_t next = 0;
};

int32_t list_open(pfa*, pfa_stream* s, void*, void*, void*, int32_t) {
  s->handle = new Cursor;
  return PFA_E_NOT_CACHABLE;
}

int32_t list_next(pfa*, pfa_stream* s, void* entry, void*, void*, int32_t) {
  auto* cursor = static_cast<Cursor*>(s->handle);
  if (cursor == nullptr || cursor->next >= listed().size()) return PFA_E_QUIT;
  const std::string name = listed()[cursor->next++];
  const size_t dot = name.find('.');
  auto* out = static_cast<pfa*>(entry);
  pfa_put_component(out, PFA_COMP_NAME, name.substr(0, dot).c_str());
  pfa_put_component(out, PFA_COMP_EXT, dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
  return PFA_E_NO_ERROR;
}

int32_t list_close(pfa*, pfa_stream* s) {
  delete static_cast<Cursor*>(s->handle);
  s->handle = nullptr;
  return PFA_E_NO_ERROR;
}

// Entries without an extension are folders.
int32_t list_is_folder(pfa* h) { return pfa_component_len(h, PFA_COMP_EXT) == 0 ? PFA_E_EXIST : 0; }

// ------------------------------------------------ the wrapper type

// Asked again for a wrapper handle's location text (no count): "list:..."
// and the drive list get a listing handle, "none" nothing, any other text
// a handle on that file. Names being parsed are never claimed.
int32_t wrap_claim(pfa* h, void* name_arg, void*, void* count) {
  const char* name = static_cast<const char*>(name_arg);
  if (count != nullptr || name == nullptr || strcmp(name, "none") == 0) return PFA_E_NOT_FOUND;
  pfa* inner = nullptr;
  if (pfa_alloc_pro_file(&inner) != PFA_E_NO_ERROR) return PFA_E_NO_SPACE;
  if (strncmp(name, "list:", 5) == 0 || strcmp(name, "pfafs:drives") == 0) {
    inner->loc_type = kListing;
    inner->obj_type = PFA_OBJ_DIR;
  } else if (pfa_parse_to_pro_file(inner, name) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&inner);
    return PFA_E_INVALID_NAME;
  }
  return pfawrap_set_appinfo_pfa(h, inner);
}

// The listing type is the nameless type 14, the type the wrapper gives its
// folder entries; the accessor tests' sandbox location uses that type too,
// with methods of its own. So the listing type gets exactly these methods
// before every test, whichever tests ran before it.
void register_listing_type() {
  pfa_test_open_type(kListing);
  for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m) pfa_loc_method_unregister(kListing, m);
  pfawrap_put(kListing, PfaDirOpen, list_open);
  pfawrap_put(kListing, PfaDirReadNext, list_next);
  pfawrap_put(kListing, PfaDirClose, list_close);
  pfawrap_put(kListing, PfaIsFolder, list_is_folder);
  pfa_loc_register_setup(NoLocation);
}

void register_types() {
  register_listing_type();
  // The wrapper type's own methods are set once: no other test of this
  // program replaces them (the neutral-data tests add methods it has none of).
  static const bool done = [] {
    pfa_test_open_type(kWrap);
    EXPECT_EQ(pfa_register_wrapper_location(kWrap), PFA_E_NO_ERROR);
    pfa_loc_register_setup(NoLocation);
    return true;
  }();
  (void)done;
}

// The wrapper type claims any text it is asked about; it does so only while
// a test of the wrapper runs, so that other tests of this program that ask
// every type for a claim never meet it.
void set_claim(bool on) {
  pfa_test_open_type(kWrap);
  if (on)
    pfawrap_put(kWrap, PfaClaimLocation, wrap_claim);
  else
    pfa_loc_method_unregister(kWrap, PfaClaimLocation);
  pfa_loc_register_setup(NoLocation);
}

// A wrapper handle whose location component 2 is the text its inner
// handle is made from.
pfa* wrapper(const std::string& text, int32_t obj_type = PFA_OBJ_OTHER) {
  pfa* h = nullptr;
  EXPECT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  h->loc_type = kWrap;
  h->obj_type = obj_type;
  EXPECT_EQ(pfa_put_component(h, PFA_COMP_LOC3, text.c_str()), PFA_E_NO_ERROR);
  return h;
}

std::string component(const pfa* h, int32_t index) {
  char text[PFA_NAME_SIZE] = {};
  pfa_get_component(h, index, text, sizeof text);
  return text;
}

class PfaWrap : public ::testing::Test {
 protected:
  void SetUp() override {
    register_types();
    set_claim(true);
  }
  void TearDown() override { set_claim(false); }
  TempDir dir;
};

TEST_F(PfaWrap, FilesReadAndWriteThroughTheInnerHandle) {
  const std::string name = dir / "inner.txt";
  write_bytes(name, "first line\nsecond\n");
  pfa* h = wrapper(name);
  h->encoding = PFA_ENC_RAW;
  ASSERT_EQ(pfa_fopen(h, 0, "r"), PFA_E_NO_ERROR);
  pfa* inner = pfawrap_get_appinfo_pfa(h);
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner->flags & PFA_FLAG_OPEN, 0u);
  EXPECT_EQ(h->stream->handle, inner);
  char line[64] = {};
  int32_t count = 0;
  EXPECT_EQ(pfa_read_line(h, sizeof line, &count, line), PFA_E_NO_ERROR);
  EXPECT_STREQ(line, "first line\n");
  int32_t position = -1;
  EXPECT_EQ(pfa_get_file_position(h, &position), PFA_E_NO_ERROR);
  EXPECT_EQ(position, 11);
  EXPECT_EQ(pfa_fgetc(h), 's');
  EXPECT_EQ(pfa_ungetc('s', h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_fgetc(h), 's');
  EXPECT_EQ(pfa_rewind_file(h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_fgetc(h), 'f');
  int32_t size = 0, inner_size = 0;
  EXPECT_EQ(pfaloc_call_FP(h, PfaGetFileSize, &size), pfaloc_call_FP(inner, PfaGetFileSize, &inner_size));
  EXPECT_EQ(size, inner_size);
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  EXPECT_EQ(inner->flags & PFA_FLAG_OPEN, 0u) << "the inner handle is closed with the wrapper";
  EXPECT_EQ(inner->stream, nullptr);

  // Writing, and the inner handle's own conversion: a UTF-16 file.
  ASSERT_EQ(pfa_fopen(h, 0, "w"), PFA_E_NO_ERROR);
  inner->encoding = 2;
  EXPECT_EQ(pfa_fprintf(h, "%s %d", "x\xC3\xA9", 7), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == std::string("\xFF\xFEx\0\xE9\0 \0"
                                              "7\0",
                                              10));
  pfa_free_pro_file(&h);

  // Without an inner handle nothing opens.
  h = wrapper("none");
  EXPECT_NE(pfa_fopen(h, 0, "r"), PFA_E_NO_ERROR);
  EXPECT_EQ(h->flags & PFA_FLAG_OPEN, 0u);
  pfa_free_pro_file(&h);
}

TEST_F(PfaWrap, DelegatingMethodsWithoutAnInnerHandle) {
  pfa* h = wrapper("none");
  ASSERT_EQ(pfa_attach_new_stream(h, nullptr), PFA_E_NO_ERROR);
  char buf[8];
  int32_t count = 0, position = 0;
  EXPECT_EQ(pfaloc_call_FLPPI(h, PfaReadFile, buf, &count, 8), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfaloc_call_FLPPI(h, PfaFgets, buf, &count, 8), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfaloc_call_FL(h, PfaFgetc), -1);
  EXPECT_EQ(pfaloc_call_FLI(h, PfaUngetc, 'x'), -1);
  EXPECT_EQ(pfaloc_call_FLPII(h, PfaWriteFile, buf, 1, 0), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfaloc_call_FLP(h, PfaSetFilePosition, &position), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfaloc_call_FL(h, PfaCloseFile), PFA_E_INVALID_INPUT);
  // The wrapper's own answers without an inner handle.
  EXPECT_EQ(pfaloc_call_FII(h, PfaAccess, 0, 0), 0);
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), 0);
  EXPECT_EQ(pfaloc_call_F(h, PfaCaseSensitiveLoc), 0);
  EXPECT_EQ(pfaloc_call_F(h, PfaLocIsTransient), 0);
  EXPECT_EQ(pfaloc_call_FP(h, PfaGetFileSize, &count), PFA_E_ERROR);
  EXPECT_EQ(pfaloc_call_F(h, PfaIsVirtualFolder), 1);
  char location[PFA_NAME_SIZE] = {};
  EXPECT_EQ(pfa_get_location_string(h, location, nullptr), PFA_E_ERROR);
  pfa_free_stream(&h->stream);
  h->flags &= ~PFA_FLAG_OPEN;
  pfa_free_pro_file(&h);
}

TEST_F(PfaWrap, ListingsGiveWrapperEntries) {
  listed() = {"C", "notes.txt", "Sub"};
  const struct {
    const char* location;
    std::vector<std::string> paths;  // component 2 of each entry
  } cases[] = {
      {"pfafs:drives", {"c:", "pfafs:drives", "pfafs:drives/Sub/"}},
      {"list:/top", {"list:/top/C/", "list:/top", "list:/top/Sub/"}},
      {"list:/top/", {"list:/top/C/", "list:/top/", "list:/top/Sub/"}},
  };
  for (const auto& c : cases) {
    pfa* h = wrapper(c.location, PFA_OBJ_DIR);
    char location[PFA_NAME_SIZE] = {};
    EXPECT_EQ(pfa_get_location_string(h, location, nullptr), PFA_E_NO_ERROR);
    EXPECT_STREQ(location, c.location);
    EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), PFA_E_EXIST);
    ASSERT_EQ(pfa_open_dir_subset(h, nullptr, nullptr, 0), PFA_E_NO_ERROR) << c.location;
    pfa* inner = pfawrap_get_appinfo_pfa(h);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(h->stream->handle, inner);
    pfa* entry = nullptr;
    ASSERT_EQ(pfa_alloc_pro_file(&entry), PFA_E_NO_ERROR);
    for (size_t i = 0; i < listed().size(); ++i) {
      ASSERT_EQ(pfaloc_call_FLPPPI(h, PfaDirReadNext, entry, nullptr, nullptr, 0), PFA_E_NO_ERROR);
      const bool folder = listed()[i] != "notes.txt";
      EXPECT_EQ(component(entry, PFA_COMP_LOC3), c.paths[i]) << c.location << " " << i;
      EXPECT_EQ(entry->loc_type, folder ? kListing : kWrap) << c.location << " " << i;
      EXPECT_EQ(entry->obj_type == PFA_OBJ_DIR, folder) << c.location << " " << i;
      EXPECT_NE(entry->flags & PFA_FLAG_NAME_AS_LISTED, 0u);
      pfa* listed_inner = pfawrap_get_appinfo_pfa(entry);
      ASSERT_NE(listed_inner, nullptr);
      EXPECT_EQ(listed_inner->loc_type, kListing);
      EXPECT_NE(listed_inner->flags & PFA_FLAG_NAME_AS_LISTED, 0u);
    }
    EXPECT_EQ(component(entry, PFA_COMP_NAME), "");
    EXPECT_EQ(pfaloc_call_FLPPPI(h, PfaDirReadNext, entry, nullptr, nullptr, 0), PFA_E_QUIT);
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    EXPECT_EQ(inner->flags & PFA_FLAG_OPEN, 0u);
    pfa_free_pro_file(&entry);
    pfa_free_pro_file(&h);
  }

  // The listing method itself answers 19: a wrapper listing is never cached.
  pfa* h = wrapper("list:/x", PFA_OBJ_DIR);
  pfa_stream* s = nullptr;
  ASSERT_EQ(pfa_attach_new_stream(h, &s), PFA_E_NO_ERROR);
  h->flags &= ~PFA_FLAG_OPEN;
  EXPECT_EQ(pfawrap_open_dir(h, s, const_cast<char*>("list:/x"), nullptr, nullptr, 0), PFA_E_NOT_CACHABLE);
  EXPECT_EQ(pfaloc_call_FP(h, PfaDirCacheEligible, nullptr), 0);
  EXPECT_EQ(pfawrap_dir_close(h, s), PFA_E_NO_ERROR);
  EXPECT_EQ(pfawrap_dir_close(h, s), PFA_E_ERROR);
  pfa_free_stream(&h->stream);
  pfa_free_pro_file(&h);
}

TEST_F(PfaWrap, CopiesDuplicateAndFreeTheirInnerHandles) {
  const std::string name = dir / "copied.txt";
  write_bytes(name, "x");
  for (int i = 0; i < 50; ++i) {
    pfa* h = wrapper(name);
    pfa* inner = pfawrap_get_appinfo_pfa(h);
    ASSERT_NE(inner, nullptr);
    pfa* copy = pfa_duplicate(h);
    ASSERT_NE(copy, nullptr);
    pfa* copied_inner = pfawrap_get_appinfo_pfa(copy);
    EXPECT_NE(copied_inner, inner) << "a copy has an inner handle of its own";
    EXPECT_EQ(component(copied_inner, PFA_COMP_NAME), component(inner, PFA_COMP_NAME));
    pfa* other = nullptr;
    pfa_alloc_pro_file(&other);
    EXPECT_EQ(pfawrap_set_appinfo_pfa(copy, other), PFA_E_NO_ERROR) << "the one it had is freed";
    EXPECT_EQ(pfa_copy_pro_file(copy, h), PFA_E_NO_ERROR);
    pfa_free_pro_file(&copy);
    pfa_free_pro_file(&h);
  }
  // An open listing of an inner handle is closed when its wrapper goes.
  listed() = {"a.txt"};
  pfa* h = wrapper("list:/open", PFA_OBJ_DIR);
  pfa* inner = pfawrap_get_appinfo_pfa(h);
  ASSERT_EQ(pfa_open_dir_subset(inner, nullptr, nullptr, 0), PFA_E_NO_ERROR);
  PfaReports reports(1);
  pfa_free_pro_file(&h);
  EXPECT_EQ(reports.take(), info("pfawrap_free_appinfo", "dir is still open"));
}

// The trace switch is read once per process: the traced run is a child.
TEST(PfaWrapTrace, VersionsFollowTheWrapper) {
  const ChildResult r = RunSelf("PfaWrapTraceChild.DISABLED_Versions", ExactEnvironment({}));
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfaWrapTraceChild, DISABLED_Versions) {
  register_types();
  set_claim(true);
  PfaReports reports(57168);
  TempDir dir;
  pfa* h = wrapper(dir / "v.txt");
  h->version = 5;
  pfa* inner = pfawrap_get_appinfo_pfa(h);
  ASSERT_NE(inner, nullptr);
  inner->version = 3;
  reports.take();
  EXPECT_EQ(pfawrap_get_appinfo_pfa(h), inner);
  EXPECT_EQ(inner->version, 5);
  EXPECT_EQ(reports.take(), info("pfawrap_get_appinfo_pfa", "version 3 != 5"));
  pfa* none = wrapper("none");
  EXPECT_EQ(pfawrap_get_appinfo_pfa(none), nullptr);
  EXPECT_EQ(reports.take(), info("pfawrap_get_appinfo_pfa", "regenerating for none") +
                                info("pfawrap_get_appinfo_pfa", "no one claims none"));
  pfa_free_pro_file(&none);
  pfa_free_pro_file(&h);
}

}  // namespace
