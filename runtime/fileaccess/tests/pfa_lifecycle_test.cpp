// Refusals, reports, copies and the store of the file handle, through its
// C entry points.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/child_run.h"

namespace {

// Prints an address in the form the reports use: hexadecimal without "0x", and only the part that
// fits an unsigned, so a 64-bit address loses its upper half. Expected texts match only while both
// sides shorten it the same way.
std::string hex(const void* p) {
  char text[16];
  snprintf(text, sizeof text, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

// The trace of a release on the standard file system, which has no method
// of its own to free a handle's private data.
const std::string kNoFreeMethod =
    "pfaloc_get_func_low:  calling undefined PfaFree method for PfaStdFilesystem (ORDER_DEBUG)\n";

// Uses EXPECT because the function returns a value; after a failed allocation the caller gets
// whatever the call left in h.
pfa* new_handle() {
  pfa* h = nullptr;
  EXPECT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  return h;
}

// Sets the handle's name as the six components given, in order.
void set_components(pfa* h, const std::vector<std::string>& parts) {
  // The components lie end to end in one text without separators, and each range holds the start
  // and the position after the end. {"", "", "", "bolt"} gives 0 to 0 three times, 0 to 4 for the
  // name, and 4 to 4 for the two parts not given. All parts together must fit in h->name.
  std::string name;
  for (int i = 0; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(name.size());
    if (i < static_cast<int>(parts.size())) name += parts[i];
    h->ranges[i].end = static_cast<int16_t>(name.size());
  }
  strcpy(h->name, name.c_str());
}

// A handle marked open on a stream nothing can close: its close fails with
// "not open" (10), which is how a failing close is shown here.
struct UnclosableHandle {
  // Only the flag is set and no stream is attached, which is enough to make the close fail.
  UnclosableHandle() : h(new_handle()) { h->flags |= PFA_FLAG_OPEN; }
  ~UnclosableHandle() {
    // A handle marked open is refused by pfa_free_pro_file, so the flag must go first or the
    // handle would leak.
    h->flags &= ~PFA_FLAG_OPEN;
    pfa_free_pro_file(&h);
  }
  pfa* h;
};

// One live handle goes through the refusals and is freed for real at the end. Reports are compared
// as whole texts, so those of each preparing step are taken and dropped before the call under
// test.
TEST(PfaLifecycle, FreeRefusalsKeepTheHandleAndSayWhy) {
  PfaReports reports;
  pfa* live = new_handle();
  reports.take();

  struct Case {
    const char* what;
    uint32_t flags;
    bool cur_dir;
    int32_t status;
    std::string report;
  };
  const Case cases[] = {
      {"open", PFA_FLAG_OPEN, false, PFA_E_NOT_ALLOWED, serious("pfa_free_pro_file", "Attempting to free open file")},
      {"current directory", 0, true, PFA_E_INVALID_INPUT,
       serious("pfa_free_pro_file", "Attempting to free Cur_Dir structure")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pfa* h = live;
    if (c.cur_dir) {
      pfa_set_cur_dir_handle(live);
      // From here the row works on the handle the library holds as current directory, since that
      // is the one whose free is refused.
      h = pfa_cur_dir_handle();
      reports.take();
    }
    h->flags |= c.flags;
    // A separate pointer is passed in, so a free that wrongly set it to null would show against h.
    pfa* kept = h;
    EXPECT_EQ(pfa_free_pro_file(&kept), c.status);
    EXPECT_EQ(kept, h) << "the caller's pointer stays";
    EXPECT_TRUE(pfa_is_valid(h));
    EXPECT_EQ(reports.take(), c.report);
    // Takes the row's flags off again; left open, the handle could not be freed further down.
    h->flags &= ~c.flags;
  }

  // Null address, null handle and a released record are refused with 11.
  EXPECT_EQ(pfa_free_pro_file(nullptr), PFA_E_NOT_VALID);
  pfa* none = nullptr;
  EXPECT_EQ(pfa_free_pro_file(&none), PFA_E_NOT_VALID);
  EXPECT_EQ(reports.take(), info("pfa_free_pro_file", "Not freeing NULL pfa\n"));
  pfa* released = new_handle();
  reports.take();
  // Releasing the contents makes the record invalid but keeps its memory, so the calls below can
  // still look at it and refuse it.
  ASSERT_EQ(pfa_release_contents(released), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), kNoFreeMethod);
  pfa* stale = released;
  EXPECT_EQ(pfa_free_pro_file(&stale), PFA_E_NOT_VALID);
  EXPECT_EQ(reports.take(), serious("pfa_free_pro_file", "Not freeing invalid pfa at: " + hex(released) + "\n"));
  EXPECT_EQ(pfa_dispose(&stale), PFA_E_NOT_VALID);
  EXPECT_EQ(reports.take(), serious("pfa_dispose", "Not freeing invalid pfa at: " + hex(released) + "\n"));
  // Recycling makes the released record valid again. The trace lacks the line about the free
  // method, because there were no contents left to release.
  EXPECT_EQ(pfa_recycle_pro_file(&released), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), info("pfa_recycle_pro_file", "initializing pfa at " + hex(released)))
      << "a released handle is not released again";

  // A substitute stream is reported, and the handle is freed all the same.
  live->flags |= PFA_FLAG_SUBSTITUTE;
  // The address is noted before the free, which sets live to null.
  const std::string at = hex(live);
  EXPECT_EQ(pfa_free_pro_file(&live), PFA_E_NO_ERROR);
  EXPECT_EQ(live, nullptr);
  EXPECT_EQ(reports.take(), serious("pfa_free_pro_file", "Has substitute stream") +
                                info("pfa_free_pro_file", "Freeing pfa at: " + at + "\n") + kNoFreeMethod);
  EXPECT_EQ(pfa_free_pro_file(&released), PFA_E_NO_ERROR);
}

// Dispose closes an open handle before it frees it. When the close fails, its status is passed on
// and the handle stays whole, so the caller still owns it and can try again.
TEST(PfaLifecycle, DisposeKeepsAHandleWhoseCloseFails) {
  PfaReports reports;
  UnclosableHandle open;
  strcpy(open.h->name, "kept");
  reports.take();
  pfa* p = open.h;
  EXPECT_EQ(pfa_dispose(&p), PFA_E_INACTIVE);
  EXPECT_EQ(p, open.h);
  EXPECT_TRUE(pfa_is_valid(open.h));
  EXPECT_STREQ(open.h->name, "kept");
  EXPECT_NE(open.h->flags & PFA_FLAG_OPEN, 0u) << "neither freed nor otherwise changed";
  EXPECT_EQ(reports.take(), info("pfa_dispose", "Error closing file 10"));
  // Unlike pfa_free_pro_file, which answers PFA_E_NOT_VALID to a null address, dispose takes it as
  // nothing to do.
  EXPECT_EQ(pfa_dispose(nullptr), PFA_E_NO_ERROR);
}

TEST(PfaLifecycle, AllocationAndResetTraceInRunMode9998) {
  PfaReports reports;
  pfa* h = new_handle();
  // The same address is expected in all three traces, so recycling must reset the record in place
  // and not swap it for another.
  const std::string at = hex(h);
  EXPECT_EQ(reports.take(), info("pfa_alloc_pro_file", "Created new pfa at: " + at + "\n"));
  strcpy(h->name, "x");
  EXPECT_EQ(pfa_recycle_pro_file(&h), PFA_E_NO_ERROR);
  // A live handle has its contents released as part of the reset, which adds the line about the
  // free method after the trace of the reset itself.
  EXPECT_EQ(reports.take(), info("pfa_recycle_pro_file", "initializing pfa at " + at) + kNoFreeMethod);
  EXPECT_EQ(h->name[0], '\0');
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), info("pfa_free_pro_file", "Freeing pfa at: " + at + "\n") + kNoFreeMethod);
}

