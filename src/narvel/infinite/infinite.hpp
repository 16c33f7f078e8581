// Infinite elements.
#pragma once

namespace narvel {

// Builds the ring of infinite elements on the element sides of boundary kind 9.
void infeldat();

}  // namespace narvel
