// Inserting into the current assembly, called directly: the instance search,
// the placement and constraint definition with each answer of the host, the
// profile length, and the failures that must leave nothing behind (the
// fixture checks that every host array was freed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/api/tk_bindings.h"
#include "plugin/model_ops.h"
#include "plugin/tests/host_fixture.h"

namespace {

using fakehost::Calls;
using fakehost::host;
using Lines = std::vector<std::string>;

// Calls the insertion functions directly and compares the fake host's journal, so both the calls
// made and their order are checked. The fixture offers a flange with a family table of three
// instances and makes TOP.ASM the current model. A full insertion loads the model, finds and
// creates the instance, asks for the current model, places the component and has its constraints
// defined. Tests steer this by changing the host's answers, which stay in force until changed
// again, so tests with several cases set them and clear the journal for each one.
constexpr const char* kFlange = "\\GBLib\\flanges\\FLANGE.PRT";

class InsertTest : public HostTest {
 protected:
  // The base must run first: it resets the host, which would drop a file or model added earlier.
  // "DN80" and "dn80" differ only in case, so a search that ignored case could not tell them
  // apart.
  void SetUp() override {
    HostTest::SetUp();
    fakehost::ModelFile flange;
    flange.familyTable = true;
    flange.instances = {u"DN50", u"DN80", u"dn80"};
    AddModelFile(kFlange, flange);
    assembly_ = fakehost::AddCurrentAssembly(u"TOP.ASM");
  }
  CString Flange() const { return LibraryName(kFlange).c_str(); }
  // The assembly calls, from the placement on.
  static Lines AssemblyCalls() {
    // Leaves out the loading, family table and array calls. The deletion is kept because it is how
    // a placement is undone.
    Lines out;
    for (const std::string& line : host().calls)
      if (line.rfind("ProAsmcomp", 0) == 0 || line.rfind("ProFeatureDelete", 0) == 0) out.push_back(line);
    return out;
  }
  // Points into the host's deque of models, where appending further models does not move the
  // existing ones.
  fakehost::Model* assembly_ = nullptr;
};

TEST_F(InsertTest, AnInstanceIsCreatedAndAssembledAtTheOrigin) {
  InsertModel(Flange(), "DN80");
  // The three additions are one for each instance of the flange. The array is freed last, after
  // the constraint definition, and 40 is the first feature id a fresh host gives out.
  EXPECT_EQ(host().calls,
            (Lines{"ProMdlLoad " + LibraryName(kFlange) + " -1 0 -> 0", "ProFamtableInit FLANGE.PRT -> 0",
                   "ProArrayAlloc 0 80 1 -> 0", "ProArrayObjectAdd -1 1 -> 0", "ProArrayObjectAdd -1 1 -> 0",
                   "ProArrayObjectAdd -1 1 -> 0", "ProFamtableInstanceVisit FLANGE.PRT -> 0", "ProArraySizeGet -> 0",
                   "ProFaminstanceCreate DN80 -> 0", "ProMdlCurrentGet -> 0", "ProMdlTypeGet TOP.ASM -> 0",
                   "ProAsmcompAssemble TOP.ASM DN80 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
                   "ProAsmcompConstrRedefUI 40 -> 0", "ProArrayFree -> 0"}));
  EXPECT_EQ(assembly_->components, std::vector<int32_t>{40});
}

// The flange does have a family table, but an empty instance name means it is not even opened.
TEST_F(InsertTest, WithoutAnInstanceTheModelItselfIsAssembled) {
  InsertModel(Flange(), "");
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble TOP.ASM FLANGE.PRT identity -> 0"});
  EXPECT_EQ(Calls("ProFamtableInit"), Lines{});
  EXPECT_EQ(Calls("ProArray"), Lines{});
}

TEST_F(InsertTest, WhatTheConstraintDefinitionDecides) {
  // An underconstrained component first loses its constraints and is then defined like the others.
  // Results -3 and -2 of the definition delete the component again, while -1 leaves it in the
  // assembly.
  const struct {
    int32_t underconstrained;
    int32_t redefinition;
    Lines calls;
    size_t kept;
  } cases[] = {
      {0,
       0,
       {"ProAsmcompAssemble TOP.ASM DN50 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
        "ProAsmcompConstrRedefUI 40 -> 0"},
       1},
      {1,
       0,
       {"ProAsmcompAssemble TOP.ASM DN50 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
        "ProAsmcompConstrRemove 40 -1 -> 0", "ProAsmcompConstrRedefUI 40 -> 0"},
       1},
      {0,
       -3,
       {"ProAsmcompAssemble TOP.ASM DN50 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
        "ProAsmcompConstrRedefUI 40 -> -3", "ProFeatureDelete TOP.ASM 40 count=1 0 -> 0"},
       0},
      {0,
       -2,
       {"ProAsmcompAssemble TOP.ASM DN50 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
        "ProAsmcompConstrRedefUI 40 -> -2", "ProFeatureDelete TOP.ASM 40 count=1 0 -> 0"},
       0},
      {0,
       -1,
       {"ProAsmcompAssemble TOP.ASM DN50 identity -> 0", "ProAsmcompIsUnderconstrained 40 -> 0",
        "ProAsmcompConstrRedefUI 40 -> -1"},
       1},
  };
  for (const auto& c : cases) {
    assembly_->components.clear();
    host().calls.clear();
    // The expected lines name feature 40, so the id is set back before each placement.
    host().nextFeatureId = 40;
    host().underconstrained = c.underconstrained;
    host().redefStatus = c.redefinition;
    InsertModel(Flange(), "DN50");
    EXPECT_EQ(AssemblyCalls(), c.calls) << c.redefinition;
    EXPECT_EQ(assembly_->components.size(), c.kept) << c.redefinition;
  }
}

TEST_F(InsertTest, AssembleComponentReportsWhetherTheComponentWasKept) {
  // This already places one component; the checks below look only at what AssembleComponent
  // returns.
  InsertModel(Flange(), "");  // loads FLANGE.PRT into the session
  fakehost::Model* flange = fakehost::Find(u"FLANGE.PRT");
  ASSERT_NE(flange, nullptr);
  EXPECT_EQ(AssembleComponent(assembly_, flange), 1);
  host().redefStatus = -3;
  EXPECT_EQ(AssembleComponent(assembly_, flange), 0);
  EXPECT_EQ(AssembleComponent(flange, assembly_), 0) << "a part is no assembly";
  EXPECT_EQ(AssembleComponent(nullptr, flange), 0) << "no current model";
}

TEST_F(InsertTest, NothingIsAssembledWithoutACurrentModelOrIntoAPart) {
  // The current model is asked for only after loading and creating, so this insertion still brings
  // FLANGE.PRT into the session for the lookup below.
  host().current = nullptr;
  InsertModel(Flange(), "DN50");
  // The part the insertion above loaded becomes the current model.
  host().current = fakehost::Find(u"FLANGE.PRT");
  ASSERT_NE(host().current, nullptr);
  InsertModel(Flange(), "DN80");
  InsertModel(Flange(), "");
  EXPECT_EQ(Calls("ProMdlTypeGet"),
            (Lines{"ProMdlTypeGet (null) -> -2", "ProMdlTypeGet FLANGE.PRT -> 0", "ProMdlTypeGet FLANGE.PRT -> 0"}));
  EXPECT_EQ(Calls("ProAsmcomp"), Lines{});
  EXPECT_EQ(Calls("ProFeatureDelete"), Lines{});
  // Three insertions but two arrays: the last one names no instance and so collects none.
  EXPECT_EQ(Calls("ProArrayFree").size(), 2u) << "each instance array is freed";
}

TEST_F(InsertTest, AFailedPlacementIsNeitherDefinedNorDeleted) {
  // The definition would report an abort, and a component left unset would
  // then delete whatever feature its id named.
  host().assembleStatus = -1;
  host().redefStatus = -3;
  // An existing feature makes a stray deletion visible; the failed placement must leave exactly
  // this list.
  assembly_->components = {7};
  InsertModel(Flange(), "DN50");
  EXPECT_EQ(AssemblyCalls(), Lines{"ProAsmcompAssemble TOP.ASM DN50 identity -> -1"});
  EXPECT_EQ(assembly_->components, std::vector<int32_t>{7});
}

TEST_F(InsertTest, FailuresBeforeTheAssemblyStopTheInsertion) {
  // The tail alone has 260 letters, so the path is over the limit of 259 units whatever the length
  // of the root.
  const CString too_long_path = CString(LibraryName("\\").c_str()) + CString('p', 260);
  const struct {
    const char* what;
    CString path;
    CString instance;
    int32_t addStatus;
    int32_t createStatus;
    // False for names that are too long: these are refused before the host is called at all, while
    // the other cases fail during or after the load.
    bool loads;
  } cases[] = {
      {"a model that does not load", LibraryName("\\GBLib\\flanges\\NONE.PRT").c_str(), "DN50", 0, 0, true},
      {"a size the family table lacks (case matters)", Flange(), "Dn50", 0, 0, true},
      {"a size of another model", Flange(), "M10X20", 0, 0, true},
      {"a family table that cannot be collected", Flange(), "DN50", -1, 0, true},
      {"an instance the host cannot create", Flange(), "DN50", 0, -1, true},
      {"a path of 260 units", too_long_path, "", 0, 0, false},
      {"a size name of 32 units", Flange(), CString('n', 32), 0, 0, false},
  };
  for (const auto& c : cases) {
    host().calls.clear();
    host().addStatus = c.addStatus;
    host().createStatus = c.createStatus;
    // Both entry points must stop at the same place, which is why a case that loads expects two
    // ProMdlLoad lines.
    InsertModel(c.path, c.instance);
    InsertModelWithLength(c.path, c.instance, 100.0);
    EXPECT_EQ(Calls("ProMdlLoad").size(), c.loads ? 2u : 0u) << c.what;
    EXPECT_EQ(Calls("ProMdlCurrentGet"), Lines{}) << c.what;
    EXPECT_EQ(Calls("ProParameter"), Lines{}) << c.what;
    EXPECT_EQ(AssemblyCalls(), Lines{}) << c.what;
    EXPECT_EQ(fakehost::LiveArrays(), 0u) << c.what;
  }
}

TEST_F(InsertTest, TheLongestNamesStillFit) {
  // 31 units (93 bytes of UTF-8) and a path of 259 units.
  std::string name;
  for (int i = 0; i < 31; ++i) name += "\xE5\xAE\x8B";
  const std::string folder = "\\GBLib\\flanges\\";
  // Fills the path up to exactly 259 units, with 4 kept for ".PRT": a folder of 40 units would get
  // 215 letters, and 40 + 215 + 4 = 259. The size is in bytes, which equals units as long as the
  // root is ASCII.
  const std::string file = std::string(259 - LibraryName(folder).size() - 4, 'F') + ".PRT";
  fakehost::ModelFile model;
  model.familyTable = true;
  model.instances = {fakehost::Utf16(name)};
  AddModelFile(folder + file, model);
  InsertModel(LibraryName(folder + file).c_str(), name.c_str());
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble TOP.ASM " + name + " identity -> 0"});
}

TEST_F(InsertTest, AProfileLengthIsSetOnWhatIsAssembled) {
  fakehost::ModelFile profile;
  profile.familyTable = true;
  profile.instances = {u"L50X5"};
  profile.length = true;
  AddModelFile("\\GBLib\\xingcai\\ANGLE.PRT", profile);
  const CString angle = LibraryName("\\GBLib\\xingcai\\ANGLE.PRT").c_str();

  // With no instance named, the length goes to the loaded model itself.
  InsertModelWithLength(angle, "", 100.0);
  EXPECT_EQ(Calls("ProParameterValueSet"), Lines{"ProParameterValueSet ANGLE.PRT 50 100 -> 0"});
  EXPECT_EQ(Calls("ProSolidRegenerate"), Lines{"ProSolidRegenerate ANGLE.PRT 0 -> 0"});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble TOP.ASM ANGLE.PRT identity -> 0"});

  host().calls.clear();
  // With an instance named, the length is set on the instance and that is what is regenerated and
  // assembled, not the model holding the family table.
  InsertModelWithLength(angle, "L50X5", 2500.25);
  EXPECT_EQ(Calls("ProParameterInit"), Lines{"ProParameterInit L50X5 LENGTH -> 0"});
  EXPECT_EQ(Calls("ProParameterValueSet"), Lines{"ProParameterValueSet L50X5 50 2500.25 -> 0"});
  EXPECT_EQ(Calls("ProSolidRegenerate"), Lines{"ProSolidRegenerate L50X5 0 -> 0"});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble TOP.ASM L50X5 identity -> 0"});
  // 2500.25 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(fakehost::Find(u"L50X5")->length, 2500.25);

  // Without the parameter nothing is set or regenerated; the model still goes in.
  host().calls.clear();
  InsertModelWithLength(Flange(), "DN50", 100.0);
  EXPECT_EQ(Calls("ProParameterInit"), Lines{"ProParameterInit DN50 LENGTH -> -4"});
  EXPECT_EQ(Calls("ProParameterValueSet"), Lines{});
  EXPECT_EQ(Calls("ProSolidRegenerate"), Lines{});
  EXPECT_EQ(Calls("ProAsmcompAssemble"), Lines{"ProAsmcompAssemble TOP.ASM DN50 identity -> 0"});
}

TEST_F(InsertTest, CollectingTheInstances) {
  // Null arguments are answered with -2 before the host is called, as the empty journal shows.
  EXPECT_EQ(CollectFamilyInstances(nullptr, nullptr), -2);
  EXPECT_EQ(CollectFamilyItems(nullptr, nullptr), -2);
  EXPECT_TRUE(host().calls.empty());

  // A model without a family table: the failed visit leaves no array.
  ProFamtable none = {};
  // A non-null start value, never followed, so that the null expected below proves the function
  // cleared the pointer on failure.
  ProFaminstance* instances = reinterpret_cast<ProFaminstance*>(&none);
  EXPECT_EQ(CollectFamilyInstances(&none, &instances), -4);
  EXPECT_EQ(instances, nullptr);

  // Run only to bring FLANGE.PRT into the session, since the table record below needs a model as
  // its owner.
  InsertModel(Flange(), "");
  ProFamtable table = {1, 1, fakehost::Find(u"FLANGE.PRT")};
  ASSERT_EQ(CollectFamilyInstances(&table, &instances), 0);
  int32_t count = 0;
  ASSERT_EQ(ProArraySizeGet(instances, &count), 0);
  // Must hold before elements 0 and 2 are read. Their names show that the order of the family
  // table is kept.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::u16string(instances[0].name), u"DN50");
  EXPECT_EQ(std::u16string(instances[2].name), u"dn80");
  // On success the array belongs to the caller; without this call the fixture's check for live
  // arrays would fail.
  EXPECT_EQ(ProArrayFree(&instances), 0);
}

TEST_F(InsertTest, CopyAndDisplayCopiesTheInstanceUnderTheCurrentName) {
  CopyAndDisplayModel(Flange(), "DN80");
  // Only the last five calls matter here. The name of the current model is read before the copy
  // because the copy takes that name, and the instance array is already freed by then.
  const Lines tail(host().calls.end() - 5, host().calls.end());
  EXPECT_EQ(tail, (Lines{"ProMdlCurrentGet -> 0", "ProMdlNameGet TOP.ASM -> 0", "ProArrayFree -> 0",
                         "ProMdlCopy DN80 TOP.ASM -> 0", "ProMdlDisplay TOP.ASM(copy) -> 0"}));
  host().calls.clear();
  // With no instance named, the model is loaded and nothing more happens, whereas InsertModel
  // would go on to assemble it.
  CopyAndDisplayModel(Flange(), "");
  EXPECT_EQ(host().calls, Lines{"ProMdlLoad " + LibraryName(kFlange) + " -1 0 -> 0"});
}

}  // namespace
