// Loading the plug-in module and calling its entry points.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "emu/host/host.h"

namespace zozhost {

// The host's start-up arguments, in the form the module receives them.
struct StartArgs {
  std::vector<std::string> argv = {"zozhost"};
  std::string version = "28";
  std::string build = "2010040";
  std::string text_root;  // Windows form
  std::u16string app_file_name = u"qevparts.dll";
  std::string app_path;  // Windows form; defaults to the module's own file
  int32_t app_id = 7;
  int32_t arg11 = 0;
  int32_t language = 0;
};

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // dlopen runs the module's load-time set-up, as a library entry would;
  // on failure *error says why (the loader's text without the path).
  bool load(const std::string& path, std::string* error = nullptr);
  // dlclose; true when the module really left the process.
  bool unload();
  bool loaded() const { return handle_ != nullptr; }
  void* symbol(const char* name) const;
  const std::string& path() const { return path_; }

  // Calls user_initialize_plus with the host's current table.
  int32_t initialize(Host& host, const StartArgs& args);
  // Calls it with a table the caller made.
  int32_t initialize_with(const StartArgs& args, const HostFuncRow* table, int32_t count);
  void terminate();

  char16_t error_text[512] = {};

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::vector<std::string> argv_store_;
  std::vector<char*> argv_;
  std::string app_path_;
};

// "c:\dir\file" for a Linux absolute path (drive C: stands for "/").
std::string windows_name_of(const std::string& linux_path);

}  // namespace zozhost
