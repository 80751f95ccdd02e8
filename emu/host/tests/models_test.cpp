// Loading, finding and erasing models; the current model and its window.
#include <stdint.h>

#include <string>

#include "emu/host/tests/host_fixture.h"

namespace {

using Models = HostTest;
using TypeGet = int32_t (*)(int32_t, ProMdl, int32_t*);
using ModelArg = int32_t (*)(int32_t, ProMdl);
using WindowGet = int32_t (*)(int32_t, int32_t*);
using WindowCall = int32_t (*)(int32_t, int32_t);

// A value that is neither null nor a real handle. An out variable that still holds it was not
// written to.
ProMdl const kUnset = reinterpret_cast<ProMdl>(uintptr_t{0x5A5A});

TEST_F(Models, PathsAndNamesIgnoreCaseAndALoadedModelKeepsItsHandle) {
  write("Lib/Gear/Gear_Z20.prt", "param LENGTH 20\n");
  ProMdl first = kUnset, again = kUnset, found = kUnset;
  ASSERT_EQ(load(u"T:\\LIB\\GEAR\\GEAR_Z20.PRT", &first), 0);
  EXPECT_EQ(last_call("ProMdlLoad_v").find("ProMdlLoad_v(7, \"T:\\LIB\\GEAR\\GEAR_Z20.PRT\", -1, 0, ptr#"), 0u);
  // Lower case, forward slashes and an explicit type still lead to the model already loaded, not
  // to a second copy.
  EXPECT_EQ(load(u"t:/lib/gear/gear_z20.prt", &again, PRO_MDL_PART), 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(session_names(), std::vector<std::string>{"Gear_Z20.prt"});  // the name as stored

  // The name may come with or without its ending.
  for (const char16_t* name : {u"GEAR_Z20", u"gear_z20.PRT"}) {
    found = kUnset;
    EXPECT_EQ(init(name, PRO_MDL_PART, &found), 0);
    EXPECT_EQ(found, first);
  }
  found = kUnset;
  // The type is part of the lookup: the name exists, but as a part.
  EXPECT_EQ(init(u"GEAR_Z20", PRO_MDL_ASSEMBLY, &found), zozhost::kHostNotFound);
  EXPECT_EQ(init(u"", PRO_MDL_PART, &found), zozhost::kHostNotFound);
  EXPECT_EQ(found, kUnset);

  int32_t type = 0;
  EXPECT_EQ(fn<TypeGet>("ProMdlTypeGet_v")(kApp, first, &type), 0);
  EXPECT_EQ(type, PRO_MDL_PART);
  char16_t name[32];
  EXPECT_EQ(fn<int32_t (*)(int32_t, ProMdl, char16_t*)>("ProMdlNameGet_v")(kApp, first, name), 0);
  // ProMdlNameGet leaves off the ending that the session name keeps. Both use the case of the
  // stored file.
  EXPECT_EQ(std::u16string(name), u"Gear_Z20");
}

// Versions are numbers after the file name. They matter when the plain name is absent: nut.prt is
// read although nut.prt.5 lies beside it.
TEST_F(Models, AbsentFileTakesTheNewestVersionAndAPresentOneWins) {
  write("v/bolt.prt.2", "param LENGTH 2\n");
  write("v/BOLT.PRT.10", "param LENGTH 10\n");
  write("v/bolt.prt.9", "param LENGTH 9\n");
  write("v/nut.prt", "param LENGTH 1\n");
  write("v/nut.prt.5", "param LENGTH 5\n");
  ProMdl bolt = nullptr, nut = nullptr;
  ASSERT_EQ(load(u"T:\\v\\bolt.prt", &bolt), 0);
  ASSERT_EQ(load(u"T:\\v\\nut.prt", &nut), 0);
  double length = 0;
  EXPECT_TRUE(host.parameter(bolt, "LENGTH", &length));
  EXPECT_EQ(length, 10.0);  // 10 is newer than 9 though it sorts before it
  EXPECT_TRUE(host.parameter(nut, "length", &length));
  EXPECT_EQ(length, 1.0);
  // The name comes from the file that was chosen, here BOLT.PRT.10, without its version number.
  EXPECT_EQ(session_names(), (std::vector<std::string>{"BOLT.PRT", "nut.prt"}));
}

TEST_F(Models, FailedLoadsLeaveTheOutValueAndTheSessionAlone) {
  write("m/bad.prt", "param LENGTH\n");
  write("m/part.prt", "");
  write("m/notes.txt", "param LENGTH 1\n");
  // The folder part has 5 units and the ending 4, so 5 + 251 + 4 = 260.
  const std::u16string long_path = u"T:\\m\\" + std::u16string(251, u'x') + u".prt";  // 260 units
  struct Case {
    const char16_t* path;
    int32_t type, flags, expected;
  } cases[] = {
      {u"T:\\m\\missing.prt", -1, 0, zozhost::kHostNotFound},
      {u"T:\\nowhere\\part.prt", -1, 0, zozhost::kHostNotFound},
      {u"T:\\m\\bad.prt", -1, 0, zozhost::kHostError},
      {u"T:\\m\\part.prt", PRO_MDL_ASSEMBLY, 0, zozhost::kHostBadInputs},
      {u"T:\\m\\part.prt", 7, 0, zozhost::kHostBadInputs},
      {u"T:\\m\\part.prt", -1, 1, zozhost::kHostBadInputs},
      {u"T:\\m\\notes.txt", -1, 0, zozhost::kHostBadInputs},
      {u"T:\\m\\a|b.prt", -1, 0, zozhost::kHostBadInputs},
      {long_path.c_str(), -1, 0, zozhost::kHostBadInputs},
      {nullptr, -1, 0, zozhost::kHostBadInputs},
  };
  // Called directly because the fixture's load always passes 0 for the flags.
  auto load_fn = fn<int32_t (*)(int32_t, const char16_t*, int32_t, int32_t, ProMdl*)>("ProMdlLoad_v");
  for (const Case& c : cases) {
    ProMdl out = kUnset;
    EXPECT_EQ(load_fn(kApp, c.path, c.type, c.flags, &out), c.expected) << zozhost::utf8_of(c.path);
    EXPECT_EQ(out, kUnset);
  }
  EXPECT_TRUE(host.session().empty());
  ProMdl part = nullptr;
  const std::u16string fits = u"T:\\m\\" + std::u16string(250, u'x') + u".prt";
  // With 5 + 250 + 4 = 259 units the path is accepted and looked up, so the status is not found
  // instead of bad input. This fixes the limit at exactly 259.
  EXPECT_EQ(load_fn(kApp, fits.c_str(), -1, 0, &part), zozhost::kHostNotFound);
  // The file is there and an empty one is a valid part, so the null result pointer is what gets
  // the call refused.
  EXPECT_EQ(load_fn(kApp, u"T:\\m\\part.prt", -1, 0, nullptr), zozhost::kHostBadInputs);
}

// Each text is the whole model file of a part ("a.prt") or an assembly ("a.asm").
TEST_F(Models, ModelFileStatements) {
  // An empty part that the assembly cases can name as their component.
  write("f/p.prt", "");
  struct Case {
    const char* file;
    const char* text;
    int32_t expected;
  } cases[] = {
      {"a.prt", "# comment\r\n\r\n  param LENGTH 100\r\nparam D -2.5e1\r\n\tinstance I1 LENGTH=1 D=2\r\n", 0},
      {"a.prt", "instance ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\n", 0},  // 31 characters
      {"a.prt", "instance ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n", -1},
      {"a.prt", "param LENGTH\n", -1},
      {"a.prt", "param LENGTH 1 2\n", -1},
      {"a.prt", "param LENGTH 1O0\n", -1},
      {"a.prt", "param LENGTH nan\n", -1},
      {"a.prt", "param LENGTH 1\nparam length 2\n", -1},
      {"a.prt", "instance\n", -1},
      {"a.prt", "instance I1 LENGTH\n", -1},
      {"a.prt", "instance I1 LENGTH=x\n", -1},
      {"a.prt", "instance I1\ninstance i1\n", -1},
      {"a.prt", "Param LENGTH 1\n", -1},
      {"a.prt", "param LENGTH 1 # note\n", -1},
      {"a.prt", "component p.prt\n", -1},
      {"a.asm", "component p.prt\n", 0},
      {"a.asm", "component p.prt X extra\n", -1},
      {"a.asm", "component missing.prt\n", -1},
      {"a.asm", "component p.prt NO_SUCH_INSTANCE\n", -1},
      {"a.asm", "component a.asm\n", -1},  // an assembly inside itself
  };
  for (const Case& c : cases) {
    // The same two files are written over for each case.
    write(std::string("f/") + c.file, c.text);
    // The third character tells the endings apart: 'p' in "a.prt", 'a' in "a.asm".
    const std::u16string path = c.file[2] == 'p' ? u"T:\\f\\a.prt" : u"T:\\f\\a.asm";
    ProMdl m = nullptr;
    EXPECT_EQ(load(path.c_str(), &m), c.expected) << c.text;
    // A loaded model has to go before the next case. Loading its path again would return the model
    // in the session and not read the new text.
    if (m != nullptr) {
      EXPECT_EQ(erase(m), 0);
    }
  }
}

TEST_F(Models, HandlesAreCheckedAndDeleteOfTheHandlesAddressIsRefused) {
  write("h/part.prt", "param LENGTH 5\n");
  ProMdl part = nullptr;
  ASSERT_EQ(load(u"T:\\h\\part.prt", &part), 0);
  auto type_get = fn<TypeGet>("ProMdlTypeGet_v");
  int32_t type = 99;
  // Null, the address of a variable and the number 1 must be turned down without reading through
  // them, since the last points at no usable memory.
  const ProMdl foreign[] = {nullptr, reinterpret_cast<ProMdl>(&part), reinterpret_cast<ProMdl>(uintptr_t{1})};
  for (ProMdl bad : foreign) {
    EXPECT_EQ(type_get(kApp, bad, &type), zozhost::kHostBadInputs);
    EXPECT_EQ(erase(bad), zozhost::kHostBadInputs);
  }
  EXPECT_EQ(type, 99);
  // The module hands ProMdlDelete the address of its handle variable.
  EXPECT_EQ(fn<ModelArg>("ProMdlDelete_v")(kApp, reinterpret_cast<ProMdl>(&part)), zozhost::kHostBadInputs);
  // The refused delete has left the model in the session.
  EXPECT_EQ(session_names(), std::vector<std::string>{"part.prt"});

  EXPECT_EQ(erase(part), 0);
  EXPECT_TRUE(host.session().empty());
  EXPECT_EQ(type_get(kApp, part, &type), zozhost::kHostBadInputs);  // stale now
  ProMdl again = nullptr;
  // If the new model got the old handle, a stale copy held by the module would silently name the
  // wrong model.
  ASSERT_EQ(load(u"T:\\h\\part.prt", &again), 0);
  EXPECT_NE(again, part);  // handles are never reused
}

TEST_F(Models, EraseIsRefusedWhileAnAssemblyUsesTheModelOrAWindowShowsIt) {
  write("a/parts/pin.prt", "param LENGTH 30\n");
  write("a/parts/bolt.prt", "param LENGTH 40\ninstance M10 LENGTH=45\n");
  // The second component names an instance, in other case than the table does. The session and the
  // component line show the table's spelling, M10.
  write("a/top.asm", "component parts\\pin.prt\ncomponent parts/BOLT.PRT m10\n");
  write("a/loose.prt", "instance L1\n");
  ASSERT_EQ(host.open("T:\\a\\top.asm"), 0);
  ProMdl top = host.current_model(), pin = nullptr, bolt = nullptr, loose = nullptr;
  ASSERT_EQ(init(u"pin", PRO_MDL_PART, &pin), 0);
  ASSERT_EQ(init(u"BOLT.PRT", PRO_MDL_PART, &bolt), 0);
  // The instance's LENGTH=45 replaces the generic's 40.
  EXPECT_EQ(component_lines(top), (std::vector<std::string>{"1 pin.prt - 30", "2 bolt.prt M10 45"}));

  EXPECT_EQ(erase(top), zozhost::kHostInUse);   // shown
  EXPECT_EQ(erase(pin), zozhost::kHostInUse);   // a component
  EXPECT_EQ(erase(bolt), zozhost::kHostInUse);  // its instance is a component
  // Components come before the assembly that needs them, and a generic before its instance. The
  // refused erases changed nothing.
  EXPECT_EQ(session_names(), (std::vector<std::string>{"pin.prt", "bolt.prt", "M10", "top.asm"}));

  // A generic goes with its instance models when nothing uses them.
  ASSERT_EQ(load(u"T:\\a\\loose.prt", &loose), 0);
  ProFamtable table;
  ASSERT_EQ(fn<int32_t (*)(int32_t, ProMdl, ProFamtable*)>("ProFamtableInit_v")(kApp, loose, &table), 0);
  // The name "l1" finds the instance L1.
  ProFaminstance record = {u"l1", loose, table.id, 0};
  ProMdl instance = nullptr;
  ASSERT_EQ(fn<int32_t (*)(int32_t, ProFaminstance*, ProMdl*)>("ProFaminstanceCreate_v")(kApp, &record, &instance), 0);
  // Only the generic is passed, yet L1 is gone as well: the list below is the same as before
  // loose.prt was loaded.
  EXPECT_EQ(erase(loose), 0);
  EXPECT_EQ(session_names(), (std::vector<std::string>{"pin.prt", "bolt.prt", "M10", "top.asm"}));
}

TEST_F(Models, TheCurrentModelIsTheCurrentWindowsModel) {
  write("w/one.asm", "");
  write("w/two.prt", "");
  auto current_get = fn<int32_t (*)(int32_t, ProMdl*)>("ProMdlCurrentGet_v");
  auto window_get = fn<WindowGet>("ProWindowCurrentGet_v");
  auto activate = fn<WindowCall>("ProWindowActivate_v");
  auto refresh = fn<WindowCall>("ProWindowRefresh_v");
  ProMdl current = kUnset;
  int32_t window = 0;
  // Before anything is opened there is neither a current model nor a window, and the out value
  // stays as it was.
  EXPECT_EQ(current_get(kApp, &current), zozhost::kHostNotFound);
  EXPECT_EQ(window_get(kApp, &window), zozhost::kHostNotFound);
  EXPECT_EQ(current, kUnset);
  EXPECT_EQ(host.open("T:\\w\\missing.asm"), zozhost::kHostNotFound);

  ASSERT_EQ(host.open("T:\\w\\one.asm"), 0);
  ProMdl one = host.current_model();
  ASSERT_EQ(window_get(kApp, &window), 0);
  // Kept to come back to, since opening the second model gives it a window of its own and makes
  // that one current.
  const int32_t first = window;
  ASSERT_EQ(host.open("T:\\w\\two.prt"), 0);
  ASSERT_EQ(window_get(kApp, &window), 0);
  EXPECT_NE(window, first);

  // Activating a window makes its model current again without loading or naming the model.
  EXPECT_EQ(activate(kApp, first), 0);
  ASSERT_EQ(current_get(kApp, &current), 0);
  EXPECT_EQ(current, one);
  EXPECT_EQ(refresh(kApp, first), 0);
  EXPECT_EQ(refresh(kApp, first), 0);
  // Refreshes are counted for each window.
  EXPECT_EQ(host.refreshes(first), 2);
  EXPECT_EQ(activate(kApp, 99), zozhost::kHostBadInputs);
  EXPECT_EQ(refresh(kApp, 0), zozhost::kHostBadInputs);
  // The refused activation of window 99 has not moved the current window.
  EXPECT_EQ(host.current_window(), first);
  // Refused calls are written to the journal like the others.
  EXPECT_EQ(last_call("ProWindowActivate_v"), "ProWindowActivate_v(7, 99)");
}

// A status set for an entry makes it fail before it does anything.
TEST_F(Models, AForcedStatusFailsTheCallUntouched) {
  write("s/part.prt", "");
  // The file exists, so not found can come from nothing but the forced status.
  host.set_answer("ProMdlLoad_v", zozhost::kHostNotFound);
  ProMdl out = kUnset;
  EXPECT_EQ(load(u"T:\\s\\part.prt", &out), zozhost::kHostNotFound);
  EXPECT_EQ(out, kUnset);
  EXPECT_TRUE(host.session().empty());
  // Setting the status to 0 lifts it, and the next call really loads the file.
  host.set_answer("ProMdlLoad_v", 0);
  EXPECT_EQ(load(u"T:\\s\\part.prt", &out), 0);
}

}  // namespace
