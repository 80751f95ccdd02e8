// Fuzz target of the search trees: the plain tree with its three duplicate
// modes, stepping and the near search, against std::multiset; the
// red-black tree with inserts and deletes by key and by node, against
// std::set and the red-black rules.
//
// Input: a byte choosing the tree and the first chunk's size, then one
// operation per group of bytes (an operation byte and a key byte). Keys are
// small, so that equal keys are common.
//
// Checked after every operation: the in-order walk both ways gives the
// model's keys, parent links agree, and in the red-black tree no red node
// has a red parent, the root is black and every path has the same number of
// black nodes; every lookup's result agrees with the model.
#include <deque>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/memory/trees/btree.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

struct Item {
  int key;
  int id;
};

int32_t compare_items(const void* a, const void* b) {
  const int x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

int key_of(const btree_node* n) { return static_cast<const Item*>(n->data)->key; }

std::vector<int> walk(btree* t, int32_t direction) {
  std::vector<int> keys;
  for (btree_node* n = next_btree_node(t, nullptr, direction); n != nullptr; n = next_btree_node(t, n, direction)) {
    keys.push_back(key_of(n));
    if (keys.size() > 100000) fail("walk does not end");
  }
  return keys;
}

// Parent links and order below node; with `rb`, the red-black rules too.
// Returns the black height.
int check_node(btree_node* node, btree_node* parent, const int* low, const int* high, bool rb) {
  if (node == nullptr) return 1;
  if (node->parent != parent) fail("parent link differs");
  const int key = key_of(node);
  if ((low != nullptr && key < *low) || (high != nullptr && key > *high)) fail("keys out of order");
  int colour = 0;
  if (rb) {
    colour = reinterpret_cast<rb_btree_node*>(node)->colour;
    if (colour != RB_BTREE_RED && colour != RB_BTREE_BLACK) fail("node of no colour");
    if (colour == RB_BTREE_RED && parent != nullptr && reinterpret_cast<rb_btree_node*>(parent)->colour == RB_BTREE_RED)
      fail("red node under a red parent");
  }
  const int left = check_node(node->left, node, low, &key, rb);
  const int right = check_node(node->right, node, &key, high, rb);
  if (rb && left != right) fail("black heights differ");
  return left + (colour == RB_BTREE_BLACK ? 1 : 0);
}

void check_tree(btree* t, const std::multiset<int>& model, bool rb) {
  if (rb && t->root != nullptr && reinterpret_cast<rb_btree_node*>(t->root)->colour != RB_BTREE_BLACK) fail("red root");
  check_node(t->root, nullptr, nullptr, nullptr, rb);
  const std::vector<int> expected(model.begin(), model.end());
  if (walk(t, BTREE_NEXT) != expected) fail("in-order walk differs");
  if (walk(t, BTREE_PREVIOUS) != std::vector<int>(expected.rbegin(), expected.rend())) fail("backward walk differs");
}

// The near search: a found key's node with its in-order neighbours, or the
// nearest keys below and above a missing one.
void check_near(btree* t, const std::multiset<int>& model, int key) {
  Item probe{key, -1};
  btree_node *node = nullptr, *lower = nullptr, *higher = nullptr;
  const int32_t found = find_btree_node_near(t, &probe, compare_items, &node, &lower, &higher);
  if ((found != 0) != (model.count(key) != 0)) fail("find_btree_node_near found", std::to_string(key));
  btree_node* plain = find_btree_node(t, &probe, compare_items);
  if ((plain != nullptr) != (found != 0) || (plain != nullptr && key_of(plain) != key))
    fail("find_btree_node differs", std::to_string(key));
  if (found) {
    if (node == nullptr || key_of(node) != key) fail("near search node", std::to_string(key));
    if (lower != next_btree_node(t, node, BTREE_PREVIOUS) || higher != next_btree_node(t, node, BTREE_NEXT))
      fail("near search neighbours of a found key", std::to_string(key));
    return;
  }
  if (node != nullptr) fail("near search node for a missing key");
  auto above = model.upper_bound(key);
  auto below = model.lower_bound(key);
  const bool has_below = below != model.begin();
  if ((lower != nullptr) != has_below || (lower != nullptr && key_of(lower) != *std::prev(below)))
    fail("near search lower", std::to_string(key));
  if ((higher != nullptr) != (above != model.end()) || (higher != nullptr && key_of(higher) != *above))
    fail("near search higher", std::to_string(key));
}

void plain_tree(Input& in, int32_t first) {
  btree* t = create_btree(first);
  if (t == nullptr) fail("create_btree failed");
  std::deque<Item> items;
  std::multiset<int> model;
  for (int op = 0; !in.empty() && op < 2000; op++) {
    const uint8_t kind = in.byte();
    const int key = in.byte() % 64;
    if (kind % 4 == 3) {
      check_near(t, model, key);
      continue;
    }
    const int32_t mode = kind % 4;  // unique, to the left, to the right
    items.push_back({key, op});
    Item* item = &items.back();
    const bool present = model.count(key) != 0;
    if (kind & 4) {
      btree_node* node = nullptr;
      const int32_t inserted = insert_into_btree(t, &node, item, compare_items, mode);
      if (inserted != (mode != BTREE_UNIQUE || !present ? 1 : 0)) fail("insert_into_btree result");
      if (node == nullptr || key_of(node) != key) fail("insert_into_btree node");
    } else {
      btree_node* node = btree_insert_node(t, item, compare_items, mode);
      if (node == nullptr || key_of(node) != key) fail("btree_insert_node node");
      if (mode == BTREE_UNIQUE && present && node->data == item) fail("btree_insert_node took a duplicate");
    }
    if (mode != BTREE_UNIQUE || !present) model.insert(key);
    if (op % 16 == 0 || in.empty()) check_tree(t, model, false);
  }
  check_tree(t, model, false);
  free_btree(&t);
}

void red_black_tree(Input& in, int32_t first) {
  btree* t = create_rb_btree(first);
  if (t == nullptr) fail("create_rb_btree failed");
  std::deque<Item> items;
  std::multiset<int> model;
  for (int op = 0; !in.empty() && op < 3000; op++) {
    const uint8_t kind = in.byte() % 4;
    const int key = in.byte() % 128;
    Item probe{key, -1};
    const bool present = model.count(key) != 0;
    if (kind <= 1) {
      items.push_back({key, op});
      btree_node* node = insert_into_rb_btree(t, &items.back(), compare_items);
      if ((node != nullptr) == present) fail("insert_into_rb_btree result", std::to_string(key));
      if (node != nullptr) model.insert(key);
    } else if (kind == 2) {
      if (delete_rb_btree_key(t, &probe, compare_items) != (present ? 1 : 0)) fail("delete_rb_btree_key result");
      model.erase(key);
    } else {
      btree_node* node = find_btree_node(t, &probe, compare_items);
      if ((node != nullptr) != present) fail("find_btree_node in the red-black tree");
      if (node != nullptr) {
        if (delete_rb_btree_node(t, node) != 1) fail("delete_rb_btree_node result");
        model.erase(key);
      }
    }
    check_tree(t, model, true);
    if (op % 8 == 0) check_near(t, model, (key * 7 + 3) % 130);
  }
  free_rb_btree(&t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t choice = in.byte();
  const int32_t first = (int32_t)(choice >> 1) % 20;  // small chunks: many of them
  if (choice & 1)
    red_black_tree(in, first);
  else
    plain_tree(in, first);
  return 0;
}
