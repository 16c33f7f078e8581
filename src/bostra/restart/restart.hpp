// The STORAGE module: SAVE and RECOVER of the whole data base.
#pragma once

namespace bostra {

void dump();

}  // namespace bostra
