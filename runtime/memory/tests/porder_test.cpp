// The partial-order sorts: the documented cases, Kahn's algorithm with a
// min-heap as the peer on random graphs without loops, the tsort program as
// the peer for loops, runs that fail at every allocation, and a loop deeper
// than a small thread stack could hold by recursion.
#include "runtime/memory/porder/porder.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/files/path.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/tests/report_capture.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

using memtest::ReportCapture;
using memtest::Serious;

// The kinds as the relation callback codes them, under short names so that the edge tables below
// stay readable. In a graph's kind table 0 is kept for "no edge".
constexpr int32_t S = SORTPARTL_KIND_S, R = SORTPARTL_KIND_R, H = SORTPARTL_KIND_H, U = SORTPARTL_KIND_U;

// n items; kind[s][t] is the kind of the edge s -> t (0: none), and key the
// items' priorities where a test sets them.
struct Graph {
  // Number of nodes, also the side of the square kind table and the length of key.
  int32_t n;
  std::vector<std::vector<int32_t>> kind;
  std::vector<int32_t> key;
  std::vector<int32_t> extra;  // code bits added to every pair
  // Starts with no edge and with every key 0, so under ByKey all items tie until a test sets keys.
  explicit Graph(int32_t count) : n(count), kind(count, std::vector<int32_t>(count, 0)), key(count, 0) {}
  // Overwrites whatever stood between s and t, so a kind of 0 removes an edge. It returns the
  // graph for chaining; a chain begun on a temporary has to be copied into a named Graph to
  // outlive its statement.
  Graph& Edge(int32_t s, int32_t t, int32_t k) {
    kind[s][t] = k;
    return *this;
  }
};

// Packs both directions of a pair into one code: the kind of i->j times 32 and the kind of j->i
// times 1024. A kind together with its propagate bit must stay below 32, or it would spill into
// the field of the other direction. The item pointer is ignored, since the indexes are enough to
// look up the table. The context is dereferenced, so it must be a Graph whenever the sort really
// asks.
int32_t Relation(const void*, int32_t i, int32_t j, void* context) {
  const Graph* g = static_cast<const Graph*>(context);
  return g->kind[i][j] * 32 + g->kind[j][i] * 1024;
}

// Negative puts a first. The plain subtraction cannot overflow because the tests keep the keys
// between 0 and 4. Equal keys give 0 and leave the choice to the sort, which is expected to take
// the lower index.
int32_t ByKey(const void*, int32_t a, int32_t b, void* context) {
  const Graph* g = static_cast<const Graph*>(context);
  return g->key[a] - g->key[b];
}

// The sign is reversed against the usual compare: for a = 2, b = 0 the result is -2, so item 2
// goes first.
int32_t HigherIndexFirst(const void*, int32_t a, int32_t b, void*) { return b - a; }

// Prefers to cut the edge from the lower source.
int32_t CutLowerSource(const void*, int32_t sa, int32_t, int32_t sb, int32_t, void*) { return sb - sa; }

// All that one run gives back, copied out so that it outlives the report and the pointer array.
// The cuts are keyed by circle number because a circle can lack one: a pair related both ways is
// settled without a cut.
struct Result {
  int32_t status = -1;
  std::vector<int32_t> order;
  std::vector<std::vector<int32_t>> circles;
  std::map<int32_t, std::pair<int32_t, int32_t>> cuts;  // circle -> (source, target)
};

// Runs the sort on the items 0..n-1, where each item's value equals its index, so that the order
// can be read as node numbers. It also checks what holds for every run: no order array after a
// failure or for no items, and a null report pointer after the free.
Result Sort(const Graph& g, porder_priority_fn priority = nullptr, porder_edge_compare_fn edges = nullptr,
            bool with_report = true) {
  std::vector<int32_t> items(g.n);
  std::iota(items.begin(), items.end(), 0);
  SPOC* report = nullptr;
  if (with_report) SPOC_init(&report);
  void** out = reinterpret_cast<void**>(&items);  // any non-null value: it must be overwritten
  Result r;
  // The context parameter is not const, hence the cast; the callbacks in this test only read the
  // graph.
  r.status = get_partial_order_with_circles(items.data(), g.n, sizeof(int32_t), Relation, priority, edges,
                                            const_cast<Graph*>(&g), 0, report, &out);
  if (r.status == 0 && g.n > 0) {
    // Each entry of the result points at an item, so the value is copied here while the items
    // vector is still alive.
    for (int32_t k = 0; k < g.n; k++) r.order.push_back(*static_cast<int32_t*>(out[k]));
  } else {
    EXPECT_EQ(out, nullptr);
  }
  memmgr_freemem(out);
  // Without a report the pointer is null and the count is 0, so the loop body does not run.
  for (int32_t c = 0; c < SPOC_get_n_circles(report); c++) {
    std::vector<int32_t> circle;
    for (int32_t m = 0; m < SPOC_get_circle_count(report, c); m++) circle.push_back(SPOC_get_circle_item(report, c, m));
    r.circles.push_back(circle);
    int32_t s, t;
    // A status other than 0 means that the circle has no cut, and then s and t hold nothing to
    // copy.
    if (SPOC_get_cut(report, c, &s, &t) == 0) r.cuts[c] = {s, t};
  }
  SPOC_free(&report);
  EXPECT_EQ(report, nullptr);
  return r;
}

