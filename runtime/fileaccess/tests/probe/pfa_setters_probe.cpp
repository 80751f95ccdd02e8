// A fresh process for the accessor tests that need process-wide state of
// their own: the parser switch from its start value, location types 1 and
// 2 as this process registers them, this machine's name from the host-name
// fixture and the registry in a temporary store. Prints "name = result"
// per step.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_sandbox_location.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/fileutil/reg_values.h"
#include "emu/win32/net/host_name.h"

namespace {

// Types 1 and 2 get the sandbox's index methods and location string, type
// 2 without a case answer or properties.
void register_types() {
  // A type that is already registered gets the methods through the append call, a new one through
  // the setup call. Type 1 takes the append path, because main sets it up before this function
  // runs.
  for (int32_t type : {PfaStdFilesystem, UniFilesystem, PfaUNC}) {
    if (pfa_loc_type_registered(type))
      pfa_loc_register_append(type);
    else
      pfa_loc_register_setup(type);
    const struct {
      int32_t method;
      pfa_loc_func fn;
    } methods[] = {
        {PfaHostIdx, sandbox::erase(&sandbox::host_idx)},
        {PfaDeviceIdx, sandbox::erase(&sandbox::device_idx)},
        {PfaPathIdx, sandbox::erase(&sandbox::path_idx)},
        {PfaGetLocationString, sandbox::erase(&sandbox::location_string)},
    };
    // The method number serves twice, as the key of the registration and as the index into
    // pfa_loc_method_table, which supplies the code that goes with the function.
    for (const auto& m : methods) pfa_loc_method_register(type, m.method, pfa_loc_method_table[m.method].code, m.fn);
  }
  pfa_loc_register_setup(NoLocation);
}

void show(const std::string& name, int32_t result) { printf("%s = %d\n", name.c_str(), result); }
void show(const std::string& name, const std::string& result) { printf("%s = %s\n", name.c_str(), result.c_str()); }

// Keeps the low byte of each unit, which is enough for the ASCII names used here. A unit above
// 0xFF would print as another character.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

void server_steps() {
  // The text goes in as the path part of the location. The list mixes known prefixes with near
  // misses: upper case, a leading slash and no text at all.
  for (const char* text :
       {"wpp://s/p/", "wcpp:s", "ilws:s", "ilcs:s", "wtws:s", "wtpub:s", "wtpubx:s", "WPP:s", "/wpp:s/", ""}) {
    SandboxHandle h(UniFilesystem, "", "", text, "f", "prt");
    std::string bits;
    // One digit per question in the order of this list, so 1000001 means that only the first and
    // the last answered 1. Reordering the list changes the meaning of the printed columns.
    for (auto ask : {pfa_is_server_loc, pfa_is_server_workspace, pfa_is_server_group1, pfa_is_server_group2,
                     pfa_is_server_group3, pfa_is_server_group3_workspace, pfa_loc_property5_true})
      bits += static_cast<char>('0' + ask(h.h));
    show(std::string("server ") + text, bits);
  }
  // The same text under another location type shows whether the type counts as well as the prefix.
  SandboxHandle on_fs(PfaStdFilesystem, "", "", "wpp:s", "f", "prt");
  show("server wpp:s on type 1", pfa_is_server_loc(on_fs.h));

  for (const char* text : {"wtws://srv/path/x", "wpp:srv", "ilcs:\\\\srv\\a\\b", "wtpub:/\\srv", "wcpp:", "ilws:"}) {
    SandboxHandle h(UniFilesystem, "", "", text, "f", "prt");
    // Filled afresh on each pass, so the output tells a call that leaves the buffer alone (junk)
    // from one that empties it.
    char16_t buf[PFA_NAME_SIZE] = u"junk";
    const int32_t status = pfa_get_server_wname(h.h, buf);
    show(std::string("server name ") + text, std::to_string(status) + " " + narrow(buf));
  }
  char16_t buf[PFA_NAME_SIZE];
  SandboxHandle plain(UniFilesystem, "", "", "/p/", "f", "prt");
  show("server name of a plain location", pfa_get_server_wname(plain.h, buf));
  SandboxHandle server(UniFilesystem, "", "", "wpp:s", "f", "prt");
  show("server name into null", pfa_get_server_wname(server.h, nullptr));
}

void local_host_steps() {
  // Set before the first handle is made, so that probehost, in either case, can be compared with
  // this machine's name below.
  emu_set_host_name("probehost");
  for (const char* host : {"", "x", "probehost", "PROBEHOST", "localhost", "nohost.invalid"}) {
    SandboxHandle h(PfaStdFilesystem, host, "c", "/d/", "f", "prt");
    show(std::string("local host ") + host, pfa_is_on_local_host(h.h));
  }
  SandboxHandle elsewhere(UniFilesystem, "nohost.invalid", "", "/d/", "f", "prt");
  show("local host of type 2", pfa_is_on_local_host(elsewhere.h));

  const struct {
    const char *a, *b;
  } pairs[] = {{"", "probehost"}, {"PROBEHOST", ""}, {"other", ""}, {"other", "probehost"}};
  for (const auto& p : pairs) {
    // Device and directory are equal and the base names differ, so within one type the host is
    // what varies from pair to pair.
    SandboxHandle a(PfaStdFilesystem, p.a, "c", "/d/", "f", "prt");
    SandboxHandle b(PfaStdFilesystem, p.b, "c", "/d/", "g", "prt");
    show(std::string("same location ") + p.a + "|" + p.b, pfa_same_location(a.h, b.h));
    // Written straight into the record, past pfa_put_loc_type, so the components stay as they were
    // and the same pair is asked again under type 2.
    a.h->loc_type = UniFilesystem;
    b.h->loc_type = UniFilesystem;
    show(std::string("same location on type 2 ") + p.a + "|" + p.b, pfa_same_location(a.h, b.h));
  }
}

void unc_steps() {
  SandboxHandle share(PfaUNC, "//srv", "/share", "/d/", "", "", PFA_OBJ_DIR);
  show("share as current directory", pfa_can_be_cur_dir(share.h));
  reg_set_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Command Processor", "DisableUNCCheck", 1);
  show("share as current directory with the check off", pfa_can_be_cur_dir(share.h));
  // A value that is present but 0 is a different case from the first call, which runs before this
  // function has written the value.
  reg_set_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Command Processor", "DisableUNCCheck", 0);
  show("share as current directory with the value 0", pfa_can_be_cur_dir(share.h));
}

// The name parser with the switch off and on: the claim sees the text
// before the first '|' only while it is on.
void parse_steps() {
  pfa_sandbox();
  // The last pass turns the switch off again and should print the same as the first, which shows
  // that nothing sticks from the pass with it on.
  for (int32_t on : {0, 1, 0}) {
    pfa_set_ignore_private_part(on);
    for (const char* name : {"sbx:/a|b/c.prt"}) {
      SandboxHandle h(PFA_SANDBOX, "", "", "", "", "");
      const int32_t status = pfa_parse_name_raw(h.h, -1, name);
      std::string parts;
      // Brackets keep empty components visible as [] and the column positions fixed.
      for (int32_t i = PFA_COMP_LOC3; i < PFA_COMP_COUNT; ++i) parts += "[" + h.component(i) + "]";
      show(std::string("parse ") + (on ? "on " : "off ") + name, std::to_string(status) + " " + parts);
    }
  }
}

}  // namespace

