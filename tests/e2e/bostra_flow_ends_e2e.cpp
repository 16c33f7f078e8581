// How a flow run that cannot give a sound state ends: a run that went through all its steps but
// leaves a negative pressure says where and ends with status 1, its dump kept for a restart;
// a breakdown whose stream starts against a wall numbered 3 says to number that wall 2.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <regex>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_floor_channel.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_ends_e2e {

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// The pressure of a node of a dump.
double pressure(const test::DumpNode& n) {
    return (test::verify::kGamma - 1) * (n.U[3] - (n.U[1] * n.U[1] + n.U[2] * n.U[2]) / (2 * n.U[0]));
}

// A Mach 1.5 stream turned away by 46 degrees at x = 1 (the floor ahead a symmetry line, a wall
// 3 behind the corner), CFL 0.5, N = 8: the fan ends with wall nodes at a negative pressure.
test::verify::FloorChannel sharp_expansion(const std::string& exe, int MAXTIME) {
    test::verify::FloorChannel c;
    c.exe = exe;
    c.M = 1.5;
    c.CFL = 0.5;
    c.XOUT = 2;
    c.FLOOR = test::verify::corner_floor(1, -46 * kDeg);
    c.NUMBER = [](double x) { return x < 1 ? 4 : 3; };
    c.MAXTIME = MAXTIME;
    return c;
}

}  // namespace

// The run does every step, prints "NEGATIVE PRESSURE!" as it meets one, and at its end names
// the nodes that hold a negative pressure, the worst with its place, and the dump that holds
// the state; the run ends with status 1. The dump holds that state as the line says, and a
// restart from it with more viscosity goes on.
TEST(BostraFlowEnds, ANegativePressureAtTheEndIsNamedAndTheRunEndsWithStatusOne) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(test::verify::kFlowConfig);
        const auto c = sharp_expansion(p.exe, 120);
        const auto r = test::verify::run_floor_channel(c, 300);
        ASSERT_FALSE(r.negative.empty()) << r.failure;
        EXPECT_NE(r.failure.find("status 1 after 120 steps"), std::string::npos) << r.failure;
        EXPECT_GT(test::count_of(r.out, "NEGATIVE PRESSURE! "), 0);
        // The line, then the dump's, at the end of the run, after the last step's.
        const std::regex line(
            R"( \*\* THE RUN ENDS WITH (\d+) NODES? HOLDING A NEGATIVE PRESSURE OR DENSITY; THE WORST, PRESSURE = (\S+), AT NODE \d+ \(X = (\S+), Y = (\S+)\) \*\*)"
            R"(\n \*\* (TAPE[12]) HOLDS THIS STATE: ADAPT IT \(WHICH CORRECTS NEGATIVE PRESSURES\) OR RESTART IT WITH MORE ARTIFICIAL VISCOSITY OR A SMALLER CFL \*\*\n)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out.substr(r.out.size() - 2000);
        EXPECT_LT(r.out.rfind(" STORING IN TAPE"), static_cast<std::size_t>(m.position(0)));
        const int count = std::stoi(m[1]);
        const double worst = std::stod(m[2]), X = std::stod(m[3]), Y = std::stod(m[4]);
        const std::string tape = m[5];
        // The dump named holds the last step's state: its negative pressures are those counted,
        // the lowest at the place named.
        double TIME = 0;
        const auto nodes = test::direct_dump_nodes(tape, TIME);
        EXPECT_NEAR(TIME, r.TIME, 1e-12);
        int negative = 0;
        double lowest = 0;
        for (const auto& n : nodes) {
            const double pn = pressure(n);
            if (pn <= 0) ++negative;
            if (pn < lowest) lowest = pn;
            if (std::fabs(n.x - X) < 1e-9 && std::fabs(n.y - Y) < 1e-9) {
                EXPECT_NEAR(pn, worst, 1e-9 * std::fabs(worst));
            }
        }
        EXPECT_EQ(negative, count);
        EXPECT_NEAR(lowest, worst, 1e-9 * std::fabs(worst));
        EXPECT_LT(worst, 0);

        // The restart from the dump kept, with twice the viscosity, ends on sound pressures.
        if (tape != "TAPE1") std::filesystem::copy_file(tape, "TAPE1", std::filesystem::copy_options::overwrite_existing);
        auto restart = c;
        restart.VISCOSITY = "IVISCFL=312\nVISCOEFF=2.0";
        const std::string deck = "CUSTOM\nFLOW\n" + test::FlowMeshFile{}.recover_cards() + restart.head(0, 1) +
                                 restart.step_parameters() + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=1\nMAXTIME=60\n"
                                 "EPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
        test::write_file("decks/flow.com", deck);
        const auto again = test::run_program(p.exe, "flow\n", {}, 300);
        EXPECT_EQ(again.status, 0) << again.out.substr(again.out.size() > 3000 ? again.out.size() - 3000 : 0);
        EXPECT_EQ(test::count_of(again.out, "TIME STEP NUMBER ="), 60);
        EXPECT_EQ(again.out.find(" ** THE RUN ENDS WITH "), std::string::npos);
    }
}

