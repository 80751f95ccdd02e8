// Splits a narrow model name written in the instance form "inst<generic>"
// into the generic model's name and the instance's name.
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

extern "C" int32_t split_instance_name(const char* name, char* model, char* instance) {
  if (name == nullptr || model == nullptr || instance == nullptr) {
    // Emptied so that a caller who ignores the status reads no stale name.
    if (name != model && model != nullptr) model[0] = '\0';
    if (name != instance && instance != nullptr) instance[0] = '\0';
    return FILEUTIL_NULL_ARGUMENT;
  }
  // Each output needs room for the name given; callers size them for the
  // longest name this takes.
  const size_t length = strlen(name);
  if (length > FILEUTIL_INSTANCE_NAME_MAX) {
    if (name != model) model[0] = '\0';
    if (name != instance) instance[0] = '\0';
    return FILEUTIL_BAD_NAME;
  }
  size_t model_start = 0, model_length = length, instance_length = 0;
  if (const char* open = strchr(name, '<')) {
    const char* close = strchr(open + 1, '>');
    if (close != nullptr && close == name + length - 1) {
      instance_length = static_cast<size_t>(open - name);
      model_start = instance_length + 1;
      model_length = static_cast<size_t>(close - open - 1);
    }
  }
  // An output may be the name itself: the other one is written first, while
  // the name is still whole.
  if (instance == name) {
    memmove(model, name + model_start, model_length);
    model[model_length] = '\0';
    instance[instance_length] = '\0';
  } else {
    memmove(instance, name, instance_length);
    instance[instance_length] = '\0';
    memmove(model, name + model_start, model_length);
    model[model_length] = '\0';
  }
  return FILEUTIL_OK;
}