int main() {
  char store[] = "/tmp/pfa_setters_probe_XXXXXX";
  if (mkdtemp(store) == nullptr) return 1;
  // Has to come before the toolkit setup and any registry call, so that reg_set_dword writes to
  // the temporary store.
  setenv("EMU_REGISTRY_DIR", store, 1);
  btk_static_setup(&btk_toolkit_statics);
  // Unbuffered, so the steps already printed survive if a later one crashes.
  setvbuf(stdout, nullptr, _IONBF, 0);

  // The start value can be seen only here, before the first call of the setter.
  show("switch at start", pfa_get_ignore_private_part());
  show("switch set 1", pfa_set_ignore_private_part(1));
  show("switch now", pfa_get_ignore_private_part());
  show("switch set 7", pfa_set_ignore_private_part(7));
  show("switch set 0", pfa_set_ignore_private_part(0));
  show("switch at end", pfa_get_ignore_private_part());
  parse_steps();

  {
    SandboxHandle h(NoLocation, "", "", "/d/", "f", "prt");
    // This block must stay ahead of register_types, which registers type 2. Here the type is asked
    // for before this block's setup calls, then again with type 1 and NoLocation set up.
    show("loc type 2 before any registration", pfa_put_loc_type(h.h, UniFilesystem));
    pfa_loc_register_setup(PfaStdFilesystem);
    pfa_loc_register_setup(NoLocation);
    show("loc type 2 beside type 1", pfa_put_loc_type(h.h, UniFilesystem));
    show("loc type 1", pfa_put_loc_type(h.h, PfaStdFilesystem));
    show("  type", h.h->loc_type);
  }
  register_types();
  server_steps();
  local_host_steps();
  unc_steps();
  std::string cleanup = std::string("rm -rf ") + store;
  // The exit code reports only whether the store was removed. The results of the steps are in the
  // printed lines.
  return system(cleanup.c_str()) == 0 ? 0 : 1;
}
