// The registry session: one call's view of a hive, read from its two files
// (non-volatile keys in the store folder, volatile ones in the runtime
// folder) and seen as one tree, under the process lock and, for writes, the
// hive's lock file so that read, change and write happen as one step
// among all processes.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "emu/win32/text/name_compare.h"
#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

// Seconds from 1601 to 1970.
constexpr uint64_t kEpochDelta = 11644473600u;

}  // namespace

extern "C" BOOL emu_reg_is_root(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

namespace emu_reg {

Key::~Key() {
  // Each key is taken out of the tree, its children handed to the list,
  // and only then destroyed: no destructor here runs on a key that still
  // has children, so the nesting of the tree never becomes nesting of calls.
  std::vector<std::unique_ptr<Key>> doomed = std::move(children);
  try {
    while (!doomed.empty()) {
      std::unique_ptr<Key> key = std::move(doomed.back());
      doomed.pop_back();
      for (auto& child : key->children) doomed.push_back(std::move(child));
      key->children.clear();
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for the list: what is left is freed by nesting after
    // all, which stays shallow since no tree is built deeper than a hive
    // may be.
  }
}

Key* find_child(const Key& key, const std::string& name) {
  for (const auto& child : key.children)
    if (emu_name_compare_nocase(child->name.c_str(), name.c_str()) == 0) return child.get();
  return nullptr;
}

Value* find_value(Key& key, const std::string& name) {
  for (Value& v : key.values)
    if (emu_name_compare_nocase(v.name.c_str(), name.c_str()) == 0) return &v;
  return nullptr;
}

uint64_t filetime_now() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<uint64_t>(now.tv_sec) + kEpochDelta) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u;
}

Session::Session() { pthread_mutex_lock(&g_lock); }

Session::~Session() {
  if (lock_fd_ >= 0) emu_sys_close(lock_fd_);  // drops the flock
  pthread_mutex_unlock(&g_lock);
}

DWORD Session::lock_hive() {
  // As with the hive itself: a FIFO or device in its place is refused, not
  // waited on, and a link is not followed out of the store. flock still
  // waits for the lock, whatever O_NONBLOCK says.
  lock_fd_ = emu_sys_open(where_.lock.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) {
    const int err = errno;
    report_unusable(where_.lock, err == ELOOP ? "a symbolic link, not a regular file" : strerror(err));
    return io_error(err);
  }
  struct stat st;
  if (fstat(lock_fd_, &st) != 0) {
    const int err = errno;
    report_unusable(where_.lock, strerror(err));
    return io_error(err);
  }
  if (!S_ISREG(st.st_mode)) {
    report_unusable(where_.lock, "not a regular file");
    return ERROR_REGISTRY_IO_FAILED;
  }
  while (flock(lock_fd_, LOCK_EX) != 0)
    if (errno != EINTR) return io_error(errno);
  return ERROR_SUCCESS;
}

DWORD Session::begin(HKEY root, bool write) {
  root_ = root;
  p_root_ = Key();
  v_root_ = Key();
  DWORD error = locate(root, &where_);
  // Without a home there is nothing to read, and nowhere to write.
  if (error != ERROR_SUCCESS) return write ? error : ERROR_SUCCESS;
  if (write && (error = make_folder(where_.dir)) != ERROR_SUCCESS) return error;
  // The folder is checked once it is there, whoever made it.
  if ((error = check_store_folder(where_.dir)) != ERROR_SUCCESS) return error;
  if (write && (error = lock_hive()) != ERROR_SUCCESS) return error;
  if ((error = hive_read(where_.hive, &p_root_)) != ERROR_SUCCESS) return error;
  // An untrusted runtime folder is passed over: its keys are not ours.
  if (check_runtime_folder(where_.vdir, false) == ERROR_SUCCESS) error = hive_read(where_.vhive, &v_root_);
  return error;
}

DWORD Session::open(HKEY key, REGSAM needed, bool write, Node* node) {
  HandleInfo info;
  DWORD error = handle_info(key, &info);
  if (error != ERROR_SUCCESS) return error;
  if ((info.sam & needed) != needed) return ERROR_ACCESS_DENIED;
  sam_ = info.sam;
  if ((error = begin(info.root, write)) != ERROR_SUCCESS) return error;
  std::vector<std::string> names;
  split_path(info.path, false, &names);
  if (find(root_node(), names, node) != ERROR_SUCCESS || node->key()->id != info.id) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

Node Session::root_node() {
  Node node;
  node.p.push_back(&p_root_);
  node.v.push_back(&v_root_);
  return node;
}

bool Session::step(Node* node, const std::string& name) {
  Key* p = node->p.back() != nullptr ? find_child(*node->p.back(), name) : nullptr;
  Key* v = node->v.back() != nullptr ? find_child(*node->v.back(), name) : nullptr;
  // Two writers never make both, but a non-volatile key wins over a stray
  // volatile one of its name, and a stand-in alone is no key.
  if (p != nullptr && v != nullptr && v->is_volatile) v = nullptr;
  if (p == nullptr && (v == nullptr || !v->is_volatile)) return false;
  node->p.push_back(p);
  node->v.push_back(v);
  if (!node->path.empty()) node->path += '\\';
  node->path += node->key()->name;
  return true;
}

DWORD Session::find(const Node& base, const std::vector<std::string>& names, Node* out) {
  Node node = base;
  for (const std::string& name : names)
    if (!step(&node, name)) return ERROR_FILE_NOT_FOUND;
  *out = std::move(node);
  return ERROR_SUCCESS;
}

Key* Session::ensure_stand_ins(Node* node) {
  for (size_t i = 1; i < node->v.size(); ++i) {
    if (node->v[i] != nullptr) continue;
    auto stand_in = std::make_unique<Key>();
    stand_in->name = node->p[i]->name;
    node->v[i] = stand_in.get();
    node->v[i - 1]->children.push_back(std::move(stand_in));
    v_dirty_ = true;
  }
  return node->v.back();
}

uint64_t Session::new_id() {
  // Seeded per process so that keys made by several processes (or after a
  // fork) do not share ids; 0 is the roots'.
  static uint64_t state = 0;
  static pid_t seeded_for = 0;
  if (seeded_for != getpid()) {
    seeded_for = getpid();
    if (getrandom(&state, sizeof state, 0) != static_cast<ssize_t>(sizeof state))
      state = filetime_now() ^ (static_cast<uint64_t>(seeded_for) << 40);
  }
  uint64_t z = (state += 0x9E3779B97F4A7C15u);  // splitmix64
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return z != 0 ? z : 1;
}

DWORD Session::create(const Node& base, const std::vector<std::string>& names, bool is_volatile, Node* out,
                      bool* created) {
  *created = false;
  // No key lies below the limit, so a path that reaches past it would make
  // one there.
  if (base.depth() + names.size() > kDeepest) return ERROR_INVALID_PARAMETER;
  Node node = base;
  for (const std::string& name : names) {
    if (step(&node, name)) continue;
    if (node.is_volatile() && !is_volatile) return ERROR_CHILD_MUST_BE_VOLATILE;
    auto key = std::make_unique<Key>();
    key->name = name;
    key->id = new_id();
    key->last_write = filetime_now();
    key->is_volatile = is_volatile;
    Key* made = key.get();
    if (is_volatile) {
      ensure_stand_ins(&node)->children.push_back(std::move(key));
      v_dirty_ = true;
    } else {
      node.p.back()->children.push_back(std::move(key));
      p_dirty_ = true;
    }
    node.p.push_back(is_volatile ? nullptr : made);
    node.v.push_back(is_volatile ? made : nullptr);
    if (!node.path.empty()) node.path += '\\';
    node.path += name;
    *created = true;
  }
  *out = std::move(node);
  return ERROR_SUCCESS;
}

std::vector<const Key*> Session::children(const Node& node) {
  std::vector<const Key*> out;
  const Key* p = node.p.back();
  const Key* v = node.v.back();
  if (p != nullptr)
    for (const auto& child : p->children) out.push_back(child.get());
  if (v != nullptr)
    for (const auto& child : v->children)
      if (child->is_volatile && (p == nullptr || find_child(*p, child->name) == nullptr)) out.push_back(child.get());
  return out;
}

void Session::remove(const Node& node) {
  auto erase = [](Key* parent, const Key* child) {
    auto& list = parent->children;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == child) {
        list.erase(it);
        return;
      }
  };
  const size_t d = node.depth();
  if (node.p[d] != nullptr) {
    erase(node.p[d - 1], node.p[d]);
    p_dirty_ = true;
  }
  if (node.v[d] != nullptr) {
    erase(node.v[d - 1], node.v[d]);
    v_dirty_ = true;
  }
  // Stand-ins that no longer lead to a volatile key go too.
  for (size_t i = d - 1; i >= 1; --i) {
    Key* stand_in = node.v[i];
    if (stand_in == nullptr || stand_in->is_volatile || !stand_in->children.empty()) break;
    erase(node.v[i - 1], stand_in);
    v_dirty_ = true;
  }
}

void Session::changed(const Node& node) {
  node.key()->last_write = filetime_now();
  (node.is_volatile() ? v_dirty_ : p_dirty_) = true;
}

DWORD Session::commit() {
  // Both new forms are made before either file is touched, so that a change
  // too large for its hive leaves both files as they were.
  std::string p_form, v_form;
  const bool v_empty = v_root_.children.empty();
  DWORD error = ERROR_SUCCESS;
  if (p_dirty_ && (error = hive_form(p_root_, &p_form)) != ERROR_SUCCESS) return error;
  if (v_dirty_ && !v_empty && (error = hive_form(v_root_, &v_form)) != ERROR_SUCCESS) return error;
  // The non-volatile file first: a volatile key never waits on a parent
  // that is not on disk yet.
  if (p_dirty_ && (error = hive_write(where_.hive, p_form)) != ERROR_SUCCESS) return error;
  p_dirty_ = false;
  if (!v_dirty_) return ERROR_SUCCESS;
  if ((error = check_runtime_folder(where_.vdir, true)) != ERROR_SUCCESS) return error;
  if (v_empty) {
    if (emu_sys_unlink(where_.vhive.c_str()) != 0 && errno != ENOENT) return io_error(errno);
  } else if ((error = hive_write(where_.vhive, v_form)) != ERROR_SUCCESS) {
    return error;
  }
  v_dirty_ = false;
  return ERROR_SUCCESS;
}

void Session::clear(HKEY root) {
  if (locate(root, &where_) != ERROR_SUCCESS || !where_.named) return;
  struct stat st;
  // Nothing is made for a store that is not there.
  if (stat(where_.dir.c_str(), &st) == 0 && check_store_folder(where_.dir) == ERROR_SUCCESS &&
      lock_hive() == ERROR_SUCCESS) {
    emu_sys_unlink(where_.hive.c_str());
    emu_sys_unlink((where_.hive + ".tmp").c_str());
  }
  if (check_runtime_folder(where_.vdir, false) == ERROR_SUCCESS) {
    emu_sys_unlink(where_.vhive.c_str());
    emu_sys_unlink((where_.vhive + ".tmp").c_str());
  }
}

}  // namespace emu_reg
