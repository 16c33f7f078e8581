// transco0, transco1, transco2: a point of a side shared by two elements in the master
// coordinates of both, for a neighbour of the same size, two smaller neighbours and a larger
// neighbour. The neighbour always runs along the shared side the other way.
#include "narvel/adaptivity/divergence.hpp"

namespace narvel {

std::array<double, 2> master_side_point(int N, int K, double S) {
    if (N == 3) {
        switch (K) {
            case 1: return {S, 0.0};
            case 2: return {1.0 - S, S};
            case 3: return {0.0, 1.0 - S};
            default: return {S, 0.0};
        }
    }
    switch (K) {
        case 1: return {S, 0.0};
        case 2: return {1.0, S};
        case 3: return {1.0 - S, 1.0};
        case 4: return {0.0, 1.0 - S};
        default: return {S, 0.0};
    }
}

namespace {

// The fraction along the whole side of fraction T along half H (1 the first half, 2 the
// second) run backwards; 0 for another H.
double half_backwards(int H, double T) {
    if (H == 1) return (1.0 - T) / 2.0;
    if (H == 2) return 1.0 - T / 2.0;
    return 0.0;
}

}  // namespace

void transco0(int NS, int NSN, int IEDGE, int ISIDNEI, int /*ISUB*/, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI) {
    XIL = master_side_point(NS, IEDGE, T);
    XILNEI = master_side_point(NSN, ISIDNEI, 1.0 - T);
}

void transco1(int NS, int NSN, int IEDGE, int ISIDNEI, int ISUB, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI) {
    XIL = master_side_point(NS, IEDGE, half_backwards(ISUB, T));
    XILNEI = master_side_point(NSN, ISIDNEI, T);
}

void transco2(int NS, int NSN, int IEDGE, int ISIDNEI, int IWHICHEL, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI) {
    XIL = master_side_point(NS, IEDGE, T);
    XILNEI = master_side_point(NSN, ISIDNEI, half_backwards(IWHICHEL, T));
}

}  // namespace narvel
