// exactem: the problem menu, the fields of the benchmark problems and their derivatives, the
// plane-wave problems with a test double of the incident wave; getmat and exact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/infinite_services.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;
using Pt = std::array<double, 2>;

const zc kI(0.0, 1.0);
const zc kC(1.0, 0.5);
const zc kSentinel(-7.0, 13.0);

using test::count_of;
using test::has;

// The four outputs of one call.
struct Out {
    zc ZET = kSentinel, ZDETDS = kSentinel, ZCURL = kSentinel, ZEN = kSentinel;
};

// Runs BODY with the terminal fed INPUT: the status of a stop (-1 when none) and the output.
struct Ran {
    int status = -1;
    std::string out;
};
template <class F>
Ran run(const std::string& input, F body, bool typed = true) {
    Ran r;
    rt::TerminalRedirect term(input);
    term.typed(typed);
    r.status = test::stop_status(body);
    r.out = term.output();
    return r;
}

Out call(Pt X, Pt T) {
    Out o;
    narvel::exactem(X, T, o.ZET, o.ZDETDS, o.ZCURL, o.ZEN);
    return o;
}

// The incident plane wave of direction ANGLE degrees, from its definition: E = (sin a, -cos a) e
// with e = exp(i OMEGA (x cos a + y sin a)), ZH = -e, and the derivatives of E.
struct PlaneWave {
    double a;
    std::array<zc, 2> E(double x, double y) const {
        const zc e = std::exp(kI * narvel::comega.OMEGA * (x * std::cos(a) + y * std::sin(a)));
        return {std::sin(a) * e, -std::cos(a) * e};
    }
    void install() const {
        narvel::infinite_services().planew = [w = *this](double x, double y, zc& ZH, zc& ZE1, zc& ZE2, zc& ZE1X,
                                                         zc& ZE1Y, zc& ZE2X, zc& ZE2Y) {
            const double W = narvel::comega.OMEGA, s = std::sin(w.a), c = std::cos(w.a);
            const zc e = std::exp(kI * W * (x * c + y * s));
            ZH = -e;
            ZE1 = s * e;
            ZE2 = -c * e;
            ZE1X = kI * W * s * c * e;
            ZE1Y = kI * W * s * s * e;
            ZE2X = -kI * W * c * c * e;
            ZE2Y = -kI * W * s * c * e;
        };
    }
};

class Exactem : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::cexactem = {};
        narvel::cder1 = {};
        narvel::cder = {};
        narvel::comega = {};
        narvel::infinite_services() = {};
    }
    void TearDown() override { narvel::infinite_services() = {}; }
    // Chooses problem IPROB as the menu's answer; the test fails unless the menu accepts it.
    void choose(int IPROB) {
        const Ran r = run(std::to_string(IPROB) + "\n", [] { call({0.25, 0.5}, {1, 0}); });
        ASSERT_EQ(r.status, -1) << r.out;
        ASSERT_EQ(narvel::cexactem.IPROB, IPROB);
    }
    static void fill_blocks(zc v) {
        narvel::cder1.ZDER.fill(v);
        narvel::cder.ZDER2.fill(v);
    }
};

TEST_F(Exactem, MenuOnceThenTheProblemIsKept) {
    const Ran r = run("5\n", [] {
        for (int k = 0; k < 3; ++k) call({2, 3}, {1, 0});
    });
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(r.out,
              " \n"
              " S E L E C T   P R O B L E M:\n"
              "         bench     1\n"
              "         benchq    1\n"
              "         guide     2\n"
              "         guide0    2\n"
              "       diffraction 3\n"
              "   dipole,cyl,cylq 4\n");
    EXPECT_EQ(narvel::cexactem.IPROB, 5);
    EXPECT_EQ(narvel::cexactem.IROUT1, 100);
    // A later call neither shows the menu nor reads the terminal.
    const Ran again = run("", [] { call({1, 1}, {0, 1}); });
    EXPECT_EQ(again.status, -1);
    EXPECT_EQ(again.out, "");
}

TEST_F(Exactem, AnswersOutsideOneToNineAreAskedAgain) {
    const Ran r = run("0\n12\n-3\n5\n", [] { call({2, 3}, {1, 0}); });
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(narvel::cexactem.IPROB, 5);
    EXPECT_EQ(count_of(r.out, "S E L E C T"), 1);
    for (const char* no : {"PROBLEM 0,", "PROBLEM 12,", "PROBLEM -3,"})
        EXPECT_TRUE(has(r.out, std::string(" exactem: THERE IS NO ") + no + " ANSWER 1 TO 9")) << no << r.out;
    EXPECT_EQ(count_of(r.out, "ANSWER 1 TO 9"), 3);
    EXPECT_TRUE(has(r.out, " exactem: THERE IS NO PROBLEM 12, ANSWER 1 TO 9\n LINE 2 OF THE TERMINAL INPUT: 12\n ANSWER AGAIN\n"))
        << r.out;
}

