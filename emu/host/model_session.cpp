// The host's model session: models read from files (the newest version when
// the named file is absent), assemblies with their file components, instance
// models made from family tables, and the rules for erasing. Handles are
// tokens that never point into the host, checked against the live models.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/host/host_file_text.h"
#include "emu/host/host_state_internal.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace zozhost {

namespace {

// Handles carry a tag so that a small integer or a pointer is never one.
const uint64_t kHandleTag = 0x4D444C0000000000ull;
const uint64_t kSerialMask = 0xFFFFFFFFull;
// Nested assemblies deeper than this are taken for a cycle.
const int32_t kMaxDepth = 16;
// Model files are small; a larger one is not a model file.
const off_t kMaxFileSize = 1 << 20;

ProMdl handle_of(uint32_t serial) { return reinterpret_cast<ProMdl>(kHandleTag | serial); }

std::string last_component(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string folder_of(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? "" : path.substr(0, sep + 1);
}

std::string without_extension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool is_file(const std::string& path) {
  struct stat st;
  return emu_sys_stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The highest "<wanted>.N" beside `linux_path` (its name compared without
// case); empty when there is none.
std::string newest_version(const std::string& linux_path) {
  size_t slash = linux_path.find_last_of('/');
  std::string dir = linux_path.substr(0, slash + 1), wanted = linux_path.substr(slash + 1);
  DIR* d = emu_sys_opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  int32_t best_version = 0;
  // A listing that broke off chooses nothing: a newer version may be among
  // the names not read.
  bool broken = false;
  for (;;) {
    errno = 0;
    struct dirent* e = emu_sys_readdir(d);
    if (e == nullptr) {
      broken = errno != 0;
      break;
    }
    int32_t version;
    std::string name = strip_version(e->d_name, &version);
    if (version == 0 || version < best_version || !same_name(name, wanted)) continue;
    if (version == best_version && strcmp(e->d_name, best.c_str()) >= 0) continue;
    if (!is_file(dir + e->d_name)) continue;
    best = e->d_name;
    best_version = version;
  }
  closedir(d);
  return best.empty() || broken ? "" : dir + best;
}

bool read_file(const std::string& path, std::string* text) {
  return read_file_text(path, static_cast<size_t>(kMaxFileSize), text) == FileRead::ok;
}

size_t instance_index(const Model& m, const std::string& name) {
  for (size_t k = 0; k < m.instances.size(); ++k)
    if (same_name(m.instances[k].name, name)) return k;
  return SIZE_MAX;
}

}  // namespace

const ModelParam* Model::param(const std::string& wanted) const {
  for (const ModelParam& p : params)
    if (same_name(p.name, wanted)) return &p;
  return nullptr;
}

Component* Model::component(int32_t feature_id) {
  for (Component& c : components)
    if (c.feature_id == feature_id) return &c;
  return nullptr;
}

Model* HostState::model(const void* handle) const {
  uint64_t v = reinterpret_cast<uint64_t>(handle);
  if ((v & ~kSerialMask) != kHandleTag) return nullptr;
  auto it = models.find(static_cast<uint32_t>(v & kSerialMask));
  return it == models.end() ? nullptr : it->second.get();
}

Model* HostState::find_model(const std::string& name, int32_t type) const {
  // "BOLT_M10" and "BOLT_M10.PRT" both name the part.
  std::string base = model_type_of_name(name) == type ? without_extension(name) : name;
  for (const auto& [serial, m] : models)
    if (m->type == type && same_name(m->base, base)) return m.get();
  return nullptr;
}

Model& HostState::add_model(std::unique_ptr<Model> m) {
  m->serial = next_serial++;
  m->handle = handle_of(m->serial);
  Model& added = *m;
  models[added.serial] = std::move(m);
  return added;
}

int32_t HostState::load(const std::string& windows_path, int32_t type, ProMdl* out, int32_t depth) {
  int32_t version;
  std::string named = strip_version(last_component(windows_path), &version);
  int32_t file_type = model_type_of_name(named);
  if (file_type == 0 || (type != -1 && type != file_type)) return kHostBadInputs;
  // A model in session is found by its name before any file is looked at.
  if (Model* m = find_model(named, file_type)) {
    *out = m->handle;
    return kHostOk;
  }
  if (depth > kMaxDepth) return kHostError;

  DWORD error = 0;
  char* translated = emu_path_to_linux_dup(windows_path.c_str(), &error);
  if (translated == nullptr) return error == ERROR_INVALID_NAME ? kHostBadInputs : kHostNotFound;
  std::string file = translated;
  free(translated);
  if (!is_file(file)) {
    if (version != 0) return kHostNotFound;
    file = newest_version(file);
    if (file.empty()) return kHostNotFound;
  }
  std::string text;
  ModelText parsed;
  if (!read_file(file, &text) || !parse_model_text(text, file_type, &parsed)) return kHostError;

  auto m = std::make_unique<Model>();
  m->name = strip_version(last_component(file), &version);
  m->base = without_extension(m->name);
  m->type = file_type;
  m->windows_path = windows_path;
  m->params = parsed.params;
  m->instances = parsed.instances;
  // Components are read into the session first; an assembly whose component
  // cannot be read is not a usable model.
  for (const ComponentLine& line : parsed.components) {
    ProMdl part = nullptr;
    if (load(folder_of(windows_path) + line.file, -1, &part, depth + 1) != kHostOk) return kHostError;
    if (!line.instance.empty()) {
      Model* generic = model(part);
      size_t index = instance_index(*generic, line.instance);
      if (index == SIZE_MAX || instance_model(*generic, index, &part) != kHostOk) return kHostError;
    }
    Component c;
    c.feature_id = static_cast<int32_t>(m->components.size()) + 1;
    c.model = part;
    for (int k = 0; k < 4; ++k) c.placement[k][k] = 1.0;
    m->components.push_back(c);
  }
  if (m->next_feature_id <= (int32_t)m->components.size()) m->next_feature_id = (int32_t)m->components.size() + 1;
  // A component that names the assembly itself came back through the depth limit.
  if (Model* again = find_model(m->name, file_type)) {
    *out = again->handle;
    return kHostOk;
  }
  *out = add_model(std::move(m)).handle;
  return kHostOk;
}

int32_t HostState::instance_model(Model& generic, size_t index, ProMdl* out) {
  const FamInstance& inst = generic.instances[index];
  if (Model* m = find_model(inst.name, generic.type)) {
    // Instance names are unique in the session, as model names are.
    if (m->generic != generic.handle) return kHostError;
    *out = m->handle;
    return kHostOk;
  }
  auto m = std::make_unique<Model>();
  m->name = inst.name;
  m->base = inst.name;
  m->type = generic.type;
  m->generic = generic.handle;
  m->generic_name = generic.name;
  m->params = generic.params;
  for (const ModelParam& o : inst.overrides) {
    bool found = false;
    for (ModelParam& p : m->params)
      if (same_name(p.name, o.name)) p.value = o.value, found = true;
    if (!found) m->params.push_back(o);
  }
  // An instance of an assembly has the generic's components.
  m->components = generic.components;
  m->next_feature_id = generic.next_feature_id;
  *out = add_model(std::move(m)).handle;
  return kHostOk;
}

int32_t HostState::erase(Model& target) {
  std::set<ProMdl> going = {target.handle};
  for (const auto& [serial, m] : models)
    if (m->generic == target.handle) going.insert(m->handle);
  for (const auto& [serial, m] : models) {
    if (going.count(m->handle)) continue;
    for (const Component& c : m->components)
      if (going.count(c.model)) return kHostInUse;
  }
  for (const auto& [id, shown] : windows)
    if (going.count(shown)) return kHostInUse;
  for (ProMdl h : going) models.erase(model(h)->serial);
  return kHostOk;
}

}  // namespace zozhost
