// Stand-ins for the builders of the constraint-coefficient tables, which are not built yet.
// narvel's start-up installs them in constraint_services() so that const_ reaches an
// installed entry; each does nothing.
#pragma once

namespace narvel {

void setcnstr_pending();
void setcnstrt_pending();
void setcnstrq_pending();

}  // namespace narvel
