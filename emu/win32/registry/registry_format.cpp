// The file form of a hive. All numbers are little-endian:
//
//   magic "QEVHIVE\n" (8 bytes), version u32 (1), reserved u32 (0),
//   payload size u64, payload, CRC-32 (IEEE) u32 of everything before it.
//
// The payload is the keys in pre-order, the root first, each as
//
//   parent index u32 (0xFFFFFFFF for the root, else the index of a key
//   before it), id u64, last write u64, flags u8 (1: volatile),
//   name (u32 length + UTF-8 bytes), value count u32, and per value its name
//   (u32 length + bytes), type u32 and data (u32 length + bytes).
//
// Parent indexes instead of nesting let a reader build the tree in one pass
// without recursion, however deep the keys go. A file whose size, magic,
// version, checksum or records do not add up is refused whole, and so is one
// whose root has an id (no handle could name it) or that holds a key deeper
// than a key may be made.
#include <string.h>

#include <new>

#include "emu/win32/registry/registry_internal.h"

namespace emu_reg {
namespace {

const char kMagic[8] = {'Q', 'E', 'V', 'H', 'I', 'V', 'E', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeader = 24, kTrailer = 4;
constexpr uint32_t kNoParent = 0xFFFFFFFFu;

struct CrcTable {
  uint32_t entry[256];
  constexpr CrcTable() : entry() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entry[i] = c;
    }
  }
};
constexpr CrcTable kCrc;

uint32_t crc32(const BYTE* bytes, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = kCrc.entry[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put(std::string* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

void put_bytes(std::string* out, const void* bytes, size_t n) {
  put(out, n, 4);
  out->append(static_cast<const char*>(bytes), n);
}

// Reads fields off the payload; any read past its end marks it bad.
struct Reader {
  const BYTE* at;
  const BYTE* end;
  bool bad = false;

  uint64_t num(int bytes) {
    if (end - at < bytes) {
      bad = true;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
    at += bytes;
    return v;
  }
  const BYTE* bytes(size_t* n) {
    *n = static_cast<size_t>(num(4));
    if (bad || static_cast<size_t>(end - at) < *n) {
      bad = true;
      return nullptr;
    }
    const BYTE* start = at;
    at += *n;
    return start;
  }
  std::string text() {
    size_t n;
    const BYTE* b = bytes(&n);
    return b != nullptr ? std::string(reinterpret_cast<const char*>(b), n) : std::string();
  }
};

}  // namespace

bool hive_encode(const Key& root, std::string* out, uint64_t limit) {
  out->assign(kMagic, sizeof kMagic);
  put(out, kVersion, 4);
  put(out, 0, 4);
  put(out, 0, 8);  // the payload size, set below
  // Pre-order walk with an explicit stack of (key, parent index).
  std::vector<std::pair<const Key*, uint32_t>> todo{{&root, kNoParent}};
  uint32_t index = 0;
  // Checked before each value's data and after each key, so that a form
  // too long is given up before it takes the memory of its whole length.
  auto fits = [&](uint64_t more) { return out->size() + more + kTrailer <= limit; };
  while (!todo.empty()) {
    const Key* key = todo.back().first;
    const uint32_t parent = todo.back().second;
    todo.pop_back();
    put(out, parent, 4);
    put(out, key->id, 8);
    put(out, key->last_write, 8);
    put(out, key->is_volatile ? 1 : 0, 1);
    put_bytes(out, key->name.data(), key->name.size());
    put(out, key->values.size(), 4);
    for (const Value& v : key->values) {
      put_bytes(out, v.name.data(), v.name.size());
      put(out, v.type, 4);
      if (!fits(4 + uint64_t{v.data.size()})) return false;
      put_bytes(out, v.data.data(), v.data.size());
    }
    if (!fits(0)) return false;
    // Pushed in reverse so that siblings come out in their order.
    for (size_t i = key->children.size(); i-- > 0;) todo.emplace_back(key->children[i].get(), index);
    ++index;
  }
  const uint64_t payload = out->size() - kHeader;
  for (int i = 0; i < 8; ++i) (*out)[16 + i] = static_cast<char>(payload >> (8 * i));
  put(out, crc32(reinterpret_cast<const BYTE*>(out->data()), out->size()), 4);
  return true;
}

DWORD hive_decode(const BYTE* bytes, size_t n, Key* root) {
  if (n < kHeader + kTrailer || memcmp(bytes, kMagic, sizeof kMagic) != 0) return ERROR_REGISTRY_CORRUPT;
  Reader header{bytes + sizeof kMagic, bytes + kHeader};
  const uint64_t version = header.num(4);
  header.num(4);
  const uint64_t payload = header.num(8);
  if (version != kVersion || payload != n - kHeader - kTrailer) return ERROR_REGISTRY_CORRUPT;
  Reader trailer{bytes + n - kTrailer, bytes + n};
  if (trailer.num(4) != crc32(bytes, n - kTrailer)) return ERROR_REGISTRY_CORRUPT;

  Reader in{bytes + kHeader, bytes + n - kTrailer};
  Key tree;
  std::vector<Key*> by_index;
  std::vector<uint16_t> depth;  // of each key below the root
  while (in.at < in.end) {
    const uint64_t parent = in.num(4);
    const bool first = by_index.empty();
    if ((first && parent != kNoParent) || (!first && parent >= by_index.size())) return ERROR_REGISTRY_CORRUPT;
    const size_t level = first ? 0 : depth[parent] + 1;
    if (level > kDeepest) return ERROR_REGISTRY_CORRUPT;
    Key* key = &tree;
    if (!first) {
      by_index[parent]->children.push_back(std::make_unique<Key>());
      key = by_index[parent]->children.back().get();
    }
    key->id = in.num(8);
    if (first && key->id != 0) return ERROR_REGISTRY_CORRUPT;
    key->last_write = in.num(8);
    key->is_volatile = (in.num(1) & 1) != 0;
    key->name = in.text();
    const uint64_t count = in.num(4);
    for (uint64_t i = 0; i < count && !in.bad; ++i) {
      Value v;
      v.name = in.text();
      v.type = static_cast<DWORD>(in.num(4));
      size_t size;
      const BYTE* data = in.bytes(&size);
      if (data != nullptr) v.data.assign(data, data + size);
      key->values.push_back(std::move(v));
    }
    if (in.bad) return ERROR_REGISTRY_CORRUPT;
    by_index.push_back(key);
    depth.push_back(static_cast<uint16_t>(level));
  }
  if (by_index.empty()) return ERROR_REGISTRY_CORRUPT;
  *root = std::move(tree);
  return ERROR_SUCCESS;
}

}  // namespace emu_reg
