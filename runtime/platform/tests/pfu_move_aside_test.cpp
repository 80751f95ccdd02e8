// A move over a folder (or of a folder over anything) puts the target
// aside first. Whatever call fails, and whatever another process puts at
// the names meanwhile, nothing is lost: the source is whole at one of its
// two names, the old target whole at its name, under the aside's or, where
// another process took its name, under one made from it (only a folder
// whose removal broke off may be partial there, never back at the target's
// name), what the other process made stays, and an aside that remains is
// named in a message.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/streams/pfu_stream.h"
#include "runtime/platform/tests/pfu_path_fixture.h"
#include "tests/support/message_capture.h"
#include "tests/support/racer_file.h"

namespace {

using Tree = std::map<std::string, std::string>;

const Tree kSource = {{"", "<dir>"}, {"sub", "<dir>"}, {"sub/in.txt", "moving"}};
const Tree kFolderTarget = {{"", "<dir>"}, {"a.txt", "kept a"}, {"sub", "<dir>"}, {"sub/c.txt", "kept c"}};
const Tree kFileTarget = {{"", "kept"}};

// The entry named top of a fixture and what is under it, keyed relative to
// it ("" for itself).
Tree under(const Tree& all, const std::string& top) {
  Tree out;
  for (const auto& [key, bytes] : all)
    if (key == top)
      out[""] = bytes;
    else if (key.compare(0, top.size() + 1, top + "/") == 0)
      out[key.substr(top.size() + 1)] = bytes;
  return out;
}

bool part_of(const Tree& part, const Tree& whole) {
  for (const auto& [key, bytes] : part) {
    const auto it = whole.find(key);
    if (it == whole.end() || it->second != bytes) return false;
  }
  return !part.empty();
}

void nothing(void*) {}

bool is_removal(const char* call) {
  return call != nullptr && (strcmp(call, "emu_sys_unlink") == 0 || strcmp(call, "emu_sys_unlinkat") == 0 ||
                             strcmp(call, "emu_sys_rmdir") == 0);
}

struct Outcome {
  PF_Status status;
  Tree after;
  std::string messages;
  bool fired;          // the failing call was made
  bool removal_fired;  // and it was one of the aside's removal
  int64_t calls;
};

// Runs one move of m/src over m/dst, failing call fail_at (0: none) and
// with the other process before call racer_at (0: none).
Outcome move_once(const ScratchDir& dir, bool folder_target, int64_t fail_at, int64_t racer_at, RacerFile* racer) {
  for (const auto& [key, bytes] : kSource)
    if (bytes != "<dir>") dir.write("m/src/" + key, bytes);
  if (folder_target) {
    for (const auto& [key, bytes] : kFolderTarget)
      if (bytes != "<dir>") dir.write("m/dst/" + key, bytes);
  } else {
    dir.write("m/dst", "kept");
  }
  MessageCapture messages;
  emu_sys_before_call(racer_at, racer_at != 0 ? make_racer_file : nothing, racer);
  emu_sys_fault_arm(fail_at, EIO);
  Outcome run;
  run.status = pfu_move(dir.at("m/src").c_str(), dir.at("m/dst").c_str(), 0, 0);
  run.fired = emu_sys_fault_fired() != 0;
  run.removal_fired = run.fired && is_removal(emu_sys_fault_fired_call());
  run.calls = emu_sys_fault_calls();
  emu_sys_before_call(0, nullptr, nullptr);
  emu_sys_fault_arm(0, 0);
  run.after = TreeContents(dir.disk("m"));
  run.messages = messages.console.err;
  fs::remove_all(dir.disk("m"));
  return run;
}

// What is wrong with the fixture after a run; empty when nothing is.
std::string problems(const Outcome& run, bool folder_target, const RacerFile& racer) {
  const Tree& target = folder_target ? kFolderTarget : kFileTarget;
  const std::string racer_name = racer.path.substr(racer.path.rfind('/') + 1);
  const Tree at_src = under(run.after, "src"), at_dst = under(run.after, "dst");
  std::string out;
  if (racer.made && under(run.after, racer_name) != Tree{{"", "racer"}}) out += "the other process's file is gone; ";
  if ((at_src == kSource) + (at_dst == kSource) != 1) out += "the source is not whole at one name; ";
  if (run.status == PF_OK && (at_dst != kSource || (!at_src.empty() && !racer.made)))
    out += "a success without the source in place; ";
  std::string aside;
  for (const auto& [key, bytes] : run.after) {
    const std::string top = key.substr(0, key.find('/'));
    if (top == "src" || top == "dst" || (racer.made && top == racer_name)) continue;
    // An aside whose name another process took goes back beside it, under
    // a name made from it.
    const bool aside_name = top.compare(0, 4, "~qev") == 0 || top.compare(0, 5, "dst (") == 0;
    if (!aside_name || (!aside.empty() && aside != top)) return out + "a stray entry " + key;
    aside = top;
  }
  const bool target_at_dst = at_dst == target, target_aside = !aside.empty() && under(run.after, aside) == target;
  // Only a folder whose removal began, once the source was in, may be part.
  const bool partial_aside =
      !aside.empty() && folder_target && at_dst == kSource && part_of(under(run.after, aside), target);
  if (run.status == PF_OK && !aside.empty()) out += "a success that left the aside; ";
  if (run.status != PF_OK && !target_at_dst && !target_aside && !partial_aside) out += "the old target is lost; ";
  if (!aside.empty() && run.messages.find(aside) == std::string::npos) out += "the aside is not named; ";
  return out;
}

// Every call failing in turn; then the aside's removal failing while
// another process puts a file at the source's or the target's name before
// each call, so that the undo renames, which replace nothing, fail, and the
// message must say where the target is. For a folder and a file as target.
TEST(PfuMoveAside, NothingIsLostAndALeftAsideIsNamed) {
  ScratchDir dir;
  for (const bool folder_target : {true, false}) {
    SCOPED_TRACE(folder_target ? "over a folder" : "over a file");
    int64_t removal = 0, calls = 0;
    for (int64_t n = 1;; ++n) {
      RacerFile none;
      const Outcome run = move_once(dir, folder_target, n, 0, &none);
      if (run.removal_fired && removal == 0) {
        removal = n;
        calls = run.calls;
      }
      EXPECT_EQ(problems(run, folder_target, none), "") << "call " << n << " failing";
      if (!run.fired) break;
    }
    ASSERT_NE(removal, 0) << "the aside was never removed";
    // A folder aside is never brought back: only the undo after a failed
    // rename onto the target's name can meet the other process.
    for (const char* name : {"dst", "src"}) {
      if (folder_target && strcmp(name, "src") == 0) continue;
      bool named = false;
      for (int64_t k = 1; k <= calls + 1; ++k) {
        SCOPED_TRACE(std::string("a file at ") + name + " before call " + std::to_string(k));
        RacerFile racer{dir.disk(std::string("m/") + name)};
        const Outcome run = move_once(dir, folder_target, removal, k, &racer);
        EXPECT_EQ(problems(run, folder_target, racer), "");
        named = named || run.messages.find("is now under") != std::string::npos;
      }
      EXPECT_TRUE(named) << "no undo failed";
    }
  }
}

}  // namespace
