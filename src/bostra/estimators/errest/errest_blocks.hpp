// The blocks of the equilibrated-flux estimator.
#pragma once

namespace bostra {

// 1 while the estimator integrates its element loads with one Gauss point less per direction
// (the estimator's driver sets it before every local problem).
struct Ciflower {
    int IFLOWER = 0;
};
inline Ciflower ciflower;

// The largest admitted deviation of a split factor from 0.5, asked at the first estimate of a
// run (ASKED 1 from then on).
struct Calphamx {
    double ALPHAMX = 0;
    int ASKED = 0;
};
inline Calphamx calphamx;

}  // namespace bostra
