// The cylinder-scattering example solved with its ring of infinite elements, the program run
// in-process (each run from narvel's blocks reset to their start): the tangential trace of E and the multiplier agree on the circle whether taken from the finite
// or the infinite elements, the error against the exact scattered field falls as the orders
// and the radial order rise, radial order 0 solves, and a ring element broken in two is solved again with the ring that follows it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gauss.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/driver/run_state.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace fs = std::filesystem;

namespace {

using zc = std::complex<double>;

const fs::path kExample = fs::path(FE2D_SOURCE_DIR) / "examples" / "narvel-scatter";

struct Measures {
    int status = -99;       // of the program's run (0: END)
    int rings = 0;          // ring positions at the end
    double error = -1;      // relative L2 error of E over the finite elements
    double trace = -1;      // largest difference of the tangential traces on the circle
    double ptrace = -1;     // largest difference of the multiplier on the circle
    double scale = 0;       // largest tangential trace on the circle
    double viainterp = -1;  // largest difference between interp and interpinf in the ring
    int solves_after_break = 0;
};

// The active elements in the order of the solve.
std::vector<int> active_elements() {
    std::vector<int> r;
    int nel = 0;
    const int n = narvel::data_structure2D.NRELES + narvel::infelm.NRINFELEM;
    for (int k = 1; k <= n; ++k) {
        narvel::nelconinf(nel, nel);
        if (nel > 0) r.push_back(nel);
    }
    return r;
}

struct ElementData {
    std::array<int, 5> NORDER{};
    rt::Arr2<double, 3, narvel::kMaxElementG> XNOD;
    std::vector<zc> ZSOL = std::vector<zc>(narvel::kMaxElementDofs);
    explicit ElementData(int nel) {
        narvel::findap(nel, NORDER);
        narvel::nodcor(nel, XNOD.view());
        narvel::solelmem(nel, rt::fvec<zc>(ZSOL));
    }
};

// E of the solution (ICOMP 1, 2) or of the exact field (4, 5) at XI; XY the point.
zc field(int nel, ElementData& d, int comp, const std::array<double, 2>& XI, std::array<double, 2>& XY) {
    double re = 0, im = 0;
    int c = comp, m = -comp;
    narvel::interp(nel, c, XI, rt::fvec<const int>(d.NORDER), std::as_const(d.XNOD).view(), rt::fvec<const zc>(d.ZSOL), XY, re);
    narvel::interp(nel, m, XI, rt::fvec<const int>(d.NORDER), std::as_const(d.XNOD).view(), rt::fvec<const zc>(d.ZSOL), XY, im);
    return {re, im};
}

// Relative L2 error of E against the exact cylinder field over the finite elements.
double relative_error() {
    const auto rule = gausstest::legendre01(7);
    double s0 = 0, s1 = 0;
    for (int nel : active_elements()) {
        ElementData d(nel);
        for (const auto& [x1, w1] : rule)
            for (const auto& [x2, w2] : rule) {
                std::array<double, 2> XY, XA, XB;
                const double h = 1e-6;
                const zc E1 = field(nel, d, 1, {x1, x2}, XY), E2 = field(nel, d, 2, {x1, x2}, XY);
                const zc X1 = field(nel, d, 4, {x1, x2}, XY), X2 = field(nel, d, 5, {x1, x2}, XY);
                field(nel, d, 1, {x1 + h, x2}, XA);
                field(nel, d, 1, {x1, x2 + h}, XB);
                const double J = std::abs((XA[0] - XY[0]) * (XB[1] - XY[1]) - (XA[1] - XY[1]) * (XB[0] - XY[0])) / (h * h);
                s0 += w1 * w2 * J * (std::norm(X1) + std::norm(X2));
                s1 += w1 * w2 * J * (std::norm(E1 - X1) + std::norm(E2 - X2));
            }
    }
    return std::sqrt(s1 / s0);
}

// The traces on the circle from both sides of every ring side.
void traces(Measures& m) {
    m.trace = m.ptrace = m.scale = 0;
    const auto& I = narvel::infelm;
    for (int infel = 1; infel <= I.NRINFELEM; ++infel) {
        const int key = I.INFINF(5, infel), nel = -key, side = I.INFINF(6, infel);
        ElementData d(nel);
        std::vector<zc> ZI(253);
        int nrdofE = 0;
        narvel::soleinf(key, rt::fvec<zc>(ZI), nrdofE);
        const double A = narvel::rinfelm.ARAD, dth = narvel::rinfelm.RINFINF(1, infel),
                     th0 = narvel::rinfelm.RINFINF(2, infel);
        for (double t : {0.0, 0.13, 0.5, 0.71, 1.0}) {
            // The finite element: the covariant trace along the side from its first vertex.
            const std::array<double, 2> XIs[4] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            const std::array<double, 2> XI = XIs[side - 1];
            int NRDOFG, NRDOFP, NRDOFE, NRDOFET, NRDOFEN, NRDOFEB;
            rt::Arr1<double, narvel::kMaxElementG> VG;
            rt::Arr2<double, 2, narvel::kMaxElementG> DVG;
            rt::Arr1<double, narvel::kMaxElementP> VP;
            rt::Arr2<double, 2, narvel::kMaxElementP> DVP;
            rt::Arr2<double, 2, narvel::kMaxElementE> VE;
            rt::Arr3<double, 2, 2, narvel::kMaxElementE> DVE;
            narvel::shape2qem(XI, rt::fvec<const int>(d.NORDER), NRDOFG, VG.view(), DVG.view(), NRDOFP, VP.view(),
                              DVP.view(), NRDOFE, NRDOFET, NRDOFEN, NRDOFEB, VE.view(),
                              rt::farr3<double>(DVE.data(), 2, 2, narvel::kMaxElementE));
            const int comp = side % 2 == 1 ? 1 : 2;
            const double sign = side <= 2 ? 1.0 : -1.0;
            zc tfe = 0, pfe = 0;
            for (int k = 1; k <= NRDOFE; ++k) tfe += d.ZSOL[static_cast<std::size_t>(k - 1)] * sign * VE(comp, k);
            for (int k = 1; k <= NRDOFP; ++k) pfe += d.ZSOL[static_cast<std::size_t>(NRDOFE + k - 1)] * VP(k);
            // The infinite element on the circle.
            const double th = th0 + t * dth;
            const std::array<double, 2> XY = {A * std::cos(th), A * std::sin(th)};
            zc ex, ey, p;
            const rt::fvec<const zc> Z(ZI.data(), 253);
            narvel::interpinf(infel, 1, {0.0, t}, Z, XY, ex);
            narvel::interpinf(infel, 2, {0.0, t}, Z, XY, ey);
            narvel::interpinf(infel, 3, {0.0, t}, Z, XY, p);
            const zc tinf = (-std::sin(th) * ex + std::cos(th) * ey) * A * dth;
            m.trace = std::max(m.trace, std::abs(tfe - tinf));
            m.ptrace = std::max(m.ptrace, std::abs(pfe - p));
            m.scale = std::max(m.scale, std::abs(tfe));

            // The point evaluation of an infinite element: its drawing geometry, the physical
            // point from it, and the value of the stored vector there.
            rt::Arr2<double, 3, 20> XG;
            narvel::ncorinf(key, XG.view());
            int ic = 2, nel0 = key;
            std::array<double, 2> XP;
            double value = 0;
            const std::array<int, 5> unused{};
            narvel::interp(nel0, ic, {0.6, t}, rt::fvec<const int>(unused), std::as_const(XG).view(), Z, XP, value);
            zc direct;
            narvel::interpinf(infel, 2, {0.6, t}, Z, XP, direct);
            // The drawing geometry joins the outer corners by a chord: the point lies between
            // the corners' radii only at the ends of the side.
            const double r = std::hypot(XP[0], XP[1]);
            const bool placed = (t > 0.0 && t < 1.0) || std::abs(r - (0.4 + 0.6 * 1.3) * A) < 1e-6;
            m.viainterp = std::max(m.viainterp, std::abs(value - direct.real()) + (placed ? 0.0 : 1.0));
        }
    }
}

// The example with middle orders ORDER (e.g. "33") and the ring answer RING, solved; with
// BREAK_KIND 1 or 2 the first element is then broken horizontally or vertically and solved
// again.
Measures run(const std::string& order, const std::string& ring, int break_kind = 0, const std::string& cells = "1 1",
             const std::string& radius = "1.5", std::string* stop_output = nullptr) {
    test::TempDir dir;
    fs::copy(kExample, fs::current_path(), fs::copy_options::recursive);
    std::string input = test::read_file("files/input");
    for (std::size_t at = 0; (at = input.find("1 1 33 ", at)) != std::string::npos; at += 7)
        input.replace(at, 6, cells + " " + order);
    if (radius != "1.5")
        for (const char* from : {"\n1.5 0.0", "\n0.0 1.5", "\n-1.5 0.0", "\n0.0 -1.5"}) {
            std::string to = from;
            to.replace(to.find("1.5"), 3, radius);
            input.replace(input.find(from), std::string(from).size(), to);
        }
    // A conductivity in the figure of rectangle 3, whose outer side lies on the ring.
    if (stop_output) input.replace(input.find("0.0 (1.0,0.0) (1.0,0.0)   material of rectangle 3"), 3, "0.5");
    test::write_file("files/input", input);
    // A fresh run in this process: every block as at start-up, the files of the last run closed.
    narvel::reset_run_state();
    Measures m;
    {
        rt::TerminalRedirect term("2.0\n" + ring + "\nSOLVE\n4\n180\nSOLVE\nEND\n");
        m.status = test::stop_status([] {
            narvel::install_profile();
            narvel::MAIN();
        });
        if (m.status == 0) {
            m.error = relative_error();
            traces(m);
            if (break_kind > 0) {
                narvel::breakq2(1, break_kind);
                narvel::solve1();
                m.solves_after_break = 1;
                m.error = relative_error();
                traces(m);
            }
            m.rings = narvel::infelm.NRINFELEM;
        } else if (stop_output) {
            *stop_output = term.output();
        } else {
            ADD_FAILURE() << term.output();
        }
    }
    rt::units().close_all();
    rt::units().clear_failures();
    return m;
}

TEST(Scatter, TracesAgreeOnTheCircle) {
    for (const char* ninf : {"2, 1., 1.", "0 1 1"}) {
        SCOPED_TRACE(ninf);
        const Measures m = run("33", ninf);
        ASSERT_EQ(m.status, 0);
        EXPECT_EQ(m.rings, 4);
        EXPECT_GT(m.scale, 1e-3);
        EXPECT_LT(m.trace, 1e-12 * m.scale) << m.trace << " of " << m.scale;
        EXPECT_LT(m.ptrace, 1e-12 * m.scale) << m.ptrace;
        EXPECT_LT(m.error, 0.5) << "the solution is the scattered field";
        EXPECT_GE(m.viainterp, 0.0);
        EXPECT_LT(m.viainterp, 1e-12);
    }
}

// The error against the exact field falls at the rate of the orders under h refinement (an
// L2 error of order h^p: a factor near 2^p per halving), falls with the order p on a fixed
// mesh, and falls with the radial order on a fine mesh down to the error of the finite
// elements, reached from radial order 2 on. The radial functions carry the r^(-1/2) decay of a
// cylindrical wave: without it the error stayed near 3 per cent whatever the refinement.
TEST(Scatter, ErrorConvergesUnderRefinementAndRadialOrder) {
    const struct {
        const char* cells;
        const char* order;
        double factor;  // least fall from the case before
    } hp[] = {{"1 1", "22", 0}, {"2 2", "22", 3.0}, {"4 4", "22", 3.0}, {"2 2", "33", 0}, {"2 2", "44", 3.0}};
    double last = 0;
    for (const auto& c : hp) {
        const Measures m = run(c.order, "4 1 1", 0, c.cells);
        ASSERT_EQ(m.status, 0) << c.cells << " " << c.order;
        if (c.factor > 0) {
            EXPECT_LT(m.error * c.factor, last) << c.cells << " " << c.order << ": " << m.error;
        }
        last = m.error;
    }
    EXPECT_LT(last, 1e-3) << "2 x 2 cells of order 4";

    // Radial order on 2 x 2 cells of order 4: each of 0, 1, 2 gains a factor 5 or more, then
    // the error of the finite elements remains.
    std::vector<double> e;
    for (const char* ninf : {"0 1 1", "1 1 1", "2 1 1", "6 1 1"}) {
        const Measures m = run("44", ninf, 0, "2 2");
        ASSERT_EQ(m.status, 0) << ninf;
        e.push_back(m.error);
    }
    EXPECT_LT(5 * e[1], e[0]);
    EXPECT_LT(5 * e[2], e[1]);
    EXPECT_NEAR(e[3], e[2], 0.2 * e[2]);
    EXPECT_LT(e[3], 5e-4);

    // At radial order 1 the ring's own error dominates; it falls as the ring moves out (the
    // annulus then has cells of the same size).
    const Measures near = run("44", "1 1 1", 0, "2 2", "1.5"), far = run("44", "1 1 1", 0, "4 4", "2.5");
    ASSERT_EQ(near.status, 0);
    ASSERT_EQ(far.status, 0);
    EXPECT_LT(2 * far.error, near.error) << far.error << " " << near.error;
}

TEST(Scatter, BrokenRingElementSolvesAgain) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const Measures m = run("33", "2 1 1", kind);
        ASSERT_EQ(m.status, 0);
        EXPECT_EQ(m.solves_after_break, 1);
        EXPECT_EQ(m.rings, kind == 1 ? 5 : 4) << "a horizontal break halves the ring side";
        EXPECT_LT(m.trace, 1e-12 * m.scale);
        EXPECT_LT(m.ptrace, 1e-12 * m.scale);
        EXPECT_LT(m.error, 0.5);
    }
}

