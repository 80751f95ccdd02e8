// The memory tracker: its data files against a model of the live blocks,
// the next run's reports of the same blocks, the known-leaks reader, the
// application trackers, the limits and the stops.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "binding/startup/services/tk_services.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/tests/report_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using memtest::ConsoleCapture;

std::string ReadFile(const std::string& name) {
  std::string text;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  fclose(f);
  return text;
}

void WriteFile(const std::string& name, const std::string& text) {
  FILE* f = fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list va;
  va_start(va, format);
  vsnprintf(text, sizeof text, format, va);
  va_end(va);
  return text;
}

// The file access layer keeps a current directory of its own, where the
// data files' relative names land.
bool LayerChdir(const std::string& dir) {
  pfa* h = pfa_new_dir_from_name(dir.c_str());
  const bool changed = h != nullptr && pfa_chdir(h) == PFA_E_NO_ERROR;
  pfa_free_pro_file(&h);
  return changed;
}

// The tracker of a test clump, in a directory of its own (the data files go
// to the current directory).
class Tracker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ASSERT_GT(GetCurrentDirectoryA(sizeof previous_, previous_), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA((std::string("c:") + dir_).c_str()));
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_TRUE(LayerChdir(std::string("c:") + dir_ + "\\"));
  }
  void TearDown() override {
    for (clump* c : clumps_) {
      debugmem_stop(c);
      pooltest::DestroyClump(c);
    }
    debugmem_clear_app_trackers();
    debugmem_set_trace_clump("");
    SetCurrentDirectoryA(previous_);
    LayerChdir(std::string(previous_) + "\\");
  }
  clump* Tracked(int32_t index) {
    clump* c = memmgr_create_clump(0, 0);
    clumps_.push_back(c);
    memmgr_debug_tracking_start(c, index, nullptr);
    return c;
  }
  // A text file the layer writes new (Unicode running mode) begins with the
  // UTF-8 byte-order mark: the text after it.
  std::string File(const char* name) {
    const std::string text = ReadFile(std::string(dir_) + "/" + name);
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
  }
  void Put(const char* name, const std::string& text) { WriteFile(std::string(dir_) + "/" + name, text); }

  TempDir tmp_{"debugmem_"};
  const std::string dir_ = tmp_.path();
  char previous_[1024] = {};
  std::vector<clump*> clumps_;
};

debugmem_tracker* TrackerOf(clump* c) { return reinterpret_cast<debugmem_tracker*>(c->debug_ops); }

// A block recorded under a named owner, as a caller that tags its blocks
// records them: made with the hooks paused, then given its id.
void* OwnedBlock(clump* c, uint32_t n, const char* owner) {
  memmgr_debug_ops* ops = c->debug_ops;
  ops->pause(c, ops, 1);
  void* p = memmgr_getmem_in_clump(c, n);
  ops->pause(c, ops, 0);
  static_cast<uint32_t*>(p)[-2] = debugmem_alloc(c, ops, p, owner);
  return p;
}

// Live blocks as the tracker should see them, with each owner's requests.
struct Model {
  struct Block {
    std::string owner;
    int request;
    int size;
  };
  std::map<void*, Block> live;
  std::map<std::string, int> requests;

  void Add(void* p, const std::string& owner) { live[p] = {owner, ++requests[owner], memmgr_block_size(p)}; }

  // Owner, then request id descending; the memory manager's own blocks
  // stay out of the files.
  std::vector<Block> Sorted() const {
    std::vector<Block> blocks;
    for (const auto& [p, b] : live)
      if (b.owner != "~memmgr") blocks.push_back(b);
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
      return std::tie(a.owner, b.request) < std::tie(b.owner, a.request);
    });
    return blocks;
  }
  std::string ClumpFile() const {
    std::string text;
    for (const Block& b : Sorted()) text += Format("%s 0 %d %d\n", b.owner.c_str(), b.request, b.size);
    return text;
  }
  std::string OwnerFile() const {
    std::string text;
    std::vector<Block> blocks = Sorted();
    for (size_t i = 0; i < blocks.size();) {
      size_t j = i;
      int bytes = 0;
      for (; j < blocks.size() && blocks[j].owner == blocks[i].owner; j++) bytes += blocks[j].size;
      text += Format("\n%s %d %d %d\n", blocks[i].owner.c_str(), blocks[j - 1].request, bytes, (int)(j - i));
      i = j;
    }
    return text;
  }
  // The next run's report of each block left.
  std::set<std::string> Reports() const {
    std::set<std::string> lines;
    for (const auto& [p, b] : live)
      if (b.owner != "~memmgr")
        lines.insert(Format("debug_memory_not_released: %u bytes at %lx won't get released. (owner: %s) (MEMMGR_INFO)",
                            (unsigned)b.size, (unsigned long)(uint32_t)(uintptr_t)p, b.owner.c_str()));
    return lines;
  }
};