using Order = std::vector<int32_t>;
using Circles = std::vector<std::vector<int32_t>>;
using Cuts = std::map<int32_t, std::pair<int32_t, int32_t>>;

// Each row gives a graph, then the order, circles and cuts expected from it. Circles are written
// closed, from their smallest node: the loop 0->2, 2->1, 1->0 reads 0 2 1 0. With its edge 2->1
// cut, 1->0 and 0->2 remain, which leaves 1 0 2 as the only order.
TEST(PartialOrderWithCircles, DocumentedCases) {
  struct Case {
    const char* name;
    Graph graph;
    Order order;
    Circles circles;
    Cuts cuts;
  };
  std::vector<Case> cases = {
      {"0 before 1 (H), 2 before 0 (S)", Graph(3).Edge(0, 1, H).Edge(2, 0, S), {2, 0, 1}, {}, {}},
      {"loop H H R: the R edge 2->0 is cut, circle found twice kept once",
       Graph(3).Edge(0, 1, H).Edge(1, 2, H).Edge(2, 0, R),
       {0, 1, 2},
       {{0, 1, 2, 0}},
       {{0, {2, 0}}}},
      {"loop of H edges: the edge from the highest source (2->1) is cut",
       Graph(3).Edge(0, 2, H).Edge(2, 1, H).Edge(1, 0, H),
       {1, 0, 2},
       {{0, 2, 1, 0}},
       {{0, {2, 1}}}},
      {"pair i->j R, j->i H keeps j->i and records the circle",
       Graph(2).Edge(0, 1, R).Edge(1, 0, H),
       {1, 0},
       {{0, 1, 0}},
       {}},
      {"pair of equal kinds keeps i->j", Graph(2).Edge(0, 1, H).Edge(1, 0, H), {0, 1}, {{0, 1, 0}}, {}},
      {"a pair with an S side is no circle", Graph(2).Edge(0, 1, S).Edge(1, 0, H), {1, 0}, {}, {}},
      {"a loop through an S edge is cut there and not reported",
       Graph(3).Edge(0, 1, S).Edge(1, 2, H).Edge(2, 0, H),
       {1, 2, 0},
       {},
       {}},
      {"unrelated items in index order", Graph(3), {0, 1, 2}, {}, {}},
      {"one item", Graph(1), {0}, {}, {}},
  };
  // The trace carries the row's name into each failure message, as the checks themselves look
  // alike for all rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Sort(c.graph);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.order, c.order);
    EXPECT_EQ(r.circles, c.circles);
    EXPECT_EQ(r.cuts, c.cuts);
    // Without a report the order is the same.
    EXPECT_EQ(Sort(c.graph, nullptr, nullptr, false).order, c.order);
  }
}

TEST(PartialOrderWithCircles, PriorityAndEdgeCompare) {
  // With no edges all three items are ready at once, so the priority alone sets the order.
  EXPECT_EQ(Sort(Graph(3), HigherIndexFirst).order, (Order{2, 1, 0}));
  // The priority orders only ready items: 0 -> 2 still holds.
  EXPECT_EQ(Sort(Graph(3).Edge(0, 2, H), HigherIndexFirst).order, (Order{1, 0, 2}));
  // The edge compare decides between edges of one kind: 0->1 is cut.
  Graph loop = Graph(3).Edge(0, 1, H).Edge(1, 2, H).Edge(2, 0, H);
  // All three edges are H, so the compare chooses. Source 0 is the lowest, 0->1 goes, and 1->2,
  // 2->0 give 1 2 0. By default the edge from the highest source, 2->0, would have been cut.
  Result r = Sort(loop, nullptr, CutLowerSource);
  EXPECT_EQ(r.order, (Order{1, 2, 0}));
  EXPECT_EQ(r.cuts, (Cuts{{0, {0, 1}}}));
  // Kinds come before the edge compare.
  loop.Edge(1, 2, R);
  // Edge 1->2 is now R and the other two are H. It is cut although 0->1 has the lower source,
  // which the compare prefers.
  EXPECT_EQ(Sort(loop, nullptr, CutLowerSource).cuts, (Cuts{{0, {1, 2}}}));
}

TEST(PartialOrderWithCircles, UnbreakableLoopsFailWithTheirMessages) {
  ReportCapture reports;
  // Neither side of the pair can be dropped, so the status is a failure, yet the circle still gets
  // into the report.
  Result r = Sort(Graph(3).Edge(0, 1, U).Edge(1, 0, U));
  EXPECT_EQ(r.status, SORTPARTL_UNRESOLVED);
  EXPECT_EQ(r.circles, (Circles{{0, 1, 0}}));
  // The text is compared whole, so the order of the messages counts as well: first the pair as the
  // references are set, then the failed choice of an edge, then the end of the run.
  EXPECT_EQ(reports.Take(),
            "sortpartl_set_direct_refs:  unbreakable loop found -- between 0 and 1 (INFO MESSAGE)\n"
            "sortpartl_select_edge_to_cut:  unable to cut loop -- only unbreakable edges found (INFO MESSAGE)\n"
            "get_partial_order_with_circles:  unable to resolve all circles (ORDER_DEBUG)\n");
  // A longer loop of U edges: no cut, no order.
  r = Sort(Graph(3).Edge(0, 1, U).Edge(1, 2, U).Edge(2, 0, U));
  EXPECT_EQ(r.status, SORTPARTL_UNRESOLVED);
  EXPECT_EQ(r.circles, (Circles{{0, 1, 2, 0}}));
  EXPECT_TRUE(r.cuts.empty());
  // Drops the messages of the second run, so that the next check sees only those of the third.
  reports.Take();
  // Propagation is asked for but not supported: a trace, and the order
  // comes out all the same.
  Graph g(2);
  // The propagate bit travels in the same field as the kind, and the edge must still act as a
  // plain H edge.
  g.Edge(0, 1, H | SORTPARTL_PROPAGATE);
  EXPECT_EQ(Sort(g).order, (Order{0, 1}));
  EXPECT_EQ(reports.Take(), "get_partial_order_with_circles:  ORDER_PROPAGATE not implemented yet (ORDER_DEBUG)\n");
}

