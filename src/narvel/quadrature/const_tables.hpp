// Source data of the quadrature tables (internal to const_).
#pragma once

#include <array>

#include "narvel/quadrature/quadrature.hpp"

namespace narvel::const_tables {

inline constexpr int kStoredOrbits = 141;  // orbits of rules 1 to 19
inline constexpr int kGaussValues = 55;     // 1 + 2 + ... + 10

extern const std::array<int, kMaxTriRules> kOrbitCount;
extern const std::array<TriangleOrbit, kStoredOrbits> kOrbits;
extern const std::array<double, kGaussValues> kGaussX;
extern const std::array<double, kGaussValues> kGaussW;

}  // namespace narvel::const_tables
