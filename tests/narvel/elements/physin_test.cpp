// physin: the materials of the figures, the wave number of the port sides and the echo.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "narvel/blocks/blocks.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

namespace {

using zc = std::complex<double>;

// The result of one physin run. A status of -1 means physin returned normally, since the passing
// cases expect it together with a full echo, while 1 is the status of a refused run. term holds
// what went to the terminal and echo what went to files/output.
struct Outcome {
    int status = -1;
    std::string term, echo;
};

// Runs physin with INPUT as "files/input", NRTRIAN and NRRECTA figures, OMEGA, and elements of
// the given types and boundary flags.
Outcome run(const std::string& input, int nrtrian, int nrrecta, double omega,
            const std::vector<std::pair<const char*, int>>& elements = {}) {
    test::TempDir dir;
    narvel::install_profile();
    // The blocks are global and outlive a run, so each one is reset here; otherwise a wave number
    // or material from the previous case could satisfy a check. cinout is reset before its unit
    // numbers are used to open the files.
    narvel::cinout = {};
    narvel::cgeom = {};
    narvel::cgeom.NRTRIAN = nrtrian;
    narvel::cgeom.NRRECTA = nrrecta;
    narvel::comega.OMEGA = omega;
    narvel::cphysics = {};
    narvel::cwavenum = {};
    narvel::cprecon = {};
    narvel::cidot = {};
    // Filled with 7, a value physin does not leave in entries 1 to 3, so that finding 0 in IDOT(2)
    // and IDOT(3) proves they were written and not just left cleared.
    narvel::cidot.IDOT.fill(7);
    auto& ds = narvel::data_structure2D;
    ds = {};
    // MAXELES has to be set before allocds, and ELEMS can be filled only after it. ELEMS counts
    // from 1, so elements[0] becomes element 1.
    ds.MAXELES = static_cast<int>(elements.size());
    narvel::allocds();
    for (std::size_t k = 0; k < elements.size(); ++k) {
        ds.ELEMS(static_cast<long>(k + 1)).type = elements[k].first;
        ds.ELEMS(static_cast<long>(k + 1)).bcond = elements[k].second;
    }
    ds.NRELIS = ds.NRELES = ds.MAXELES;
    test::write_file("files/input", input);
    rt::units().open(narvel::cinout.NIN, rt::OpenSpec{.path = "files/input"});
    rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output"});
    Outcome o;
    {
        // The redirect covers only the physin call, and its output is copied out before the block
        // ends. A stop inside physin comes back as a status, so the closing and reading below
        // happen for refused runs too.
        rt::TerminalRedirect term;
        o.status = test::stop_status(narvel::physin);
        o.term = term.output();
    }
    // Both units are closed before the echo is read, so that everything written is in the file,
    // and the next run can open the same unit numbers again.
    rt::units().close(narvel::cinout.NIN);
    rt::units().close(narvel::cinout.NOUT);
    o.echo = test::read_file("files/output");
    return o;
}

TEST(Physin, ReadsTrianglesThenRectanglesAndEchoes) {
    // Each material is SIGMA, ZEPS, ZMU. The second triangle spreads over two records, and text
    // after the third value is skipped. The final 0.0 belongs to no figure.
    const auto o = run("0.5 (1.0,0.0) (2.0,-1.0)   triangle 1\n"
                       "1.5 (3,0.25)\n(1,0)\n"
                       "0 (1,0) (1,0) rectangle 1, rest ignored 9 9\n"
                       "0.0\n",
                       2, 1, 4.0);
    ASSERT_EQ(o.status, -1) << o.term;
    // The first index is the figure's number within its kind, the second the kind: 1 for
    // triangles, 2 for rectangles. So (2, 1) is triangle 2 and (1, 2) is rectangle 1.
    EXPECT_EQ(narvel::cphysics.SIGMA(1, 1), 0.5);
    EXPECT_EQ(narvel::cphysics.ZEPS(1, 1), zc(1.0, 0.0));
    EXPECT_EQ(narvel::cphysics.ZMU(1, 1), zc(2.0, -1.0));
    EXPECT_EQ(narvel::cphysics.SIGMA(2, 1), 1.5);
    EXPECT_EQ(narvel::cphysics.ZEPS(2, 1), zc(3.0, 0.25));
    EXPECT_EQ(narvel::cphysics.ZMU(2, 1), zc(1.0, 0.0));
    EXPECT_EQ(narvel::cphysics.ZEPS(1, 2), zc(1.0, 0.0));
    EXPECT_EQ(narvel::cwavenum.WAVENUM, 0.0);  // no port side
    // The factors and switches of the affine-element assembly; the sixth factor stays 0.
    const double factors[6] = {-1, 0, 1, 1, 1, 0};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(narvel::cprecon.FACT(i), factors[i - 1]) << i;
    EXPECT_EQ(narvel::cidot.IDOT(1), 1);
    EXPECT_EQ(narvel::cidot.IDOT(2), 0);
    EXPECT_EQ(narvel::cidot.IDOT(3), 0);
    EXPECT_EQ(o.term, "");
    EXPECT_EQ(o.echo,
              " INPUT ECHO FROM PHYSIN................\n"
              " TRIANGLES\n"
              " nt, SIGMAT(nt),ZEPST(nt),ZMUT(nt) = \n"
              " 1 0.5 (1.0,0.0) (2.0,-1.0)\n"
              " 2 1.5 (3.0,0.25) (1.0,0.0)\n"
              " RECTANGLES\n"
              " nr, SIGMAR(nr),ZEPSR(nr),ZMUR(nr) = \n"
              " 1 0.0 (1.0,0.0) (1.0,0.0)\n");
    // The next record is left for the order flag.
    const auto none = run("", 0, 0, 1.0);
    // With no figures nothing is read, so even an empty file passes, and the echo has its title
    // but no heading for either kind.
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(none.echo, " INPUT ECHO FROM PHYSIN................\n");
}

TEST(Physin, WaveNumberOfThePortSides) {
    const std::string two = "0 (1,0) (1,0)\n0 (1,0) (1,0)\n";
    struct Case {
        const char* name;
        std::string input;
        int nrtrian, nrrecta;
        double omega;
        std::vector<std::pair<const char*, int>> elements;
        int status;
        int lines;  // "PHYSIN:  WAVENUM=" lines
        double wavenum;
    };
    // Each decimal digit of the boundary flag belongs to one side; a 4 or a 5 marks a port, so
    // 1298 and 222 have none. The wave number is OMEGA sqrt(ZEPS ZMU) with the material of figure
    // 1 of the element's kind: 4 * sqrt(1.5625) = 5. Quadrilaterals share one check, made before
    // the triangles, which are checked per element with a port. That is why 5 remains although the
    // quadrilateral, giving 4, is listed second.
    const Case cases[] = {
        {"ports on two quadrilaterals: checked once", two, 0, 2, 4.0, {{"quadr", 40}, {"quadr", 4000}}, -1, 1, 4.0},
        {"ports on three triangles: checked three times", two, 2, 0, 4.0,
         {{"trian", 4}, {"trian", 0}, {"trian", 40}, {"trian", 400}}, -1, 3, 4.0},
        {"no port side", two, 0, 2, 3.0, {{"quadr", 1298}, {"trian", 222}}, -1, 0, 0.0},
        // Outgoing ports need the wave number as much as incoming ones.
        {"outgoing ports only, k = 3 is too small", two, 0, 2, 3.0, {{"quadr", 5}, {"trian", 50}}, 1, 1, 3.0},
        {"outgoing port on a triangle, k = 7 is too large", two, 1, 0, 7.0, {{"trian", 500}}, 1, 1, 7.0},
        {"outgoing ports only, k = 4 passes", two, 1, 1, 4.0, {{"quadr", 5000}, {"trian", 5}}, -1, 2, 4.0},
        {"k = 3 is too small", two, 0, 2, 3.0, {{"quadr", 4}}, 1, 1, 3.0},
        {"k = 2 pi is too large", two, 0, 2, 6.283185307179586, {{"quadr", 4}}, 1, 1, 6.283185307179586},
        {"material of figure 1 of the kind: eps 4 gives k = 2 omega", "0 (4,0) (1,0)\n0 (1,0) (1,0)\n", 2, 0, 2.0,
         {{"trian", 0}, {"trian", 4}}, -1, 1, 4.0},
        {"the triangle value is left last", "0 (1.5625,0) (1,0)\n0 (1,0) (1,0)\n", 1, 1, 4.0,
         {{"trian", 4}, {"quadr", 4}}, -1, 2, 5.0},
        {"no real wave number", "0 (-1,0) (1,0)\n", 0, 1, 4.0, {{"quadr", 4}}, 1, 1, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = run(c.input, c.nrtrian, c.nrrecta, c.omega, c.elements);
        EXPECT_EQ(o.status, c.status) << o.term;
        int lines = 0;
        // Counts the checks made by their printed lines; a refused value prints its line too, and
        // the run stops at it.
        for (std::size_t p = o.term.find("PHYSIN:  WAVENUM="); p != std::string::npos;
             p = o.term.find("PHYSIN:  WAVENUM=", p + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << o.term;
        // A wavenum of 0.0 in the table means the value is not compared, as in the case with ZEPS
        // = -1, where the square is -16 and no real root exists.
        if (c.wavenum != 0.0) {
            EXPECT_NEAR(narvel::cwavenum.WAVENUM, c.wavenum, 1e-15);
        }
        if (c.status == 1) {
            EXPECT_NE(o.term.find(" PHYSIN: WRONG WAVENUMBER="), std::string::npos) << o.term;
            EXPECT_EQ(o.echo, "");  // nothing echoed
        } else {
            EXPECT_NE(o.echo.find("INPUT ECHO FROM PHYSIN"), std::string::npos);
        }
    }
}

TEST(Physin, BadMaterialRecords) {
    struct Case {
        const char* name;
        std::string input;
        const char* what;
    };
    // Every case runs with one triangle and one rectangle, so the first record is always the
    // triangle's. A file with one good record therefore fails at rectangle 1, and a complex value
    // must be written in parentheses.
    const Case cases[] = {
        {"missing", "0 (1,0) (1,0)\n", "the material of rectangle figure 1"},
        {"a real for a complex", "0 (1,0) (1,0)\n0 1.0 (1,0)\n", "the material of rectangle figure 1"},
        {"a word", "zero (1,0) (1,0)\n", "the material of triangle figure 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = run(c.input, 1, 1, 4.0);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.term.find("files/input"), std::string::npos) << o.term;
        EXPECT_NE(o.term.find(c.what), std::string::npos) << o.term;
    }
    // The input is empty, yet the message is about the number of figures: the count is checked
    // before the first material is read.
    const auto o = run("", 101, 0, 4.0);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.term.find("PHYSIN: TOO MANY FIGURES FOR THE MATERIAL TABLES"), std::string::npos) << o.term;
}

// A static run (OMEGA = 0) cannot couple E and p through ZEPS - i SIGMA / OMEGA in a
// conducting figure: the first such figure is refused by name; without conductivity, or at
// any frequency above 0, the materials pass.
TEST(Physin, StaticRunRefusesConductingFigures) {
    // Records 1 and 2 are the triangles and 3 to 5 the rectangles, so the conducting fourth record
    // is reported as rectangle 2, numbered within its kind.
    const std::string input = "0 (1,0) (1,0)\n0 (2,0) (1,0)\n0 (1,0) (1,0)\n2.5 (1,0) (1,0)\n0 (1,0) (1,0)\n";
    const auto o = run(input, 2, 3, 0.0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.term, "*** ERROR IN files/input (the material of rectangle figure 2): SIGMA = 2.5 WITH OMEGA = 0: A "
                      "STATIC RUN TAKES NO CONDUCTING FIGURE\n");
    EXPECT_EQ(o.echo, "");
    EXPECT_EQ(run(input, 2, 3, 1.0e-3).status, -1);
    EXPECT_EQ(run("0 (1,0) (1,0)\n0 (2,0) (1,0)\n", 1, 1, 0.0).status, -1);
    // Even 1e-9 is refused: the test on SIGMA has no tolerance that would let a tiny conductivity
    // through.
    const auto t = run("0 (1,0) (1,0)\n1e-9 (1,0) (1,0)\n", 2, 0, 0.0);
    EXPECT_NE(t.term.find("(the material of triangle figure 2): SIGMA = "), std::string::npos) << t.term;
}

}  // namespace
