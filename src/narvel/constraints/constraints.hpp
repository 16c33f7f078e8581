// Constrained approximation and the solve driver.
#pragma once

namespace narvel {

// Father-to-son transfer coefficients of the Maxwell degrees of freedom: a triangle broken
// into four (cnst1em), a quadrilateral cut horizontally and vertically (cnst2em).
void cnst1em();
void cnst2em();

}  // namespace narvel
