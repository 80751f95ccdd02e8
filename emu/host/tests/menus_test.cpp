// Menus: files registered from the menus directory, button actions, and the
// scenario's picks run by ProMenuProcess and by the host's own loop.
#include <stdint.h>

#include <string>
#include <vector>

#include "emu/host/tests/host_fixture.h"

namespace {

using Register = int32_t (*)(int32_t, const char*, const char*, int32_t*, const char*);
using ActionSet = int32_t (*)(int32_t, const char*, const char*, ProMenubuttonAction, void*, int32_t);
using Create = int32_t (*)(int32_t, int32_t, const char*, int32_t*);
using Process = int32_t (*)(int32_t, const char*, int32_t*);
using Delete = int32_t (*)(int32_t);

// Drive T: is mapped to the test's temporary folder in SetUp, so this is where the menu files
// written there are found.
const char* const kMenusDir = "T:\\text\\menus";

// Button action ids: what each button does when picked.
enum : int32_t { kOpen = 1, kA, kB, kDeeper, kX, kOk = 9, kOk2, kOther, kClose };

// Plays the module's part. Button actions come back into act while the host is still running a
// menu, and may open another menu from there, so calls nest. The order of the log entries shows
// that nesting.
class Menus : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The files differ in case from the names used to register them: "assembly.mnu" must find
    // ASSEMBLY.MNU, and "sub2.mnu" must find Sub2.mnu.
    write("text/menus/ASSEMBLY.MNU", "assembly\n");
    write("text/menus/assembly.aux", "assembly\n");
    write("text/menus/sub.mnu", "sub\n");
    write("text/menus/Sub2.mnu", "sub2\n");
  }

  int32_t register_menu(const char* menu, const char* file) {
    return fn<Register>("ProMenuFileRegister_v")(kApp, menu, file, nullptr, kMenusDir);
  }
  // The fixture itself goes along as the data pointer, which act casts back.
  int32_t set(const char* menu, const char* button, int32_t id) {
    return fn<ActionSet>("ProMenubuttonActionSet_v")(kApp, menu, button, act, this, id);
  }
  // The menu is registered and gets its actions but is not created. That is enough for the host's
  // own loop, while ProMenuProcess refuses such a menu.
  void register_top() {
    ASSERT_EQ(register_menu("assembly", "assembly.mnu"), 0);
    ASSERT_EQ(set("assembly", "open", kOpen), 0);
    ASSERT_EQ(set("assembly", "other", kOther), 0);
    ASSERT_EQ(set("assembly", "close", kClose), 0);
  }
  // As the module opens a sub-menu: register, set its buttons, create, process.
  void run_submenu(const char* menu, const char* file, std::vector<std::pair<const char*, int32_t>> buttons) {
    // Registration is repeated each time the menu is opened, which happens twice for "sub" in one
    // test.
    register_menu(menu, file);
    for (const auto& [button, id] : buttons) set(menu, button, id);
    int32_t menu_id = 0, action = -1;
    EXPECT_EQ(fn<Create>("ProMenuCreate_v")(kApp, 0, menu, &menu_id), 0);
    // This call takes picks from the queue and runs their actions before it returns. The action it
    // reports is the id of the last button run, such as 9 after OK in "sub".
    EXPECT_EQ(fn<Process>("ProMenuProcess_v")(kApp, menu, &action), 0);
    log.push_back(std::string(menu) + " ended " + std::to_string(action));
  }

  // Static, because the host takes a plain function pointer with a data pointer.
  static int32_t act(void* data, int32_t id) {
    auto* t = static_cast<Menus*>(data);
    auto menu_delete = t->fn<Delete>("ProMenuDelete_v");
    switch (id) {
      case kOpen: t->run_submenu("sub", "sub.mnu", {{"a", kA}, {"b", kB}, {"deeper", kDeeper}, {"OK", kOk}}); break;
      case kDeeper: t->run_submenu("sub2", "sub2.mnu", {{"x", kX}, {"OK", kOk2}}); break;
      case kOk:
      case kOk2:
      // ProMenuDelete is given no menu name. It ends the innermost menu being run, so "OK" in sub2
      // leaves sub running.
      case kClose: t->log.push_back("delete " + std::to_string(menu_delete(kApp))); break;
      default: t->log.push_back(std::to_string(id)); break;
    }
    return 0;
  }

  // Picks are just stored here. They run in this order once run_picks starts.
  void queue(std::vector<std::pair<const char*, const char*>> picks) {
    for (const auto& [menu, button] : picks) host.queue_pick(menu, button);
  }

  std::vector<std::string> log;
};

