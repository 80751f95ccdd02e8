// Parameters and regeneration, and components placed in an assembly with
// their constraints and the scripted constraint dialog.
#include <stdint.h>

#include <string>
#include <vector>

#include "emu/host/tests/host_fixture.h"

namespace {

using ToItem = int32_t (*)(int32_t, ProMdl, ProModelitem*);
using ParamInit = int32_t (*)(int32_t, ProModelitem*, const char16_t*, ProParameter*);
using ValueSet = int32_t (*)(int32_t, ProParameter*, ProParamvalue*);
using Regenerate = int32_t (*)(int32_t, ProMdl, int32_t);
using Assemble = int32_t (*)(int32_t, ProMdl, ProMdl, ProMatrix, ProAsmcomp*);
using CompFlag = int32_t (*)(int32_t, ProAsmcomp*, int32_t*);
using CompIndex = int32_t (*)(int32_t, ProAsmcomp*, int32_t);
using CompOnly = int32_t (*)(int32_t, ProAsmcomp*);
using FeatDelete = int32_t (*)(int32_t, ProMdl, int32_t*, int32_t, void*, int32_t);

class Assembly : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    write("lib/profile.prt", "param LENGTH 100\ninstance P20 LENGTH=20\n");
    write("lib/plate.prt", "param THICK 5\n");
    // The two lines spell one path with different separators. Both must lead to the same plate
    // model, or the later session indexes would shift.
    write("asm/top.asm", "component ..\\lib\\plate.prt\ncomponent ../lib/plate.prt\n");
    ASSERT_EQ(host.open("T:\\asm\\top.asm"), 0);
    top = host.current_model();
    ASSERT_EQ(load(u"T:\\lib\\profile.prt", &profile), 0);
    // Opening top.asm has already brought plate.prt into the session, so it is found by name here
    // and not loaded from a path.
    ASSERT_EQ(init(u"plate", PRO_MDL_PART, &plate), 0);
  }

  // The module's way of setting a length: item, parameter, value, regeneration.
  int32_t set_length(ProMdl model, double length, bool regenerate = true) {
    // Returns the first status that is not 0, with -100 marking a failure to get the model's item.
    // With regenerate false the new value is set but stays pending, which the tests use to tell a
    // set value from one in effect.
    ProModelitem item;
    ProParameter parameter;
    if (fn<ToItem>("ProMdlToModelitem_v")(kApp, model, &item) != 0) return -100;
    int32_t status = fn<ParamInit>("ProParameterInit_v")(kApp, &item, u"LENGTH", &parameter);
    if (status != 0) return status;
    ProParamvalue value;
    value.type = PRO_PARAM_DOUBLE;
    value.value.d_val = length;
    status = fn<ValueSet>("ProParameterValueSet_v")(kApp, &parameter, &value);
    if (status != 0 || !regenerate) return status;
    return fn<Regenerate>("ProSolidRegenerate_v")(kApp, model, 0);
  }

  // Places the model with an identity matrix and hands back the host's status unchecked, because
  // several tests call it to be refused.
  int32_t assemble(ProMdl into, ProMdl model, ProAsmcomp* out) {
    ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    return fn<Assemble>("ProAsmcompAssemble_v")(kApp, into, model, identity, out);
  }

  // These are handles into the host's session. The fixture frees none of them.
  ProMdl top = nullptr, profile = nullptr, plate = nullptr;
};

