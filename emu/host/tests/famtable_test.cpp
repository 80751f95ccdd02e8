// Family tables: the visits of instances and columns, and instance models.
#include <stdint.h>

#include <string>
#include <vector>

#include "emu/host/tests/host_fixture.h"

namespace {

using TableInit = int32_t (*)(int32_t, ProMdl, ProFamtable*);
using InstanceVisit = int32_t (*)(int32_t, ProFamtable*, ProFamtableInstanceAction, ProFamtableInstanceFilter, void*);
using ItemVisit = int32_t (*)(int32_t, ProFamtable*, ProFamtableItemAction, ProFamtableItemFilter, void*);
using InstanceCreate = int32_t (*)(int32_t, ProFaminstance*, ProMdl*);

// What the visit callbacks see, and when they end the visit.
struct Visit {
  // Records are copied during the visit, so tests can hand them to ProFaminstanceCreate
  // afterwards.
  std::vector<ProFaminstance> seen;
  std::vector<std::u16string> items;
  // Counts each call of the filter, including the one that ends the visit.
  size_t filtered = 0;
  // Both positions count from 0. SIZE_MAX is never reached, so a visit runs to its end by default.
  size_t stop_filter_at = SIZE_MAX, stop_action_at = SIZE_MAX;
};

// The count is compared before it goes up: with stop_filter_at 1, the first call returns 0 and the
// second 77.
int32_t filter(ProFaminstance*, void* data) {
  auto* v = static_cast<Visit*>(data);
  return v->filtered++ == v->stop_filter_at ? 77 : 0;
}

// The record is stored before the stop test, so the one that ends the visit is in seen as well.
// With stop_action_at 1 that leaves two records.
int32_t action(ProFaminstance* record, int32_t status, void* data) {
  auto* v = static_cast<Visit*>(data);
  EXPECT_EQ(status, 0);
  v->seen.push_back(*record);
  return v->seen.size() - 1 == v->stop_action_at ? -9 : 0;
}

int32_t item_action(ProFamtableItem* item, int32_t, void* data) {
  static_cast<Visit*>(data)->items.push_back(item->string);
  return 0;
}

// The generic has LENGTH and D. Its three instances override nothing, LENGTH alone, and both,
// which covers inherited and overridden values. The washer has no instances and so no table.
class Famtable : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    write("gb/bolt.prt",
          "param LENGTH 40\nparam D 10\n"
          "instance M10X40\ninstance M10X50 LENGTH=50\ninstance M12X60 LENGTH=60 D=12\n");
    write("gb/washer.prt", "param D 10\n");
    ASSERT_EQ(load(u"T:\\gb\\bolt.prt", &bolt), 0);
    // The host fills this record. Tests pass it back as it is or borrow its fields to build wrong
    // ones.
    ASSERT_EQ(fn<TableInit>("ProFamtableInit_v")(kApp, bolt, &table), 0);
  }
  ProMdl bolt = nullptr;
  ProFamtable table = {};
};

TEST_F(Famtable, InstancesAreVisitedInFileOrderAsRecords) {
  Visit v;
  ASSERT_EQ(fn<InstanceVisit>("ProFamtableInstanceVisit_v")(kApp, &table, action, filter, &v), 0);
  ASSERT_EQ(v.seen.size(), 3u);
  // The filter is asked about each instance, not just the first.
  EXPECT_EQ(v.filtered, 3u);
  const char16_t* names[] = {u"M10X40", u"M10X50", u"M12X60"};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(std::u16string(v.seen[k].name), names[k]);
    EXPECT_EQ(v.seen[k].owner, bolt);
    // The index in a record is the instance's position in the file, from 0.
    EXPECT_EQ(v.seen[k].index, (int32_t)k);
  }
  // The columns: the parameters instances set, in the order first set.
  Visit columns;
  ASSERT_EQ(fn<ItemVisit>("ProFamtableItemVisit_v")(kApp, &table, item_action, nullptr, &columns), 0);
  // M10X40 sets nothing, M10X50 brings in LENGTH, and M12X60 repeats LENGTH and adds D. A repeated
  // parameter gives no second column.
  EXPECT_EQ(columns.items, (std::vector<std::u16string>{u"LENGTH", u"D"}));
}