// A script's answer outside 1 to 9 ends the run with its line; its next line is not read.
TEST_F(Exactem, AScriptsAnswerOutsideOneToNineEndsTheRun) {
    const Ran r = run("10\n5\n", [] { call({2, 3}, {1, 0}); }, false);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(r.out.ends_with(" exactem: THERE IS NO PROBLEM 10, ANSWER 1 TO 9\n LINE 1 OF THE TERMINAL INPUT: 10\n"
                                " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"))
        << r.out;
    EXPECT_NE(narvel::cexactem.IPROB, 5);
}

TEST_F(Exactem, BadAnswerOrEndOfInputEndsTheRun) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {{"five\n", "problem number"},
                          {"2.5\n", "problem number"},
                          {"", "END OF TERMINAL INPUT"},
                          {"0\n", "END OF TERMINAL INPUT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        SetUp();
        fill_blocks(kSentinel);
        Out o;
        Pt X{1, 2}, T{1, 0};
        const Ran r = run(c.input, [&] { narvel::exactem(X, T, o.ZET, o.ZDETDS, o.ZCURL, o.ZEN); });
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        EXPECT_EQ(o.ZET, kSentinel);
    }
}

TEST_F(Exactem, ProblemFiveAtTwoThree) {
    choose(5);
    const Out o = call({2, 3}, {1, 0});
    EXPECT_EQ(o.ZET, zc(2, 1));
    EXPECT_EQ(o.ZDETDS, kC);
    EXPECT_EQ(o.ZCURL, zc(0, 0));
    EXPECT_EQ(o.ZEN, 3.0 * kC);
}

TEST_F(Exactem, ProblemsOneAndTwoHaveNoField) {
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        SetUp();
        choose(p);
        for (Pt X : {Pt{0, 0}, Pt{-3.5, 7.25}}) {
            fill_blocks(kSentinel);
            const Out o = call(X, {0.6, 0.8});
            EXPECT_EQ(o.ZET, zc(0));
            EXPECT_EQ(o.ZDETDS, zc(0));
            EXPECT_EQ(o.ZEN, zc(0));
            EXPECT_EQ(o.ZCURL, p == 1 ? zc(1) : zc(0));
            for (int i : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(narvel::cder1.ZDER(i), zc(0)) << i;
            for (int i : {5, 8}) EXPECT_EQ(narvel::cder1.ZDER(i), kSentinel) << i;  // never written
            for (int i = 1; i <= 4; ++i) EXPECT_EQ(narvel::cder.ZDER2(i), zc(0)) << i;
        }
    }
}

TEST_F(Exactem, AProblemNumberOutsideTheTableLeavesEverythingUnchanged) {
    narvel::cexactem = {12, 100};
    fill_blocks(kSentinel);
    const Ran r = run("", [] {
        const Out o = call({1, 1}, {1, 0});
        EXPECT_EQ(o.ZET, kSentinel);
        EXPECT_EQ(o.ZDETDS, kSentinel);
        EXPECT_EQ(o.ZCURL, kSentinel);
        EXPECT_EQ(o.ZEN, kSentinel);
    });
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(narvel::cder1.ZDER(i), kSentinel);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(narvel::cder.ZDER2(i), kSentinel);
}