TEST(PartialOrderWithCircles, NoItemsAndBadInput) {
  // Its own address serves as a non-null start value, so that the null found later must have been
  // written by the call.
  void** out = reinterpret_cast<void**>(&out);
  int32_t item = 5;
  // No items is a success with a null result. The context is null here and Relation would
  // dereference it, so this also shows that no pair is asked about.
  EXPECT_EQ(get_partial_order_with_circles(&item, 0, 4, Relation, nullptr, nullptr, nullptr, 0, nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
  ReportCapture reports;
  // A missing relation, and below it a missing place for the result, each give the unresolved
  // status and one report.
  EXPECT_EQ(get_partial_order_with_circles(&item, 1, 4, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &out),
            SORTPARTL_UNRESOLVED);
  EXPECT_EQ(get_partial_order_with_circles(&item, 1, 4, Relation, nullptr, nullptr, nullptr, 0, nullptr, nullptr),
            SORTPARTL_UNRESOLVED);
  EXPECT_EQ(reports.Take(), Serious("get_partial_order_with_circles", "Invalid Input") +
                                Serious("get_partial_order_with_circles", "Invalid Input"));
}

TEST(SpocReport, GettersCheckEveryIndexBeforeReading) {
  SPOC* report = nullptr;
  SPOC_init(&report);
  ASSERT_NE(report, nullptr);
  std::vector<int32_t> items = {0, 1, 2};
  // The loop 0 1 2 0 gives one circle with four entries, numbered 0 to 3, and a cut at its R edge
  // 2->0. The index checks below stand on these numbers.
  Graph g = Graph(3).Edge(0, 1, H).Edge(1, 2, H).Edge(2, 0, R);
  void** out = nullptr;
  ASSERT_EQ(get_partial_order_with_circles(items.data(), 3, 4, Relation, nullptr, nullptr, &g, 0, report, &out), 0);
  memmgr_freemem(out);
  ReportCapture reports;
  EXPECT_EQ(SPOC_get_n_circles(report), 1);
  EXPECT_EQ(SPOC_get_n_circles(nullptr), 0);
  EXPECT_EQ(SPOC_get_circle_count(report, 0), 4);
  EXPECT_EQ(SPOC_get_circle_item(report, 0, 3), 0);
  // Nothing has been reported up to here: the calls so far were in range, and a null report is a
  // valid argument when asking for the number of circles.
  EXPECT_EQ(reports.Take(), "");
  // One past the last circle, a negative index and a null report. A refused count gives 0, so a
  // loop over the entries simply does not run, while a refused item gives -1, which is no node
  // number.
  EXPECT_EQ(SPOC_get_circle_count(report, 1), 0);
  EXPECT_EQ(SPOC_get_circle_count(report, -1), 0);
  EXPECT_EQ(SPOC_get_circle_count(nullptr, 0), 0);
  EXPECT_EQ(SPOC_get_circle_item(report, 1, 0), -1);
  EXPECT_EQ(SPOC_get_circle_item(report, 0, 4), -1);
  EXPECT_EQ(SPOC_get_circle_item(report, 0, -1), -1);
  // Six refused calls, six reports, in the order of the calls.
  EXPECT_EQ(reports.Take(),
            Serious("SPOC_get_circle_count", "Wrong Input") + Serious("SPOC_get_circle_count", "Wrong Input") +
                Serious("SPOC_get_circle_count", "Wrong Input") + Serious("SPOC_get_circle_item", "Wrong Input") +
                Serious("SPOC_get_circle_item", "Wrong Input") + Serious("SPOC_get_circle_item", "Wrong Input"));
  int32_t s = 7, t = 7;
  EXPECT_EQ(SPOC_get_cut(report, 0, &s, &t), 0);
  EXPECT_EQ(std::make_pair(s, t), std::make_pair(2, 0));
  // The value 7 is no node of this graph; finding it again after the failed calls shows that they
  // leave the outputs alone.
  s = t = 7;
  EXPECT_EQ(SPOC_get_cut(report, 1, &s, &t), 4);
  EXPECT_EQ(SPOC_get_cut(nullptr, 0, &s, &t), 4);
  EXPECT_EQ(std::make_pair(s, t), std::make_pair(7, 7));
  // A second init empties the report.
  SPOC_init(&report);
  EXPECT_EQ(SPOC_get_n_circles(report), 0);
  // The first free sets the pointer to null, so the second one gets a null report and must accept
  // it.
  SPOC_free(&report);
  SPOC_free(&report);
}

// ---- Kahn's algorithm with a min-heap as the peer.

// The smallest ready item first, by (key, index) with keys, else by index.
Order Kahn(const Graph& g, bool by_key) {
  // The number of edges into each node that still wait for their source to be placed. A node is
  // ready when this reaches 0.
  std::vector<int32_t> parents(g.n, 0);
  for (int32_t s = 0; s < g.n; s++)
    for (int32_t t = 0; t < g.n; t++)
      if (g.kind[s][t]) parents[t]++;
  // Without keys the first part is the same for every node and the index alone decides. With keys,
  // (2, 7) comes before (3, 1), and (2, 4) before (2, 7).
  auto rank = [&](int32_t i) { return std::make_pair(by_key ? g.key[i] : 0, i); };
  // std::priority_queue keeps the greatest element by its compare on top, so the compare is turned
  // round to have the smallest there.
  auto later = [&](int32_t a, int32_t b) { return rank(a) > rank(b); };
  std::priority_queue<int32_t, std::vector<int32_t>, decltype(later)> ready(later);
  for (int32_t i = 0; i < g.n; i++)
    if (parents[i] == 0) ready.push(i);
  Order order;
  // Nodes on a loop, or reachable only behind one, never get down to 0 parents. The result is then
  // shorter than n, which the simple sort's test uses to detect loops.
  while (!ready.empty()) {
    int32_t s = ready.top();
    ready.pop();
    order.push_back(s);
    for (int32_t t = 0; t < g.n; t++)
      if (g.kind[s][t] && --parents[t] == 0) ready.push(t);
  }
  return order;
}

// Edges along a hidden random order, so that there is no loop.
Graph RandomDag(std::mt19937& rng, int32_t n, double density) {
  Graph g(n);
  // rank[a] is the node at place a of the hidden order. Edges run only from an earlier place to a
  // later one, and the shuffle keeps the node numbers from being a valid order by themselves.
  std::vector<int32_t> rank(n);
  std::iota(rank.begin(), rank.end(), 0);
  std::shuffle(rank.begin(), rank.end(), rng);
  std::uniform_real_distribution<double> coin(0, 1);
  const int32_t kinds[] = {S, R, H, U};
  for (int32_t a = 0; a < n; a++)
    for (int32_t b = a + 1; b < n; b++)
      if (coin(rng) < density) g.Edge(rank[a], rank[b], kinds[rng() % 4]);
  for (int32_t& k : g.key) k = (int32_t)(rng() % 5);  // many ties
  return g;
}

// Compares the whole order and not just its validity: among the ready items the sort must take the
// one with the smallest key, then the smallest index, exactly as the heap does.
TEST(PartialOrderWithCircles, KahnWithAMinHeapOnRandomGraphsWithoutLoops) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 150; trial++) {
    int32_t n = 1 + (int32_t)(rng() % 60);
    // Cycles through sparse, middle and dense graphs. With 60 nodes there are 1770 pairs, so 0.02
    // gives about 35 edges and many ready items at once, while 0.5 leaves little choice.
    double density = trial % 3 == 0 ? 0.02 : trial % 3 == 1 ? 0.1 : 0.5;
    Graph g = RandomDag(rng, n, density);
    SCOPED_TRACE("trial " + std::to_string(trial));
    Result plain = Sort(g);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.order, Kahn(g, false));
    // All four kinds occur in these graphs, and without a loop none of them may lead to a circle.
    EXPECT_TRUE(plain.circles.empty());
    Result prioritised = Sort(g, ByKey);
    EXPECT_EQ(prioritised.status, 0);
    EXPECT_EQ(prioritised.order, Kahn(g, true));
  }
}