// A wall numbered 3 starts with the free stream's velocity into it: a Mach 3 stream against a
// ramp that rises by 60 degrees breaks the run down at its first step, and the breakdown says to
// number the wall 2; numbered 2 the ramp starts with its gas at rest and the same run goes
// through its steps. A breakdown with no wall 3 facing the stream (a floor turned away from a
// Mach 2 stream by 50 degrees: the wall behind the corner faces away, the floor runs along the
// stream) says nothing of walls, nor does a time step of 0.
TEST(BostraFlowEnds, ABreakdownAtAStruckWallNumbered3SaysToNumberIt2) {
    const std::regex hint(
        R"( \*\* THE FLOW RUN CANNOT GO ON \*\*\n(.*\n){2} \*\* THE STREAM STARTS AGAINST A WALL NUMBERED 3 \(AT NODE \d+, X = (\S+), Y = (\S+)\): NUMBER A WALL THE STREAM STRIKES 2, WHICH STARTS WITH ITS GAS AT REST \*\*\n)");
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        for (const int W : {3, 2}) {
            SCOPED_TRACE("the ramp numbered " + std::to_string(W));
            test::BostraDir dir(test::verify::kFlowConfig);
            auto c = sharp_expansion(p.exe, 20);
            c.M = 3;
            c.XOUT = 1.5;
            c.TOP = 1.5;
            c.FLOOR = test::verify::corner_floor(1, 60 * kDeg);
            c.NUMBER = [W](double x) { return x < 1 ? 4 : W; };
            const auto r = test::verify::run_floor_channel(c, 120);
            std::smatch m;
            if (W == 3) {
                EXPECT_NE(r.failure.find("status 1 after 0 steps"), std::string::npos) << r.failure;
                ASSERT_TRUE(std::regex_search(r.out, m, hint)) << r.out;
                // A node of the ramp, at its foot or above it.
                const double x = std::stod(m[2]), y = std::stod(m[3]);
                EXPECT_GE(x, 1 - 1e-12);
                EXPECT_NEAR(y, c.FLOOR(x), 1e-9);
            } else {
                EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), 20) << r.failure;
                EXPECT_EQ(r.out.find(" ** THE FLOW RUN CANNOT GO ON **"), std::string::npos);
            }
            // A time step that is no number (CFL 0) is no breakdown of the state: nothing of walls.
            c.CFL = 0;
            const auto z = test::verify::run_floor_channel(c, 120);
            EXPECT_NE(z.out.find(" IS NOT A POSITIVE FINITE NUMBER **"), std::string::npos) << z.failure;
            EXPECT_EQ(z.out.find("WALL NUMBERED 3"), std::string::npos);
        }
        test::BostraDir dir(test::verify::kFlowConfig);
        auto c = sharp_expansion(p.exe, 40);
        c.M = 2;
        c.FLOOR = test::verify::corner_floor(1, -50 * kDeg);
        c.NUMBER = [](double) { return 3; };
        const auto r = test::verify::run_floor_channel(c, 120);
        EXPECT_NE(r.out.find(" ** THE FLOW RUN CANNOT GO ON **"), std::string::npos) << r.failure;
        EXPECT_EQ(r.out.find("WALL NUMBERED 3"), std::string::npos);
    }
}

// The advice of docs/bostra.md for a strong shock, a sharp expansion and a stream started
// against a wall it strikes, run as it stands: the viscosity 312 at VISCOEFF 1, ALPHA 1, the
// struck wall numbered 2. A Mach 1.5 stream turned away by 46 degrees (CFL 0.5, as the docs'
// corner figures), a Mach 3 stream stopped by a tube's closed end and a Mach 3 stream against a
// ramp that rises by 60 degrees (both at CFL 1, the start the docs advise) end with status 0
// and no negative pressure met on the way; at VISCOEFF 0.5 each meets negative pressures, and
// the expansion ends on one.
TEST(BostraFlowEnds, TheAdvisedViscosityHoldsAStrongShockASharpExpansionAndAStruckWall) {
    struct Case {
        const char* what;
        test::verify::FloorChannel c;
    };
    auto expansion = sharp_expansion(test::bostra_exe(), 267);
    test::verify::FloorChannel tube;
    tube.M = 3;
    tube.N = 100;
    tube.XOUT = 1;
    tube.TOP = 1.0 / tube.N;
    tube.NUMBER = [](double) { return 4; };
    tube.TOP_NUMBER = 4;
    tube.OUTFLOW = 2;
    tube.MAXTIME = 233;  // the exact shock half-way up the tube
    auto ramp = sharp_expansion(test::bostra_exe(), 32);
    ramp.M = 3;
    ramp.CFL = 1;
    ramp.XOUT = 1.5;
    ramp.TOP = 1.5;
    ramp.FLOOR = test::verify::corner_floor(1, 60 * kDeg);
    ramp.NUMBER = [](double x) { return x < 1 ? 4 : 2; };
    for (const Case& k : {Case{"46 degree expansion", expansion}, Case{"closed tube", tube}, Case{"60 degree ramp", ramp}})
        for (const char* VISCOEFF : {"1.0", "0.5"}) {
            SCOPED_TRACE(std::string(k.what) + ", VISCOEFF " + VISCOEFF);
            test::BostraDir dir(test::verify::kFlowConfig);
            auto c = k.c;
            c.VISCOSITY = std::string("IVISCFL=312\nVISCOEFF=") + VISCOEFF;
            const auto r = test::verify::run_floor_channel(c, 300);
            if (std::string(VISCOEFF) == "1.0") {
                EXPECT_TRUE(r.ok) << r.failure;
                EXPECT_EQ(test::count_of(r.out, "NEGATIVE PRESSURE!"), 0);
                for (const auto& n : r.floor) EXPECT_GT(n.p_ratio, 0.04) << n.x;
            } else {
                EXPECT_GT(test::count_of(r.out, "NEGATIVE PRESSURE!"), 0);
                if (std::string(k.what) == "46 degree expansion") {
                    EXPECT_FALSE(r.negative.empty()) << r.failure;
                }
            }
        }
}

}  // namespace bostra_flow_ends_e2e