TEST_F(Exactem, ProblemNineVanishesAtMinusTwoMinusTwo) {
    choose(9);
    call({-2, -2}, {1, 0});
    for (int i : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(narvel::cder1.ZDER(i), zc(0)) << i;
}

// Problems 5 to 9 at random points: the stored derivatives against differences of the stored
// field, the second derivatives against differences of the first, the divergence of the field,
// and the four outputs against their definitions for a random unit tangent. The five-point
// differences are exact for the polynomial fields (degree 4 at most) up to round-off.
TEST_F(Exactem, DerivativesAndOutputsOfTheManufacturedFields) {
    struct Case {
        int IPROB;
        double scale;  // size of the field's values near the points, for the tolerances
    };
    const Case cases[] = {{5, 3}, {6, 1}, {7, 100}, {8, 20}, {9, 1e3}};
    std::mt19937 gen(2024);
    std::uniform_real_distribution<double> coord(-1.5, 1.5), angle(0.0, 6.283185307179586);
    const double h = 1e-3;
    // Derivative of F (returning values indexed 0..n-1) along (dx, dy), by five points.
    auto diff = [h](auto F, double x, double y, double dx, double dy, int i) {
        return (F(x - 2 * h * dx, y - 2 * h * dy)[i] - 8.0 * F(x - h * dx, y - h * dy)[i] +
                8.0 * F(x + h * dx, y + h * dy)[i] - F(x + 2 * h * dx, y + 2 * h * dy)[i]) /
               (12 * h);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.IPROB);
        SetUp();
        choose(c.IPROB);
        // Field and first derivatives at a point (t = 0: only the blocks are read).
        auto E = [](double x, double y) {
            call({x, y}, {0, 0});
            return std::array<zc, 2>{narvel::cder1.ZDER(1), narvel::cder1.ZDER(2)};
        };
        auto D = [](double x, double y) {  // dE1/dx, dE2/dx, dE1/dy, dE2/dy
            call({x, y}, {0, 0});
            const auto& d = narvel::cder1.ZDER;
            return std::array<zc, 4>{d(3), d(4), d(6), d(7)};
        };
        for (int k = 0; k < 8; ++k) {
            const double x = coord(gen), y = coord(gen), a = angle(gen);
            const double t1 = std::cos(a), t2 = std::sin(a);
            const Out o = call({x, y}, {t1, t2});
            const std::array<zc, 2> e = {narvel::cder1.ZDER(1), narvel::cder1.ZDER(2)};
            const std::array<zc, 4> d = {narvel::cder1.ZDER(3), narvel::cder1.ZDER(4), narvel::cder1.ZDER(6),
                                         narvel::cder1.ZDER(7)};
            const std::array<zc, 4> d2 = {narvel::cder.ZDER2(1), narvel::cder.ZDER2(2), narvel::cder.ZDER2(3),
                                          narvel::cder.ZDER2(4)};
            const double tol = 1e-10 * c.scale;
            for (int i = 0; i < 2; ++i) {
                EXPECT_LT(std::abs(diff(E, x, y, 1, 0, i) - d[i]), tol) << "d/dx of E" << i + 1;
                EXPECT_LT(std::abs(diff(E, x, y, 0, 1, i) - d[2 + i]), tol) << "d/dy of E" << i + 1;
                EXPECT_LT(std::abs(diff(D, x, y, 1, 0, i) - d2[i]), tol) << "d2/dx2 of E" << i + 1;
                EXPECT_LT(std::abs(diff(D, x, y, 0, 1, 2 + i) - d2[2 + i]), tol) << "d2/dy2 of E" << i + 1;
            }
            // The field itself is free of divergence, and so are its stored derivatives.
            EXPECT_LT(std::abs(diff(E, x, y, 1, 0, 0) + diff(E, x, y, 0, 1, 1)), tol) << "divergence of E";
            EXPECT_LT(std::abs(d[0] + d[3]), 1e-14 * c.scale) << "stored divergence";
            // The outputs.
            const double tol0 = 1e-14 * c.scale;
            EXPECT_LT(std::abs(o.ZET - (e[0] * t1 + e[1] * t2)), tol0);
            EXPECT_LT(std::abs(o.ZEN - (e[0] * t2 - e[1] * t1)), tol0);
            EXPECT_LT(std::abs(o.ZCURL - (d[1] - d[2])), tol0);
            EXPECT_LT(std::abs(o.ZDETDS - (t1 * (d[0] * t1 + d[2] * t2) + t2 * (d[1] * t1 + d[3] * t2))), tol0);
        }
    }
}

// Problem 7 and 8 from their formulas at one point.
TEST_F(Exactem, FieldsOfProblemsSevenAndEight) {
    const double pi = 3.141592653589793, x = 0.3, y = -0.45;
    choose(7);
    const Out o7 = call({x, y}, {0, 1});
    EXPECT_NEAR(narvel::cder1.ZDER(1).real(), pi * std::cos(pi * x) * std::sin(pi * y), 1e-14);
    EXPECT_NEAR(narvel::cder1.ZDER(2).real(), -pi * std::sin(pi * x) * std::cos(pi * y), 1e-14);
    EXPECT_NEAR(o7.ZCURL.real(), -2 * pi * pi * std::cos(pi * x) * std::cos(pi * y), 1e-13);
    SetUp();
    choose(8);
    const Out o8 = call({x, y}, {1, 0});
    EXPECT_LT(std::abs(o8.ZET - kC * (x * x + y * y)), 1e-15);
    EXPECT_LT(std::abs(o8.ZEN - kC * 2.0 * x * y), 1e-15);  // t = (1, 0): E . n = -E2
    EXPECT_LT(std::abs(o8.ZCURL + kC * 4.0 * y), 1e-15);
}