// ---- Loops.

bool IsPermutation(const Order& order, int32_t n) {
  // Sorts a copy and compares it with 0..n-1, which catches a missing item, a duplicate, a wrong
  // length and an index out of range alike.
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  Order expected(n);
  std::iota(expected.begin(), expected.end(), 0);
  return sorted == expected;
}

// Every circle is a loop of the graph from its smallest node; every cut is
// an edge of its circle; every edge that was not cut, and was not one side
// of a pair related both ways, holds in the order.
void CheckLoopResult(const Graph& g, const Result& r) {
  // A failed ASSERT leaves only this function. It stands first because the position table below is
  // indexed with the entries of the order.
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(IsPermutation(r.order, g.n));
  std::vector<int32_t> position(g.n);
  // Turns the order round, from place to node into node to place: the order 1 2 0 gives the
  // positions 2 0 1.
  for (int32_t k = 0; k < g.n; k++) position[r.order[k]] = k;
  std::set<std::pair<int32_t, int32_t>> cut;
  for (const auto& [circle, edge] : r.cuts) {
    ASSERT_LT(circle, (int32_t)r.circles.size());
    const std::vector<int32_t>& c = r.circles[circle];
    bool on_circle = false;
    // The circle is stored closed, so neighbouring entries cover all its edges, including the one
    // back to the start.
    for (size_t k = 0; k + 1 < c.size(); k++) on_circle |= c[k] == edge.first && c[k + 1] == edge.second;
    EXPECT_TRUE(on_circle);
    cut.insert(edge);
  }
  for (const std::vector<int32_t>& c : r.circles) {
    // The shortest circle is a pair such as 0 1 0, with three entries.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.front(), c.back());
    EXPECT_EQ(c.front(), *std::min_element(c.begin(), c.end()));
    for (size_t k = 0; k + 1 < c.size(); k++) EXPECT_NE(g.kind[c[k]][c[k + 1]], 0);
  }
  // A set drops duplicates, so equal sizes mean that no circle was reported twice.
  EXPECT_EQ(std::set<std::vector<int32_t>>(r.circles.begin(), r.circles.end()).size(), r.circles.size());
  // Pairs with edges both ways are left out, since one side is dropped without being listed as a
  // cut. The graph must not have S edges on loops: such an edge is cut without a report, and this
  // check would then expect it to hold.
  for (int32_t s = 0; s < g.n; s++)
    for (int32_t t = 0; t < g.n; t++)
      if (g.kind[s][t] && !g.kind[t][s] && !cut.count({s, t})) {
        EXPECT_LT(position[s], position[t]);
      }
}