// Which handle the location's method to free private data got, or null
// when it was not called.
const void* freed_by_location() {
  const PfaTestCall& call = pfa_test_last_call();
  // Any other code or number of arguments means that the last recorded call was not the one that
  // frees private data.
  if (call.code != PLM_CALL_F || call.args.size() != 1) return nullptr;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(call.args[0]));
}

// The steps build on each other: the first leaves h released, the second revives it without a call
// to the location, and the third resets it while live. Copying onto a handle first releases what
// the target held, but a copy onto itself must not, or it would destroy its own source.
TEST(PfaLifecycle, TheLocationFreesItsDataAtEachReleaseAndOnlyThen) {
  const int32_t type = pfa_test_location();
  pfa* h = new_handle();
  struct Step {
    const char* what;
    int32_t (*run)(pfa** h, pfa* other);
    bool location_called;
  };
  const Step steps[] = {
      {"release", [](pfa** h, pfa*) { return pfa_release_contents(*h); }, true},
      {"reset of a released handle", [](pfa** h, pfa*) { return pfa_recycle_pro_file(h); }, false},
      {"reset of a live handle", [](pfa** h, pfa*) { return pfa_recycle_pro_file(h); }, true},
      {"copy onto it", [](pfa** h, pfa* other) { return pfa_copy_pro_file(other, *h); }, true},
      {"copy onto itself", [](pfa** h, pfa*) { return pfa_copy_pro_file(*h, *h); }, false},
  };
  pfa* other = new_handle();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // A reset or a copy can replace the location type, so it is put back before each step. A
    // released handle is left as it is.
    if (pfa_is_valid(h)) h->loc_type = type;
    // Clears the record of the last call, so a call made by an earlier step cannot count for this
    // one.
    pfa_test_last_call() = PfaTestCall{};
    EXPECT_EQ(step.run(&h, other), PFA_E_NO_ERROR);
    EXPECT_EQ(freed_by_location(), step.location_called ? h : nullptr);
  }
  h->loc_type = type;
  // Kept for the comparison, because the free sets h to null.
  const pfa* at = h;
  pfa_test_last_call() = PfaTestCall{};
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(freed_by_location(), at);
  EXPECT_EQ(pfa_free_pro_file(&other), PFA_E_NO_ERROR);
}

