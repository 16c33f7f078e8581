// result: the print-out of the data structure, not in operation.
#include "narvel/generator/generator.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void result() { rt::fail_run(" RESULT: THE PRINT-OUT OF THE DATA STRUCTURE IS NOT IN OPERATION"); }

}  // namespace narvel
