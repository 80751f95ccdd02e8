// Host arrays: the module's handle points at element 0 of contiguous
// elements, behind a header that the host keeps. Only arrays this host
// allocated and has not freed are taken; any other pointer is refused.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "emu/host/host_calls_internal.h"
#include "emu/host/host_state_internal.h"

namespace zozhost {
namespace {

struct ArrayHeader {
  int32_t count;
  int32_t capacity;
  int32_t element_size;
  int32_t growth;
  uint32_t serial;       // allocation order, the array's name in the journal
  uint32_t reserved[3];  // keeps element 0 on a 16-byte boundary
};
static_assert(sizeof(ArrayHeader) == 32);

// Arrays larger than this are refused rather than attempted.
const int64_t kMaxBytes = int64_t{1} << 30;

ArrayHeader* header_of(void* array) {
  return reinterpret_cast<ArrayHeader*>(static_cast<char*>(array) - sizeof(ArrayHeader));
}
void* elements_of(ArrayHeader* header) { return reinterpret_cast<char*>(header) + sizeof(ArrayHeader); }

// The live array that *slot holds, or null.
void* array_in(Host& h, void** slot) {
  if (!can_read(slot, sizeof *slot) || !can_write(slot, sizeof *slot)) return nullptr;
  return h.state().arrays.count(*slot) ? *slot : nullptr;
}

int32_t array_alloc(int32_t app, int32_t count, int32_t size, int32_t growth, void** out) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProArrayAlloc_v", app, {arg_i(count), arg_i(size), arg_i(growth), arg_p(out)}))
    return forced;
  if (count < 0 || size <= 0 || growth <= 0 || (int64_t)count * size > kMaxBytes) return kHostBadInputs;
  if (!can_write(out, sizeof *out)) return kHostBadInputs;
  auto* header = static_cast<ArrayHeader*>(calloc(1, sizeof(ArrayHeader) + (size_t)count * (size_t)size));
  if (header == nullptr) return kHostError;
  header->count = header->capacity = count;
  header->element_size = size;
  header->growth = growth;
  header->serial = h.state().next_array_serial++;
  void* array = elements_of(header);
  h.state().arrays.insert(array);
  *out = array;
  return kHostOk;
}

// Inserts `count` objects before `index` (-1: at the end). The array may
// move; the module's variable gets its new place.
int32_t array_object_add(int32_t app, void** slot, int32_t index, int32_t count, const void* objects) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProArrayObjectAdd_v", app, {arg_p(slot), arg_i(index), arg_i(count), arg_p(objects)}))
    return forced;
  void* array = array_in(h, slot);
  if (array == nullptr || count <= 0) return kHostBadInputs;
  ArrayHeader* header = header_of(array);
  const int32_t size = header->element_size;
  if (index == -1) index = header->count;
  if (index < 0 || index > header->count) return kHostBadInputs;
  const int64_t new_count = (int64_t)header->count + count;
  if (new_count * size > kMaxBytes) return kHostBadInputs;
  if (!can_read(objects, (size_t)count * size)) return kHostBadInputs;
  // The objects may lie in the array itself, which is about to move.
  std::vector<char> copy(static_cast<const char*>(objects), static_cast<const char*>(objects) + (size_t)count * size);
  if (new_count > header->capacity) {
    const int64_t growth = header->growth;
    int64_t capacity = header->capacity + (new_count - header->capacity + growth - 1) / growth * growth;
    if (capacity * size > kMaxBytes) capacity = new_count;
    auto* moved = static_cast<ArrayHeader*>(realloc(header, sizeof(ArrayHeader) + (size_t)(capacity * size)));
    if (moved == nullptr) return kHostError;
    h.state().arrays.erase(array);
    header = moved;
    header->capacity = static_cast<int32_t>(capacity);
    array = elements_of(header);
    h.state().arrays.insert(array);
    *slot = array;
  }
  char* at = static_cast<char*>(array) + (size_t)index * size;
  memmove(at + copy.size(), at, (size_t)(header->count - index) * size);
  memcpy(at, copy.data(), copy.size());
  header->count = static_cast<int32_t>(new_count);
  return kHostOk;
}

int32_t array_size_get(int32_t app, void* array, int32_t* count) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProArraySizeGet_v", app, {arg_p(array), arg_p(count)})) return forced;
  if (h.state().arrays.count(array) == 0 || !can_write(count, sizeof *count)) return kHostBadInputs;
  *count = header_of(array)->count;
  return kHostOk;
}

int32_t array_free(int32_t app, void** slot) {
  Host& h = Host::current();
  if (int32_t forced = enter(h, "ProArrayFree_v", app, {arg_p(slot)})) return forced;
  void* array = array_in(h, slot);
  if (array == nullptr) return kHostBadInputs;
  h.state().arrays.erase(array);
  free(header_of(array));
  *slot = nullptr;
  return kHostOk;
}

}  // namespace

HostState::~HostState() {
  for (void* array : arrays) free(header_of(array));
}

uint32_t HostState::array_serial(const void* array) const {
  return arrays.count(const_cast<void*>(array)) != 0 ? header_of(const_cast<void*>(array))->serial : 0;
}

size_t Host::arrays_outstanding() const { return state_->arrays.size(); }

void install_array_functions(Host& host) {
  host.set_function("ProArrayAlloc_v", (void*)array_alloc);
  host.set_function("ProArrayObjectAdd_v", (void*)array_object_add);
  host.set_function("ProArraySizeGet_v", (void*)array_size_get);
  host.set_function("ProArrayFree_v", (void*)array_free);
}

}  // namespace zozhost