TEST(PfaLifecycle, TheDumpAsksTheLocationToShowAnOpenStream) {
  PfaReports reports(1);
  pfa* h = new_handle();
  pfa_stream stream = {};
  h->loc_type = pfa_test_location();
  h->stream = &stream;
  // Forgets earlier calls to the location, so the code and arguments checked below can only come
  // from the dump.
  pfa_test_last_call() = PfaTestCall{};
  pfa_debug_dump(h, nullptr);
  EXPECT_EQ(pfa_test_last_call().code, PLM_CALL_FL);
  // The location must get the handle first and the stream second, both recorded as 64-bit
  // integers.
  EXPECT_EQ(pfa_test_last_call().args, (std::vector<int64_t>{pfa_test_widen(static_cast<const void*>(h)),
                                                             pfa_test_widen(static_cast<const void*>(&stream))}));
  EXPECT_EQ(reports.take(), "The used fields of this file are:\n      type: -4\nEnd of this file.\n\n");
  // The stream is a local variable, so it is detached before the free and the handle's release has
  // nothing of it to act on.
  h->stream = nullptr;
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
}

// Release clears magic and flags, and the other calls go by that. How they refuse differs:
// PFA_E_NOT_VALID from most, PFA_E_INVALID_INPUT from pfa_reset_to_location_dir, and null from
// those that return a handle.
TEST(PfaLifecycle, ReleasedHandlesAreRefusedEverywhere) {
  pfa* h = new_handle();
  pfa* other = new_handle();
  ASSERT_EQ(pfa_release_contents(h), PFA_E_NO_ERROR);
  EXPECT_EQ(h->magic, 0);
  EXPECT_EQ(h->flags, 0u);
  EXPECT_EQ(pfa_release_contents(h), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_copy_pro_file(h, other), PFA_E_NOT_VALID);
  // The target of a copy must be a valid handle too; copying does not bring a released record back
  // to life.
  EXPECT_EQ(pfa_copy_pro_file(other, h), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_duplicate(h), nullptr);
  EXPECT_EQ(pfa_new_location_dir(h), nullptr);
  EXPECT_EQ(pfa_reset_to_location_dir(h, other), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_reset_to_location_dir(other, h), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_put_obj_type(h, PFA_OBJ_DIR), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_copy_pro_file(nullptr, other), PFA_E_NOT_VALID);
  EXPECT_EQ(h->magic, 0) << "no refusal revives it";
  // Recycling is the way back for a released record, and it must work even after all the refusals
  // above.
  EXPECT_EQ(pfa_recycle_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_TRUE(pfa_is_valid(h));
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_free_pro_file(&other), PFA_E_NO_ERROR);
}