TEST_F(Famtable, ANonZeroFilterOrActionEndsTheVisitWithItsStatus) {
  auto visit = fn<InstanceVisit>("ProFamtableInstanceVisit_v");
  Visit by_filter;
  by_filter.stop_filter_at = 1;
  // The filter runs before the action for each record. It stops at the second one, so the action
  // has seen only the first.
  EXPECT_EQ(visit(kApp, &table, action, filter, &by_filter), 77);
  EXPECT_EQ(by_filter.seen.size(), 1u);
  Visit by_action;
  by_action.stop_action_at = 1;
  // A null filter lets each record through to the action.
  EXPECT_EQ(visit(kApp, &table, action, nullptr, &by_action), -9);
  EXPECT_EQ(by_action.seen.size(), 2u);
}

TEST_F(Famtable, NoTableAndForeignTablesFail) {
  ProMdl washer = nullptr;
  ASSERT_EQ(load(u"T:\\gb\\washer.prt", &washer), 0);
  // The fields start with values of their own so that a change shows. On failure the owner is set
  // to null, whereas a failed ProParameterInit leaves its record alone.
  ProFamtable none = {-1, -1, nullptr};
  EXPECT_EQ(fn<TableInit>("ProFamtableInit_v")(kApp, washer, &none), zozhost::kHostNotFound);
  EXPECT_EQ(none.owner, nullptr);
  auto visit = fn<InstanceVisit>("ProFamtableInstanceVisit_v");
  Visit v;
  // A record of the right form for a model without a table, then records the host never filled.
  ProModelitem item;
  ASSERT_EQ(fn<int32_t (*)(int32_t, ProMdl, ProModelitem*)>("ProMdlToModelitem_v")(kApp, washer, &item), 0);
  // The owner is a live model, so the record passes as well formed and the visit fails with not
  // found. The next record's owner is no model at all, which is bad input.
  ProFamtable of_washer = {table.type, item.id, washer};
  EXPECT_EQ(visit(kApp, &of_washer, action, filter, &v), zozhost::kHostNotFound);
  ProFamtable forged = {table.type, table.id, &v};
  EXPECT_EQ(visit(kApp, &forged, action, filter, &v), zozhost::kHostBadInputs);
  EXPECT_EQ(visit(kApp, nullptr, action, filter, &v), zozhost::kHostBadInputs);
  // The action is required, although the filter may be null.
  EXPECT_EQ(visit(kApp, &table, nullptr, filter, &v), zozhost::kHostBadInputs);
  EXPECT_TRUE(v.seen.empty());
}

TEST_F(Famtable, AnInstanceModelHasTheGenericsParametersWithItsOverrides) {
  Visit v;
  ASSERT_EQ(fn<InstanceVisit>("ProFamtableInstanceVisit_v")(kApp, &table, action, filter, &v), 0);
  auto create = fn<InstanceCreate>("ProFaminstanceCreate_v");
  ProMdl m12 = nullptr, again = nullptr, found = nullptr;
  ASSERT_EQ(create(kApp, &v.seen[2], &m12), 0);
  // Creating the same instance twice gives the same handle and adds no second model, so the
  // session below holds two entries: bolt.prt and M12X60.
  EXPECT_EQ(create(kApp, &v.seen[2], &again), 0);
  EXPECT_EQ(again, m12);
  double value = 0;
  EXPECT_TRUE(host.parameter(m12, "LENGTH", &value));
  EXPECT_EQ(value, 60.0);
  EXPECT_TRUE(host.parameter(m12, "D", &value));
  EXPECT_EQ(value, 12.0);
  // The overrides belong to the instance model. The generic keeps its own 40.
  EXPECT_TRUE(host.parameter(bolt, "LENGTH", &value));
  EXPECT_EQ(value, 40.0);
  // An instance model can be looked up like a part from a file, in any case and with the .prt
  // ending, though its session name has none.
  EXPECT_EQ(init(u"m12x60.prt", PRO_MDL_PART, &found), 0);
  EXPECT_EQ(found, m12);
  ASSERT_EQ(host.session().size(), 2u);
  EXPECT_EQ(host.session()[1].name, "M12X60");
  EXPECT_EQ(host.session()[1].generic, "bolt.prt");

  // Records whose owner or name this host does not know.
  ProMdl out = nullptr;
  // Changing the second character turns "M10X40" into "M90X40", a name the table does not have.
  ProFaminstance unknown = v.seen[0];
  unknown.name[1] = u'9';
  EXPECT_EQ(create(kApp, &unknown, &out), zozhost::kHostNotFound);
  ProFaminstance foreign = v.seen[0];
  // The owner now points at the record itself, which is no model handle.
  foreign.owner = &foreign;
  EXPECT_EQ(create(kApp, &foreign, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