// A value that was set stays invisible to host.parameter until the model is regenerated.
TEST_F(Assembly, SetValuesCountAfterRegenerationOnly) {
  double value = 0;
  ProModelitem item;
  ASSERT_EQ(fn<ToItem>("ProMdlToModelitem_v")(kApp, profile, &item), 0);
  ProParameter parameter;
  // The lookup ignores case: asking for "length" fills the record with the stored spelling,
  // LENGTH.
  ASSERT_EQ(fn<ParamInit>("ProParameterInit_v")(kApp, &item, u"length", &parameter), 0);
  EXPECT_EQ(std::u16string(parameter.id), u"LENGTH");
  EXPECT_EQ(parameter.owner.owner, profile);

  ProParamvalue wrong;
  // LENGTH holds a double, so an integer value under type 51 is refused. The parameter still reads
  // 100 further down.
  wrong.type = 51;
  wrong.value.i_val = 7;
  EXPECT_EQ(fn<ValueSet>("ProParameterValueSet_v")(kApp, &parameter, &wrong), zozhost::kHostBadInputs);
  // The call succeeds, yet the reads that follow give 100 before ProSolidRegenerate and 250 after
  // it.
  EXPECT_EQ(set_length(profile, 250, false), 0);
  EXPECT_TRUE(host.parameter(profile, "LENGTH", &value));
  EXPECT_EQ(value, 100.0);
  EXPECT_EQ(fn<Regenerate>("ProSolidRegenerate_v")(kApp, profile, 0), 0);
  EXPECT_TRUE(host.parameter(profile, "LENGTH", &value));
  EXPECT_EQ(value, 250.0);
  // Index 2 is profile.prt, after plate.prt and top.asm. The count is 1 because the call to
  // set_length above skipped its regeneration.
  EXPECT_EQ(host.session()[2].regenerations, 1);

  // A model without the parameter: the record stays as it was.
  ProModelitem plate_item;
  ASSERT_EQ(fn<ToItem>("ProMdlToModelitem_v")(kApp, plate, &plate_item), 0);
  ProParameter untouched = {};
  EXPECT_EQ(fn<ParamInit>("ProParameterInit_v")(kApp, &plate_item, u"LENGTH", &untouched), zozhost::kHostNotFound);
  EXPECT_EQ(untouched.owner.owner, nullptr);
  // set_length passes on the status of ProParameterInit and stops there, so no value is set and
  // nothing is regenerated.
  EXPECT_EQ(set_length(plate, 10), zozhost::kHostNotFound);
  // The owner is a non-null pointer that is no model handle. That counts as bad input, unlike a
  // live model that lacks the parameter, which gives not found.
  ProModelitem forged = {PRO_MDL_PART, 1, &forged};
  EXPECT_EQ(fn<ParamInit>("ProParameterInit_v")(kApp, &forged, u"LENGTH", &untouched), zozhost::kHostBadInputs);
}

