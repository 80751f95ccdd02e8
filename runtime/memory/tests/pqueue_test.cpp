// The priority queues against std::priority_queue, and the deletable queue's
// position reports and deletions against a std::multiset.
#include "runtime/memory/pqueue/pqueue.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <functional>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Asks for emptiness before each pop and does not wait for -1, because -1 is also a legal item.
std::vector<int32_t> PopAll(pqueue* q) {
  std::vector<int32_t> out;
  while (!pqueue_is_empty(q)) out.push_back(pqueue_pop(q));
  return out;
}

TEST(Pqueue, SmallestOrLargestFirstWithoutCompare) {
  // The arguments are compare, context, capacity and direction. Without a compare the items are
  // ordered by their own values, and direction 0 puts the smallest on top.
  pqueue* q = pqueue_create(nullptr, nullptr, 0, 0);
  for (int32_t v : {5, 1, 3}) pqueue_push(q, v);
  EXPECT_EQ(pqueue_inquire_smallest(q), 1);
  EXPECT_EQ(pqueue_pop(q), 1);
  EXPECT_EQ(pqueue_pop(q), 3);
  EXPECT_EQ(pqueue_pop(q), 5);
  EXPECT_EQ(pqueue_pop(q), -1);
  EXPECT_EQ(pqueue_inquire_smallest(q), -1);
  EXPECT_EQ(pqueue_is_empty(q), 1);
  pqueue_free(&q);
  EXPECT_EQ(q, nullptr);

  // Direction 1 turns the order round. Three pushes into a capacity of 2 also make the queue grow.
  q = pqueue_create(nullptr, nullptr, 2, 1);
  for (int32_t v : {5, 1, 3}) pqueue_push(q, v);
  EXPECT_EQ(PopAll(q), (std::vector<int32_t>{5, 3, 1}));
  pqueue_free(&q);
  pqueue_free(&q);  // a null queue is allowed
  pqueue_free(nullptr);
  EXPECT_EQ(pqueue_is_empty(nullptr), 1);
  EXPECT_EQ(pqueue_pop(nullptr), -1);
}

// The numeric compare never subtracts: INT_MIN and INT_MAX keep their order.
TEST(Pqueue, ExtremeItemsKeepTheirOrder) {
  // INT_MIN - 1 would overflow, so a compare by difference could put these items in the wrong
  // places.
  pqueue* q = pqueue_create(nullptr, nullptr, 4, 0);
  for (int32_t v : {1, INT_MIN, INT_MAX, -1, 0}) pqueue_push(q, v);
  EXPECT_EQ(PopAll(q), (std::vector<int32_t>{INT_MIN, -1, 0, 1, INT_MAX}));
  pqueue_free(&q);
}

TEST(Pqueue, CapacityIsTheFirstSizeAndTheGrowthStep) {
  pqueue* q = pqueue_create(nullptr, nullptr, 0, 0);
  int32_t size = 0, step = 0, count = -1;
  xar_params(&q->items, &size, &step, &count, nullptr);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(q->capacity, 0);
  // With a step of 1 each push adds one slot, so ten pushes end at a capacity of exactly 10.
  for (int32_t i = 0; i < 10; i++) pqueue_push(q, i);
  EXPECT_EQ(q->capacity, 10);
  EXPECT_EQ(xar_count(&q->items), 10);
  pqueue_free(&q);

  q = pqueue_create(nullptr, nullptr, 6, 0);
  xar_params(&q->items, &size, &step, &count, nullptr);
  EXPECT_EQ(step, 6);
  // The array already counts 6 before any push: its count is the number of slots, while the queue
  // keeps the number of items itself.
  EXPECT_EQ(count, 6);
  pqueue_free(&q);
}

// Items index a key table; ties between keys are many.
struct Table {
  std::vector<int32_t> keys;
};
// The difference of two comparisons is 1, 0 or -1 and cannot overflow: keys 5 and 3 give 1 - 0 =
// 1.
int32_t ByTableKey(void* context, int32_t a, int32_t b) {
  const std::vector<int32_t>& k = static_cast<Table*>(context)->keys;
  return (k[a] > k[b]) - (k[a] < k[b]);
}

