// Search trees: node chunks, the plain tree's duplicate modes, stepping and
// lookups against std::set/std::multiset, and the red-black tree's
// invariants through random inserts and deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/console/nt_printf.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;

// User data: a key and an identity, so equal keys stay distinguishable.
struct Item {
  int key;
  int id;
};

int32_t CompareItems(const void* a, const void* b) {
  int x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

int KeyOf(const btree_node* n) { return static_cast<const Item*>(n->data)->key; }

std::vector<int> Keys(btree* t, int32_t mode = BTREE_NEXT) {
  std::vector<int> keys;
  for (btree_node* n = next_btree_node(t, nullptr, mode); n != nullptr; n = next_btree_node(t, n, mode))
    keys.push_back(KeyOf(n));
  return keys;
}

std::vector<int32_t> ChunkCapacities(btree* t) {
  std::vector<int32_t> caps;
  for (int32_t i = 0; i < xar_count(&t->chunks); i++) caps.push_back(t->chunks[i].capacity);
  return caps;
}

// Checks the red-black rules below node and gives its black height: parent
// links agree, keys are in order, no red node has a red child, and every
// path down has the same number of black nodes.
int BlackHeight(btree_node* node, btree_node* parent, const int* low, const int* high) {
  if (node == nullptr) return 1;
  EXPECT_EQ(node->parent, parent);
  int key = KeyOf(node);
  if (low != nullptr) {
    EXPECT_GT(key, *low);
  }
  if (high != nullptr) {
    EXPECT_LT(key, *high);
  }
  int32_t colour = reinterpret_cast<rb_btree_node*>(node)->colour;
  EXPECT_TRUE(colour == RB_BTREE_RED || colour == RB_BTREE_BLACK);
  if (colour == RB_BTREE_RED && parent != nullptr) {
    EXPECT_EQ(reinterpret_cast<rb_btree_node*>(parent)->colour, RB_BTREE_BLACK)
        << "red node " << key << " under a red parent";
  }
  int left = BlackHeight(node->left, node, low, &key);
  int right = BlackHeight(node->right, node, &key, high);
  EXPECT_EQ(left, right) << "black heights differ under " << key;
  return left + (colour == RB_BTREE_BLACK);
}

void CheckRedBlack(btree* t) {
  if (t->root == nullptr) return;
  EXPECT_EQ(reinterpret_cast<rb_btree_node*>(t->root)->colour, RB_BTREE_BLACK);
  BlackHeight(t->root, nullptr, nullptr, nullptr);
}

TEST(BtreeChunks, ChunksDoubleUpToTheLargest) {
  btree* t = create_btree(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->node_size, 32);
  // Keys in shuffled order keep the unbalanced tree shallow.
  std::vector<Item> items(512 + 1024 + 2048 + 4096 + 1);
  for (size_t i = 0; i < items.size(); i++) items[i] = {(int)i, 0};
  std::shuffle(items.begin(), items.end(), std::mt19937(5));
  for (Item& it : items) ASSERT_NE(btree_insert_node(t, &it, CompareItems, BTREE_UNIQUE), nullptr);
  EXPECT_EQ(ChunkCapacities(t), std::vector<int32_t>({512, 1024, 2048, 4096, 4096}));
  free_btree(&t);
  EXPECT_EQ(t, nullptr);
  free_btree(&t);
  free_btree(nullptr);

  struct Case {
    btree* tree;
    int32_t first, node_size;
  } cases[] = {{create_rb_btree(5000), 3276, 40},
               {create_rb_btree(0), 512, 40},
               {create_btree(100), 100, 32},
               {create_btree_ex(-3, 64, 48, nullptr), 64, 48}};
  for (Case& c : cases) {
    ASSERT_NE(c.tree, nullptr);
    EXPECT_EQ(c.tree->chunks[0].capacity, c.first);
    EXPECT_EQ(c.tree->node_size, c.node_size);
    free_rb_btree(&c.tree);
  }
  // Red-black chunks stop at 3276 nodes.
  btree* rb = create_rb_btree(2000);
  for (size_t i = 0; i < 2000 + 3276 + 1; i++) insert_into_rb_btree(rb, &items[i], CompareItems);
  EXPECT_EQ(ChunkCapacities(rb), std::vector<int32_t>({2000, 3276, 3276}));
  free_rb_btree(&rb);
}

TEST(BtreeChunks, TreesLiveInTheirClump) {
  clump* c = memmgr_create_clump(0, 0);
  btree* t = create_btree_ex(4, 8, 40, c);
  Item items[20];
  for (int i = 0; i < 20; i++) {
    items[i] = {i, 0};
    insert_into_rb_btree(t, &items[i], CompareItems);
  }
  // Header, chunk array and chunks of 4, 8, 8.
  EXPECT_EQ(ChunkCapacities(t), std::vector<int32_t>({4, 8, 8}));
  EXPECT_EQ(c->block_count, 2 + 3);
  free_btree(&t);
  EXPECT_EQ(c->block_count, 0);
  // Out of memory: no tree, and a refused node leaves the tree as it was.
  {
    ConsoleCapture console;
    for (int allowed : {0, 1, 2}) {
      memtest::CrtFailure fail(allowed);
      EXPECT_EQ(create_btree_ex(4, 8, 40, c), nullptr);
    }
  }
  EXPECT_EQ(c->block_count, 0);
  t = create_btree_ex(1, 8, 40, c);
  insert_into_rb_btree(t, &items[0], CompareItems);
  {
    ConsoleCapture console;
    memtest::CrtFailure fail(0);
    EXPECT_EQ(insert_into_rb_btree(t, &items[1], CompareItems), nullptr);
  }
  EXPECT_EQ(Keys(t), std::vector<int>({0}));
  free_btree(&t);
  pooltest::DestroyClump(c);
}

TEST(BtreePlain, InsertionBuildsAnUnbalancedTree) {
  btree* t = create_btree(0);
  Item items[] = {{1, 0}, {2, 0}, {3, 0}};
  for (Item& i : items) EXPECT_EQ(btree_insert_node(t, &i, CompareItems, BTREE_UNIQUE)->data, &i);
  // A right-leaning chain.
  EXPECT_EQ(KeyOf(t->root), 1);
  EXPECT_EQ(t->root->left, nullptr);
  EXPECT_EQ(KeyOf(t->root->right), 2);
  EXPECT_EQ(KeyOf(t->root->right->right), 3);
  EXPECT_EQ(t->root->right->right->parent, t->root->right);
  free_btree(&t);
}

TEST(BtreePlain, DuplicateModes) {
  btree* t = create_btree(0);
  Item first = {5, 1}, twin = {5, 2}, left = {5, 3}, right = {5, 4};
  btree_node* node = nullptr;
  EXPECT_EQ(insert_into_btree(t, &node, &first, CompareItems, BTREE_UNIQUE), 1);
  btree_node* first_node = node;
  // Mode 0: nothing inserted, and the existing node handed back.
  node = nullptr;
  EXPECT_EQ(insert_into_btree(t, &node, &twin, CompareItems, BTREE_UNIQUE), 0);
  EXPECT_EQ(node, first_node);
  EXPECT_EQ(btree_insert_node(t, &twin, CompareItems, BTREE_UNIQUE), first_node);
  // Modes 1 and 2 place an equal data to the left and to the right.
  btree_node* l = btree_insert_node(t, &left, CompareItems, BTREE_DUP_LEFT);
  btree_node* r = btree_insert_node(t, &right, CompareItems, BTREE_DUP_RIGHT);
  EXPECT_EQ(first_node->left, l);
  EXPECT_EQ(first_node->right, r);
  // Any other mode is refused on an equal data, with a message.
  ConsoleCapture console;
  node = nullptr;
  EXPECT_EQ(insert_into_btree(t, &node, &twin, CompareItems, 7), 0);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(btree_insert_node(t, &twin, CompareItems, -1), nullptr);
  EXPECT_EQ(console.Take(), "Illegal mode in insert_into_btree().\nIllegal mode in insert_into_btree().\n");
  EXPECT_EQ(Keys(t), std::vector<int>({5, 5, 5}));
  // A node of the caller's own is linked in as it is.
  btree_node own = {};
  btree_node* own_ptr = &own;
  Item six = {6, 0};
  EXPECT_EQ(insert_into_btree(t, &own_ptr, &six, CompareItems, BTREE_UNIQUE), 1);
  EXPECT_EQ(own_ptr, &own);
  EXPECT_EQ(own.data, &six);
  EXPECT_EQ(r->right, &own);
  free_btree(&t);
}

// Random keys with many repeats against std::multiset: equal keys keep
// their insertion order going right and the reverse going left.
TEST(BtreePlain, InOrderMatchesMultiset) {
  for (int32_t mode : {BTREE_DUP_LEFT, BTREE_DUP_RIGHT}) {
    SCOPED_TRACE(mode);
    std::mt19937 rng(1234 + mode);
    std::vector<Item> items(3000);
    btree* t = create_btree(0);
    std::multiset<std::pair<int, int>> oracle;
    for (int i = 0; i < (int)items.size(); i++) {
      items[i] = {(int)(rng() % 200), i};
      ASSERT_NE(btree_insert_node(t, &items[i], CompareItems, mode), nullptr);
      oracle.insert({items[i].key, mode == BTREE_DUP_RIGHT ? i : -i});
    }
    std::vector<std::pair<int, int>> walked, expected(oracle.begin(), oracle.end());
    for (btree_node* n = next_btree_node(t, nullptr, BTREE_NEXT); n != nullptr; n = next_btree_node(t, n, BTREE_NEXT)) {
      const Item* it = static_cast<const Item*>(n->data);
      walked.push_back({it->key, mode == BTREE_DUP_RIGHT ? it->id : -it->id});
    }
    EXPECT_EQ(walked, expected);
    // Stepping backwards gives the same sequence reversed.
    std::vector<int> forward = Keys(t), backward = Keys(t, BTREE_PREVIOUS);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    free_btree(&t);
  }
}

TEST(BtreeWalk, EndsAndModes) {
  btree* t = create_btree(0);
  EXPECT_EQ(next_btree_node(t, nullptr, BTREE_NEXT), nullptr);
  EXPECT_EQ(next_btree_node(t, nullptr, BTREE_PREVIOUS), nullptr);
  Item a = {1, 0}, b = {2, 0};
  btree_node* na = btree_insert_node(t, &a, CompareItems, 0);
  btree_node* nb = btree_insert_node(t, &b, CompareItems, 0);
  EXPECT_EQ(next_btree_node(t, nullptr, BTREE_PREVIOUS), nb);
  EXPECT_EQ(next_btree_node(t, nb, BTREE_NEXT), nullptr);
  EXPECT_EQ(next_btree_node(t, na, BTREE_PREVIOUS), nullptr);
  ConsoleCapture console;
  EXPECT_EQ(next_btree_node(t, na, 2), nullptr);
  EXPECT_EQ(next_btree_node(nullptr, nullptr, 2), nullptr);
  EXPECT_EQ(console.Take(), "Unknown mode in next_btree_node()\nUnknown mode in next_btree_node()\n");
  free_btree(&t);
}

// Exact and nearest lookups against std::set's lower and upper bounds, on
// both forms.
TEST(BtreeFind, ExactAndNearestMatchStdSet) {
  std::mt19937 rng(99);
  std::vector<Item> items(1500);
  std::vector<Item> keys(4001);
  for (int k = 0; k <= 4000; k++) keys[k] = {k - 1, -1};
  for (bool red_black : {false, true}) {
    SCOPED_TRACE(red_black);
    btree* t = red_black ? create_rb_btree(16) : create_btree(16);
    std::set<int> oracle;
    for (Item& it : items) {
      it = {(int)(rng() % 2000) * 2, 0};  // even keys; odd keys fall between
      if (red_black)
        insert_into_rb_btree(t, &it, CompareItems);
      else
        btree_insert_node(t, &it, CompareItems, BTREE_UNIQUE);
      oracle.insert(it.key);
    }
    ASSERT_EQ(Keys(t), std::vector<int>(oracle.begin(), oracle.end()));
    for (const Item& key : keys) {
      SCOPED_TRACE(key.key);
      bool present = oracle.count(key.key) != 0;
      btree_node* exact = find_btree_node(t, &key, CompareItems);
      ASSERT_EQ(exact != nullptr, present);
      if (present) {
        ASSERT_EQ(KeyOf(exact), key.key);
      }
      btree_node *node = reinterpret_cast<btree_node*>(1), *lower = nullptr, *higher = nullptr;
      ASSERT_EQ(find_btree_node_near(t, &key, CompareItems, &node, &lower, &higher), present);
      ASSERT_EQ(node, exact);
      // Lower: the greatest key below; higher: the least key above.
      auto lb = oracle.lower_bound(key.key);
      auto ub = oracle.upper_bound(key.key);
      if (lb == oracle.begin())
        ASSERT_EQ(lower, nullptr);
      else
        ASSERT_EQ(KeyOf(lower), *std::prev(lb));
      if (ub == oracle.end())
        ASSERT_EQ(higher, nullptr);
      else
        ASSERT_EQ(KeyOf(higher), *ub);
    }
    // Every out pointer may be null.
    EXPECT_EQ(find_btree_node_near(t, &keys[1], CompareItems, nullptr, nullptr, nullptr), oracle.count(0) != 0);
    free_btree(&t);
  }
  btree* empty = create_btree(0);
  btree_node* lower = reinterpret_cast<btree_node*>(1);
  btree_node* higher = lower;
  EXPECT_EQ(find_btree_node_near(empty, &keys[5], CompareItems, nullptr, &lower, &higher), 0);
  EXPECT_EQ(lower, nullptr);
  EXPECT_EQ(higher, nullptr);
  EXPECT_EQ(find_btree_node(empty, &keys[5], CompareItems), nullptr);
  free_btree(&empty);
}

TEST(RbBtree, SmallTreesAndPrinting) {
  btree* t = create_rb_btree(0);
  Item items[] = {{1, 0}, {2, 0}, {3, 0}};
  for (Item& i : items) ASSERT_NE(insert_into_rb_btree(t, &i, CompareItems), nullptr);
  // 2 is the black root with red children.
  auto colour = [](btree_node* n) { return reinterpret_cast<rb_btree_node*>(n)->colour; };
  EXPECT_EQ(KeyOf(t->root), 2);
  EXPECT_EQ(colour(t->root), RB_BTREE_BLACK);
  EXPECT_EQ(KeyOf(t->root->left), 1);
  EXPECT_EQ(colour(t->root->left), RB_BTREE_RED);
  EXPECT_EQ(KeyOf(t->root->right), 3);
  EXPECT_EQ(colour(t->root->right), RB_BTREE_RED);
  // An equal data is refused.
  Item twin = {2, 1};
  EXPECT_EQ(insert_into_rb_btree(t, &twin, CompareItems), nullptr);

  ConsoleCapture console;
  print_rb_btree(t, [](const void* data) { nt_printf("<%d>", static_cast<const Item*>(data)->key); });
  EXPECT_EQ(console.Take(),
            "    [R] <3>\n"
            "  [B] <2>\n"
            "    [R] <1>\n"
            "\n\n");
  free_rb_btree(&t);
}

TEST(RbBtree, DeletingATwoChildNodeMovesTheSuccessorsData) {
  btree* t = create_rb_btree(0);
  Item items[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  btree_node* nodes[4];
  for (int i = 0; i < 4; i++) nodes[i] = insert_into_rb_btree(t, &items[i], CompareItems);
  ASSERT_EQ(t->root, nodes[1]);  // 2, with children 1 and 3
  EXPECT_EQ(delete_rb_btree_node(t, nodes[1]), 1);
  EXPECT_EQ(nodes[1]->data, &items[2]);  // the node now holds 3
  EXPECT_EQ(Keys(t), std::vector<int>({1, 3, 4}));
  CheckRedBlack(t);
  // The successor's node went back to its chunk and is taken next.
  Item five = {5, 0};
  EXPECT_EQ(insert_into_rb_btree(t, &five, CompareItems), nodes[2]);
  CheckRedBlack(t);
  free_rb_btree(&t);
}

// Random inserts and deletes against std::set, with the red-black rules
// checked as the tree changes. Deleted nodes are reused, so the chunks do
// not grow past what the largest size needs.
TEST(RbBtree, RandomInsertsAndDeletesKeepTheInvariants) {
  std::mt19937 rng(424242);
  std::vector<Item> keys(1000);
  for (int k = 0; k < 1000; k++) keys[k] = {k, 0};
  btree* t = create_rb_btree(64);
  std::set<int> oracle;
  size_t most = 0;
  for (int step = 0; step < 20000; step++) {
    Item* key = &keys[rng() % keys.size()];
    bool grow = (step / 2500) % 2 == 0;
    if (rng() % 100 < (grow ? 70u : 30u)) {
      btree_node* n = insert_into_rb_btree(t, key, CompareItems);
      ASSERT_EQ(n != nullptr, oracle.insert(key->key).second);
      if (n != nullptr) {
        ASSERT_EQ(n->data, key);
      }
    } else if (step % 2 == 0) {
      ASSERT_EQ(delete_rb_btree_key(t, key, CompareItems), (int32_t)oracle.erase(key->key));
    } else {
      btree_node* n = find_btree_node(t, key, CompareItems);
      ASSERT_EQ(n != nullptr, oracle.count(key->key) == 1);
      if (n != nullptr) {
        ASSERT_EQ(delete_rb_btree_node(t, n), 1);
        oracle.erase(key->key);
      }
    }
    most = std::max(most, oracle.size());
    if (step % 97 == 0) {
      CheckRedBlack(t);
      ASSERT_FALSE(::testing::Test::HasFailure()) << "at step " << step;
      ASSERT_EQ(Keys(t), std::vector<int>(oracle.begin(), oracle.end()));
    }
  }
  CheckRedBlack(t);
  // Delete everything, then the tree is empty and still usable.
  while (!oracle.empty()) {
    Item key = {*oracle.begin(), 0};
    ASSERT_EQ(delete_rb_btree_key(t, &key, CompareItems), 1);
    oracle.erase(oracle.begin());
  }
  EXPECT_EQ(t->root, nullptr);
  int32_t capacity = 0;
  for (int32_t c : ChunkCapacities(t)) capacity += c;
  EXPECT_LE(capacity, (int32_t)(2 * most + 64));
  EXPECT_NE(insert_into_rb_btree(t, &keys[0], CompareItems), nullptr);
  free_rb_btree(&t);
}

TEST(RbBtree, NodesNotInTheTreeAreRefused) {
  btree* t = create_rb_btree(0);
  Item items[] = {{1, 0}, {2, 0}, {3, 0}};
  btree_node* n[3];
  for (int i = 0; i < 3; i++) n[i] = insert_into_rb_btree(t, &items[i], CompareItems);
  rb_btree_node foreign = {};
  EXPECT_EQ(delete_rb_btree_node(t, &foreign.link), 0);
  EXPECT_EQ(delete_rb_btree_node(t, nullptr), 0);
  EXPECT_EQ(delete_rb_btree_node(nullptr, n[0]), 0);
  // A node deleted once is no longer linked in.
  EXPECT_EQ(delete_rb_btree_node(t, n[0]), 1);
  EXPECT_EQ(delete_rb_btree_node(t, n[0]), 0);
  EXPECT_EQ(Keys(t), std::vector<int>({2, 3}));
  CheckRedBlack(t);
  EXPECT_EQ(delete_rb_btree_key(t, &items[0], CompareItems), 0);
  EXPECT_EQ(delete_rb_btree_key(nullptr, &items[1], CompareItems), 0);
  EXPECT_EQ(delete_rb_btree_key(t, &items[1], nullptr), 0);
  EXPECT_EQ(insert_into_rb_btree(nullptr, &items[0], CompareItems), nullptr);
  free_rb_btree(&t);
}

TEST(BtreeDeathTest, MisuseStops) {
  btree* plain = create_btree(0);
  Item a = {1, 0};
  EXPECT_STOP(insert_into_rb_btree(plain, &a, CompareItems), "^insert_into_rb_btree:  not a red-black tree\n$");
  btree_node* n = btree_insert_node(plain, &a, CompareItems, 0);
  EXPECT_STOP(delete_rb_btree_node(plain, n), "^delete_rb_btree_node:  not a red-black tree\n$");
  EXPECT_STOP(create_btree_ex(8, 8, 20, nullptr), "^create_btree_ex:  invalid request\n$");
  EXPECT_STOP(create_btree_ex(8, 0, 40, nullptr), "^create_btree_ex:  invalid request\n$");
  EXPECT_STOP(create_btree_ex(8, 1 << 30, 40, nullptr), "^create_btree_ex:  invalid request\n$");
  free_btree(&plain);
}

}  // namespace
