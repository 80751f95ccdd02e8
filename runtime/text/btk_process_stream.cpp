// The exported default process stream.
#include "runtime/text/btk_process_stream.h"

namespace btkProcess {

constinit DefaultStream StdStream;

}  // namespace btkProcess
