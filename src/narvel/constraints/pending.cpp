// Stand-ins for the builders of the constraint-coefficient tables (not built yet): they do nothing.
#include "narvel/constraints/pending.hpp"

namespace narvel {

void setcnstr_pending() {}
void setcnstrt_pending() {}
void setcnstrq_pending() {}

}  // namespace narvel
