// Fuzz target of the growable arrays: an xarray of elements of any of a few
// sizes and growth steps driven through a sequence of operations read from
// the input, and a huge array (harray) through extends, shrinks, resizes
// and accesses, each against a std::vector model.
//
// Input: the element size, the step and the first count, then one
// operation per group of bytes (an operation byte and its arguments), all
// within the callers' contract (indexes and counts in range, no null array
// where one is needed), so that no misuse stop is reached.
//
// Checked after every operation: the elements equal the model's, every
// byte beyond them up to the capacity is zero, the last element is where
// the model says, and each operation's result points where it should.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

enum { kMaxCount = 600, kMaxN = 200 };

const int32_t kSizes[] = {1, 2, 3, 4, 8, 12, 24, 100};
const int32_t kHugeSizes[] = {1000, 20000, 50000};

// The model: the array's bytes.
struct Model {
  int32_t size;
  std::vector<uint8_t> bytes;
  int32_t count() const { return (int32_t)(bytes.size() / (size_t)size); }
};

void verify(char* a, const Model& m, int op) {
  const std::string where = "op " + std::to_string(op);
  if (xar_count(&a) != m.count()) fail("xar_count differs", where);
  if (m.count() > 0 && memcmp(a, m.bytes.data(), m.bytes.size()) != 0) fail("elements differ", where);
  if (xar_check_clean_tail(&a) != 0) fail("capacity beyond the elements is not zero", where);
  char* last = static_cast<char*>(xar_last(&a));
  if (last != (m.count() == 0 ? nullptr : a + (m.count() - 1) * m.size)) fail("xar_last differs", where);
}

void xarray_ops(Input& in) {
  Model m;
  m.size = kSizes[in.byte() % 8];
  const uint8_t step_byte = in.byte();
  const int32_t step = step_byte == 0 ? 1 : step_byte;  // 138 and more are stored as 120
  const int32_t first = in.byte() % 16;
  char* a = static_cast<char*>(xar_alloc_global(first, m.size, step));
  m.bytes.assign((size_t)first * m.size, 0);
  if (a == nullptr && first > 0) fail("xar_alloc_global failed");
  std::vector<uint8_t> source((size_t)kMaxN * m.size);
  std::vector<uint8_t> out((size_t)kMaxN * m.size);
  for (int op = 0; !in.empty() && op < 250; op++) {
    // Fresh source bytes for this operation.
    const uint8_t seed = in.byte();
    for (size_t i = 0; i < source.size(); i++) source[i] = (uint8_t)(seed + i * 7);
    const int32_t count = m.count();
    const size_t S = (size_t)m.size;
    const uint8_t kind = in.byte() % 12;
    const int32_t n = in.byte() % (kMaxN / 4 + 1);
    const int32_t at = count == 0 ? 0 : (int32_t)(in.u16() % (uint32_t)(count + 1));
    if (a == nullptr) {
      // Only the operations that accept a null array.
      a = static_cast<char*>(xar_alloc_global(0, m.size, step));
      continue;
    }
    switch (kind) {
      case 0:
      case 1: {
        if (count + n > kMaxCount) break;
        char* first_new = static_cast<char*>(xar_append(&a, n, kind == 0 ? source.data() : nullptr));
        if (kind == 0)
          m.bytes.insert(m.bytes.end(), source.begin(), source.begin() + (ptrdiff_t)(n * S));
        else
          m.bytes.insert(m.bytes.end(), n * S, 0);
        if (n > 0 && first_new != a + (size_t)count * S) fail("xar_append result");
        break;
      }
      case 2:
      case 3: {
        if (count + n > kMaxCount) break;
        char* first_new = static_cast<char*>(xar_insert(&a, at, n, kind == 2 ? source.data() : nullptr));
        if (kind == 2)
          m.bytes.insert(m.bytes.begin() + (ptrdiff_t)(at * S), source.begin(), source.begin() + (ptrdiff_t)(n * S));
        else
          m.bytes.insert(m.bytes.begin() + (ptrdiff_t)(at * S), n * S, 0);
        if (n > 0 && first_new != a + (size_t)at * S) fail("xar_insert result");
        break;
      }
      case 4: {
        if (at >= count) break;
        const int32_t k = n % (count - at + 1);
        xar_remove(&a, at, k);
        m.bytes.erase(m.bytes.begin() + (ptrdiff_t)(at * S), m.bytes.begin() + (ptrdiff_t)((at + k) * S));
        break;
      }
      case 5: {
        if (at >= count) break;
        const int32_t k = n % (count - at + 1);
        if (xar_delete(&a, at, k, out.data()) != out.data()) fail("xar_delete result");
        if (memcmp(out.data(), m.bytes.data() + at * S, k * S) != 0) fail("xar_delete copied other elements");
        m.bytes.erase(m.bytes.begin() + (ptrdiff_t)(at * S), m.bytes.begin() + (ptrdiff_t)((at + k) * S));
        break;
      }
      case 6: {
        if (count == 0 || count >= kMaxCount) break;
        const int32_t from = (int32_t)(seed % count);
        std::vector<uint8_t> element(m.bytes.begin() + (ptrdiff_t)(from * S),
                                     m.bytes.begin() + (ptrdiff_t)((from + 1) * S));
        char* made = static_cast<char*>(xar_replicate(&a, from, at));
        m.bytes.insert(m.bytes.begin() + (ptrdiff_t)(at * S), element.begin(), element.end());
        if (made != a + (size_t)at * S) fail("xar_replicate result");
        break;
      }
      case 7: {
        const int32_t k = n % (count + 1);
        char* last = static_cast<char*>(xar_shrink(&a, k));
        m.bytes.resize((size_t)(count - k) * S);
        if (last != (m.count() == 0 ? nullptr : a + (m.count() - 1) * S)) fail("xar_shrink result");
        break;
      }
      case 8: {
        const int32_t to = (int32_t)(in.u16() % (uint32_t)(count + kMaxN + 1));
        if (to > kMaxCount) break;
        xar_resize(&a, to);
        m.bytes.resize((size_t)to * S, 0);
        break;
      }
      case 9: {
        // A source inside the array (reported, and copied all the same).
        if (count == 0 || count + n > kMaxCount) break;
        const int32_t from = (int32_t)(seed % count);
        const int32_t k = n % (count - from) + 1;
        std::vector<uint8_t> slice(m.bytes.begin() + (ptrdiff_t)(from * S),
                                   m.bytes.begin() + (ptrdiff_t)((from + k) * S));
        xar_append(&a, k, a + (size_t)from * S);
        m.bytes.insert(m.bytes.end(), slice.begin(), slice.end());
        break;
      }
      case 10: {
        // A copy, and the copy appended to the array.
        if (2 * count > kMaxCount) break;
        char* copy = nullptr;
        if (xar_cpy(&a, &copy) != copy) fail("xar_cpy result");
        Model cm{m.size, m.bytes};
        verify(copy, cm, op);
        if (xar_concat(&a, copy) != count) fail("xar_concat result");
        m.bytes.insert(m.bytes.end(), cm.bytes.begin(), cm.bytes.end());
        xar_free(&copy);
        if (copy != nullptr) fail("xar_free left the pointer");
        break;
      }
      default: {
        if (count + n > kMaxCount) break;
        char* first_new = static_cast<char*>(xar_extend(&a, n));
        m.bytes.insert(m.bytes.end(), n * S, 0);
        if (n > 0 && first_new != a + (size_t)count * S) fail("xar_extend result");
        break;
      }
    }
    verify(a, m, op);
  }
  xar_free(&a);
}