// Problem 4: the data of minus the incident wave; its derivatives checked by differences.
TEST_F(Exactem, ProblemFourIsMinusTheIncidentWave) {
    narvel::comega.OMEGA = 2.5;
    const PlaneWave w{40.0 / 180.0 * 3.141590118408203};
    w.install();
    choose(4);
    const double h = 1e-5;
    for (Pt X : {Pt{0.3, -0.7}, Pt{-1.2, 0.4}, Pt{2.0, 1.5}}) {
        for (Pt T : {Pt{1, 0}, Pt{0, 1}, Pt{0.6, -0.8}}) {
            SCOPED_TRACE(X[0] * 100 + T[0]);
            fill_blocks(kSentinel);
            const Out o = call(X, T);
            const auto E = w.E(X[0], X[1]);
            EXPECT_LT(std::abs(o.ZET + (E[0] * T[0] + E[1] * T[1])), 1e-15);
            EXPECT_LT(std::abs(o.ZEN + (E[0] * T[1] - E[1] * T[0])), 1e-15);
            // Derivative along t of the tangential component, and the curl, by differences.
            auto tang = [&](double s) {
                const auto e = w.E(X[0] + s * T[0], X[1] + s * T[1]);
                return -(e[0] * T[0] + e[1] * T[1]);
            };
            EXPECT_LT(std::abs(o.ZDETDS - (tang(h) - tang(-h)) / (2 * h)), 1e-8);
            const auto exp = w.E(X[0] + h, X[1]), exm = w.E(X[0] - h, X[1]);
            const auto eyp = w.E(X[0], X[1] + h), eym = w.E(X[0], X[1] - h);
            const zc curl = -((exp[1] - exm[1]) - (eyp[0] - eym[0])) / (2 * h);
            EXPECT_LT(std::abs(o.ZCURL - curl), 1e-8);
            for (int i : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(narvel::cder1.ZDER(i), zc(0)) << i;
            for (int i = 1; i <= 4; ++i) EXPECT_EQ(narvel::cder.ZDER2(i), zc(0)) << i;
        }
    }
}

// Problem 3: problem 4 with no tangential data on the screen |y| < 1e-6, -0.999999 < x < 1e-6
// (the left end in single precision); the bounds are strict.
TEST_F(Exactem, ProblemThreeScreen) {
    narvel::comega.OMEGA = 1.5;
    const PlaneWave w{120.0 / 180.0 * 3.141590118408203};
    w.install();
    choose(3);
    struct Case {
        Pt X;
        bool screen;
    };
    const Case cases[] = {
        {{-0.5, 0.0}, true},
        {{-0.5, 9.9e-7}, true},
        {{-0.9999989, -9.9e-7}, true},
        {{9.9e-7, 0.0}, true},
        {{-1.0, 0.0}, false},
        {{0.5, 0.0}, false},
        {{-0.9999989867210388, 0.0}, false},
        {{1e-6, 0.0}, false},
        {{-0.5, 1e-6}, false},
        {{-0.5, -1e-6}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X[0] << ", " << c.X[1]);
        const Pt T{0.8, 0.6};
        const Out o = call(c.X, T);
        const auto E = w.E(c.X[0], c.X[1]);
        const zc et = -(E[0] * T[0] + E[1] * T[1]);
        EXPECT_LT(std::abs(o.ZEN + (E[0] * T[1] - E[1] * T[0])), 1e-15);
        EXPECT_LT(std::abs(o.ZCURL - kI * 1.5 * std::exp(kI * 1.5 * (c.X[0] * std::cos(w.a) + c.X[1] * std::sin(w.a)))),
                  1e-14);
        if (c.screen) {
            EXPECT_EQ(o.ZET, zc(0));
            EXPECT_EQ(o.ZDETDS, zc(0));
        } else {
            EXPECT_LT(std::abs(o.ZET - et), 1e-15);
            EXPECT_NE(o.ZDETDS, zc(0));
        }
    }
}

TEST_F(Exactem, ThePlaneWaveProblemsNeedTheInfiniteElements) {
    // No plane wave installed: the run ends naming it.
    const Ran r = run("4\n", [] { call({0, 0}, {1, 0}); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "planew")) << r.out;
}

TEST_F(Exactem, TraceUnderTheBreakpointExact) {
    test::TempDir dir;
    narvel::cinout = {};
    test::write_file("files/debug", "G\nG\nG\n");
    narvel::initffld();
    narvel::install_profile();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "EXACT";
    gutil::cdbg.IPRINT(13) = 1;
    const Ran r = run("6\n", [] {
        call({0.5, -2.0}, {0.0, 1.0});
        call({0.25, 1.0}, {1.0, 0.0});
    });
    rt::units().close_all();
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(count_of(r.out, "EXACT   :XPOINT  (   1)= 0.5\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "EXACT   :XPOINT  (   2)= -2.0\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "EXACT   :RT      (   2)= 1.0\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "EXACT   :XPOINT  (   1)= 0.25\n"), 1) << r.out;
    // The first call traces before it shows the menu.
    EXPECT_LT(r.out.find("EXACT   :XPOINT"), r.out.find("S E L E C T"));
}

// getmat: the figure of the initial ancestor, the column by the element's own type.
class Getmat : public ::testing::Test {
protected:
    void SetUp() override {
        auto& ds = narvel::data_structure2D;
        ds = {};
        ds.MAXELES = 6;
        narvel::allocds();
        narvel::cphysics = {};
        // Element 1: initial quadrilateral of rectangle figure 3, broken into sons 2 and 3;
        // son 3 broken again into 4 and 5. Element 6: initial triangle of triangle figure 3.
        auto set = [&](int nel, const char* type, int father) {
            ds.ELEMS(nel).type = type;
            ds.ELEMS(nel).nfather = father;
        };
        set(1, "quadr", -(3 * 10000 + 7));
        set(2, "quadr", 1);
        set(3, "quadr", 1);
        set(4, "quadr", 3);
        set(5, "quadr", 3);
        set(6, "trian", -(3 * 10000 + 1));
        ds.ELEMS(1).kindrf = 1;
        ds.ELEMS(3).kindrf = 2;
        narvel::cphysics.SIGMA(3, 2) = 2.5;
        narvel::cphysics.ZEPS(3, 2) = zc(4.0, -0.5);
        narvel::cphysics.ZMU(3, 2) = zc(1.5, 0.25);
        narvel::cphysics.SIGMA(3, 1) = 0.75;
        narvel::cphysics.ZEPS(3, 1) = zc(2.0, 0.0);
        narvel::cphysics.ZMU(3, 1) = zc(1.0, -1.0);
    }
    void TearDown() override { narvel::data_structure2D = {}; }
};

TEST_F(Getmat, SonsTakeTheMaterialOfTheirInitialFigure) {
    for (int nel : {1, 2, 4, 5}) {
        zc ZMU, ZEPS, ZSIGMA;
        narvel::getmat(nel, ZMU, ZEPS, ZSIGMA);
        EXPECT_EQ(ZMU, zc(1.5, 0.25)) << nel;
        EXPECT_EQ(ZEPS, zc(4.0, -0.5)) << nel;
        EXPECT_EQ(ZSIGMA, zc(0.0, 2.5)) << nel;
    }
    zc ZMU, ZEPS, ZSIGMA;
    narvel::getmat(6, ZMU, ZEPS, ZSIGMA);
    EXPECT_EQ(ZMU, zc(1.0, -1.0));
    EXPECT_EQ(ZEPS, zc(2.0, 0.0));
    EXPECT_EQ(ZSIGMA, zc(0.0, 0.75));
}

TEST_F(Getmat, AFigureOutsideTheTablesEndsTheRun) {
    auto& ds = narvel::data_structure2D;
    for (int figure : {0, 101, 250}) {
        ds.ELEMS(1).nfather = -(figure * 10000 + 2);
        zc ZMU = kSentinel, ZEPS = kSentinel, ZSIGMA = kSentinel;
        const Ran r = run("", [&] { narvel::getmat(4, ZMU, ZEPS, ZSIGMA); });
        EXPECT_EQ(r.status, 1) << figure;
        EXPECT_TRUE(has(r.out, "getmat: ELEMENT 4 LIES IN FIGURE " + std::to_string(figure) + ",")) << r.out;
        EXPECT_EQ(ZMU, kSentinel);
    }
}

TEST(Exact, SaysItIsADummyAndPauses) {
    narvel::install_profile();
    double VALUE = 42.0;
    const std::array<double, 2> X{0.5, 0.5};
    const Ran r = run("anything\n", [&] { narvel::exact(X, VALUE); });
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, " EXACT - DUMMY ROUTINE...\nPAUSE - type anything\n");
    EXPECT_EQ(VALUE, 42.0);
    // At the end of the terminal's input the pause goes on.
    const Ran eof = run("", [&] { narvel::exact(X, VALUE); });
    EXPECT_EQ(eof.status, -1);
    EXPECT_EQ(eof.out, r.out);
}

}  // namespace
