// The menu-level helpers live with the commons, where every command level can reach them.
#pragma once

#include "bostra/display/window/menu.hpp"
