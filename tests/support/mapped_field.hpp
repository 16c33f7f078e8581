// Test support: a field written into a solution column of bostra's data base on the mapped
// mesh, element by element, so that each element's vector reproduces it on its own map.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"

namespace test {

// Writes the field F (in the data base's coordinates) into column COL of U for every active
// element: the element vector by collocation on its own map (nodcor and jcbian), which is exact
// for a field of the element's space.
inline void set_mapped_field(const BostraMesh& mesh, rt::fvec<double> U, const std::function<double(double, double)>& F) {
    for (int NEL : mesh.active()) {
        rt::Arr2<double, 2, 9> X;
        bostra::nodcor(NEL, X.view());
        const auto IDG = own_orders(NEL);
        const std::array<std::array<double, 2>, 4> square = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        const std::vector<double> x = interpolate(IDG, square, [&](double xi, double eta) {
            double px = 0, py = 0, a, b, c, d, e;
            bostra::jcbian(std::as_const(X).view(), xi, eta, px, py, a, b, c, d, e);
            return F(px, py);
        });
        int NROW = 0;
        bostra::findno(NEL, NROW);
        std::size_t pos = 0;
        for (int k = 1; k <= 9; ++k) {
            const int n = k <= 4 ? 1 : k <= 8 ? IDG[static_cast<std::size_t>(k - 1)] - 1 : (IDG[8] - 1) * (IDG[8] - 1);
            const int nick = bostra::celem.nick(k, NROW);
            if (nick > 0) {
                int L = bostra::cnode.NADRES(nick / 100);
                for (int l = 0; l < n; ++l, L = bostra::cnu.NU(L)) U(L) = x[pos + static_cast<std::size_t>(l)];
            }
            pos += static_cast<std::size_t>(n);
        }
    }
}

}  // namespace test
