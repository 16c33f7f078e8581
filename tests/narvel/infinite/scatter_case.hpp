// Test and benchmark support: the cylinder-scattering example (examples/narvel-scatter) solved
// with its ring of infinite elements, the program run in this process from narvel's blocks
// reset to their start, with other cells per quadrant, orders, radial orders and ring radii,
// and measured: the relative L2 error of E against the exact scattered field over the finite
// elements, and how the tangential trace of E and the multiplier on the circle agree, taken
// from the finite and from the infinite elements.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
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

namespace scattercase {

using zc = std::complex<double>;

inline const std::filesystem::path kExample = std::filesystem::path(FE2D_SOURCE_DIR) / "examples" / "narvel-scatter";

struct Measures {
    int status = -99;       // of the program's run (0: END)
    int rings = 0;          // ring positions at the end
    double error = -1;      // relative L2 error of E over the finite elements
    double trace = -1;      // largest difference of the tangential traces on the circle
    double ptrace = -1;     // largest difference of the multiplier on the circle
    double scale = 0;       // largest tangential trace on the circle
    double viainterp = -1;  // largest difference between interp and interpinf in the ring
    int solves_after_break = 0;
    std::string output;     // what the run wrote, when it did not end with END
};

// The active elements in the order of the solve.
inline std::vector<int> active_elements() {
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
inline zc field(int nel, ElementData& d, int comp, const std::array<double, 2>& XI, std::array<double, 2>& XY) {
    double re = 0, im = 0;
    int c = comp, m = -comp;
    narvel::interp(nel, c, XI, rt::fvec<const int>(d.NORDER), std::as_const(d.XNOD).view(), rt::fvec<const zc>(d.ZSOL), XY, re);
    narvel::interp(nel, m, XI, rt::fvec<const int>(d.NORDER), std::as_const(d.XNOD).view(), rt::fvec<const zc>(d.ZSOL), XY, im);
    return {re, im};
}

// Relative L2 error of E against the exact cylinder field over the finite elements.
inline double relative_error() {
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
inline void traces(Measures& m) {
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

// The example with middle orders ORDER (e.g. "33") on CELLS cells per quadrant (e.g. "2 2"),
// the ring answer RING (the radial order and the exterior material) and the ring's radius
// RADIUS, solved; with BREAK_KIND 1 or 2 the first element is then broken horizontally or
// vertically and solved again. LOSSY gives the figure next to the ring a conductivity. A run
// that does not end with END leaves what it wrote in `output`.
inline Measures run(const std::string& order, const std::string& ring, int break_kind = 0, const std::string& cells = "1 1",
                    const std::string& radius = "1.5", bool lossy = false) {
    test::TempDir dir;
    std::filesystem::copy(kExample, std::filesystem::current_path(), std::filesystem::copy_options::recursive);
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
    if (lossy) input.replace(input.find("0.0 (1.0,0.0) (1.0,0.0)   material of rectangle 3"), 3, "0.5");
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
        } else {
            m.output = term.output();
        }
    }
    rt::units().close_all();
    rt::units().clear_failures();
    return m;
}

}  // namespace scattercase
