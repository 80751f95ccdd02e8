// The state behind the simulated host's functions: the model session, the
// windows, the host arrays, the menus with their picks, and the scripted
// answers of the constraint dialog.
#pragma once
#include <stdint.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/api/host_records.h"
#include "emu/host/host.h"

namespace zozhost {

struct ModelParam {
  std::string name;
  double value = 0.0;
};

struct FamInstance {
  std::string name;
  std::vector<ModelParam> overrides;
};

struct ComponentLine {
  std::string file;      // relative to the assembly's folder
  std::string instance;  // empty for the generic
};

// What a model file says (model_file.cpp).
struct ModelText {
  std::vector<ModelParam> params;
  std::vector<FamInstance> instances;  // a family table when not empty
  std::vector<ComponentLine> components;
};

// Reads a model file's text for a model of `type`; false when malformed.
bool parse_model_text(const std::string& text, int32_t type, ModelText* out);
// 2 for a ".prt" name, 1 for ".asm" (either case), 0 otherwise.
int32_t model_type_of_name(const std::string& name);
// The name without a trailing ".N" version; *version gets N, or 0 when none.
std::string strip_version(const std::string& name, int32_t* version);
// Units of the UTF-16 form of a UTF-8 text; SIZE_MAX when ill-formed.
size_t utf16_units(const std::string& text);
// Case-free comparison of UTF-8 names, as the host's file and model names compare.
bool same_name(const std::string& a, const std::string& b);

// Family-table records, parameters and components carry these types.
const int32_t kFamtableType = 1;
const int32_t kFamtableItemParameter = 1;
const int32_t kComponentFeature = 2;
// File components get feature ids 1, 2, ...; assembled ones from this id on.
const int32_t kFirstAssembledFeature = 40;

struct Component {
  int32_t feature_id = 0;
  ProMdl model = nullptr;
  ProMatrix placement = {};
  bool constraints = true;         // the placement's constraints are present
  int32_t underconstrained = 0;    // ProAsmcompIsUnderconstrained's answer
  int32_t redefinition = kHostOk;  // ProAsmcompConstrRedefUI's status
  bool redefined = false;          // the constraint dialog has run and ended with that status
};

struct Model {
  ProMdl handle = nullptr;
  uint32_t serial = 0;
  std::string name;  // as stored: "GEAR_Z20.PRT"; an instance model: the instance name
  std::string base;  // the name without its type's extension
  int32_t type = 0;
  std::string windows_path;  // what it was loaded from (empty for an instance model)
  ProMdl generic = nullptr;  // an instance model's generic
  std::string generic_name;
  std::vector<ModelParam> params;   // values after the last regeneration
  std::vector<ModelParam> pending;  // values set since
  std::vector<FamInstance> instances;
  std::vector<Component> components;
  int32_t next_feature_id = kFirstAssembledFeature;
  int32_t regenerations = 0;

  const ModelParam* param(const std::string& name) const;
  Component* component(int32_t feature_id);
};

struct MenuButton {
  ProMenubuttonAction action = nullptr;
  void* data = nullptr;
  int32_t id = 0;
};

struct Menu {
  int32_t id = 0;
  std::string file;  // the Linux path of the menu file last registered
  std::map<std::string, MenuButton> buttons;
  bool module_run = false;  // made by ProMenuCreate: the module processes it
  bool shown = false;       // created and not yet processed to its end
};

struct Pick {
  std::string menu, button;
};

struct MenuFrame {
  std::string menu;
  bool deleted = false;
};

// The answers for the next insertion; the insertion takes them and the
// defaults come back.
struct InsertionScript {
  int32_t underconstrained = 1;
  int32_t redefinition = kHostOk;
};

struct HostState {
  HostState() = default;
  ~HostState();
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  // Models (host_models.cpp).
  std::map<uint32_t, std::unique_ptr<Model>> models;  // by serial, which is load order
  uint32_t next_serial = 1;
  Model* model(const void* handle) const;  // null unless a live handle of this host
  Model* find_model(const std::string& name, int32_t type) const;
  int32_t load(const std::string& windows_path, int32_t type, ProMdl* out, int32_t depth = 0);
  int32_t instance_model(Model& generic, size_t index, ProMdl* out);
  int32_t erase(Model& model);
  Model& add_model(std::unique_ptr<Model> model);

  // Windows (host_windows.cpp).
  std::map<int32_t, ProMdl> windows;
  std::map<int32_t, int32_t> refreshes;
  int32_t current_window = 0;
  int32_t next_window = 1;
  void show(ProMdl model);

  // Host arrays (host_arrays.cpp): element 0 of each live array.
  std::set<void*> arrays;
  uint32_t next_array_serial = 1;
  // The allocation number of a live array (element 0), else 0.
  uint32_t array_serial(const void* array) const;

  // Menus (host_menus.cpp).
  std::map<std::string, Menu> menus;
  int32_t next_menu_id = 1;
  std::vector<MenuFrame> frames;  // menus being processed, innermost last
  std::deque<Pick> picks;
  std::vector<Pick> dropped;
  std::vector<std::string> missing_menu_files;

  InsertionScript next_insertion;
};

// Registration of the host functions, one per file of host functions.
void install_model_functions(Host& host);
void install_famtable_functions(Host& host);
void install_array_functions(Host& host);
void install_parameter_functions(Host& host);
void install_assembly_functions(Host& host);
void install_window_functions(Host& host);
void install_menu_functions(Host& host);

}  // namespace zozhost