TEST(Pqueue, RandomPushesAndPopsMatchStdPriorityQueue) {
  std::mt19937 rng(101);
  Table table;
  // Keys from -150 to 149 for 5000 items, so each key occurs many times.
  for (int32_t i = 0; i < 5000; i++) table.keys.push_back((int32_t)(rng() % 300) - 150);
  for (int32_t direction : {0, 1}) {
    for (bool with_compare : {false, true}) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << " compare " << with_compare);
      pqueue* q = pqueue_create(with_compare ? ByTableKey : nullptr, &table, 3, direction);
      // The peer holds the key popped; ties make the item itself vary.
      std::function<bool(int32_t, int32_t)> after = [&](int32_t a, int32_t b) {
        // std::priority_queue keeps on top the element that the compare puts last, so "greater"
        // yields the smallest first.
        return direction == 0 ? a > b : a < b;
      };
      std::priority_queue<int32_t, std::vector<int32_t>, decltype(after)> peer(after);
      // With a compare an item is an index into the table; without one the item is the key.
      auto key_of = [&](int32_t item) { return with_compare ? table.keys[item] : item; };
      int32_t next = 0;
      for (int32_t step = 0; step < 8000; step++) {
        // Pushes about two times out of three, so the queue grows large; once all 5000 items are
        // used, the remaining steps only pop.
        if (next < 5000 && (peer.empty() || rng() % 3 != 0)) {
          int32_t item = with_compare ? next : table.keys[next];
          next++;
          // The push returns the slot where the item came to rest after rising.
          int32_t at = pqueue_push(q, item);
          ASSERT_EQ(q->items[at], item);
          peer.push(key_of(item));
        } else if (!peer.empty()) {
          // Keys are compared and not items, as either queue may choose any of several equal
          // items.
          ASSERT_EQ(key_of(pqueue_inquire_smallest(q)), peer.top());
          ASSERT_EQ(key_of(pqueue_pop(q)), peer.top());
          peer.pop();
        }
        ASSERT_EQ(q->count, (int32_t)peer.size());
      }
      pqueue_free(&q);
    }
  }
}

// A pushed item rises only past parents that come strictly after it, so of
// equal items the first pushed stays on top.
TEST(Pqueue, EqualItemsKeepTheFirstPushedOnTop) {
  Table table{{7, 7, 7, 3, 3}};
  pqueue* q = pqueue_create(ByTableKey, &table, 1, 0);
  for (int32_t item : {0, 1, 2}) pqueue_push(q, item);
  EXPECT_EQ(pqueue_inquire_smallest(q), 0);
  // Item 3 has the smaller key 3 and rises past the sevens to the top. Item 4 has the same key, so
  // it stops below.
  pqueue_push(q, 3);
  pqueue_push(q, 4);
  EXPECT_EQ(pqueue_inquire_smallest(q), 3);
  pqueue_free(&q);
}

TEST(Pqueue, UnknownDirectionStoresAtTheEndAndMovesNothing) {
  dbg_err_crash_enable(1);
  pqueue* q = pqueue_create(nullptr, nullptr, 1, 2);
  EXPECT_EQ(pqueue_push(q, 9), 0);
  EXPECT_EQ(pqueue_push(q, 1), 1);
  EXPECT_EQ(pqueue_push(q, 5), 2);
  // The slots hold 9, 1, 5. The pop takes 9 and moves the last item, 5, to the top, where it stays
  // although 1 is smaller.
  EXPECT_EQ(pqueue_pop(q), 9);
  EXPECT_EQ(pqueue_pop(q), 5);  // the last moved to the top, unsifted
  pqueue_free(&q);
  dbg_err_crash_enable(0);
}

// The deletable queue with an owner that keeps every item's position from
// the reports, checked after each step; deletions at random positions
// against a std::multiset of keys.
struct Owner {
  std::vector<int32_t> keys;
  // The last position reported for each item. Entries of removed items stay and go stale, so only
  // live items may be looked up.
  std::map<int32_t, int32_t> where;
  int32_t reports = 0;
};
int32_t OwnerOrder(void* context, int32_t a, int32_t b) {
  const std::vector<int32_t>& k = static_cast<Owner*>(context)->keys;
  return (k[a] > k[b]) - (k[a] < k[b]);
}
// Called by the queue when an item gets a position; the counter lets a test see whether a step
// reported anything.
void OwnerPosition(void* context, int32_t item, int32_t position) {
  Owner* o = static_cast<Owner*>(context);
  o->where[item] = position;
  o->reports++;
}

// Every slot must agree with the owner's map. at() throws for an item that was never reported, so
// a missing report cannot pass as position 0.
void ExpectPositionsKnown(const pqueued* q, const Owner& owner) {
  for (int32_t i = 0; i < q->count; i++) ASSERT_EQ(owner.where.at(q->items[i]), i);
}

