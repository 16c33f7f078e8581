// Test support: the channel of examples/bostra-flow (a floor that turns up by 10 degrees at
// x = 1, built by GEOMETRY from the example's own deck) run to a steady state with other step
// parameters, and its ramp judged against the oblique-shock relations. Shared by the end-to-end
// test of the example and the verification benchmark (their targets define FE2D_SOURCE_DIR).
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace test::verify {

struct RampChannel {
    static constexpr double FOOT = 1;
    // The ramp's angle: the example's 10 degrees, or another (the ramp's end moves up or down).
    double THETA = 10 * std::numbers::pi / 180;
    double M = 2;
    double ALPHA = 1, CFL = 1;
    int MAXTIME = 300;
    // The boundary number of the ramp: 0 as the example numbers it (a wall, 3), or another; 4
    // makes the floor and the ramp one symmetry line bent at the foot.
    int RAMP = 0;
    // The linear solver: 1 frontal, 2 GMRES over block-Jacobi subdomains of one element.
    int ISOLVER = 1;
    // The artificial viscosity's two cards (IVISCFL and VISCOEFF); empty: the example's own.
    std::string VISCOSITY;
    std::string exe = bostra_exe();

    double floor(double x) const { return x <= FOOT ? 0 : (x - FOOT) * std::tan(THETA); }
    exact::ObliqueShock exact() const { return exact::oblique_shock(M, THETA, kGamma); }

    // S with FROM replaced by TO, which must be there.
    static std::string replaced(std::string s, const std::string& from, const std::string& to) {
        const auto at = s.find(from);
        if (at == std::string::npos) throw std::logic_error("the example's deck holds no " + from);
        return s.replace(at, from.size(), to);
    }
    // The example's deck with the stream, the step parameters and the steps of this run, its
    // dumps in direct access (IUNFOR=0); with CONVERT, the run that only converts TAPE1 into the
    // text dump TAPE2 (IUNFOR=2, IANS=1) and ends.
    std::string deck(bool CONVERT) const {
        std::string d = read_file(std::filesystem::path(FE2D_SOURCE_DIR) / "examples" / "bostra-flow" / "decks" / "flow.com");
        if (RAMP != 0) {
            // The ramp is the floor's boundary line in region 2; with the number of the floor
            // before it (4) it continues the floor's line.
            const std::string ramp = "REGION=2\nIJ=1,1,9,1\n";
            auto at = d.find(ramp);
            if (at == std::string::npos) throw std::logic_error("the example's deck holds no ramp line");
            const auto line = d.rfind('\n', at - 2) + 1;
            if (d.compare(line, 9, "BOUNDARY=") == 0) d.erase(line, at - line), at = line;
            if (RAMP != 4) d.insert(at, "BOUNDARY=" + std::to_string(RAMP) + "\n");
        }
        // The ramp's region: its corners (1, 0), (3, 2 tan 10 degrees), (3, 1) and (1, 1).
        if (std::fabs(THETA - 10 * std::numbers::pi / 180) > 1e-12)
            d = replaced(d, "\n1,0,3,0.35265396,3,1,1,1\n", "\n1,0,3," + ShockTube::number(2 * std::tan(THETA)) + ",3,1,1,1\n");
        d = replaced(d, "IUNFOR=1\n", CONVERT ? "IUNFOR=2\n" : "IUNFOR=0\n");
        d = replaced(d, "RMACH=2\n", "RMACH=" + ShockTube::number(M) + "\n");
        if (CONVERT) return replaced(d, "IANS=0\n", "IANS=1\n");
        d = replaced(d, "ALPHA=0.5\n", "ALPHA=" + ShockTube::number(ALPHA) + "\n");
        d = replaced(d, "CFL=2.0\n", "CFL=" + ShockTube::number(CFL) + "\n");
        if (!VISCOSITY.empty()) {
            const auto from = d.find("IVISCFL="), to = d.find("ISUPG=");
            if (from == std::string::npos || to < from) throw std::logic_error("the example's deck holds no IVISCFL");
            d.replace(from, to - from, VISCOSITY + "\n");
        }
        if (ISOLVER == 2) d = replaced(replaced(d, "ISOLVER=1\n", "ISOLVER=2\n"), "IAVE=0\n", "IAVE=0\nK2=1\nL2=1\nIWS=0\n");
        return replaced(d, "MAXTIME=30\n", "MAXTIME=" + std::to_string(MAXTIME) + "\n");
    }
};

// A node of the ramp and what the judge reads there.
struct RampNode {
    double x = 0;
    double rho = 0, p_ratio = 0, entropy = 0;  // density, p / p_inf, (p / p_inf) / rho^GAMMA
};

struct ChannelRun {
    bool ok = false;
    std::string failure;
    int steps = 0;               // the dumps written
    std::vector<double> DIFFMAX;
    std::vector<RampNode> ramp;  // the ramp's nodes with 1.5 <= x <= 2.5, by x
};

// Runs C in the current directory (a BostraDir of kFlowConfig) and judges its last state.
inline ChannelRun run_channel(const RampChannel& c, int timeout = 600) {
    ChannelRun run;
    write_file("decks/flow.com", c.deck(false));
    auto r = run_program(c.exe, "flow\n", {}, timeout);
    std::istringstream in(r.out);
    const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
    std::string last;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0) run.DIFFMAX.push_back(std::stod(l.substr(key.size())));
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12), ++run.steps;
    }
    if (r.status != 0 || run.steps < c.MAXTIME) {
        run.failure = "status " + std::to_string(r.status) + " after " + std::to_string(run.steps) + " steps\n" + r.out;
        return run;
    }
    // After an odd number of steps the last state is in TAPE2; the conversion reads TAPE1.
    if (last == "TAPE2") std::filesystem::rename("TAPE2", "TAPE1");
    write_file("decks/flow.com", c.deck(true));
    r = run_program(c.exe, "flow\n", {}, timeout);
    if (r.status != 0) {
        run.failure = "the conversion ended with status " + std::to_string(r.status) + "\n" + r.out;
        return run;
    }
    double TIME = 0;
    const double p_inf = 1 / (kGamma * c.M * c.M);
    for (const DumpNode& n : dump_nodes("TAPE2", TIME)) {
        if (n.x < 1.5 - 1e-9 || n.x > 2.5 + 1e-9 || std::fabs(n.y - c.floor(n.x)) > 1e-6) continue;
        const double p = (kGamma - 1) * (n.U[3] - (n.U[1] * n.U[1] + n.U[2] * n.U[2]) / (2 * n.U[0]));
        run.ramp.push_back({n.x, n.U[0], p / p_inf, p / p_inf / std::pow(n.U[0], kGamma)});
    }
    std::sort(run.ramp.begin(), run.ramp.end(), [](const RampNode& a, const RampNode& b) { return a.x < b.x; });
    run.ok = true;
    return run;
}

}  // namespace test::verify
