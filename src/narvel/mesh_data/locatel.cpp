// Position of an element inside its initial element.
#include <array>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;  // [column][row]

// Barycentric coordinates (columns) of a son's vertices with respect to its father, from the
// son geometry of each refinement kind of a triangle.
constexpr std::array<double, 3> V1{1, 0, 0}, V2{0, 1, 0}, V3{0, 0, 1};
constexpr std::array<double, 3> M12{0.5, 0.5, 0}, M23{0, 0.5, 0.5}, M31{0.5, 0, 0.5};

constexpr Mat3 XSUB21[2] = {{V1, M12, V3}, {M12, V2, V3}};
constexpr Mat3 XSUB22[2] = {{V1, V2, M23}, {V1, M23, V3}};
constexpr Mat3 XSUB23[2] = {{M31, V2, V3}, {V1, V2, M31}};
constexpr Mat3 XSUB4[4] = {{V1, M12, M31}, {M12, V2, M23}, {M31, M23, V3}, {M23, M31, M12}};

// More generations than this between an element and its initial element is a broken mesh.
constexpr int kMaxLevels = 98;

struct Step {
    int father;
    int position;
};

void check_triangle_kind(int kind) {
    if (kind >= 5) rt::fail_run(rt::fmt::free("ERROR IN LOCATEL !! kindrf = ", kind));
    if (kind <= 0) rt::fail_run(rt::fmt::free("ERROR IN LOCATEL !! nside = ", kind));
}

// The (father, position) pairs from NEL up to its initial element, NEL's own level first.
int family_path(int NEL, bool triangle, std::array<Step, kMaxLevels>& path) {
    const auto& E = data_structure2D.ELEMS;
    int n = 0;
    int nel = NEL;
    while (E(nel).nfather > 0) {
        if (n >= kMaxLevels) rt::fail_run("locatel: 100 refinement levels!!!");
        const int F = E(nel).nfather;
        if (triangle) check_triangle_kind(E(F).kindrf);
        rt::Arr1<int, 4> bros;
        int nbros = 0, pos = 0;
        faminf(nel, bros, nbros, pos);
        path[static_cast<std::size_t>(n++)] = Step{F, pos};
        nel = F;
    }
    return n;
}

const Mat3& son_table(int kind, int pos) {
    check_triangle_kind(kind);
    const int nsons = kind == 4 ? 4 : 2;
    if (pos < 1 || pos > nsons) rt::fail_run(rt::fmt::free("ERROR IN LOCATEL !! noson = ", pos));
    const auto p = static_cast<std::size_t>(pos - 1);
    switch (kind) {
        case 1: return XSUB21[p];
        case 2: return XSUB22[p];
        case 3: return XSUB23[p];
        default: return XSUB4[p];
    }
}

}  // namespace

void locatel(int NEL, rt::fmat<double> X) {
    const auto& E = data_structure2D.ELEMS;
    std::array<Step, kMaxLevels> path{};
    const bool triangle = E(NEL).type == "trian";
    const int n = family_path(NEL, triangle, path);
    if (triangle) {
        // R = T(root level) x ... x T(NEL's level), built from NEL upward.
        Mat3 R{V1, V2, V3};
        for (int l = 0; l < n; ++l) {
            const Step s = path[static_cast<std::size_t>(l)];
            const Mat3& T = son_table(E(s.father).kindrf, s.position);
            Mat3 P{};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 3; ++k) P[j][i] += T[k][i] * R[j][k];
            R = P;
        }
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) X(i, j) = R[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)];
        return;
    }
    // Quadrilateral: halve the box from the root down.
    for (int l = n - 1; l >= 0; --l) {
        const Step s = path[static_cast<std::size_t>(l)];
        const int kind = E(s.father).kindrf;
        if (kind != 1 && kind != 2) continue;
        if (s.position != 1 && s.position != 2) rt::fail_run(rt::fmt::free("ERROR IN LOCATEL !! noson = ", s.position));
        if (kind == 1) {
            if (s.position == 1) {  // lower half: vertices 3 and 4 move down
                X(2, 3) = 0.5 * (X(2, 3) + X(2, 2));
                X(2, 4) = 0.5 * (X(2, 4) + X(2, 1));
            } else {  // upper half: vertices 1 and 2 move up
                X(2, 1) = 0.5 * (X(2, 1) + X(2, 4));
                X(2, 2) = 0.5 * (X(2, 2) + X(2, 3));
            }
        } else {
            if (s.position == 1) {  // left half: vertices 2 and 3 move left
                X(1, 2) = 0.5 * (X(1, 2) + X(1, 1));
                X(1, 3) = 0.5 * (X(1, 3) + X(1, 4));
            } else {  // right half: vertices 1 and 4 move right
                X(1, 1) = 0.5 * (X(1, 1) + X(1, 2));
                X(1, 4) = 0.5 * (X(1, 4) + X(1, 3));
            }
        }
    }
}

}  // namespace narvel