// Only R and H edges are drawn. A loop of U edges alone could not be cut, and a cut at an S edge
// would not show in the report.
TEST(PartialOrderWithCircles, RandomLoopsAreCutAndReported) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coin(0, 1);
  for (int trial = 0; trial < 120; trial++) {
    int32_t n = 2 + (int32_t)(rng() % 25);
    Graph g(n);
    for (int32_t s = 0; s < n; s++)
      for (int32_t t = 0; t < n; t++)
        if (s != t && coin(rng) < 0.12) g.Edge(s, t, rng() % 2 ? R : H);
    SCOPED_TRACE("trial " + std::to_string(trial));
    CheckLoopResult(g, Sort(g));
    CheckLoopResult(g, Sort(g, ByKey));
  }
}

// ---- tsort as the peer for loops.

struct TsortResult {
  // True when tsort reported at least one loop; the sets below hold the nodes it named, one set
  // for each report.
  bool loop = false;
  std::vector<std::set<int32_t>> loops;
};

// Writes the graph as pairs of names to a temporary file, runs tsort on it and reads the loops
// from its messages. The names start with "n" so that the message lines naming a node can be told
// apart from the others.
TsortResult RunTsort(const Graph& g) {
  // An array and not a pointer to a literal, because mkstemp writes the real name over the X
  // characters.
  char path[] = "/tmp/porder_tsort_XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  std::string input;
  for (int32_t s = 0; s < g.n; s++) {
    input += "n" + std::to_string(s) + " n" + std::to_string(s) + "\n";  // every node, related or not
    for (int32_t t = 0; t < g.n; t++)
      if (g.kind[s][t]) input += "n" + std::to_string(s) + " n" + std::to_string(t) + "\n";
  }
  EXPECT_EQ(write(fd, input.data(), input.size()), (ssize_t)input.size());
  close(fd);
  TsortResult r;
  // tsort writes its loop messages to the error stream, so that stream has to be collected along
  // with the output.
  const ChildResult tsort = RunShell("tsort " + std::string(path), ChildStderr::kWithOutput);
  EXPECT_TRUE(tsort.started);
  // A line about a loop opens a new set, and the node lines after it fill that set. In "tsort: n3"
  // the number begins at offset 8, after "tsort: n". The sorted names lack this prefix and are
  // passed over.
  for (const std::string& text : OutputLines(tsort.out)) {
    if (text.find("input contains a loop") != std::string::npos) {
      r.loop = true;
      r.loops.emplace_back();
    } else if (text.rfind("tsort: n", 0) == 0 && !r.loops.empty()) {
      r.loops.back().insert(atoi(text.c_str() + 8));
    }
  }
  unlink(path);
  return r;
}

// The simple sort passes pointers to the elements, so the value of an element is the node number.
// With edges both ways the answer is -1 for either argument order, hence the tests that expect a
// valid order give each pair a single direction.
int32_t CompareByGraph(const void* a, const void* b, void* context) {
  const Graph* g = static_cast<const Graph*>(context);
  int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
  if (g->kind[x][y]) return -1;
  if (g->kind[y][x]) return 1;
  return 0;
}