// A copy takes name, ranges, version, type and encoding but never the stream, since two handles on
// one stream could both try to close it. Of the seven flags set here, the four about the open
// stream are dropped, while mark, hidden and remote-set carry over.
TEST(PfaLifecycle, CopiesAreClosedAndCopyOntoItselfChangesNothing) {
  pfa* source = new_handle();
  set_components(source, {"", "c:", "/dir/", "part", "prt", "p"});
  source->version = 7;
  source->obj_type = 3;
  source->encoding = PFA_ENC_RAW;
  pfa_stream stream = {};
  source->stream = &stream;
  source->flags = PFA_FLAG_OPEN | PFA_FLAG_STREAM_BORROWED | PFA_FLAG_STREAM_LENT | PFA_FLAG_SUBSTITUTE |
                  PFA_FLAG_MARK | PFA_FLAG_HIDDEN | PFA_FLAG_REMOTE_SET;

  pfa before;
  // memcpy also copies padding bytes, which a struct assignment need not do; the memcmp below
  // covers the whole record and depends on it.
  memcpy(&before, source, sizeof before);
  EXPECT_EQ(pfa_copy_pro_file(source, source), PFA_E_NO_ERROR);
  EXPECT_EQ(memcmp(&before, source, sizeof before), 0) << "a copy onto itself changes nothing";

  pfa* target = new_handle();
  strcpy(target->name, "old");
  ASSERT_EQ(pfa_copy_pro_file(source, target), PFA_E_NO_ERROR);
  // The text has no separators, so "part", "prt" and "p" run together. That is why the ranges are
  // compared as well: they alone tell where each component ends.
  EXPECT_STREQ(target->name, "c:/dir/partprtp");
  EXPECT_EQ(memcmp(target->ranges, source->ranges, sizeof source->ranges), 0);
  EXPECT_EQ(target->version, 7);
  EXPECT_EQ(target->obj_type, 3);
  EXPECT_EQ(target->encoding, PFA_ENC_RAW);
  EXPECT_EQ(target->stream, nullptr);
  EXPECT_EQ(target->flags, PFA_FLAG_MARK | PFA_FLAG_HIDDEN | PFA_FLAG_REMOTE_SET);
  EXPECT_EQ(target->attrs, nullptr);

  pfa* dup = pfa_duplicate(source);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(dup->flags, target->flags);
  EXPECT_STREQ(dup->name, source->name);

  // The source was only dressed up as open. Its flags and the pointer to the local stream must go,
  // or the free would be refused.
  source->flags = 0;
  source->stream = nullptr;
  for (pfa** h : {&source, &target, &dup}) EXPECT_EQ(pfa_free_pro_file(h), PFA_E_NO_ERROR);
}

