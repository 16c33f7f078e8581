// physin: the materials of the figures and the wave number of the port sides.
#include <cmath>
#include <complex>
#include <string>

#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The wave number from the material of figure 1 of KIND; ends the run outside (pi, 2 pi).
void check_wave_number(int kind) {
    const std::complex<double> em = cphysics.ZEPS(1, kind) * cphysics.ZMU(1, kind);
    const double k = comega.OMEGA / (1.0 / std::sqrt(em.real()));
    cwavenum.WAVENUM = k;
    rt::term_write(rt::fmt::free("PHYSIN:  WAVENUM=", k));
    // A material with no real wave number (NaN) is refused like one outside the interval.
    if (!(k > kPi && k < kTwoPi)) {
        rt::fail_run(rt::fmt::free("PHYSIN: WRONG WAVENUMBER=", k));
    }
}

// The material line of a figure: SIGMA, ZEPS and ZMU. A line that is missing or cannot be read
// is named with the line of files/input where the read stopped.
void read_material(const std::string& what, double& SIGMA, std::complex<double>& ZEPS, std::complex<double>& ZMU) {
    const rt::ReadResult r = rt::list_read(cinout.NIN, SIGMA, ZEPS, ZMU);
    if (r) return;
    std::string file = rt::units().path(cinout.NIN);
    if (file.empty()) file = "unit " + std::to_string(cinout.NIN);
    rt::fail_run({rt::read_failure_message(cinout.NIN, what, r),
                  "*** LINE " + std::to_string(rt::units().lines_read(cinout.NIN)) + " OF " + file +
                      ": EACH FIGURE OF NRTRIAN AND NRRECTA TAKES ONE LINE SIGMA ZEPS ZMU, TRIANGLES FIRST"});
}

// Side digits of the waveguide ports: 4 with an incoming mode, 5 outgoing.
bool is_port(int digit) { return digit == 4 || digit == 5; }

}  // namespace

void physin() {
    const int nrtrian = cgeom.NRTRIAN, nrrecta = cgeom.NRRECTA;
    if (nrtrian > kMaxMaterialFigures || nrrecta > kMaxMaterialFigures)
        rt::fail_run(rt::fmt::free("PHYSIN: TOO MANY FIGURES FOR THE MATERIAL TABLES: NRTRIAN, NRRECTA = ", nrtrian,
                                   nrrecta, " (AT MOST", kMaxMaterialFigures, " OF EACH KIND)"));
    for (int nt = 1; nt <= nrtrian; ++nt)
        read_material("the material of triangle figure " + std::to_string(nt), cphysics.SIGMA(nt, 1),
                      cphysics.ZEPS(nt, 1), cphysics.ZMU(nt, 1));
    for (int nr = 1; nr <= nrrecta; ++nr)
        read_material("the material of rectangle figure " + std::to_string(nr), cphysics.SIGMA(nr, 2),
                      cphysics.ZEPS(nr, 2), cphysics.ZMU(nr, 2));

    // The element integrals couple E and p through ZEPS - i SIGMA / OMEGA, which a static run
    // (OMEGA = 0) can form only without conductivity.
    if (comega.OMEGA == 0.0) {
        for (int kind = 1; kind <= 2; ++kind) {
            const char* name = kind == 1 ? "triangle" : "rectangle";
            for (int f = 1; f <= (kind == 1 ? nrtrian : nrrecta); ++f) {
                const double sigma = cphysics.SIGMA(f, kind);
                if (sigma != 0.0)
                    refuse_input(cinout.NIN, std::string("the material of ") + name + " figure " + std::to_string(f),
                                 "SIGMA = " + rt::fmt::real(sigma) + " WITH OMEGA = 0: A STATIC RUN TAKES NO CONDUCTING FIGURE");
            }
        }
    }

    const auto& ds = data_structure2D;
    // Port sides of quadrilaterals: the first one decides. Outgoing ports (5) need the wave
    // number as much as incoming ones (4).
    for (int nel = 1; nel <= ds.NRELES; ++nel) {
        const Element& e = ds.ELEMS(nel);
        if (e.type != "quadr") continue;
        int d[4] = {};
        decod4(e.bcond, d[0], d[1], d[2], d[3]);
        if (is_port(d[0]) || is_port(d[1]) || is_port(d[2]) || is_port(d[3])) {
            check_wave_number(2);
            break;
        }
    }
    // Port sides of triangles: each one repeats the check.
    for (int nel = 1; nel <= ds.NRELES; ++nel) {
        const Element& e = ds.ELEMS(nel);
        if (e.type != "trian") continue;
        int d[3] = {};
        decod3(e.bcond, d[0], d[1], d[2]);
        if (is_port(d[0]) || is_port(d[1]) || is_port(d[2])) check_wave_number(1);
    }

    auto out = [](const std::string& line) { rt::units().write_line(cinout.NOUT, line); };
    out(rt::fmt::free("INPUT ECHO FROM PHYSIN................"));
    if (nrtrian > 0) {
        out(rt::fmt::free("TRIANGLES"));
        out(rt::fmt::free("nt, SIGMAT(nt),ZEPST(nt),ZMUT(nt) = "));
        for (int nt = 1; nt <= nrtrian; ++nt)
            out(rt::fmt::free(nt, cphysics.SIGMA(nt, 1), cphysics.ZEPS(nt, 1), cphysics.ZMU(nt, 1)));
    }
    if (nrrecta > 0) {
        out(rt::fmt::free("RECTANGLES"));
        out(rt::fmt::free("nr, SIGMAR(nr),ZEPSR(nr),ZMUR(nr) = "));
        for (int nr = 1; nr <= nrrecta; ++nr)
            out(rt::fmt::free(nr, cphysics.SIGMA(nr, 2), cphysics.ZEPS(nr, 2), cphysics.ZMU(nr, 2)));
    }

    // The factors and the switch of the affine-element assembly (the sixth factor stays 0).
    const double factors[5] = {-1.0, 0.0, 1.0, 1.0, 1.0};
    for (int i = 1; i <= 5; ++i) cprecon.FACT(i) = factors[i - 1];
    cidot.IDOT(1) = 1;
    cidot.IDOT(2) = 0;
    cidot.IDOT(3) = 0;
}

}  // namespace narvel