TEST_F(Menus, FilesAreReadFromTheMenusDirectoryInEitherForm) {
  auto reg = fn<Register>("ProMenuFileRegister_v");
  int32_t id = 0, aux_id = 0;
  EXPECT_EQ(reg(kApp, "assembly", "assembly.mnu", nullptr, kMenusDir), 0);
  EXPECT_EQ(last_call("ProMenuFileRegister_v"),
            "ProMenuFileRegister_v(7, \"assembly\", \"assembly.mnu\", null, \"T:\\text\\menus\")");
  // The directory may also be a path outside drive T:, with forward slashes and one at the end.
  EXPECT_EQ(reg(kApp, "assembly", "assembly.mnu", &id, (tmp.path() + "/text/menus/").c_str()), 0);
  EXPECT_GT(id, 0);
  auto aux = fn<Register>("ProMenuAuxfileRegister_v");
  EXPECT_EQ(aux(kApp, "assembly", "assembly.aux", &aux_id, kMenusDir), 0);
  EXPECT_EQ(aux_id, id);  // the same menu

  // An unlikely id that both failing calls below must leave in place.
  id = -7;
  EXPECT_EQ(reg(kApp, "sub", "missing.mnu", &id, kMenusDir), zozhost::kHostNotFound);
  EXPECT_EQ(reg(kApp, "sub", "sub.mnu", &id, "T:\\nowhere"), zozhost::kHostNotFound);
  EXPECT_EQ(id, -7);
  EXPECT_EQ(set("sub", "a", kA), zozhost::kHostNotFound);  // never registered
  // Checks just the start of the line, up to the number the journal gives the pointer.
  EXPECT_EQ(last_call("ProMenubuttonActionSet_v").find("ProMenubuttonActionSet_v(7, \"sub\", \"a\", ptr#"), 0u);
  EXPECT_EQ(host.pick("sub", "a"), zozhost::kHostNotFound);
}

TEST_F(Menus, ProcessRunsItsPicksUntilAnActionDeletesTheInnermostMenu) {
  register_top();
  queue({{"assembly", "open"},
         {"sub", "a"},
         {"sub", "deeper"},
         {"sub2", "x"},
         {"sub2", "OK"},
         {"sub", "b"},
         {"sub", "nosuch"},
         {"sub", "OK"},
         {"sub", "a"}});
  // The last pick comes after "sub" was deleted: the host's loop does not run module menus.
  EXPECT_EQ(host.run_picks(), zozhost::kHostBadInputs);
  // "open" runs sub, where "a" logs 2. "deeper" runs sub2, where "x" logs 5 and OK deletes it, so
  // it ends with 10. Control is back in sub, where "b" logs 3 and OK ends it with 9.
  EXPECT_EQ(log, (std::vector<std::string>{"2", "5", "delete 0", "sub2 ended 10", "3", "delete 0", "sub ended 9"}));
  // A pick of an unknown button is set aside and the menu goes on with the next one.
  EXPECT_EQ(host.dropped_picks(), std::vector<std::string>{"sub/nosuch"});
  // The refused last pick is taken off the queue too.
  EXPECT_EQ(host.picks_pending(), 0u);
}

TEST_F(Menus, ProcessReturnsWhenThePicksRunOutOrTurnToAnotherMenu) {
  register_top();
  // The queue is empty after "a", so ProMenuProcess returns with 2, the last action, and no delete
  // is needed.
  queue({{"assembly", "open"}, {"sub", "a"}});
  EXPECT_EQ(host.run_picks(), 0);
  // The pick for "assembly" ends the processing of sub but stays queued. The host's loop then runs
  // it, which logs 11.
  queue({{"assembly", "open"}, {"sub", "b"}, {"assembly", "other"}, {"assembly", "close"}});
  EXPECT_EQ(host.run_picks(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"2", "sub ended 2", "3", "sub ended 3", "11", "delete 0"}));
}

TEST_F(Menus, MenusMustBeRegisteredAndCreatedBeforeTheyRun) {
  register_top();
  int32_t action = -1;
  EXPECT_EQ(fn<Delete>("ProMenuDelete_v")(kApp), zozhost::kHostNotFound);  // nothing is being run
  // A registered menu that was not created is bad input, while a name that was never registered is
  // not found.
  EXPECT_EQ(fn<Process>("ProMenuProcess_v")(kApp, "assembly", &action), zozhost::kHostBadInputs);
  EXPECT_EQ(fn<Process>("ProMenuProcess_v")(kApp, "nomenu", &action), zozhost::kHostNotFound);
  EXPECT_EQ(fn<Create>("ProMenuCreate_v")(kApp, 0, "nomenu", nullptr), zozhost::kHostNotFound);
  EXPECT_EQ(action, -1);
  EXPECT_EQ(host.pick("assembly", "nosuch"), zozhost::kHostNotFound);
  EXPECT_TRUE(log.empty());
}

}  // namespace