TEST(PartialOrderLoops, AgreeWithTsort) {
  if (system("command -v tsort > /dev/null 2>&1") != 0) GTEST_SKIP() << "no tsort";
  std::mt19937 rng(5);
  // Counts the graphs with a loop. The bounds at the end make sure that the 40 graphs held enough
  // of both sorts for the comparison to mean something.
  int loops = 0;
  for (int trial = 0; trial < 40; trial++) {
    int32_t n = 3 + (int32_t)(rng() % 6);
    Graph g(n);
    // One direction per pair, so that the pairwise compare can say it.
    for (int32_t a = 0; a < n; a++)
      for (int32_t b = a + 1; b < n; b++)
        if (rng() % 3 == 0) rng() % 2 ? g.Edge(a, b, H) : g.Edge(b, a, R);
    SCOPED_TRACE("trial " + std::to_string(trial));
    TsortResult peer = RunTsort(g);
    loops += peer.loop;

    std::vector<int32_t> items(n);
    std::iota(items.begin(), items.end(), 0);
    std::vector<int32_t> before = items;
    // The simple sort only says that there is a loop, with status 1, and must then leave the array
    // as it was.
    int32_t simple = sort_partial_order(items.data(), n, sizeof(int32_t), CompareByGraph, &g);
    EXPECT_EQ(simple, peer.loop ? 1 : 0);
    if (simple == 1) {
      EXPECT_EQ(items, before);
    }

    // The other sort gets the same graph; it has to cut the loops and still produce an order.
    Result ours = Sort(g);
    EXPECT_EQ(!ours.circles.empty(), peer.loop);
    CheckLoopResult(g, ours);

    // Every node of a loop tsort names can reach every other and lies in
    // a strongly connected part where a circle of ours lies too.
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    for (int32_t s = 0; s < n; s++)
      for (int32_t t = 0; t < n; t++) reach[s][t] = g.kind[s][t] != 0;
    // Warshall's closure: after round k, reach covers the paths whose inner nodes are at most k.
    // The loop over k must be the outermost, or longer paths would be missed.
    for (int32_t k = 0; k < n; k++)
      for (int32_t s = 0; s < n; s++)
        for (int32_t t = 0; t < n; t++) reach[s][t] = reach[s][t] || (reach[s][k] && reach[k][t]);
    for (const std::set<int32_t>& loop : peer.loops) {
      ASSERT_GE(loop.size(), 2u);
      // Comparing with one node is enough: if a and b reach each other, and a and d do, then b and
      // d do through a.
      int32_t a = *loop.begin();
      for (int32_t b : loop) EXPECT_TRUE(reach[a][b] && reach[b][a]);
      bool shared = false;
      // The two programs may pick different loops of the same tangle, so the loops are not
      // compared node by node. The first node stands for its whole circle, as all nodes of a
      // circle reach each other.
      for (const std::vector<int32_t>& c : ours.circles) shared |= reach[a][c[0]] && reach[c[0]][a];
      EXPECT_TRUE(shared);
    }
  }
  EXPECT_GT(loops, 5);
  EXPECT_LT(loops, 35);
}

// ---- The simple sort.

TEST(SortPartialOrder, SweepsInIndexOrderAndPermutesInPlace) {
  // Larger than one integer, so that the name shows whether whole records are moved.
  struct Record {
    int32_t id;
    char name[8];
  };
  // 2 before 0: the first sweep places 1 and 2, the next one 0.
  std::vector<Record> records = {{0, "zero"}, {1, "one"}, {2, "two"}};
  // Gives the relation in one argument order only: (0, 2) answers 1, while (2, 0) answers 0. The
  // sort has to ask about the pair with record 0 first to learn of it.
  auto compare = [](const void* a, const void* b, void*) -> int32_t {
    int32_t x = static_cast<const Record*>(a)->id, y = static_cast<const Record*>(b)->id;
    if (x == 0 && y == 2) return 1;
    return 0;
  };
  EXPECT_EQ(sort_partial_order(records.data(), 3, sizeof(Record), compare, nullptr), 0);
  EXPECT_EQ(records[0].id, 1);
  EXPECT_EQ(records[1].id, 2);
  EXPECT_STREQ(records[2].name, "zero");
  // A successor of higher index is placed in the same sweep.
  Graph g = Graph(4).Edge(3, 0, H).Edge(1, 2, H);
  // Item 0 waits for 3. The first sweep places 1, then 2, which was waiting for 1, then 3; the
  // second sweep places 0.
  std::vector<int32_t> items = {0, 1, 2, 3};
  EXPECT_EQ(sort_partial_order(items.data(), 4, 4, CompareByGraph, &g), 0);
  EXPECT_EQ(items, (std::vector<int32_t>{1, 2, 3, 0}));
  // Fewer than two items: nothing to do, whatever the rest says.
  EXPECT_EQ(sort_partial_order(nullptr, 1, 0, nullptr, nullptr), 0);
  ReportCapture reports;
  // With four items the compare is needed. Bad input gives 1, the same status as a loop, and only
  // the report tells the two apart.
  EXPECT_EQ(sort_partial_order(items.data(), 4, 4, nullptr, nullptr), 1);
  EXPECT_EQ(reports.Take(), Serious("sort_partial_order", "Invalid Input"));
}

TEST(SortPartialOrder, RandomGraphsGiveValidOrdersOrLeaveTheArray) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 100; trial++) {
    int32_t n = 2 + (int32_t)(rng() % 40);
    Graph g = RandomDag(rng, n, 0.15);
    if (trial % 2 == 1 && n >= 3) {
      // Three items of the hidden order closed into a loop, one direction
      // per pair.
      Order kahn = Kahn(g, false);
      // The first, middle and last node of a valid order, which are three different nodes from n =
      // 3 on: for n = 3 the places are 0, 1 and 2.
      int32_t a = kahn[0], b = kahn[n / 2], c = kahn[n - 1];
      // Closes a->b->c->a. Setting the opposite directions to 0 removes random edges that would
      // relate a pair both ways.
      g.Edge(a, b, H).Edge(b, a, 0).Edge(b, c, H).Edge(c, b, 0).Edge(c, a, H).Edge(a, c, 0);
    }
    std::vector<int32_t> items(n);
    std::iota(items.begin(), items.end(), 0);
    std::vector<int32_t> before = items;
    int32_t status = sort_partial_order(items.data(), n, 4, CompareByGraph, &g);
    // Computed after the edges were changed; an order that lacks nodes means a loop.
    bool loop = Kahn(g, false).size() < (size_t)n;
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(status, loop ? 1 : 0);
    if (loop) {
      EXPECT_EQ(items, before);
      continue;
    }
    // In a valid order the source of each edge stands before its target.
    std::vector<int32_t> position(n);
    for (int32_t k = 0; k < n; k++) position[items[k]] = k;
    for (int32_t s = 0; s < n; s++)
      for (int32_t t = 0; t < n; t++)
        if (g.kind[s][t]) {
          EXPECT_LT(position[s], position[t]);
        }
  }
}

