// Test support: an inviscid stream along a floor of any shape (a bump, a corner that turns the
// floor towards the stream or away from it), on a mesh of the tests' builder, run by bostra and
// read back from its last dump. Shared by the end-to-end tests of slip boundaries and the
// verification benchmark's corner and bump cases.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace test::verify {

// A channel from x = XIN to XOUT over the floor y = FLOOR(x), up to the straight top y = TOP.
// The tests' builder makes N columns of quadrilaterals per unit of length, their sides running
// vertically from the floor to the top, and round(N (TOP - FLOOR(XIN))) rows, spread evenly
// over each column's height; every element is split into four REFINE times, and every node,
// the split's too, lies on the floor's curve (the builder maps each point of its squares). The
// floor's side under column k takes the boundary number NUMBER of the column's middle x; the
// inflow, the outflow and the top take theirs.
struct FloorChannel {
    double XIN = 0, XOUT = 3, TOP = 1;
    int N = 8;
    int REFINE = 0;
    std::function<double(double)> FLOOR = [](double) { return 0.0; };
    std::function<int(double)> NUMBER = [](double) { return 3; };
    int INFLOW = 1, OUTFLOW = 1, TOP_NUMBER = 1;
    // The stream and the step.
    double M = 2;
    double ALPHA = 1, CFL = 1;
    int IAVE = 0;
    std::string VISCOSITY = "IVISCFL=312\nVISCOEFF=0.5";
    int MAXTIME = 100;
    std::string exe = bostra_exe();
    // A mesh of another shape in place of the channel's (the run and its deck stay the same).
    std::function<FlowMesh()> MESH;

    int columns() const { return static_cast<int>(std::lround((XOUT - XIN) * N)); }
    int rows() const { return static_cast<int>(std::lround((TOP - FLOOR(XIN)) * N)); }
    int resolution() const { return N << REFINE; }
    double h() const { return 1.0 / resolution(); }
    double p_inf() const { return 1 / (kGamma * M * M); }

    FlowMesh mesh() const {
        if (MESH) return MESH();
        const int nx = columns(), ny = rows();
        FlowMesh m{nx, ny, {}, {}, {}, {}};
        m.NUMBER = [c = *this, nx, ny](int S, int k) {
            if (S == 0) return c.NUMBER(c.XIN + (k + 0.5) * (c.XOUT - c.XIN) / nx);
            return S == 1 ? c.OUTFLOW : S == 2 ? c.TOP_NUMBER : c.INFLOW;
        };
        m.MAP = [c = *this, nx, ny](double x, double y) {
            const double X = c.XIN + x * (c.XOUT - c.XIN) / nx, f = c.FLOOR(X);
            return std::array<double, 2>{X, f + (c.TOP - f) * y / ny};
        };
        if (REFINE > 0) m.REFINE = split_into_four(REFINE);
        return m;
    }
    static std::string number(double v) { return ShockTube::number(v); }
    std::string head(int IUNFOR, int IANS) const {
        return "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) + "\nPROBLEM=FLOOR\nREYNOLD=1E10\nRMACH=" +
               number(M) + "\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=" + std::to_string(IANS) + "\n";
    }
    std::string step_parameters() const {
        return "ALPHA=" + number(ALPHA) + "\nBETA=0.5\n" + VISCOSITY + "\nISUPG=0\nASUPG=0\nCFL=" + number(CFL) +
               "\nNOPENAL=0\nEPSPENAL=0.001\n";
    }
    // The fresh start of MAXTIME steps with direct-access dumps, on the mesh RECOVERed.
    std::string deck() const {
        return "CUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() + head(0, 0) + "INIREF=0\n" + step_parameters() +
               "END\nMAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=" +
               std::to_string(IAVE) + "\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
    }
};

// The outward unit normal of the floor at x (the gas above it), from the floor's slope there
// by central differences of width D.
inline std::array<double, 2> floor_normal(const FloorChannel& c, double x, double D = 1e-7) {
    const double s = (c.FLOOR(x + D) - c.FLOOR(x - D)) / (2 * D), n = std::hypot(1.0, s);
    return {s / n, -1 / n};
}

// A node of the floor and what it carries.
struct FloorNode {
    double x = 0, y = 0;
    double rho = 0, u = 0, v = 0, p_ratio = 0;  // density, velocity, p / p_inf
    double entropy = 0;                          // (p / p_inf) / rho^GAMMA: 1 in the free stream
    double mach = 0;
};

