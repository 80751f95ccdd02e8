// Loading the plug-in module with dlopen and calling its two entry points.
#include "emu/host/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unicode/uversion.h>

namespace zozhost {

using InitializeFn = int32_t (*)(int32_t, char**, const char*, const char*, int32_t, char16_t*, const char*,
                                 const char16_t*, const char*, int32_t, int32_t, const HostFuncRow*, int32_t, int32_t);
using TerminateFn = void (*)();

std::string windows_name_of(const std::string& linux_path) {
  std::string name = "c:";
  for (char c : linux_path) name += c == '/' ? '\\' : c;
  return name;
}

Module::~Module() {
  if (handle_ != nullptr) unload();
}

// The host process keeps ICU loaded for its whole life, as a CAD host that
// links it does: a module that uses ICU and is unloaded again leaves ICU's
// own caches in a library that stays. Asking ICU its version makes the
// program depend on the library, so it is loaded before any module.
static void keep_icu_resident() {
  UVersionInfo version;
  u_getVersion(version);
}

bool Module::load(const std::string& path, std::string* error) {
  keep_icu_resident();
  if (handle_ != nullptr) unload();
  char resolved[PATH_MAX];
  path_ = realpath(path.c_str(), resolved) ? resolved : path;
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr && error != nullptr) {
    // The loader's text begins with the path it was given, which the
    // caller names already.
    *error = dlerror();
    const std::string named = path_ + ": ";
    if (error->rfind(named, 0) == 0) error->erase(0, named.size());
  }
  return handle_ != nullptr;
}

bool Module::unload() {
  if (handle_ == nullptr) return true;
  dlclose(handle_);
  handle_ = nullptr;
  // RTLD_NOLOAD finds the module only if something still pins it.
  void* still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still != nullptr) {
    dlclose(still);
    return false;
  }
  return true;
}

void* Module::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

int32_t Module::initialize_with(const StartArgs& args, const HostFuncRow* table, int32_t count) {
  auto init = reinterpret_cast<InitializeFn>(symbol("user_initialize_plus"));
  if (init == nullptr) return -1;
  argv_store_ = args.argv;
  argv_.clear();
  for (std::string& a : argv_store_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  app_path_ = args.app_path.empty() ? windows_name_of(path_) : args.app_path;
  return init((int32_t)argv_store_.size(), argv_.data(), args.version.c_str(), args.build.c_str(), 0, error_text,
              args.text_root.c_str(), args.app_file_name.c_str(), app_path_.c_str(), args.app_id, args.arg11, table,
              count, args.language);
}

int32_t Module::initialize(Host& host, const StartArgs& args) {
  const std::vector<HostFuncRow>& table = host.make_table();
  return initialize_with(args, table.data(), (int32_t)table.size());
}

void Module::terminate() {
  auto term = reinterpret_cast<TerminateFn>(symbol("user_terminate_plus"));
  if (term != nullptr) term();
}

}  // namespace zozhost
