// The toolkit's build facts besides its datecode: the build id, the host
// release it was built for, its label, the machine-type names, and a few
// small entries kept for applications.
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/tk_version.h"

namespace {

// Build facts sit behind a nine-character key; the code uses the text after it.
constexpr int kFactKey = 9;
const char kReleaseFact[] = "$#797308#Horizon 4.0";
const char kLabelFact[] = "$#797317#L-01-55";
const char kReleaseVersion[] = "29.0";

struct MachineType {
  int32_t code;
  char name[32];
};

// Searched in order; the first row with the code names it.
const MachineType kMachineTypes[] = {
    {1, "vax"},         {2, ""},
    {3, "sun386"},      {4, "nec"},
    {21, "nec_risc"},   {5, "apollo"},
    {7, "decstation"},  {8, "hp300"},
    {9, "ibm_ps2"},     {10, "ibm_rt"},
    {11, "tek"},        {12, "hp800"},
    {13, "mitsubishi"}, {14, "ibm_rs6000"},
    {15, ""},           {16, "dg"},
    {17, "i486"},       {18, "sun3"},
    {19, "sun4"},       {22, "mips_risc"},
    {25, "m88k"},       {26, "alpha_vms"},
    {24, "alpha_unix"}, {27, "alpha_nt"},
    {29, "i486_nt"},    {28, "r4000_nt"},
    {30, "hitachi"},    {32, "power_nt"},
    {33, "nec_mips"},   {34, "i486_linux"},
    {35, "ia64_nt"},    {36, "x86e_win64"},
};
static_assert(sizeof kMachineTypes / sizeof kMachineTypes[0] == 32, "32 machine types");

char g_build_id[32];
char g_build_label[16];
int32_t g_build_flag = 0;

struct BuildRecord {
  int32_t first;
  int32_t second;
  void* third;
  void* last;
} g_record = {};

}  // namespace

extern "C" const char* tk_build_id(void) {
  // (int)(29.0 * 10) and the datecode, without a sign: "2902010040".
  const int32_t release = static_cast<int32_t>(atof(kReleaseVersion) * 10);
  btk_sprintf(g_build_id, "%-d%s", release, tk_datecode());
  return g_build_id;
}

extern "C" const char* tk_host_release_name(void) { return kReleaseFact + kFactKey; }

extern "C" const char* tk_host_release_suffix(void) {
  const char* name = tk_host_release_name();
  const char* after = strstr(name, "Horizon");
  return after != nullptr ? after + strlen("Horizon") : name;
}

extern "C" const char* tk_build_label(void) {
  if (g_build_label[0] == '\0') btk_sprintf(g_build_label, "%s", kLabelFact + kFactKey);
  return g_build_label;
}

extern "C" const char* tk_machine_type_name(int32_t code) {
  if (const char* alt = btk_getenv("ALT_PMT")) return alt;
  for (const MachineType& row : kMachineTypes)
    if (row.code == code) return row.name;
  return "";
}

extern "C" int32_t tk_revision_mismatch(int32_t revision) { return revision == 2 ? 0 : 2; }

extern "C" int32_t tk_set_build_flag(int32_t on) {
  g_build_flag = on;
  return 1;
}

extern "C" void tk_build_record_set(int32_t first, int32_t second, void* third) {
  g_record.first = first;
  g_record.second = second;
  g_record.third = third;
}

extern "C" void tk_build_record_set_last(void* last) { g_record.last = last; }
extern "C" int32_t tk_build_record_first(void) { return g_record.first; }
extern "C" int32_t tk_build_record_second(void) { return g_record.second; }
extern "C" void* tk_build_record_third(void) { return g_record.third; }
extern "C" void* tk_build_record_last(void) { return g_record.last; }
