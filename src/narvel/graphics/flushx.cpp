// flushx: the screen flush of the pictures (drawing already reaches the devices).
#include "narvel/graphics/grint.hpp"

namespace narvel {

// Every figure reaches its devices when it is drawn; the pictures call this after drawing.
void flushx() {}

}  // namespace narvel