// The file's components have ids 1 and 2, and those assembled by calls start at 40.
TEST_F(Assembly, ComponentsGetFeatureIdsAboveTheFileOnesAndReportTheRegeneratedLength) {
  ProMdl p20 = nullptr;
  // The instance is found by its name and its generic. The last two fields can stay 0.
  ProFaminstance record = {u"P20", profile, 0, 0};
  ASSERT_EQ(fn<int32_t (*)(int32_t, ProFaminstance*, ProMdl*)>("ProFaminstanceCreate_v")(kApp, &record, &p20), 0);
  // The instance starts with its own LENGTH=20. Setting 35 on it leaves the generic at 100, as the
  // line for component 41 shows.
  ASSERT_EQ(set_length(p20, 35), 0);
  ProAsmcomp first = {}, second = {};
  ASSERT_EQ(assemble(top, p20, &first), 0);
  EXPECT_EQ(first.type, 2);  // a component feature
  EXPECT_EQ(first.id, 40);
  EXPECT_EQ(first.owner, top);
  ASSERT_EQ(assemble(top, profile, &second), 0);
  EXPECT_EQ(second.id, 41);
  ASSERT_EQ(set_length(profile, 80, false), 0);  // not regenerated: the component keeps 100
  // A line holds the id, the generic's file name, the instance name and the length, with "-" for
  // what is lacking. The plates have no LENGTH, and component 40 shows its generic's file name
  // followed by P20.
  EXPECT_EQ(component_lines(top), (std::vector<std::string>{"1 plate.prt - -", "2 plate.prt - -",
                                                            "40 profile.prt P20 35", "41 profile.prt - 100"}));
  // Assembling into top has not changed which model is current.
  EXPECT_EQ(component_lines(top), component_lines(host.current_model()));

  // Only live assemblies take components, and never themselves.
  ProAsmcomp out = {-1, -1, nullptr};
  // The refusals in turn: a part as the target, the assembly inside itself, a pointer that is no
  // model handle, and no place for the result.
  EXPECT_EQ(assemble(plate, profile, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(assemble(top, top, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(assemble(top, reinterpret_cast<ProMdl>(&out), &out), zozhost::kHostBadInputs);
  EXPECT_EQ(assemble(top, profile, nullptr), zozhost::kHostBadInputs);
  // The id of -1 set beforehand shows that a refused call does not write its result.
  EXPECT_EQ(out.id, -1);
  // Two components from the file and two assembled ones: the refused calls added nothing.
  EXPECT_EQ(host.components().size(), 4u);
}

// The scripted flag answers the under-constrained query and the scripted answer is the status of
// the dialog. An accepted dialog clears the flag, while an aborted or failed one leaves it as it
// was.
TEST_F(Assembly, ConstraintsAndTheDialogAnswerAsScripted) {
  auto underconstrained = fn<CompFlag>("ProAsmcompIsUnderconstrained_v");
  auto remove = fn<CompIndex>("ProAsmcompConstrRemove_v");
  auto redefine = fn<CompOnly>("ProAsmcompConstrRedefUI_v");
  struct Case {
    bool scripted;
    int32_t flag, answer;
  } cases[] = {{false, 1, 0},  // unscripted: the dialog is accepted
               {true, 0, 0},
               {true, 1, zozhost::kHostAborted},
               {true, 0, zozhost::kHostBadInputs}};
  // The unscripted case has to stay first, since it relies on a host that has been given no script
  // and nothing in the loop takes a script back.
  for (const Case& c : cases) {
    if (c.scripted) {
      host.script_underconstrained(c.flag);
      host.script_constraint_answer(c.answer);
    }
    ProAsmcomp comp;
    ASSERT_EQ(assemble(top, profile, &comp), 0);
    int32_t flag = -1;
    EXPECT_EQ(underconstrained(kApp, &comp, &flag), 0);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(redefine(kApp, &comp), c.answer);
    // The component keeps its constraints whatever the dialog answers. Further down,
    // ProAsmcompConstrRemove is what clears this field.
    EXPECT_EQ(host.components().back().constrained, true);
    EXPECT_EQ(underconstrained(kApp, &comp, &flag), 0);
    // With flag 1, answer 0 turns the query to 0, while an abort leaves it at 1.
    EXPECT_EQ(flag, c.answer == 0 ? 0 : c.flag);
  }
  // Removing the constraints leaves the component under-constrained.
  host.script_underconstrained(0);
  ProAsmcomp comp;
  ASSERT_EQ(assemble(top, profile, &comp), 0);
  // Index 0 is refused, while -1 is accepted and leaves the component without constraints.
  EXPECT_EQ(remove(kApp, &comp, 0), zozhost::kHostBadInputs);
  EXPECT_EQ(remove(kApp, &comp, -1), 0);
  EXPECT_FALSE(host.components().back().constrained);
  int32_t flag = 0;
  EXPECT_EQ(underconstrained(kApp, &comp, &flag), 0);
  // The script says 0, but a component whose constraints were removed reports 1 all the same.
  EXPECT_EQ(flag, 1);
  // Records that name no component of a live assembly.
  ProAsmcomp unknown = {2, 99, top}, of_part = {2, 40, plate};
  EXPECT_EQ(redefine(kApp, &unknown), zozhost::kHostBadInputs);
  // Id 40 does exist in top, but this record names plate as its owner. The id and the owner must
  // match together.
  EXPECT_EQ(redefine(kApp, &of_part), zozhost::kHostBadInputs);
  EXPECT_EQ(underconstrained(kApp, nullptr, &flag), zozhost::kHostBadInputs);
}

TEST_F(Assembly, FeatureDeleteRemovesKnownComponentsOnly) {
  ProAsmcomp comp;
  ASSERT_EQ(assemble(top, profile, &comp), 0);
  auto remove = fn<FeatDelete>("ProFeatureDelete_v");
  int32_t mixed[] = {comp.id, 7};
  // Id 7 does not exist, so the whole call is refused and the valid id beside it is not deleted
  // either. A partial delete would make the count of 3 below fail.
  EXPECT_EQ(remove(kApp, top, mixed, 2, nullptr, 0), zozhost::kHostBadInputs);
  EXPECT_EQ(remove(kApp, top, mixed, 0, nullptr, 0), zozhost::kHostBadInputs);
  // The pointer argument must be null. Any array serves here as a value that is not.
  EXPECT_EQ(remove(kApp, top, mixed, 1, mixed, 0), zozhost::kHostBadInputs);
  EXPECT_EQ(remove(kApp, plate, mixed, 1, nullptr, 0), zozhost::kHostBadInputs);
  EXPECT_EQ(host.components().size(), 3u);
  // The component still uses profile. The same erase succeeds below once the component is deleted.
  EXPECT_EQ(erase(profile), zozhost::kHostInUse);
  ASSERT_EQ(remove(kApp, top, mixed, 1, nullptr, 0), 0);
  EXPECT_EQ(component_lines(top), (std::vector<std::string>{"1 plate.prt - -", "2 plate.prt - -"}));
  EXPECT_EQ(erase(profile), 0);
  // File components are features too.
  int32_t file_ones[] = {2, 1};
  // The ids may come in any order, here 2 before 1.
  ASSERT_EQ(remove(kApp, top, file_ones, 2, nullptr, 0), 0);
  EXPECT_TRUE(host.components().empty());
  // No component refers to plate any more, so it can be erased as well.
  EXPECT_EQ(erase(plate), 0);
}

// The host notes what became of each component, and why one went: the
// outcome of its constraint dialog as the host answered it.
TEST_F(Assembly, NotesSayWhatBecameOfEachComponent) {
  auto redefine = fn<CompOnly>("ProAsmcompConstrRedefUI_v");
  auto remove = fn<FeatDelete>("ProFeatureDelete_v");
  std::vector<std::string> sunk;
  // The sink writes into a local vector by reference, and the host outlives the test body. It is
  // therefore taken off again at the end.
  host.set_note_sink([&](const std::string& note) { sunk.push_back(note); });
  // The note on a removal follows the dialog's outcome for that component. In the last row an
  // abort is scripted but the dialog is never opened, so the component counts as deleted by the
  // module. The ids run from 40 to 43 although each component is gone before the next is
  // assembled: ids are not used again.
  const struct {
    bool dialog;
    int32_t answer;
    const char* removed;
  } kCases[] = {
      {true, zozhost::kHostAborted, "removed: constraint definition aborted (40 profile.prt - 100)"},
      {true, zozhost::kHostBadInputs, "removed: constraint definition failed (status -2) (41 profile.prt - 100)"},
      {true, 0, "removed: deleted by the module (42 profile.prt - 100)"},
      {false, zozhost::kHostAborted, "removed: deleted by the module (43 profile.prt - 100)"},
  };
  std::vector<std::string> expected;
  for (const auto& c : kCases) {
    host.script_constraint_answer(c.answer);
    ProAsmcomp comp;
    ASSERT_EQ(assemble(top, profile, &comp), 0);
    expected.push_back("assembled: " + std::to_string(comp.id) + " profile.prt - 100 in top.asm");
    if (c.dialog) {
      EXPECT_EQ(redefine(kApp, &comp), c.answer);
    }
    ASSERT_EQ(remove(kApp, top, &comp.id, 1, nullptr, 0), 0);
    expected.push_back(c.removed);
  }
  ProAsmcomp comp;
  // A refused assembly leaves a note too, carrying the status of the call.
  EXPECT_EQ(assemble(top, top, &comp), zozhost::kHostBadInputs);
  expected.push_back("nothing assembled: the host refused the component (status -2)");
  EXPECT_EQ(host.notes(), expected);
  EXPECT_EQ(sunk, expected);
  host.set_note_sink(nullptr);
}

}  // namespace
