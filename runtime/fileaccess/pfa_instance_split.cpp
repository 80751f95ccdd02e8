// Splitting a handle's base name into generic and instance names.
#include <string>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_instance.h"

extern "C" int32_t pfa_split_instance_wname32(const pfa* h, char16_t* generic, char16_t* instance) {
  if (h == nullptr || generic == nullptr || instance == nullptr) return PFA_E_INVALID_INPUT;
  generic[0] = instance[0] = u'\0';
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  char base[PFA_NAME_SIZE];
  pfa_get_component(h, PFA_COMP_NAME, base, sizeof base);
  std::string name = base, gen = name, inst;
  size_t open = name.find('<');
  if (!name.empty() && name.back() == '>' && open != std::string::npos) {
    inst = name.substr(0, open);
    gen = name.substr(open + 1, name.size() - open - 2);
  }
  // Units never outnumber bytes, so a text of fewer than 32 bytes fits;
  // a longer one fits when its conversion is short enough.
  char16_t g[PFA_NAME_SIZE], i[PFA_NAME_SIZE];
  if (btk_str_to_wstr_sized(g, PFA_NAME_SIZE, gen.c_str()) == nullptr ||
      btk_str_to_wstr_sized(i, PFA_NAME_SIZE, inst.c_str()) == nullptr)
    return PFA_E_NO_SPACE;
  std::u16string gw = g, iw = i;
  if (gw.size() >= 32 || iw.size() >= 32) return PFA_E_NO_SPACE;
  gw.copy(generic, gw.size());
  generic[gw.size()] = u'\0';
  iw.copy(instance, iw.size());
  instance[iw.size()] = u'\0';
  return PFA_E_NO_ERROR;
}
