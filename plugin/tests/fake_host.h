// A host for the plug-in's tests, inside the test program: a function table
// of small recording fakes (the toolkit's bindings find them by name) over a
// tiny session of models, family tables, arrays, an assembly and its
// components. Every call is written to a journal line
// "<function> <arguments> -> <status>", wide texts as UTF-8.
#pragma once
#include <stdint.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "binding/api/host_records.h"

namespace fakehost {

constexpr int32_t kAppId = 17;
constexpr int32_t kWindowId = 5;

// What ProMdlLoad finds at a path.
struct ModelFile {
  int32_t type = PRO_MDL_PART;
  bool familyTable = false;
  std::vector<std::u16string> instances;
  bool length = false;  // has the parameter "LENGTH"
};

struct Model {
  std::u16string name;
  ModelFile file;
  bool inSession = true;
  std::vector<int32_t> components;  // feature ids, for an assembly
  double length = 0;                // the value "LENGTH" was last set to
  int32_t regenerations = 0;
};

struct ButtonSet {
  std::string menu;
  std::string button;
  const void* action;
  void* data;
  int32_t id;
};

struct Host {
  // Answers, set by the tests; Reset restores these defaults.
  std::map<std::u16string, ModelFile> files;
  int32_t assembleStatus = 0;
  int32_t underconstrained = 0;
  int32_t redefStatus = 0;
  int32_t createStatus = 0;
  int32_t addStatus = 0;  // ProArrayObjectAdd
  // Called with each journal line as it is written.
  std::function<void(const std::string&)> onCall;
  // Records.
  std::vector<std::string> calls;
  std::vector<ButtonSet> buttons;
  std::deque<Model> models;
  Model* current = nullptr;
  int32_t nextFeatureId = 40;
};

Host& host();
// Points the toolkit at the fakes' table (once is enough; the bindings keep
// what they found).
void Install();
// Fresh answers and records; the arrays still alive are freed.
void Reset();
size_t LiveArrays();

// A model of the session, or null.
Model* Find(const std::u16string& name);
// An assembly in session that becomes the current model.
Model* AddCurrentAssembly(const std::u16string& name);
// Journal lines that begin with prefix, in order.
std::vector<std::string> Calls(const std::string& prefix = "");
std::string Utf8(const char16_t* text);
std::u16string Utf16(const std::string& utf8);

}  // namespace fakehost