// Allocations, resizes and releases, the same in every run, leaving a few
// hundred blocks: blocks of the
// default owner "-" through the memory manager and blocks of named owners
// (none: the memory manager's own, "~memmgr").
void RunWorkload(clump* c, Model& model) {
  std::mt19937 random(36);
  std::vector<void*> blocks;
  const char* owners[] = {"zeta", "alpha", "beta", nullptr};
  for (int step = 0; step < 3000; step++) {
    int op = (int)(random() % 10);
    if (blocks.empty() || op < 5) {
      uint32_t n = 1 + random() % 300;
      void* p;
      if (op % 2 == 0) {
        p = memmgr_getmem_in_clump(c, n);
        model.Add(p, "-");
      } else {
        const char* owner = owners[random() % 4];
        p = OwnedBlock(c, n, owner);
        model.Add(p, owner != nullptr ? owner : "~memmgr");
      }
      blocks.push_back(p);
      continue;
    }
    size_t k = random() % blocks.size();
    void* p = blocks[k];
    if (op < 7) {
      uint32_t n = 1 + random() % 600;
      std::string owner = model.live[p].owner;
      bool same_size = (uint32_t)memmgr_block_size(p) == ((n + 7u) & ~7u);
      void* q = memmgr_regetmem(p, n);
      if (!same_size) {
        model.live.erase(p);
        model.Add(q, owner);
      }
      blocks[k] = q;
    } else {
      memmgr_freemem(p);
      model.live.erase(p);
      blocks[k] = blocks.back();
      blocks.pop_back();
    }
  }
}

std::set<std::string> ReportLines(const std::string& output) {
  std::set<std::string> lines;
  for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = output.substr(at, end - at);
    if (line.find("won't get released") != std::string::npos) lines.insert(line);
  }
  return lines;
}

