// amtest, amsub1: two small arithmetic probes.
#include "narvel/infinite/amach.hpp"

namespace narvel {

void amtest(double& Y, double X) {
    Y = 0;
    if (X == 0 || X > 1.875 * X) {
        const double t = (X + 1) + X;
        if (amsub1(t) != 0) Y = t;
    }
}

double amsub1(double X) { return X - 1; }

}  // namespace narvel