TEST(Pqueued, PositionReportsFollowEveryMoveAndDeleteRemovesTheItem) {
  std::mt19937 rng(103);
  for (int32_t direction : {0, 1}) {
    Owner owner;
    for (int32_t i = 0; i < 3000; i++) owner.keys.push_back((int32_t)(rng() % 500));
    pqueued* q = pqueued_create(OwnerOrder, OwnerPosition, &owner, 0, direction);
    std::multiset<int32_t> peer;
    // The live set holds items, for choosing one to delete, while the multiset holds their keys,
    // which repeat.
    std::set<int32_t> live;
    int32_t next = 0;
    for (int32_t step = 0; step < 5000; step++) {
      // 0 and 1 push, 2 pops, 3 deletes. When all items have been pushed, 0 and 1 fall through to
      // the delete.
      uint32_t action = rng() % 4;
      if (next < 3000 && (live.empty() || action < 2)) {
        int32_t at = pqueued_push(q, next);
        ASSERT_EQ(owner.where.at(next), at);
        peer.insert(owner.keys[next]);
        live.insert(next++);
      } else if (action == 2 && !live.empty()) {
        int32_t expected = direction == 0 ? *peer.begin() : *peer.rbegin();
        ASSERT_EQ(owner.keys[pqueued_inquire_top(q)], expected);
        int32_t item = pqueued_pop(q);
        ASSERT_EQ(owner.keys[item], expected);
        // Erases one entry through its iterator; erasing by key would drop all items with that
        // key.
        peer.erase(peer.find(owner.keys[item]));
        live.erase(item);
      } else if (!live.empty()) {
        // Delete a random live item by the position its owner holds.
        auto it = live.begin();
        std::advance(it, rng() % live.size());
        int32_t item = *it;
        ASSERT_EQ(pqueued_del(q, owner.where.at(item)), item);
        peer.erase(peer.find(owner.keys[item]));
        live.erase(item);
      }
      ASSERT_EQ(q->count, (int32_t)live.size());
      ExpectPositionsKnown(q, owner);
    }
    pqueued_free(&q);
    EXPECT_EQ(q, nullptr);
  }
}

TEST(Pqueued, DeletingTheTopPopsAndReportsEveryMove) {
  Owner owner;
  // The keys are all different, so the order is fixed: 10, 20, 30, 40 belong to the items 1, 3, 4,
  // 2, then 0, 5, 6 follow.
  owner.keys = {50, 10, 40, 20, 30, 60, 70};
  pqueued* del = pqueued_create(OwnerOrder, OwnerPosition, &owner, 2, 0);
  pqueue* plain = pqueue_create(OwnerOrder, &owner, 2, 0);
  for (int32_t i = 0; i < 7; i++) {
    pqueued_push(del, i);
    pqueue_push(plain, i);
  }
  std::vector<int32_t> by_delete, by_pop;
  while (!pqueued_is_empty(del)) {
    // Reset each round: while items remain, another item has to take the top, and its move must be
    // reported. After the last one nothing moves.
    owner.reports = 0;
    by_delete.push_back(pqueued_del(del, 0));
    if (del->count > 0) {
      EXPECT_GT(owner.reports, 0);
    }
    ExpectPositionsKnown(del, owner);
    by_pop.push_back(pqueue_pop(plain));
  }
  EXPECT_EQ(by_delete, by_pop);
  EXPECT_EQ(by_delete, (std::vector<int32_t>{1, 3, 4, 2, 0, 5, 6}));
  pqueued_free(&del);
  pqueue_free(&plain);
}

TEST(Pqueued, OutOfBoundsAndEmptyGiveMinusOne) {
  // Neither a compare nor a position callback is given, so the queue must work without both.
  pqueued* q = pqueued_create(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(pqueued_pop(q), -1);
  EXPECT_EQ(pqueued_inquire_top(q), -1);
  EXPECT_EQ(pqueued_del(q, 0), -1);
  pqueued_push(q, 4);
  pqueued_push(q, INT_MIN);
  // With two items stored, 2 is the first position out of range. A refused delete leaves both
  // items in place, as the two pops below show.
  EXPECT_EQ(pqueued_del(q, 2), -1);
  EXPECT_EQ(pqueued_del(q, -1), -1);
  EXPECT_EQ(pqueued_del(nullptr, 0), -1);
  EXPECT_EQ(pqueued_is_empty(nullptr), 1);
  EXPECT_EQ(pqueued_pop(q), INT_MIN);
  EXPECT_EQ(pqueued_pop(q), 4);
  pqueued_free(&q);
  pqueued_free(nullptr);
}

}  // namespace
