// Every allocation of the containers' growing operations is made to fail in
// turn: each such run must report the failure its own way and leave no
// block behind, and the container must still be freed cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/pqueue/pqueue.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/sets/sorted_set.h"
#include "tests/support/memory_test_support.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"

namespace {

// Drives each container operation through AllocFailLoop by way of table rows. A row names an
// operation and holds a closure that builds a container and returns 1 when it is complete or 0
// when memory was refused, the judge ZeroIsFailure, and a closure that frees what was built. Both
// closures capture the container variables of the test body by reference, so a partly built
// container is still reachable for the release. Anything a build closure keeps in its own locals
// it must free itself on every way out.
int32_t CompareInts(const void* a, const void* b) {
  const intptr_t x = (intptr_t)a;
  const intptr_t y = (intptr_t)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Gives a signed difference, not a yes or no. The queue row pushes Scrambled values, which lie
// between 0 and 100, so the subtraction cannot overflow.
int32_t HeapLess(void*, int32_t a, int32_t b) { return a - b; }

// Ints in an order that is neither sorted nor reversed.
int32_t Scrambled(int32_t i) { return (i * 37) % 101; }

// The hook is in place only while a test body runs. The console capture is a member, so it is
// constructed before SetUp and destroyed after TearDown, and covers the whole time in which
// allocations can be refused.
class ContainerAllocFailure : public ::testing::Test {
 protected:
  void SetUp() override { alloc_fault_install(); }
  void TearDown() override { alloc_fault_remove(); }
  // Each failure prints the out-of-memory report; it is not checked here.
  memtest::ConsoleCapture console_;
};

TEST_F(ContainerAllocFailure, ArraysAndSets) {
  int32_t* ints = nullptr;
  std::vector<int32_t*> nested_items;
  void** pointers = nullptr;
  void** copy = nullptr;
  char** strings = nullptr;
  double* doubles = nullptr;
  int32_t* chunks = nullptr;
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
  static const char kItems[6][8] = {"one", "two", "three", "four", "five", "six"};
  // Shared by the rows that build in ints. A later row starts from the same variable, so whatever
  // the earlier one left there has to go through this closure first.
  auto free_ints = [&] { xar_free(&ints); };
  const qev_test::AllocFailRow rows[] = {
      {"xar_append one at a time",
       {[&]() -> int64_t {
          ints = static_cast<int32_t*>(xar_alloc_global(0, 4, 1));
          if (ints == nullptr) return 0;
          for (int32_t i = 0; i < 40; i++)
            if (xar_append(&ints, 1, &i) == nullptr) return 0;
          return xar_count(&ints) == 40;
        },
        qev_test::ZeroIsFailure, free_ints}},
      {"xar_insert at the front",
       {[&]() -> int64_t {
          for (int32_t i = 0; i < 20; i++) {
            if (ints == nullptr) ints = static_cast<int32_t*>(xar_alloc_global(0, 4, 1));
            // Inserting at index 0 moves all the elements already there, so growing and shifting
            // are tested together. The finished array reads 19 down to 0.
            if (ints == nullptr || xar_insert(&ints, 0, 1, &i) == nullptr) return 0;
          }
          return 1;
        },
        qev_test::ZeroIsFailure, free_ints}},
      {"int_set_add keeps the values it could add in order",
       {[&]() -> int64_t {
          // The result is not looked at, so the loop carries on after a refused add and the order
          // check below also sees sets with gaps. 37 and 101 have no common factor, so the 60
          // values are distinct and n is 60 only if none was refused.
          for (int32_t i = 0; i < 60; i++) int_set_add(&ints, Scrambled(i));
          const int32_t n = xar_count(&ints);
          for (int32_t i = 1; i < n; i++)
            if (ints[i - 1] >= ints[i]) return -1;  // neither success nor failure: a broken set
          return n == 60;
        },
        qev_test::ZeroIsFailure, free_ints}},
      {"double_set_insert",
       {[&]() -> int64_t {
          int32_t inserted = 0;
          // The calls' results are summed and compared with the array's own count. Halves are
          // exact in binary, so distinct integers stay distinct: 0, 18.5, 37, 5 and so on.
          for (int32_t i = 0; i < 30; i++) inserted += double_set_insert(Scrambled(i) * 0.5, &doubles);
          return inserted == 30 && xar_count(&doubles) == 30;
        },
        qev_test::ZeroIsFailure, [&] { xar_free(&doubles); }}},
      {"ptr_set_add",
       {[&]() -> int64_t {
          // Starts at 1 because Scrambled(0) is 0, which would be a null pointer. The other values
          // are small integers dressed as pointers; the test does not dereference them.
          for (intptr_t i = 1; i <= 30; i++) ptr_set_add(&pointers, (void*)(intptr_t)Scrambled(i));
          return xar_count(&pointers) == 30;
        },
        qev_test::ZeroIsFailure, [&] { xar_free(&pointers); }}},
      {"xar_cpy",
       {[&]() -> int64_t {
          int32_t* source = static_cast<int32_t*>(xar_alloc_global(0, 4, 8));
          if (source == nullptr) return 0;
          for (int32_t i = 0; i < 8 && source != nullptr; i++)
            if (xar_append(&source, 1, &i) == nullptr) {
              // source is local to this closure and the row's release closure knows only ints, so
              // it has to be freed here or it would count as a block left behind.
              xar_free(&source);
              return 0;
            }
          ints = static_cast<int32_t*>(xar_cpy(&source, nullptr));
          // Freed before the result is judged, so that a refused copy does not leave the source
          // behind.
          xar_free(&source);
          return ints != nullptr && xar_count(&ints) == 8;
        },
        qev_test::ZeroIsFailure, free_ints}},
      {"xar_deep_copy",
       {[&]() -> int64_t {
          void** source = nullptr;
          for (intptr_t i = 0; i < 6; i++) {
            const void* item = kItems[i];
            // The element is itself a pointer, so the address of item is passed. The items point
            // into the static kItems table, which is why source is later freed without its items.
            if (xar_alloc_or_append(&source, 1, sizeof(void*), 2, &item) == nullptr) {
              xar_free(&source);
              return 0;
            }
          }
          copy = static_cast<void**>(xar_deep_copy(source, sizeof kItems[0]));
          xar_free(&source);
          if (copy == nullptr) return 0;
          // A copy whose array was made but which lacks an item counts as a failure too. It stays
          // in copy, where the release closure frees the array with the items it did get.
          for (int32_t i = 0; i < xar_count(&copy); i++)
            if (copy[i] == nullptr) return 0;
          return 1;
        },
        qev_test::ZeroIsFailure, [&] { xar_free_with_items(&copy); }}},
      {"xar_copy_strings",
       {[&]() -> int64_t { return xar_copy_strings(kWords, 6, &strings) != nullptr; }, qev_test::ZeroIsFailure,
        [&] { xar_free_strings(&strings); }}},
      {"xar_map_copy_nested",
       {[&]() -> int64_t {
          int32_t** outer = nullptr;
          for (int32_t i = 0; i < 4; i++) {
            // Inner arrays of null pointers: xar_free_nested frees their items.
            void** inner = nullptr;
            if (xar_alloc_or_append(&inner, i + 1, sizeof(void*), 1, nullptr) == nullptr ||
                xar_alloc_or_append(&outer, 1, sizeof(void*), 1, &inner) == nullptr) {
              // When the second append is the one refused, inner does not belong to outer yet and
              // needs its own free. The inner arrays of earlier turns go with outer.
              xar_free(&inner);
              xar_free_nested(&outer);
              return 0;
            }
          }
          // The deep-copy row uses the same variable but another release: here copy holds arrays
          // of items, so it needs xar_free_nested.
          copy = static_cast<void**>(xar_map_copy_nested(&outer, nullptr));
          xar_free_nested(&outer);
          return copy != nullptr;
        },
        qev_test::ZeroIsFailure, [&] { xar_free_nested(&copy); }}},
      {"har_extend past a chunk",
       {[&]() -> int64_t {
          chunks = static_cast<int32_t*>(har_alloc_global(60000, 16));
          if (chunks == nullptr) return 0;
          // A chunk holds 68 elements of 60,000 bytes.
          for (int32_t i = 0; i < 70; i++)
            if (har_extend(&chunks, 1, nullptr) == nullptr) return 0;
          // The last two of the 70 elements lie in a second chunk, so refusals also hit the step
          // from one chunk to the next.
          return har_count(&chunks) == 70;
        },
        qev_test::ZeroIsFailure, [&] { har_free(&chunks); }}},
  };
  // An expectation rather than an assertion, so a failing row is reported by name and the
  // remaining rows still run.
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

TEST_F(ContainerAllocFailure, TreesQueuesAndPools) {
  btree* tree = nullptr;
  pqueue* queue = nullptr;
  pool* slots = nullptr;
  std::vector<void*> taken;
  mem_zone* zone = nullptr;
  const qev_test::AllocFailRow rows[] = {
      {"insert_into_btree across chunks",
       {[&]() -> int64_t {
          tree = create_btree(4);
          if (tree == nullptr) return 0;
          for (intptr_t i = 1; i <= 40; i++) {
            btree_node* node = nullptr;
            // Success comes back as the result and the node through the out parameter, while the
            // red-black form below returns the node itself. Counting from 1 to 40 gives distinct
            // keys, none of them 0.
            if (!insert_into_btree(tree, &node, (void*)(intptr_t)Scrambled(i), CompareInts, 0)) return 0;
          }
          return 1;
        },
        qev_test::ZeroIsFailure, [&] { free_btree(&tree); }}},
      {"insert_into_rb_btree across chunks",
       {[&]() -> int64_t {
          tree = create_rb_btree(4);
          if (tree == nullptr) return 0;
          for (intptr_t i = 1; i <= 40; i++)
            if (insert_into_rb_btree(tree, (void*)(intptr_t)Scrambled(i), CompareInts) == nullptr) return 0;
          return 1;
        },
        qev_test::ZeroIsFailure, [&] { free_rb_btree(&tree); }}},
      {"pqueue_push",
       {[&]() -> int64_t {
          queue = pqueue_create(HeapLess, nullptr, 2, 1);
          if (queue == nullptr) return 0;
          // Only a negative result means failure, so 0 must not be taken for one.
          for (int32_t i = 0; i < 30; i++)
            if (pqueue_push(queue, Scrambled(i)) < 0) return 0;
          return 1;
        },
        qev_test::ZeroIsFailure, [&] { pqueue_free(&queue); }}},
      // pool_getmem stops the process when no page can be had; its silent
      // form gives null instead.
      {"pool_getmem_static across pages",
       {[&]() -> int64_t {
          slots = pool_create(64, 256, 0);
          if (slots == nullptr) return 0;
          for (int32_t i = 0; i < 20; i++) {
            // Stored before it is tested, so after a refusal the last entry of taken is null; the
            // release closure skips it.
            taken.push_back(pool_getmem_static(slots, 1));
            if (taken.back() == nullptr) return 0;
          }
          return 1;
        },
        qev_test::ZeroIsFailure,
        [&] {
          for (void* slot : taken)
            if (slot != nullptr) pool_freemem(slot);
          // The slots go back before their pool is destroyed. The list is then emptied, or the
          // next run would hand back pointers into a pool that is gone.
          taken.clear();
          pool_destroy(slots);
          // pool_destroy takes the pointer by value, unlike free_btree(&tree), so the variable has
          // to be cleared by hand.
          slots = nullptr;
        }}},
      {"mem_zone_getmem across blocks",
       {[&]() -> int64_t {
          zone = mem_zone_create(nullptr, 256, 0);
          if (zone == nullptr) return 0;
          // The pieces come to 2,000 bytes against the 256 given at creation. They are not freed
          // singly; mem_zone_free releases them with the zone.
          for (int32_t i = 0; i < 20; i++)
            if (mem_zone_getmem(zone, 100) == nullptr) return 0;
          return 1;
        },
        qev_test::ZeroIsFailure,
        [&] {
          mem_zone_free(zone);
          zone = nullptr;
        }}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

}  // namespace
