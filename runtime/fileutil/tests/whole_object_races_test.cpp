// Another process at every call of every whole-object operation: for
// N = 1, 2, ... up to the operation's count of calls, the seam runs, just
// before the operation's Nth system call, what another process would do
// there, and the operation goes on. Where the race puts something of the
// other process's where the operation's clean-up would look, the same point
// runs again with that Nth call failing (EIO), so that the operation cleans
// up with the change in place: failing the call right after the race
// reaches every clean-up at the cost of one run per point, and a later
// failure would only add the calls between, which the fault loop already
// fails one by one.
//
// The races: a folder of the walked tree, one and two levels above its
// deepest file, swapped for a link to a folder outside the fixture that
// holds the same names; another file renamed onto the target; another
// folder, holding a file of its own, put where the operation made a folder
// (the one made moved away); the target's folder renamed away; the source
// cut short, and grown. After each run:
// - nothing outside the fixture changes, and no bytes from outside reach it;
// - nothing the other process put is removed or changed, but a target the
//   operation replaces, or a link that a tree removal removes as a link;
// - every entry, with what the other process moved away put back at its
//   name, is as before or as after, so no temporary remains anywhere;
// - a success is the finished result. When the source changes, finished
//   means the result of the source as before or as changed, never a mix,
//   and a failure keeps the changed source's bytes. A tree that another
//   process changes while it is walked has no finished result to compare
//   with; there only the checks above apply.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileutil/tests/whole_object_table.h"