// ---- Out of memory, and depth.

TEST(PartialOrderOutOfMemory, EveryFailureFreesAllAndGivesNoOrder) {
  memtest::ConsoleCapture console;
  // One graph with both kinds of trouble, so that the failures also hit the code for them: the
  // loop 0 1 2, which needs a cut, and the pair 3 and 4, related both ways.
  Graph g = Graph(6).Edge(0, 1, H).Edge(1, 2, H).Edge(2, 0, R).Edge(3, 4, R).Edge(4, 3, H).Edge(5, 0, H);
  std::vector<int32_t> items = {0, 1, 2, 3, 4, 5};
  for (int allowed : {0, 1000}) {
    // The first failure makes the trap stack, and a whole run the pool
    // pages, once; the counted runs start from there.
    memtest::CrtFailure fail(allowed);
    void** out = nullptr;
    get_partial_order_with_circles(items.data(), 6, 4, Relation, nullptr, nullptr, &g, 0, nullptr, &out);
    memmgr_freemem(out);
  }
  bool succeeded = false;
  int failures = 0;
  // Each round lets one more allocation through than the last, so the failure moves through the
  // run until nothing fails. The limit of 200 only stops the loop if that never happens.
  for (int allowed = 0; allowed < 200 && !succeeded; allowed++) {
    memtest::LiveBlocks live;
    SPOC* report = nullptr;
    // Made before the failures are switched on, so the report itself exists in every round, but
    // after the block counter starts, so its memory is counted.
    SPOC_init(&report);
    void** out = reinterpret_cast<void**>(&items);
    int32_t status;
    {
      // The inner block ends the forced failures as soon as the sort returns, before the checks
      // and frees below.
      memtest::CrtFailure fail(allowed);
      status = get_partial_order_with_circles(items.data(), 6, 4, Relation, ByKey, nullptr, &g, 0, report, &out);
    }
    SCOPED_TRACE("allowed " + std::to_string(allowed));
    if (status == 0) {
      ASSERT_NE(out, nullptr);
      succeeded = true;
      memmgr_freemem(out);
    } else {
      failures++;
      EXPECT_EQ(status, SORTPARTL_UNRESOLVED);
      EXPECT_EQ(out, nullptr);
    }
    SPOC_free(&report);
    // Taken after the order and the report are freed; a block still counted here would be one that
    // the sort left behind.
    EXPECT_EQ(live.Count(), 0u);
  }
  EXPECT_TRUE(succeeded);
  // Guards against a test that passes for nothing: enough rounds must really have failed.
  EXPECT_GT(failures, 10);

  // The simple sort: the array stays and the sort fails.
  succeeded = false;
  for (int allowed = 0; allowed < 50 && !succeeded; allowed++) {
    memtest::LiveBlocks live;
    // Not in ascending order, so that an array rewritten in index order would be noticed.
    std::vector<int32_t> data = {5, 4, 3, 2, 1, 0};
    int32_t status;
    {
      memtest::CrtFailure fail(allowed);
      status = sort_partial_order(data.data(), 6, 4, CompareByGraph, &g);
    }
    if (status == 0)
      succeeded = true;
    else
      EXPECT_EQ(data, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(live.Count(), 0u);
  }
  EXPECT_FALSE(succeeded);  // the graph has a loop: never 0
}

// A chain 0 -> 1 -> ... -> n-1 closed by n-1 -> 0: the search goes n deep.
struct ChainRun {
  // Filled in by the test before the thread starts; the sort's context points at it. The result is
  // written by the thread and read after the join.
  int32_t n;
  Result result;
};

// Computes the edges instead of storing them, since a table for 4000 nodes would need 16 million
// entries. The closing edge n-1 -> 0 is told only for i = 0, j = n-1, and therefore in the j->i
// field. For n = 4000, (3, 4) gives an H edge forward and (0, 3999) an R edge backward.
int32_t ChainRelation(const void*, int32_t i, int32_t j, void* context) {
  int32_t n = *static_cast<int32_t*>(context);
  if (j == i + 1) return H * 32;
  if (i == 0 && j == n - 1) return R * 1024;
  return 0;
}

// The thread only stores what it got; the expectations are checked by the test after the join.
void* RunChain(void* arg) {
  ChainRun* run = static_cast<ChainRun*>(arg);
  std::vector<int32_t> items(run->n);
  std::iota(items.begin(), items.end(), 0);
  SPOC* report = nullptr;
  SPOC_init(&report);
  void** out = nullptr;
  run->result.status = get_partial_order_with_circles(items.data(), run->n, 4, ChainRelation, nullptr, nullptr, &run->n,
                                                      0, report, &out);
  if (out != nullptr) {
    for (int32_t k = 0; k < run->n; k++) run->result.order.push_back(*static_cast<int32_t*>(out[k]));
  }
  memmgr_freemem(out);
  // Keeps the length of the circle in place of its nodes, as a list with one number.
  if (SPOC_get_n_circles(report) == 1) run->result.circles.push_back({SPOC_get_circle_count(report, 0)});
  int32_t s = -1, t = -1;
  if (SPOC_get_cut(report, 0, &s, &t) == 0) run->result.cuts[0] = {s, t};
  SPOC_free(&report);
  return nullptr;
}

TEST(PartialOrderWithCircles, LoopDeeperThanASmallThreadStackCouldRecurse) {
  ChainRun run{4000, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A recursive search would need several hundred kilobytes at this depth.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunChain, &run), 0);
  // The run object is on this function's stack, so the thread must end before it is read or goes
  // out of scope.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(run.result.status, 0);
  Order expected(run.n);
  std::iota(expected.begin(), expected.end(), 0);
  // The closing R edge is the weakest and gets cut, which leaves the plain chain. Its circle has
  // 4001 entries because the first node is repeated at the end.
  EXPECT_EQ(run.result.order, expected);
  EXPECT_EQ(run.result.circles, (Circles{{run.n + 1}}));
  EXPECT_EQ(run.result.cuts, (Cuts{{0, {run.n - 1, 0}}}));
}