// A conductor next to the ring would turn its outgoing wave into an incoming one: refused.
TEST(Scatter, LossyMediumNextToTheRingIsRefused) {
    std::string out;
    const Measures m = run("22", "2 1 1", 0, "1 1", "1.5", &out);
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(out.find("next to the ring has conductivity"), std::string::npos) << out;
    EXPECT_NE(out.find("MUST BE LOSSLESS"), std::string::npos) << out;
}

// The table of errors under h, p, radial order and ring radius (not part of the suite).
TEST(Scatter, DISABLED_Table) {
    const char* radii[] = {"1.5", "2.5"};
    for (const char* R : radii) {
        for (const char* cells : {"1 1", "2 2", "4 4"})
            for (const char* order : {"22", "33", "44"}) {
                const Measures m = run(order, "4 1 1", 0, cells, R);
                std::printf("R %s cells %s order %s ninf 4: error %.4e trace %.2e\n", R, cells, order, m.error, m.trace);
            }
        for (const char* ninf : {"0 1 1", "1 1 1", "2 1 1", "3 1 1", "4 1 1", "6 1 1", "8 1 1"}) {
            const Measures m = run("44", ninf, 0, "2 2", R);
            std::printf("R %s cells 2 2 order 44 ninf %s: error %.4e\n", R, ninf, m.error);
        }
    }
    for (const char* cells : {"2 2", "4 4"})
        for (const char* R : radii) {
            const Measures m = run("44", "1 1 1", 0, cells, R);
            std::printf("R %s cells %s order 44 ninf 1: error %.4e\n", R, cells, m.error);
        }
}

}  // namespace
