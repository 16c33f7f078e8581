// The estimator on meshes that the generator makes and the refinement's own breaks refine:
// a field of every element space, E = (-y, x) (curl 2, no divergence), in the nodes of the
// initial mesh is carried to the sons exactly by the breaks, and the Dirichlet sides the
// breaks create take it from the exact solution; every element's estimate then vanishes,
// beside larger neighbours of both shapes too. OMEGA = 0, so the source is zero and the field's
// only residual is the flux of its curl across the sides.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "convergence_fixture.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace {

using zc = std::complex<double>;
using gentest::E;
using gentest::N;
using convfix::square_and_triangle;
using convfix::two_squares;

// The unit square split along its diagonal into two triangles.
geomtest::Model two_triangles() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -5});
    m.add_triangle({5, 3, 4});
    return m;
}

// The field and its exact solution service: tangential component, its derivative along the
// tangent (0), the curl and the normal component.
std::array<double, 2> field(double x, double y) { return {-y, x}; }
void install_field() {
    narvel::maxwell_services().exactem = [](const std::array<double, 3>& X, const std::array<double, 2>& RT, zc& ZET,
                                            zc& ZDETDS, zc& ZCURL, zc& ZEN) {
        const auto e = field(X[0], X[1]);
        ZET = e[0] * RT[0] + e[1] * RT[1];
        ZDETDS = 0.0;
        ZCURL = 2.0;
        ZEN = e[0] * RT[1] - e[1] * RT[0];
    };
}

// The field in the nodes: on a straight side from a to b (a the end with the lower vertex node
// number) the tangential trace is linear, E(a).(b - a) at a and E(b).(b - a) at b; the side's
// higher functions and every middle node hold 0 (the field lies in the lowest spaces).
void errest_breaks_set_field() {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k)
        for (int j = 1; j <= N(k).zdofs.cols(); ++j) N(k).zdofs(1, j) = 0.0;
    for (int e = 1; e <= ds.NRELIS; ++e) {
        const int n = gentest::nsides(e);
        for (int s = 1; s <= n; ++s) {
            int va = gentest::vertex(e, s), vb = gentest::vertex(e, s % n + 1);
            if (va > vb) std::swap(va, vb);
            const double ax = N(va).coord(1, 1), ay = N(va).coord(2, 1), bx = N(vb).coord(1, 1), by = N(vb).coord(2, 1);
            const auto ea = field(ax, ay), eb = field(bx, by);
            auto& z = N(gentest::midside(e, s)).zdofs;
            z(1, 1) = ea[0] * (bx - ax) + ea[1] * (by - ay);
            z(1, 2) = eb[0] * (bx - ax) + eb[1] * (by - ay);
        }
    }
}

class ErrestBreaks : public ::testing::Test {
protected:
    void SetUp() override { narvel::cerrest = {}; }
    void TearDown() override {
        if (out_open) rt::units().close(narvel::cinout.NOUT);
        narvel::constraint_services() = {};
        narvel::refinement_services() = {};
        narvel::maxwell_services() = {};
        narvel::data_structure2D = {};
        narvel::cerrest = {};
        narvel::cexactem = {};
        narvel::comega = {};
    }

    // Generates the mesh, sets up the tables and services the breaks and the estimator use,
    // and puts the field in the nodes.
    void generate(geomtest::Model model, const gentest::Section& s) {
        const gentest::Outcome o = gentest::run(std::move(model), s);
        ASSERT_EQ(o.status, -1) << o.term;
        {
            rt::TerminalRedirect quiet;
            narvel::setcnstr();
            narvel::setcnstrt();
            narvel::setcnstrq();
            narvel::cnst1em();
            narvel::cnst2em();
        }
        narvel::refinement_services().solelmem = [](int nel, rt::fmat<zc> Z) {
            narvel::solelmem(nel, rt::fvec<zc>(Z.data(), Z.ncol()));
        };
        narvel::constraint_services().nodcor = narvel::nodcor;
        install_field();
        narvel::comega.OMEGA = 0.0;
        narvel::cexactem.IROUT1 = 100;
        narvel::cexactem.IPROB = 2;
        narvel::cphysics = {};
        for (int f = 1; f <= 2; ++f)
            for (int k = 1; k <= 2; ++k) {
                narvel::cphysics.ZMU(f, k) = 1.5;
                narvel::cphysics.ZEPS(f, k) = 2.0;
            }
        errest_breaks_set_field();
        rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output", .status = rt::Status::replace});
        out_open = true;
    }

    // The estimates of every active element; the number of sides on halves of larger ones.
    void expect_no_error(int& beside_larger) {
        const auto& ds = narvel::data_structure2D;
        int nel = 0;
        for (int k = 1; k <= ds.NRELES; ++k) {
            narvel::nelcon(nel, nel);
            for (int s = 1; s <= gentest::nsides(nel); ++s) beside_larger += E(nel).neig(s) < 0;
            double err = -1;
            rt::TerminalRedirect term("\n\n");
            ASSERT_EQ(test::stop_status([&] { narvel::errest(nel, err); }), -1) << term.output();
            EXPECT_GE(err, 0.0);
            EXPECT_LT(err, 1e-11) << "element " << nel;
        }
    }

    test::TempDir dir;
    bool out_open = false;
};

int first_of(const char* type) {
    for (int e = 1; e <= narvel::data_structure2D.NRELIS; ++e)
        if (E(e).type == type) return e;
    return 0;
}

TEST_F(ErrestBreaks, FieldOfTheSpacesHasNoErrorAfterBreaks) {
    struct Case {
        const char* name;
        geomtest::Model (*model)();
        gentest::Section section;
        const char* broken;  // the type of the initial element that is broken
    };
    auto rects = [](std::vector<gentest::Rect> r) {
        gentest::Section s;
        s.rect = std::move(r);
        return s;
    };
    auto tris = [](std::vector<gentest::Tri> t) {
        gentest::Section s;
        s.tri = std::move(t);
        return s;
    };
    gentest::Section mixed;
    mixed.rect = {{1, 1, 22, 1101}};
    mixed.tri = {{1, 2, 110}};
    const Case cases[] = {
        {"two squares, one cut in two", two_squares, rects({{1, 1, 22, 1101}, {1, 1, 22, 111}}), "quadr"},
        {"two triangles, one broken into four", two_triangles, tris({{1, 2, 11}, {1, 2, 110}}), "trian"},
        {"a square cut in two beside a triangle", square_and_triangle, mixed, "quadr"},
        {"a triangle broken into four beside a square", square_and_triangle, mixed, "trian"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generate(c.model(), c.section);
        if (HasFatalFailure()) return;
        const int father = first_of(c.broken);
        ASSERT_NE(father, 0);
        {
            rt::TerminalRedirect quiet;
            if (E(father).type == "trian") narvel::breakt4(father);
            else narvel::breakq2(father, 1);
        }
        ASSERT_NE(E(father).kindrf, 0);
        int beside_larger = 0;
        expect_no_error(beside_larger);
        EXPECT_EQ(beside_larger, 2);
        // A field off the space is seen: one middle node's first value changed.
        const int son = E(father).sons(1);
        N(gentest::middle(son)).zdofs(1, 1) += 0.1;
        double err = 0;
        {
            rt::TerminalRedirect term("\n\n");
            ASSERT_EQ(test::stop_status([&] { narvel::errest(son, err); }), -1) << term.output();
        }
        EXPECT_GT(err, 1e-3);
        rt::units().close(narvel::cinout.NOUT);
        out_open = false;
    }
}

}  // namespace
