// The blocks of the equilibrated-flux estimator.
#pragma once

namespace bostra {

// 1 while the estimator integrates its element loads with one Gauss point less per direction
// (the estimator's driver sets it before every local problem).
struct Ciflower {
    int IFLOWER = 0;
};
inline Ciflower ciflower;

}  // namespace bostra