// The first three components and the location type are kept; name, private part and version are
// dropped, and the extension becomes "DIR". So "host", "c:" and "/a/b/" end up as
// "hostc:/a/b/DIR".
TEST(PfaLifecycle, LocationDirectoriesTakeOnlyTheLocation) {
  pfa* file = new_handle();
  set_components(file, {"host", "c:", "/a/b/", "part", "prt", ""});
  file->loc_type = 4;
  file->version = 3;

  pfa* dir = pfa_new_location_dir(file);
  ASSERT_NE(dir, nullptr);
  // A directory keeps its type's extension text in the extension
  // component; a full name never shows it.
  EXPECT_STREQ(dir->name, "hostc:/a/b/DIR");
  EXPECT_EQ(dir->loc_type, 4);
  EXPECT_EQ(dir->obj_type, PFA_OBJ_DIR);
  EXPECT_EQ(dir->version, 0);
  // An empty component is a range whose start equals its end; its position in the text does not
  // matter.
  EXPECT_EQ(dir->ranges[PFA_COMP_NAME].start, dir->ranges[PFA_COMP_NAME].end);

  // Reset into a used target, and into the source itself.
  pfa* target = new_handle();
  // The target starts with other values in its components, version and flags, so anything the
  // reset forgets to clear or replace shows up.
  set_components(target, {"", "d:", "/x/", "other", "drw", "priv"});
  target->version = 9;
  target->flags = PFA_FLAG_MARK;
  EXPECT_EQ(pfa_reset_to_location_dir(file, target), PFA_E_NO_ERROR);
  EXPECT_STREQ(target->name, "hostc:/a/b/DIR");
  EXPECT_EQ(target->version, 0);
  EXPECT_EQ(target->flags, 0u);
  EXPECT_EQ(target->obj_type, PFA_OBJ_DIR);
  // With source and target the same handle, the location must be saved before the reset wipes it;
  // otherwise the directory would come out empty.
  EXPECT_EQ(pfa_reset_to_location_dir(file, file), PFA_E_NO_ERROR);
  EXPECT_STREQ(file->name, "hostc:/a/b/DIR");
  EXPECT_EQ(file->obj_type, PFA_OBJ_DIR);
  EXPECT_EQ(file->loc_type, 4);
  for (pfa** h : {&file, &dir, &target}) EXPECT_EQ(pfa_free_pro_file(h), PFA_E_NO_ERROR);
}

// Empty components and version 0 are left out of the dump, and the private part is not shown even
// when it is set.
TEST(PfaLifecycle, DumpShowsTheUsedFields) {
  PfaReports reports(1);
  pfa* h = new_handle();
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    int16_t version;
    bool cur_dir;
    std::string expected;
  };
  const std::string end = "End of this file.\n\n";
  const Case cases[] = {
      {"new handle", {}, 0, false, "The used fields of this file are:\n      type: -4\n" + end},
      {"base name and version",
       {"", "", "", "bolt"},
       2,
       false,
       "The used fields of this file are:\n      name: bolt\n   version:  2\n      type: -4\n" + end},
      {"every component, private part hidden",
       {"h", "c:", "/d/", "n", "prt", "secret"},
       0,
       true,
       "This file represents the Current Directory\nThe used fields of this file are:\n      loc1: h\n      loc2: "
       "c:\n      loc3: /d/\n      name: n\n       ext: prt\n      type: -4\n" +
           end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewrites the whole name and all six ranges, so nothing of the previous row is left in the
    // shared handle.
    set_components(h, c.parts);
    h->version = c.version;
    reports.take();
    // Passing the handle itself as the second argument adds the line about the current directory;
    // null leaves it out.
    pfa_debug_dump(h, c.cur_dir ? h : nullptr);
    EXPECT_EQ(reports.take(), c.expected);
  }

  // A substitute is dumped after its handle.
  pfa* sub = new_handle();
  set_components(sub, {"", "", "", "sub"});
  pfa_stream stream = {};
  // The dump reaches the substitute through the stream's handle. The main handle is finished
  // first, end line included, and then the substitute gets a block of its own.
  stream.handle = sub;
  set_components(h, {"", "", "", "main"});
  h->version = 0;
  h->stream = &stream;
  h->flags |= PFA_FLAG_SUBSTITUTE;
  reports.take();
  pfa_debug_dump(h, nullptr);
  EXPECT_EQ(reports.take(),
            "The used fields of this file are:\n      name: main\n      type: -4\nSubstitute stream will be displayed "
            "below.\n" +
                end + "The used fields of this file are:\n      name: sub\n      type: -4\n" + end);
  // Takes off the substitute flag and the local stream before the free; sub is not freed along
  // with h and is released on its own.
  h->flags = 0;
  h->stream = nullptr;
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_free_pro_file(&sub), PFA_E_NO_ERROR);
}