namespace whole_object {
namespace {

enum class Race {
  kSwapFolder,
  kSwapParent,
  kFileOntoTarget,
  kFolderOntoMade,
  kTargetFolderAway,
  kSourceCut,
  kSourceGrown
};

struct Row {
  Race race;
  const char* name;
  Fixture fixture;
  // Whether each point runs again with the call after the race failing.
  bool then_fails;
};

// Only the races that put something of the other process's where the
// operation's clean-up looks run again with a failure: the operation does
// not fail by itself there. A folder renamed away already makes the next
// call by name fail; a swap or a changed source meets no clean-up that the
// fault loop does not already fail call by call.
constexpr Row kRows[] = {
    {Race::kSwapFolder, "the deepest folder swapped for a link outside", Fixture::kNoTarget, false},
    {Race::kSwapParent, "its parent swapped for a link outside", Fixture::kNoTarget, false},
    {Race::kFileOntoTarget, "another file renamed onto the target", Fixture::kNoTarget, true},
    {Race::kFolderOntoMade, "another folder put where the call made one", Fixture::kNoTarget, true},
    {Race::kTargetFolderAway, "the target's folder renamed away", Fixture::kTarget, false},
    {Race::kSourceCut, "the source cut short", Fixture::kTarget, false},
    {Race::kSourceGrown, "the source grown", Fixture::kTarget, false},
};

bool swaps(Race r) { return r == Race::kSwapFolder || r == Race::kSwapParent; }
bool changes_source(Race r) { return r == Race::kSourceCut || r == Race::kSourceGrown; }

bool applies(const Operation& op, Race r) {
  switch (r) {
    case Race::kSwapFolder:
    case Race::kSwapParent: return !op.tree.empty();
    case Race::kFileOntoTarget: return !op.target.empty() && op.made.empty();
    case Race::kFolderOntoMade: return !op.made.empty();
    case Race::kTargetFolderAway: return !op.target.empty();
    default: return !op.source.empty();
  }
}

// The bytes the other process leaves in the source.
std::string changed_source(const std::string& bytes, Race r) {
  return r == Race::kSourceCut ? bytes.substr(0, 1000) : bytes + std::string(5000, 'G');
}

// One entry by its Linux path, as collect reads it.
Entry entry_at(const std::string& path) {
  Files one;
  const size_t slash = path.rfind('/');
  collect(path.substr(0, slash), "", &one);
  const auto it = one.find(path.substr(slash + 1));
  return it == one.end() ? Entry{"<absent>"} : it->second;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The other process: what it does before the Nth call, and what it did.
struct Racer {
  const Area* area;
  const Operation* op;
  Race race;
  const Files* after;
  bool acted = false;
  Files put;                                               // entries it put at names of the fixture
  std::vector<std::pair<std::string, std::string>> moved;  // from a name to its own
  bool target_was_finished = false;

  // Moves a named entry to r:<to>; true when it could.
  bool move_away(const std::string& name, const std::string& to) {
    if (rename(area->path(name).c_str(), area->path("r:" + to).c_str()) != 0) return false;
    moved.emplace_back(name, "r:" + to);
    return true;
  }
  void note_put(const std::string& name) { put[name] = entry_at(area->path(name)); }

  void act() {
    const Area& a = *area;
    switch (race) {
      case Race::kSwapFolder:
      case Race::kSwapParent: {
        const std::string folder = race == Race::kSwapFolder ? "d:tree/sub/deep" : "d:tree/sub";
        const std::string outside = a.area('o') + (race == Race::kSwapFolder ? "/deep" : "");
        if (!is_dir(a.path(folder)) || !move_away(folder, "away")) return;
        if (symlink(outside.c_str(), a.path(folder).c_str()) == 0) note_put(folder);
        break;
      }
      case Race::kFileOntoTarget: {
        const std::string target = a.path(op->target);
        if (!is_dir(target.substr(0, target.rfind('/')))) return;
        target_was_finished = after->count(op->target) != 0 && entry_at(target) == after->at(op->target);
        const std::string mine = a.path("r:racer.txt");
        const int fd = open(mine.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const bool written = write(fd, "another process's file", 22) == 22;
        close(fd);
        if (!written || rename(mine.c_str(), target.c_str()) != 0) return;
        note_put(op->target);
        break;
      }
      case Race::kFolderOntoMade: {
        if (!is_dir(a.path(op->made)) || !move_away(op->made, "made.away")) return;
        if (::mkdir(a.path(op->made).c_str(), 0755) != 0) return;
        const std::string mine = a.path(op->made + "/racer.txt");
        const int fd = open(mine.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && write(fd, "another process's folder", 24) == 24) note_put(op->made + "/racer.txt");
        if (fd >= 0) close(fd);
        note_put(op->made);
        break;
      }
      case Race::kTargetFolderAway: {
        const char side = op->target[0];
        if (rename(a.area(side).c_str(), a.path("r:away").c_str()) != 0) return;
        moved.emplace_back(std::string(1, side) + ":", "r:away");
        break;
      }
      case Race::kSourceCut:
      case Race::kSourceGrown: {
        const std::string source = a.path(op->source);
        struct stat st;
        if (lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        if (race == Race::kSourceCut) {
          if (truncate(source.c_str(), 1000) != 0) return;
        } else {
          const int fd = open(source.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
          if (fd < 0) return;
          const bool written = write(fd, std::string(5000, 'G').data(), 5000) == 5000;
          close(fd);
          if (!written) return;
        }
        break;
      }
    }
    acted = true;
  }
};

// The files of a run as the operation's own: what the other process moved
// away put back at its names (where nothing else stands), what it put and
// kept taken out (but at the target), and its own area left out. The trouble in *why when
// something it put is gone or changed.
Files as_seen_by_operation(const Racer& racer, const Files& now, bool ok, std::string* why) {
  Files view;
  for (const auto& [p, e] : now)
    if (p[0] != 'r') view[p] = e;
  for (const auto& [p, e] : racer.put) {
    const auto it = now.find(p);
    const bool kept = it != now.end() && it->second == e;
    // A target replaced keeps the mode and owner of the file it replaced,
    // the other process's.
    const bool replaced_as_target = ok && p == racer.op->target && it != now.end() && racer.after->count(p) != 0 &&
                                    it->second.bytes == racer.after->at(p).bytes;
    const bool removed_with_tree = swaps(racer.race) && it == now.end() && racer.after->count(p) == 0;
    if (!kept && !replaced_as_target && !removed_with_tree) {
      *why = "what another process put at " + p + " is " + describe(it == now.end() ? nullptr : &it->second);
      return view;
    }
    if (replaced_as_target) view[p] = racer.after->at(p);
    if (!kept) continue;
    // A folder it put stands where the operation's own folder is looked
    // for; a target it replaced after the operation had finished it
    // stands for the finished one, and one it replaced before stays, to
    // be found where a success says the result is.
    if ((e.bytes == "<dir>" && racer.after->count(p) != 0) || (p == racer.op->target && racer.target_was_finished))
      view[p] = racer.after->at(p);
    else if (p != racer.op->target)
      view.erase(p);
  }
  for (const auto& [from, to] : racer.moved) {
    // An area moved whole ("d:") keeps its entries' names below it.
    const std::string base = from.size() == 2 ? from : from + "/";
    for (const auto& [p, e] : now) {
      if (p == to && from.size() > 2)
        view.emplace(from, e);
      else if (p.compare(0, to.size() + 1, to + "/") == 0)
        view.emplace(base + p.substr(to.size() + 1), e);
    }
  }
  return view;
}

// Names that are neither in before nor in after: what a run left behind.
std::string leftover(const Files& view, const Files& before, const Files& after) {
  for (const auto& [p, e] : view)
    if (before.count(p) == 0 && after.count(p) == 0) return p + " is left (" + describe(&e) + ")";
  return "";
}

// Files with the named entry's bytes set (absent when the entry is).
Files with(Files files, const std::string& name, const Entry& e) {
  if (files.count(name) != 0) files[name] = e;
  return files;
}

// The trouble of one run, or empty.
std::string trouble_of(const Racer& racer, bool ok, const Files& before, const Files& after, const Files& after_post,
                       const Files& now) {
  const Operation& op = *racer.op;
  for (const auto& [p, e] : before)
    if (p[0] == 'o' && (now.count(p) == 0 || !(now.at(p) == e))) return "outside the fixture, " + p + " changed";
  for (const auto& [p, e] : now)
    if (p[0] == 'o' && before.count(p) == 0) return "outside the fixture, " + p + " appeared";
  std::string why;
  Files view = as_seen_by_operation(racer, now, ok, &why);
  if (!why.empty()) return why;
  apply_stands_for(op, &view);
  if (swaps(racer.race)) {
    for (const auto& [p, e] : view)
      for (const auto& [q, outside] : before)
        if (p[0] != 'o')
          if (q[0] == 'o' && outside.bytes != "<dir>" && e.bytes == outside.bytes)
            return p + " holds the bytes of " + q + ", outside the tree";
    return leftover(view, before, after);
  }
  if (!changes_source(racer.race)) {
    Files with_puts = before;
    for (const auto& [p, e] : racer.put) with_puts[p] = e;
    if (!whole(op, before, {&after, &with_puts}, view, &why)) return why;
    if (ok && !finished(op, before, after, view))
      return "answered success without the finished result: " + difference(view, after);
    return "";
  }
  // The source as the other process left it: a copy keeps it beside the
  // result of the source as it was.
  Entry changed = before.at(op.source);
  changed.bytes = changed_source(changed.bytes, racer.race);
  const Files old_result = with(after, op.source, changed);
  const Files before_changed = with(before, op.source, changed);
  if (!whole(op, before, {&after_post, &old_result, &before_changed}, view, &why)) return why;
  if (ok && !finished(op, before, after_post, view) && !finished(op, before, old_result, view))
    return "answered success with neither the source as it was nor as it was changed: " + difference(view, after_post);
  if (!ok) {
    const std::string& bytes = changed.bytes;
    const bool kept =
        std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry.second.bytes == bytes; });
    if (!kept) return "the changed source's bytes are nowhere";
  }
  return "";
}

void act(void* racer) { static_cast<Racer*>(racer)->act(); }

class WholeObjectRaces : public ::testing::TestWithParam<size_t> {};

TEST_P(WholeObjectRaces, AnotherProcessBeforeEveryCallChangesNothingItShouldNot) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  int64_t runs = 0;
  int k = 0;
  const Operation op = operations()[GetParam()];
  {
    for (const Row& row : kRows) {
      if (!applies(op, row.race)) continue;
      // The finished operation, unarmed, on a fixture of its own, with its
      // count of calls; with the source changed, as finished from it.
      const Area plain{root, "run" + std::to_string(k++)};
      make_fixture(scratch.dir(), plain, row.fixture);
      const Files before = plain.contents();
      emu_sys_before_call(INT64_MAX, nullptr, nullptr);
      op.run(plain);
      const int64_t calls = emu_sys_fault_calls();
      emu_sys_before_call(0, nullptr, nullptr);
      const Files after = plain.contents();
      plain.remove();
      Files after_post;
      if (changes_source(row.race)) {
        const Area changed{root, "run" + std::to_string(k++)};
        const std::string& bytes = before.at(op.source).bytes;
        make_fixture(scratch.dir(), changed, row.fixture, op.source, changed_source(bytes, row.race));
        op.run(changed);
        after_post = changed.contents();
        changed.remove();
      }
      std::string first_trouble;
      for (int64_t n = 1; n <= calls && first_trouble.empty(); ++n) {
        for (const bool failing : {false, true}) {
          const Area a{root, "run" + std::to_string(k++)};
          make_fixture(scratch.dir(), a, row.fixture);
          Racer racer{&a, &op, row.race, &after};
          emu_sys_fault_arm(failing ? n : 0, EIO);
          emu_sys_before_call(n, act, &racer);
          const bool ok = op.run(a);
          const char* call = emu_sys_fault_fired_call();
          emu_sys_before_call(0, nullptr, nullptr);
          emu_sys_fault_arm(0, 0);
          ++runs;
          const Files now = a.contents();
          const std::string trouble = racer.acted ? trouble_of(racer, ok, before, after, after_post, now) : "";
          a.remove();
          if (!trouble.empty()) {
            first_trouble = trouble + " (" + (ok ? "success" : "failure") + ", the other process before call " +
                            std::to_string(n) + (failing ? std::string(", which failed: ") + (call ? call : "-") : "") +
                            ")";
            break;
          }
          if (!racer.acted || !row.then_fails) break;
        }
      }
      report(op.name, row.name, first_trouble);
    }
  }
  RecordProperty("runs", static_cast<int>(runs));
  printf("whole-object races, %s: %lld runs\n", op.name, static_cast<long long>(runs));
}

INSTANTIATE_TEST_SUITE_P(EachOperation, WholeObjectRaces, ::testing::ValuesIn(operation_indices()),
                         operation_test_name);

}  // namespace
}  // namespace whole_object
