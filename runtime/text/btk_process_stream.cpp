// The exported default process stream.
#include "runtime/memory/init_order.h"
#include "runtime/text/btk_process_stream.h"

namespace btkProcess {

// No constructor runs for it. Its destructor, which sets its dispatch back
// to the abstract stream interfaces, runs after the toolkit's tear-down.
constinit DefaultStream StdStream __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT)));

}  // namespace btkProcess