// ---- Dumps.

TEST(PartialOrderDumps, NodesAndLoops) {
  // Node 0 -> 1 (H); 1 -> 2 (R), 1 -> 0 (S); 2 -> 0 once cut, 2 -> 0 (H), 2 -> 1
  // (U with the propagation bit: no letter).
  std::vector<sortpartl_node> nodes(3);
  std::vector<std::vector<sortpartl_ref>> refs = {
      {{1, H}}, {{2, R}, {0, S}}, {{-1, R}, {0, H}, {1, U | SORTPARTL_PROPAGATE}}};
  for (int32_t i = 0; i < 3; i++) {
    // Clears the node first, so that the reference array starts out as null and the call below
    // allocates it.
    nodes[i] = {};
    nodes[i].depth = i - 1;
    nodes[i].n_unplaced_parents = i;
    xar_alloc_or_append(&nodes[i].refs, (int32_t)refs[i].size(), sizeof(sortpartl_ref), 1, refs[i].data());
  }
  const std::string dump =
      "Node 0      : depth -1, n_u_p 0\n"
      "              H1 \n"
      "Node 1      : depth 0, n_u_p 1\n"
      "              R2 S0 \n"
      "Node 2      : depth 1, n_u_p 2\n"
      "              R-1 H0 1 \n";
  memtest::ConsoleCapture console;
  sortpartl_dump_nodes_to_stdout(nodes.data(), 3);
  EXPECT_EQ(console.Take(), dump);

  // References are followed in their stored order, so the way over 2 is printed before the direct
  // way back. A length counts edges, one less than the nodes listed. The cut reference of node 2,
  // with target -1, adds no loop.
  sortpartl_print_loops_from(nodes.data(), 3, 0);
  EXPECT_EQ(console.Take(),
            "Found a loop for 0!  Length = 3:\n   0\n   1\n   2\n   0\n\n"
            "Found a loop for 0!  Length = 2:\n   0\n   1\n   0\n\n");
  // Start node 3 is one past the last node, and nothing is printed.
  sortpartl_print_loops_from(nodes.data(), 3, 3);
  EXPECT_EQ(console.Take(), "");

  // The file goes to the current directory; a directory in its place
  // cannot be opened.
  TempDir scratch("porder_dump_");
  ASSERT_FALSE(scratch.path().empty());
  const char* dir = scratch.path().c_str();
  char previous[1024];
  // The current directory belongs to the whole process, so it is kept here and set back at the end
  // for the tests that follow.
  ASSERT_GT(GetCurrentDirectoryA(sizeof previous, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA((std::string("c:") + dir).c_str()));
  sortpartl_dump_nodes_to_file(nodes.data(), 3);
  std::string file = std::string(dir) + "/nodelist.dat";
  FILE* f = fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  // Zero-filled and read one byte short of its size, so the text always ends with a null byte.
  char text[512] = {};
  fread(text, 1, sizeof text - 1, f);
  fclose(f);
  // The three bytes in front are the UTF-8 byte order mark; the rest must equal the console dump.
  EXPECT_EQ(std::string(text), "\xEF\xBB\xBF" + dump) << "written through the layer: a new text file";
  unlink(file.c_str());
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  sortpartl_dump_nodes_to_file(nodes.data(), 3);
  // Despite its wording the message does not end the program: the function returns and the test
  // goes on.
  EXPECT_EQ(console.Take(), "Can't open file, exiting\n");
  rmdir(file.c_str());
  SetCurrentDirectoryA(previous);
  // Each node owns its reference array, and the vector of nodes does not free it.
  for (sortpartl_node& node : nodes) xar_free(&node.refs);
}

}  // namespace