// A simulated failure is set up anew before each call. Whatever needs a handle must then report
// PFA_E_NO_SPACE or return null, without harming the handles that exist.
TEST(PfaLifecycle, NoMemoryForAHandle) {
  pfa* model = new_handle();
  set_components(model, {"", "c:", "/d/", "n", "prt"});
  // Starts as a non-null pointer, so the null expected below must be written by the failed
  // allocation.
  pfa* out = model;
  pfa_handle_store_fail_next(1);
  EXPECT_EQ(pfa_alloc_pro_file(&out), PFA_E_NO_SPACE);
  EXPECT_EQ(out, nullptr) << "*out is left null";
  pfa_handle_store_fail_next(1);
  // out is null at this point, so recycling has to allocate a new handle and can run out of memory
  // like an allocation.
  EXPECT_EQ(pfa_recycle_pro_file(&out), PFA_E_NO_SPACE);
  EXPECT_EQ(out, nullptr);
  pfa_handle_store_fail_next(1);
  EXPECT_EQ(pfa_duplicate(model), nullptr);
  pfa_handle_store_fail_next(1);
  EXPECT_EQ(pfa_new_location_dir(model), nullptr);
  pfa_handle_store_fail_next(1);
  // Even a reset onto itself allocates a handle to work with, and it must do so before it touches
  // the target.
  EXPECT_EQ(pfa_reset_to_location_dir(model, model), PFA_E_NO_SPACE);
  EXPECT_STREQ(model->name, "c:/d/nprt") << "a reset that cannot start changes nothing";
  pfa_handle_store_fail_next(0);
  EXPECT_EQ(pfa_free_pro_file(&model), PFA_E_NO_ERROR);
}

// The first allocation of a process does its once-only work before it
// looks at its argument.
TEST(PfaLifecycle, FirstAllocationStartsTheStoreEvenWithANullAddress) {
  // Run in a child process because the once-only work happens at a process's first allocation,
  // which other tests here may already have used up.
  const ChildResult run = RunShell(PFA_PROBE " first-null");
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.status, 0);
  // Its first line, with its line end.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "before=1 status=11 after=0\n");
}

// The live-handle table, switched on for one test.
class LiveTable : public ::testing::Test {
 protected:
  // The table is switched off again after each test, so handles of other tests are not recorded in
  // it.
  void SetUp() override { pfa_mem_debug_switch(1); }
  void TearDown() override { pfa_mem_debug_switch(0); }
};

TEST_F(LiveTable, OffByDefaultItAnswersZeroAndPrintsNothing) {
  // The fixture has just switched the table on, so this test turns it off again to see the default
  // behaviour.
  pfa_mem_debug_switch(0);
  PfaReports reports;
  pfa* h = new_handle();
  EXPECT_EQ(pfa_mem_debug(nullptr, 0), 0);
  EXPECT_EQ(pfa_mem_debug(nullptr, 1), 0);
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  const std::string text = reports.take();
  EXPECT_EQ(text.find("pfa_mem_debug"), std::string::npos) << text;
}

