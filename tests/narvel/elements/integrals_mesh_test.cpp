// The element and side integrals on a mesh with hanging nodes at the largest orders, with the
// element geometry from nodcor itself (hanging vertices and constrained sides included): every
// element system with all its sides natural reproduces a field of its own space.
#include <gtest/gtest.h>

#include <vector>

#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"

namespace {

using itest::Pt;
using itest::zc;
using meshfix::HpMesh;

class IntegralsOnAMesh : public itest::Integrals {
protected:
    static void SetUpTestSuite() {
        Integrals::SetUpTestSuite();
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override {
        Integrals::SetUp();
        narvel::constraint_services().nodcor = narvel::nodcor;
    }
};

TEST_F(IntegralsOnAMesh, ElementsWithHangingNodesAtTheLargestOrdersReproduceAFieldOfTheirSpace) {
    // Triangles A and B fill the unit square, square C = (1,0)-(2,1) lies beside them; A is
    // broken into four (its sons hang on B's diagonal) and C cut into a lower and an upper
    // half (their common vertex hangs on B's side x = 1). Orders 7 on triangles, 5 on
    // quadrilaterals and on the sides they touch.
    HpMesh hp(40, 400);
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    const int C = hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 2);
    hp.refine(A, 4);
    hp.refine(C, 1);
    meshfix::NodeOrders orders;
    orders.side = [](int nel, int, int other) {
        const bool quad = HpMesh::E(nel).type == "quadr" || (other > 0 && HpMesh::E(other).type == "quadr");
        return quad ? 5 : 7;
    };
    orders.middle = [](int nel) { return HpMesh::E(nel).type == "trian" ? 7 : 55; };
    hp.build_nodes(orders);

    narvel::comega.OMEGA = 2.0;
    narvel::cexactem.IPROB = 9;
    material(1, 1, 1.5, 2.5, 0.0);
    material(2, 2, 1.5, 2.5, 0.0);
    narvel::cbcelem.IENTER = 1;  // the mesh carries no neighbour links for the material pass
    narvel::cbcelem.IROUT8 = 100;
    int checked = 0, hanging = 0;
    for (int nel : HpMesh::active()) {
        SCOPED_TRACE(nel);
        const auto& v = hp.vertices(nel);
        const int n = static_cast<int>(v.size());
        // Every side natural: the element system alone then holds the exact field.
        HpMesh::E(nel).bcond = n == 3 ? 222 : 2222;
        for (int i = 1; i <= n; ++i) hanging += HpMesh::E(nel).nodes(i) < 0 ? 1 : 0;
        std::array<int, 5> nord{};
        narvel::findap(nel, nord);
        const std::vector<int> o(nord.begin(), nord.begin() + (n == 3 ? 4 : 5));
        const itest::System s = integrate(nel);
        std::vector<zc> u;
        ASSERT_LT(itest::fit_field(o, v, s.ne, u), 1e-11);
        EXPECT_LT(itest::residual(s, u), 1e-11);
        ++checked;
    }
    EXPECT_EQ(checked, 4 + 1 + 2);
    EXPECT_GE(hanging, 1);
}

}  // namespace