// Elements of a huge array are stamped with their model value at both ends.
void stamp(char* element, int32_t size, uint32_t value) {
  memcpy(element, &value, 4);
  memcpy(element + size - 4, &value, 4);
}

void harray_ops(Input& in) {
  const int32_t size = kHugeSizes[in.byte() % 3];
  const int32_t step = in.byte() % 40 + 1;
  char** h = static_cast<char**>(har_alloc_global(size, step));
  if (h == nullptr) fail("har_alloc_global failed");
  std::vector<uint32_t> model;
  std::vector<char> source((size_t)size * 64);
  for (int op = 0; !in.empty() && op < 40; op++) {
    const uint8_t kind = in.byte() % 4;
    const int32_t n = in.byte() % 64;
    const int32_t count = (int32_t)model.size();
    switch (kind) {
      case 0: {
        if (count + n > 300) break;
        for (int32_t i = 0; i < n; i++) stamp(source.data() + (size_t)i * size, size, (uint32_t)(count + i + 1));
        har_extend(&h, n, source.data());
        for (int32_t i = 0; i < n; i++) model.push_back((uint32_t)(count + i + 1));
        break;
      }
      case 1: {
        if (count + n > 300) break;
        har_extend(&h, n, nullptr);
        model.insert(model.end(), (size_t)n, 0);
        break;
      }
      case 2: {
        const int32_t k = n % (count + 1);
        har_shrink(&h, k);
        model.resize((size_t)(count - k));
        break;
      }
      default: {
        const int32_t to = n * 5 % 301;
        har_resize(&h, to);
        model.resize((size_t)to, 0);
        break;
      }
    }
    if (har_count(&h) != (int32_t)model.size()) fail("har_count differs", std::to_string(op));
    for (int32_t i = -1; i <= (int32_t)model.size(); i++) {
      int32_t chunk = 0, slot = 0;
      char* e = static_cast<char*>(har_access(&h, i, &chunk, &slot));
      if (i < 0 || i == (int32_t)model.size()) {
        if (e != nullptr || chunk != -1 || slot != -1) fail("har_access out of range", std::to_string(i));
        continue;
      }
      if (e == nullptr) fail("har_access gave null", std::to_string(i));
      uint32_t head, tail;
      memcpy(&head, e, 4);
      memcpy(&tail, e + size - 4, 4);
      if (head != model[(size_t)i] || tail != model[(size_t)i]) fail("harray element differs", std::to_string(i));
    }
  }
  har_free(&h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.byte() % 8 == 0)
    harray_ops(in);
  else
    xarray_ops(in);
  return 0;
}