TEST_F(Tracker, FilesListTheLiveBlocksAndTheNextRunReportsThem) {
  // The first run, in a process of its own, leaves its files.
  EXPECT_EXIT(
      {
        Model model;
        clump* c = Tracked(7);
        RunWorkload(c, model);
        memmgr_debug_finish();
        _exit(model.live.empty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");

  // The second run does the same work and finds the same blocks left.
  Model model;
  ConsoleCapture console;
  clump* c = Tracked(7);
  EXPECT_EQ(TrackerOf(c)->known_leaks_loaded, 1);
  RunWorkload(c, model);
  std::string output = console.Take();
  EXPECT_EQ(ReportLines(output), model.Reports());
  EXPECT_EQ(output.find("Problem reproducing results"), std::string::npos);
  EXPECT_EQ(File("memmgr7.dat"), model.ClumpFile());
  EXPECT_EQ(File("memowner.dat"), model.OwnerFile());
  EXPECT_EQ(File("unreleased.memory"), File("memowner.dat"));

  // The second run's own files say the same.
  unlink((std::string(dir_) + "/memmgr7.dat").c_str());
  EXPECT_EQ(debugmem_write_clump_file(c), 0);
  EXPECT_EQ(File("memmgr7.dat"), model.ClumpFile());
  for (const auto& [p, b] : model.live) memmgr_freemem(p);
}

TEST_F(Tracker, KnownLeaksReaderSkipsLongAndBadLines) {
  // Only the first line and the one after the bad ones are sound. The
  // over-long name ends 259 bytes in, where the rest would scan as a line
  // of its own if the reader resumed there.
  Put("memmgr9.dat",
      "- 0 4 16\n" + std::string(259, 'x') + "- 0 2 16\n- zero 1 16\n- 0 3\n" + "- 0 1 24\n" + std::string(600, 'y'));
  ConsoleCapture console;
  clump* c = Tracked(9);
  std::vector<void*> blocks;
  for (int i = 0; i < 5; i++) blocks.push_back(memmgr_getmem_in_clump(c, 16));
  std::string output = console.Take();
  EXPECT_EQ(ReportLines(output),
            (std::set<std::string>{
                Format("debug_memory_not_released: 16 bytes at %lx won't get released. (owner: -) (MEMMGR_INFO)",
                       (unsigned long)(uint32_t)(uintptr_t)blocks[0]),
                Format("debug_memory_not_released: 16 bytes at %lx won't get released. (owner: -) (MEMMGR_INFO)",
                       (unsigned long)(uint32_t)(uintptr_t)blocks[3])}));
  EXPECT_NE(output.find("debugmem_check_for_known_leak: Problem reproducing results: - request id 1 size doesn't "
                        "match (MEMMGR_INFO)\n"),
            std::string::npos);
  for (void* p : blocks) memmgr_freemem(p);
}

// An application tracker that tags each block with the current tag.
struct Tags {
  static inline intptr_t current = 0;
  static inline int live = 0;
  static int32_t Snapshot(void** data, void*, void*, clump*) {
    *data = reinterpret_cast<void*>(current);
    live += current != 0;
    return current != 0;
  }
  static void Free(void** data, void*) { live -= *data != nullptr; }
  static void Print(pfa* file, void** data, void*) {
    const tk_base_services* s = tk_base_services_get();
    s->pfa_fprintf(file, "! tag %d\n", (int)reinterpret_cast<intptr_t>(*data));
  }
  static int32_t Compare(void* a, void* b, void*) {
    intptr_t x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
    return x < y ? -1 : x > y;
  }
};

TEST_F(Tracker, ApplicationDataGroupsTheOwnerFile) {
  ASSERT_EQ(debugmem_add_app_tracker(Tags::Snapshot, Tags::Free, Tags::Print, Tags::Compare, nullptr), 0);
  clump* c = Tracked(7);
  std::vector<void*> blocks;
  for (intptr_t tag : {2, 1, 2, 0, 1}) {
    Tags::current = tag;
    blocks.push_back(memmgr_getmem_in_clump(c, 8 * (int)(tag + 1)));
  }
  // Only clump 9 is traced: this block carries no tag.
  debugmem_set_trace_clump("9th");
  Tags::current = 1;
  blocks.push_back(memmgr_getmem_in_clump(c, 64));
  debugmem_set_trace_clump("all");
  EXPECT_EQ(Tags::live, 4);
  EXPECT_EQ(debugmem_write_owner_file(), 0);
  EXPECT_EQ(File("memowner.dat"),
            "\n- 4 72 2\n! tag 0\n"
            "\n- 2 32 2\n! tag 1\n"
            "\n- 1 48 2\n! tag 2\n");
  memmgr_freemem(blocks[1]);
  EXPECT_EQ(Tags::live, 3);
  for (void* p : blocks)
    if (p != blocks[1]) memmgr_freemem(p);
  EXPECT_EQ(Tags::live, 0);
}

TEST_F(Tracker, AFifthApplicationTrackerIsReportedAndNotStored) {
  memtest::ReportCapture report;
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(debugmem_add_app_tracker(Tags::Snapshot, nullptr, nullptr, nullptr, nullptr), i);
  EXPECT_EQ(debugmem_add_app_tracker(Tags::Snapshot, Tags::Free, Tags::Print, Tags::Compare, nullptr), -1);
  EXPECT_EQ(report.Take(), memtest::Serious("debugmem_add_app_tracker", "limit of 4 applications already reached"));
  EXPECT_EQ(debugmem_g.count, 4);
}

TEST_F(Tracker, ResizedBlocksKeepTheirOwnerAndFreeTheirWholeChain) {
  clump* c = Tracked(7);
  void* p = OwnedBlock(c, 16, "alpha");
  for (uint32_t n = 24; n < 24 + 8 * 50; n += 8) p = memmgr_regetmem(p, n);
  EXPECT_EQ(debugmem_write_clump_file(c), 0);
  EXPECT_EQ(File("memmgr7.dat"), "alpha 0 51 416\n");
  uint32_t slots = TrackerOf(c)->slot_count;
  memmgr_freemem(p);
  // The chain's slots are free again: new blocks take them.
  std::vector<void*> blocks;
  for (int i = 0; i < 51; i++) blocks.push_back(memmgr_getmem_in_clump(c, 8));
  EXPECT_EQ(TrackerOf(c)->slot_count, slots);
  ConsoleCapture console;
  debugmem_check(c, c->debug_ops, nullptr);
  EXPECT_EQ(console.Take(),
            "debugmem_check:  The chain of 51 areas checks OK.  (MEMMGR_INFO)\n"
            "debugmem_check:  Application size of tracked memory: 408  (MEMMGR_INFO)\n");
  for (void* b : blocks) memmgr_freemem(b);
}

TEST_F(Tracker, FrozenTrackersRecordNothingNewButStillRelease) {
  clump* c = Tracked(7);
  void* kept = memmgr_getmem_in_clump(c, 8);
  debugmem_freeze(c);
  void* untracked = memmgr_getmem_in_clump(c, 8);
  EXPECT_EQ(static_cast<uint32_t*>(untracked)[-2], 0u);
  // A resize while frozen keeps the block's slot.
  kept = memmgr_regetmem(kept, 200);
  EXPECT_EQ(debugmem_write_clump_file(c), 0);
  EXPECT_EQ(File("memmgr7.dat"), "- 0 1 200\n");
  memmgr_freemem(kept);
  memmgr_freemem(untracked);
  EXPECT_EQ(debugmem_write_clump_file(c), 0);
  EXPECT_EQ(File("memmgr7.dat"), "");
}

TEST_F(Tracker, StartingAgainKeepsTheTrackerAndStoppingForgetsTheIds) {
  clump* c = Tracked(7);
  void* old_block = memmgr_getmem_in_clump(c, 8);
  memmgr_debug_ops* ops = c->debug_ops;
  memmgr_debug_tracking_start(c, 9, nullptr);
  EXPECT_EQ(c->debug_ops, ops);
  EXPECT_EQ(TrackerOf(c)->index, 7);
  // A later tracker never takes the old block's id for one of its own.
  debugmem_stop(c);
  memmgr_debug_tracking_start(c, 7, nullptr);
  void* new_block = memmgr_getmem_in_clump(c, 16);
  memmgr_freemem(old_block);
  EXPECT_EQ(debugmem_write_clump_file(c), 0);
  EXPECT_EQ(File("memmgr7.dat"), "- 0 1 16\n");
  memmgr_freemem(new_block);
}

TEST_F(Tracker, OutOfSlotsGivesUntrackedBlocks) {
  clump* c = Tracked(7);
  debugmem_tracker* t = TrackerOf(c);
  // Page 0 full: the next id needs a page, which cannot be had.
  uint32_t count = t->slot_count;
  t->slot_count = DEBUGMEM_PAGE_SLOTS;
  void* p;
  {
    memtest::CrtFailure failure(1);
    ConsoleCapture console;
    p = memmgr_getmem_in_clump(c, 8);
  }
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<uint32_t*>(p)[-2], 0u);
  EXPECT_EQ(t->slot_count, DEBUGMEM_PAGE_SLOTS);
  // Pages must follow each other: an id past the listed pages is refused.
  t->slot_count = 3 * DEBUGMEM_PAGE_SLOTS;
  void* q = memmgr_getmem_in_clump(c, 8);
  EXPECT_EQ(static_cast<uint32_t*>(q)[-2], 0u);
  // The last 32-bit id is never handed out.
  t->slot_count = UINT32_MAX;
  void* r = memmgr_getmem_in_clump(c, 8);
  EXPECT_EQ(static_cast<uint32_t*>(r)[-2], 0u);
  t->slot_count = count;
  for (void* b : {p, q, r}) memmgr_freemem(b);
}

TEST_F(Tracker, CheckFindsBlocksOfAnotherClump) {
  clump* c = Tracked(7);
  void* p = memmgr_getmem_in_clump(c, 8);
  void* stranger = memmgr_getmem(8);
  TrackerOf(c)->pages[0][static_cast<uint32_t*>(p)[-2]].block = stranger;
  ConsoleCapture console;
  debugmem_check(c, c->debug_ops, nullptr);
  EXPECT_EQ(console.Take(),
            Format("debugmem_check: slot %u corrupted? (MEMMGR_INFO)\n", static_cast<uint32_t*>(p)[-2]));
  TrackerOf(c)->pages[0][static_cast<uint32_t*>(p)[-2]].block = p;
  memmgr_freemem(stranger);
  memmgr_freemem(p);
}

TEST(TrackerDeathTest, DuplicateKeysAndUnbalancedPausesStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_STOP(
      {
        clump* c = memmgr_create_clump(0, 0);
        memmgr_debug_tracking_start(c, 7, nullptr);
        void* a = memmgr_getmem_in_clump(c, 8);
        void* b = memmgr_getmem_in_clump(c, 8);
        debugmem_tracker* t = TrackerOf(c);
        t->pages[0][static_cast<uint32_t*>(b)[-2]].request_id = t->pages[0][static_cast<uint32_t*>(a)[-2]].request_id;
        debugmem_write_clump_file(c);
      },
      "debugmem_write_clump_file: duplicate key - 0 1");
  EXPECT_STOP(
      {
        clump* c = memmgr_create_clump(0, 0);
        memmgr_debug_tracking_start(c, 7, nullptr);
        debugmem_pause(c, c->debug_ops, 0);
      },
      "debugmem_pause: busy counter going negative\\?");
}

// Reports that stop the process only while the memory manager is verbose.
TEST(TrackerDeathTest, VerboseReportsStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    void (*misuse)(clump* c);
    const char* output;
  } cases[] = {
      {[](clump* c) { debugmem_slot_access(c, c->debug_ops, 5, 0); },
       "debugmem_slot_access: tried to access slot 5 before adding slot 1"},
      {[](clump* c) { debugmem_slot_access(c, c->debug_ops, 1, 0); },
       "debugmem_slot_access: unintentionally tried to access next slot"},
      {[](clump* c) {
         void* p = memmgr_getmem_in_clump(c, 8);
         uint32_t id = static_cast<uint32_t*>(p)[-2];
         memmgr_freemem(p);
         debugmem_release(c, c->debug_ops, id);
       },
       "debugmem_release_slot: slot id 1 not valid\\?"},
      {[](clump* c) { memmgr_debug_tracking_start(c, 4, nullptr); },
       "memmgr_debug_tracking_start: starting 4 again\\?"},
  };
  for (const Case& k : cases) {
    clump* c = memmgr_create_clump(0, 0);
    memmgr_debug_tracking_start(c, -1, nullptr);
    // Quiet, the same misuse is harmless.
    k.misuse(c);
    EXPECT_STOP(
        {
          memmgr_set_verbose(1);
          k.misuse(c);
        },
        k.output);
    debugmem_stop(c);
    pooltest::DestroyClump(c);
  }
}

TEST_F(Tracker, CommandsByTheirFirstLetter) {
  // Nothing is tracked until asked for, and unknown texts ask for nothing.
  for (const char16_t* text : {(const char16_t*)nullptr, u"", u"x", u"On"}) {
    memmgr_debug_command(text);
    EXPECT_EQ(debugmem_tracker_of(memmgr_g.default_clump), nullptr);
  }
  // The clumps of the table: the default one among them.
  memmgr_debug_command(u"on");
  clump* c = memmgr_g.default_clump;
  debugmem_tracker* t = debugmem_tracker_of(c);
  ASSERT_NE(t, nullptr);
  void* p = memmgr_getmem(40);
  char line[256];
  debugmem_describe_slot(c, c->debug_ops, static_cast<uint32_t*>(p)[-2], line);
  EXPECT_EQ(std::string(line).substr(0, 4), "- 0 ");
  memmgr_debug_command(u"r");
  std::string clump_file = Format("memmgr%d.dat", (int)t->index);
  EXPECT_NE(File(clump_file.c_str()).find(std::string(line) + "\n"), std::string::npos);
  memmgr_debug_command(u"s");
  EXPECT_NE(File("memowner.dat").find("\n- "), std::string::npos);
  memmgr_debug_command(u"f");
  EXPECT_EQ(t->state, DEBUGMEM_FROZEN);
  {
    ConsoleCapture console;
    memmgr_debug_command(u"c");
    EXPECT_NE(console.Take().find("checks OK."), std::string::npos);
  }
  memmgr_freemem(p);
  memmgr_debug_stop();
  EXPECT_EQ(debugmem_tracker_of(c), nullptr);
  for (int i = 0; i < 64; i++) unlink((std::string(dir_) + Format("/memmgr%d.dat", i)).c_str());
}

TEST_F(Tracker, ShutdownStopsEveryTracker) {
  EXPECT_EXIT(
      {
        memmgr_debug_begin();
        memmgr_getmem(40);
        memmgr_shutdown();
        // No tracker of the old manager is left to walk. (Nothing may
        // allocate after the shutdown, so the walk is counted, not written.)
        int32_t walked = 0;
        debugmem_for_all_trackers([](clump*, debugmem_tracker*, void* n) { ++*static_cast<int32_t*>(n); }, &walked, 0);
        _exit(walked == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MemoryStatistics, ReportsBelongToTheUntrackedModeAndStoresFollowTheFlag) {
  ConsoleCapture console;
  EXPECT_EQ(memstat_report_now(nullptr), 2);
  EXPECT_EQ(memstat_report_last(nullptr), 2);
  EXPECT_EQ(memstat_increment_report(nullptr), 2);
  EXPECT_EQ(console.Take(), "");
  int32_t n = 0;
  void* p = nullptr;
  EXPECT_EQ(memstat_store_int(&n, 5), 0);
  EXPECT_EQ(memstat_store_ptr(&p, &n), 0);
  EXPECT_EQ(memstat_suspend(1), 0);
  EXPECT_EQ(memstat_store_int(&n, 7), 0);
  EXPECT_EQ(memstat_store_ptr(&p, nullptr), 0);
  EXPECT_EQ(memstat_suspended(), 1);
  EXPECT_EQ(memstat_suspend(0), 1);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(p, &n);
  EXPECT_EQ(memstat_store_int(nullptr, 1), 0);
}

}  // namespace