struct FloorRun {
    bool ok = false;
    std::string failure;
    // A run that did all its steps but left no result (status 1: it ended on a negative pressure
    // or density, a dump of it holds one, or its last step met one): the first line that says
    // so; the last state is read all the same, and ok stays false.
    std::string negative;
    std::string out;              // the output of the run of the steps
    std::vector<double> DIFFMAX;  // the change of every step
    double TIME = 0;
    std::vector<DumpNode> nodes;  // the last state
    std::vector<FloorNode> floor; // the floor's nodes, by x
};

// The start of the line with which a flow run that ends on a negative pressure or density says so.
inline constexpr std::string_view kNegativeEnd = " ** THE RUN ENDS WITH ";

// The first line with which the end of a flow run says that what it leaves is no result, and
// ends it with status 1 (empty: none): the state it ends on with a negative pressure or density,
// a dump it wrote that holds one, or a last step that met a negative pressure.
inline std::string no_result_line(const std::string& out) {
    std::size_t at = std::string::npos;
    for (const std::string_view key : {kNegativeEnd, std::string_view(", WRITTEN BY THIS RUN, HOLDS "),
                                       std::string_view(": THAT STATE IS NO RESULT **")}) {
        const auto k = out.find(key);
        if (k == std::string::npos) continue;
        const auto start = out.rfind('\n', k);
        at = std::min(at, start == std::string::npos ? 0 : start + 1);
    }
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

inline FloorNode floor_node(const FloorChannel& c, const DumpNode& n) {
    FloorNode f;
    f.x = n.x;
    f.y = n.y;
    f.rho = n.U[0];
    f.u = n.U[1] / n.U[0];
    f.v = n.U[2] / n.U[0];
    const double p = (kGamma - 1) * (n.U[3] - (n.U[1] * n.U[1] + n.U[2] * n.U[2]) / (2 * n.U[0]));
    f.p_ratio = p / c.p_inf();
    f.entropy = f.p_ratio / std::pow(f.rho, kGamma);
    f.mach = std::hypot(f.u, f.v) / std::sqrt(kGamma * std::max(p, 0.0) / f.rho);
    return f;
}

// Runs C in the current directory (a BostraDir of kFlowConfig): the mesh SAVEd, the steps, and
// the last dump read as it is (a conversion to text would read it onto the mesh in memory,
// whose refinement the builder's nodes on a curve do not follow).
inline FloorRun run_floor_channel(const FloorChannel& c, int timeout = 3600) {
    FloorRun run;
    save_flow_mesh(c.mesh());
    write_file("decks/flow.com", c.deck());
    const auto r = run_program(c.exe, "flow\n", {}, timeout);
    run.out = r.out;
    std::istringstream in(r.out);
    const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
    std::string last;
    int steps = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0) run.DIFFMAX.push_back(std::stod(l.substr(key.size())));
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12), ++steps;
    }
    run.negative = no_result_line(r.out);
    if (r.status != 0 || steps < c.MAXTIME) {
        run.failure = "status " + std::to_string(r.status) + " after " + std::to_string(steps) + " steps\n" + r.out;
        if (run.negative.empty() || steps < c.MAXTIME) return run;
    }
    run.nodes = direct_dump_nodes(last, run.TIME);
    for (const DumpNode& n : run.nodes)
        if (std::fabs(n.y - c.FLOOR(n.x)) < 1e-9) run.floor.push_back(floor_node(c, n));
    std::sort(run.floor.begin(), run.floor.end(), [](const FloorNode& a, const FloorNode& b) { return a.x < b.x; });
    run.ok = run.negative.empty();
    return run;
}

// The floor of a 10 per cent bump and the like: a circular arc of height T over [A, A + 1], flat
// elsewhere.
inline std::function<double(double)> circular_bump(double A, double T) {
    const double R = (0.25 + T * T) / (2 * T);
    return [A, T, R](double x) {
        const double d = x - A - 0.5;
        return std::fabs(d) >= 0.5 ? 0.0 : std::sqrt(R * R - d * d) + T - R;
    };
}

// The floor of a corner at X0 that turns the floor by ANGLE (radians): up towards the stream
// (a compression, ANGLE > 0) or down away from it (an expansion, ANGLE < 0).
inline std::function<double(double)> corner_floor(double X0, double ANGLE) {
    return [X0, t = std::tan(ANGLE)](double x) { return x <= X0 ? 0.0 : (x - X0) * t; };
}

}  // namespace test::verify
