// The host functions that toolkit start-up relies on.
#pragma once

namespace zozhost {
class Host;
void install_startup_functions(Host& host);
}  // namespace zozhost