// With a null handle, mode 0 reports totals and mode 1 lists the live handles; with a handle, mode
// 1 records an allocation and mode 0 a free.
TEST_F(LiveTable, CountsAllocationsAndFindsDoubleUse) {
  PfaReports reports;
  pfa* a = new_handle();
  pfa* b = new_handle();
  strcpy(a->name, "alpha");
  strcpy(b->name, "beta");
  reports.take();
  pfa_mem_debug(nullptr, 0);
  EXPECT_EQ(reports.take(), info("pfa_mem_debug", "total of 2 pfas, 2 entries"));
  pfa_mem_debug(nullptr, 1);
  char line[64];
  // The listing counts from 0, so beta, allocated second, has number 1.
  snprintf(line, sizeof line, "1, at %p, beta\n", static_cast<void*>(b));
  const std::string listing = reports.take();
  EXPECT_EQ(listing.find(info("pfa_mem_debug", "2 allocated pfas")), 0u) << listing;
  EXPECT_NE(listing.find(line), std::string::npos) << listing;

  // Table scenarios through pfa_mem_debug directly, on a stand-in address.
  pfa fake = {};
  strcpy(fake.name, "first");
  // The steps run in order on one address: a free before any allocation is unknown, a second
  // allocation is double, and a second free is reported with the name remembered ("first") and the
  // present one ("second"). After that the address may be allocated again, so "third" passes
  // silently.
  struct Step {
    int32_t mode;
    const char* name_now;
    std::string expected;
  };
  const std::string at = hex(&fake);
  const Step steps[] = {
      {0, "first", info("pfa_mem_debug", "freeing unknown pfa at " + at)},
      {1, "first", ""},
      {1, "first", info("pfa_mem_debug", "double allocation at " + at)},
      {0, "first", ""},
      {0, "second", info("pfa_mem_debug", "freeing first, now second, at " + at + " twice")},
      {1, "third", ""},
  };
  for (const Step& s : steps) {
    strcpy(fake.name, s.name_now);
    EXPECT_EQ(pfa_mem_debug(&fake, s.mode), 0);
    EXPECT_EQ(reports.take(), s.expected) << s.mode << " " << s.name_now;
  }
  pfa_mem_debug(nullptr, 0);
  EXPECT_EQ(reports.take(), info("pfa_mem_debug", "total of 3 pfas, 3 entries"));
  pfa_mem_debug(&fake, 0);
  EXPECT_EQ(pfa_free_pro_file(&a), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_free_pro_file(&b), PFA_E_NO_ERROR);
  reports.take();
  pfa_mem_debug(nullptr, 0);
  // Freed handles keep their entries, so the count of live ones drops to 0 while the 3 entries
  // remain.
  EXPECT_EQ(reports.take(), info("pfa_mem_debug", "total of 0 pfas, 3 entries"));
}

// Many handles through both stores: LeakSanitizer checks nothing stays.
class HandleStore : public ::testing::TestWithParam<int32_t> {
 protected:
  // 0 runs the test on the pool and 1 with the pool bypassed. The choice holds beyond the test, so
  // TearDown resets it with -1.
  void SetUp() override { pfa_handle_store_force_bypass(GetParam()); }
  void TearDown() override { pfa_handle_store_force_bypass(-1); }
};

// All handles are live at the same time before the first is freed, so the store has to grow and
// not just hand the same record out again.
TEST_P(HandleStore, AllocateCopyRecycleFreeLoopsKeepNothing) {
  constexpr int kHandles = 10000;
  std::vector<pfa*> handles(kHandles, nullptr);
  pfa* model = new_handle();
  set_components(model, {"", "c:", "/lib/", "part", "prt", ""});
  for (int i = 0; i < kHandles; ++i) {
    ASSERT_EQ(pfa_alloc_pro_file(&handles[i]), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_copy_pro_file(model, handles[i]), PFA_E_NO_ERROR);
  }
  // Only the even handles are emptied; the odd ones keep the copied name, which the duplicates in
  // the next loop are checked against.
  for (int i = 0; i < kHandles; i += 2) {
    ASSERT_EQ(pfa_recycle_pro_file(&handles[i]), PFA_E_NO_ERROR);
    ASSERT_EQ(handles[i]->name[0], '\0');
  }
  for (int i = 1; i < kHandles; i += 2) {
    pfa* dup = pfa_duplicate(handles[i]);
    ASSERT_NE(dup, nullptr);
    ASSERT_STREQ(dup->name, "c:/lib/partprt");
    ASSERT_EQ(pfa_dispose(&dup), PFA_E_NO_ERROR);
  }
  // Taken by reference so that each free clears the entry in the vector and not a copy of the
  // pointer.
  for (pfa*& h : handles) ASSERT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_free_pro_file(&model), PFA_E_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(PoolAndBypassed, HandleStore, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param != 0 ? std::string("Bypassed") : std::string("Pool");
                         });

}  // namespace
