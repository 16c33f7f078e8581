// The POST module of the module menu.
#pragma once

namespace bostra {

void post();

}  // namespace bostra
