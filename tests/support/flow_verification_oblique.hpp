// Test support: the oblique shock of a supersonic stream over a ramp, run by bostra to its
// steady state and judged against the exact oblique-shock relations. Shared by the
// end-to-end test, which runs the coarsest mesh, and the verification benchmark, which
// refines it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace test::verify {

// A channel [0, LENGTH] x [0, 1] whose floor turns up by 10 degrees at x = FOOT. The tests'
// mesh builder makes N columns of quadrilaterals per unit of length and N rows, the columns'
// sides running vertically from the floor to the top, and splits every element into four
// REFINE times, so the mesh has N 2^REFINE elements per unit of length; the mesh is SAVEd and
// the run RECOVERs it. The floor ahead of the ramp is a symmetry line (boundary 4), the ramp
// a slip wall (boundary 2, or 3), the rest is open (boundary 1); a Mach 2 stream enters from
// the left, and its shock leaves through the outflow, below the top.
struct ObliqueRamp {
    static constexpr double FOOT = 0.2, LENGTH = 1.2;
    // The Mach number of the stream and the angle of the ramp (the benchmark also runs a Mach 3
    // stream over 15 degrees).
    double M = 2;
    double THETA = 10 * std::numbers::pi / 180;
    int N = 10;  // at most 20: the data base takes at most 500 initial elements
    // The boundary number of the floor ahead of the ramp: a symmetry line (4), or a wall (2, 3)
    // like the ramp.
    int FLOOR = 4;
    // The ramp's boundary number: a wall whose gas starts at rest (2), or a wall that starts with
    // the free stream's velocity into it (3).
    int RAMP = 2;
    int REFINE = 0;
    double CFL = 2;
    // Blocks of steps are run with the two solutions averaged before each step (IAVE 1),
    // which damps the mode that flips sign from step to step and would keep DIFFMAX up.
    int MAXTIME = 200;
    int IAVE = 1;
    // The Taylor-Galerkin weight of the step's second-order term.
    double ALPHA = 0.5;
    // The linear solver of the steps: 1 frontal, 2 GMRES over the block-Jacobi sweep with
    // subdomains of K2 x K2 elements.
    int ISOLVER = 1;
    int K2 = 1;
    // The program that runs the steps.
    std::string exe = bostra_exe();
    // The artificial viscosity's two cards: the Lapidus model (its coefficient is fixed, the
    // card is read and not used).
    std::string VISCOSITY = "IVISCFL=1\nVISCOEFF=0.5";

    int resolution() const { return N << REFINE; }
    double h() const { return 1.0 / resolution(); }
    int columns_ahead() const { return static_cast<int>(std::lround(FOOT * N)); }
    int columns_ramp() const { return static_cast<int>(std::lround((LENGTH - FOOT) * N)); }
    double floor(double x) const { return x <= FOOT ? 0 : (x - FOOT) * std::tan(THETA); }
    exact::ObliqueShock exact() const { return exact::oblique_shock(M, THETA, kGamma); }
    // The free stream: density 1, velocity (1, 0), pressure 1/(GAMMA M^2), total enthalpy
    // c^2/(GAMMA - 1) + 1/2.
    double p_inf() const { return 1 / (kGamma * M * M); }
    double enthalpy_inf() const { return 1 / ((kGamma - 1) * M * M) + 0.5; }

    // The mesh for the tests' builder: its squares' column x / N over the floor there, the
    // row y / N of the height above it.
    FlowMesh mesh() const {
        const int ahead = columns_ahead();
        FlowMesh m{ahead + columns_ramp(), N, {}, {}, {}, {}};
        m.NUMBER = [ahead, floor = FLOOR, ramp = RAMP](int S, int k) { return S == 0 ? (k < ahead ? floor : ramp) : 1; };
        m.MAP = [n = N, c = *this](double x, double y) {
            const double X = x / n, f = c.floor(X);
            return std::array<double, 2>{X, f + (1 - f) * y / n};
        };
        if (REFINE > 0) m.REFINE = split_into_four(REFINE);
        return m;
    }
    // SAVEs the mesh into the project's dump in the current directory.
    void save_mesh() const { save_flow_mesh(mesh()); }
    // The head of EXECUTE's dialogue up to the restart choice: an inviscid Mach 2 stream.
    std::string head(int IUNFOR, int IANS) const {
        return "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) +
               "\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=" + number(M) + "\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=" +
               std::to_string(IANS) + "\n";
    }
    std::string step_parameters() const {
        return "ALPHA=" + number(ALPHA) + "\nBETA=0.5\n" + VISCOSITY + "\nISUPG=0\nASUPG=0\nCFL=" + number(CFL) +
               "\nNOPENAL=0\nEPSPENAL=0.001\n";
    }
    std::string loop() const {
        const std::string subdomains =
            ISOLVER == 2 ? "K2=" + std::to_string(K2) + "\nL2=" + std::to_string(K2) + "\nIWS=0\n" : "";
        return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-30\nISOLVER=" + std::to_string(ISOLVER) +
               "\nGMRESEPS=1E-6\nIAVE=" + std::to_string(IAVE) + "\n" + subdomains + "END\nMAXTIME=0\nEND\nEND\nEND\n";
    }
    // The deck of the run: the mesh RECOVERed (save_mesh), a fresh start of MAXTIME steps with
    // direct-access dumps (text dumps of every step would cost more than the steps).
    std::string deck() const {
        return "CUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() + head(0, 0) + "INIREF=0\n" + step_parameters() +
               "END\n" + loop();
    }
    // The conversion of TAPE1 into the text dump TAPE2; the run then ends.
    std::string text_deck() const {
        return "CUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() + head(2, 1) + step_parameters();
    }

    static std::string number(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.17g", v);
        return b;
    }
};

// What an oblique-shock run is judged by; the ratios are relative to the free stream.
struct ObliqueErrors {
    double TIME = 0;
    double beta = 0;                    // the fitted shock angle (degrees)
    int fitted = 0;                     // points of the mid-pressure contour in the fit
    double p_ratio = 0, rho_ratio = 0;  // means over the ramp's middle half
    double p_ramp_max = 0;              // the largest pressure ratio on the whole ramp
    double rho_wedge = 0;               // mean density inside the wedge between ramp and shock (below)
    double flow_angle = 0;              // largest |angle of the velocity - ramp angle| there (degrees)
    double enthalpy_mean = 0, enthalpy_max = 0;  // relative departures of the total enthalpy away from the shock
    // On the ramp's surface nodes in its middle half: the largest relative departure of the
    // total enthalpy, and the mean entropy ratio p rho^-GAMMA over the free stream's (exact:
    // the shock's).
    double wall_enthalpy = 0, wall_entropy = 0;
    // Errors against the exact relations.
    double beta_error = 0;              // degrees
    double p_error = 0, rho_error = 0;  // relative
    double rho_wedge_error = 0;         // relative
    // The node of least p rho^-GAMMA (over the free stream's) ahead of the shock: in every grid
    // row that crosses the mid-pressure level, the nodes upstream of its first crossing, the
    // node at the shock's foot included; exact 1. Its place.
    double ahead_entropy = 0, ahead_x = 0, ahead_y = 0;
};

inline double oblique_pressure(const std::array<double, 4>& U) {
    return (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0]));
}

// Judges the text dump DUMP of a steady ramp run C.
// - The shock angle: along each grid row, the first place downstream where the pressure
//   crosses the mid level between the free stream and the exact ramp pressure; the points
//   with 0.2 <= y <= 0.7 and x <= 1.05 (away from the ramp's foot, the top and the outflow)
//   give a least-squares line x = a + b y, and beta = atan(1/b).
// - The ratios and the flow direction: the ramp's surface nodes in its middle half. The wall
//   nodes carry the entropy the scheme makes at the ramp's foot, so the density is also
//   taken inside the wedge between the ramp and the shock, over the nodes of the same span
//   of x whose angle seen from the foot lies in the middle third between the two.
// - The total enthalpy: the nodes farther than 3 h from the exact shock line through the
//   foot; the mean of the departures (each node stands for about the same area) and the
//   largest.
inline ObliqueErrors judge_oblique(const ObliqueRamp& c, const std::string& dump) {
    ObliqueErrors e;
    const auto nodes = dump_nodes(dump, e.TIME);
    const auto ex = c.exact();
    const double deg = 180 / std::numbers::pi, p_inf = c.p_inf(), nan = std::numeric_limits<double>::quiet_NaN();
    const int rows = c.resolution() + 1;
    // The columns of nodes by x, each sorted by y: grid row j is the j-th node of every column.
    std::map<long, std::vector<std::pair<double, const DumpNode*>>> columns;
    for (const auto& n : nodes) columns[std::lround(n.x * 1e9)].emplace_back(n.y, &n);
    bool grid = columns.size() == static_cast<std::size_t>(std::lround(ObliqueRamp::LENGTH * c.resolution())) + 1;
    for (auto& [x, col] : columns) {
        std::sort(col.begin(), col.end());
        grid = grid && col.size() == static_cast<std::size_t>(rows);
    }
    const double mid = p_inf * (1 + ex.p_ratio) / 2;
    std::vector<std::pair<double, double>> pts;
    e.ahead_entropy = nan;
    for (int j = 0; grid && j < rows; ++j) {
        const DumpNode* prev = nullptr;
        double lowest = std::numeric_limits<double>::infinity();
        const DumpNode* at = nullptr;
        for (const auto& [x, col] : columns) {
            const DumpNode* n = col[static_cast<std::size_t>(j)].second;
            if (prev) {
                const double p1 = oblique_pressure(prev->U), p2 = oblique_pressure(n->U);
                if (p1 < mid && p2 >= mid) {
                    const double w = (mid - p1) / (p2 - p1);
                    const double px = prev->x + w * (n->x - prev->x), py = prev->y + w * (n->y - prev->y);
                    if (j > 0 && j + 1 < rows && py >= 0.2 && py <= 0.7 && px <= 1.05) pts.emplace_back(px, py);
                    if (at && !(lowest >= e.ahead_entropy)) e.ahead_entropy = lowest, e.ahead_x = at->x, e.ahead_y = at->y;
                    break;
                }
            }
            const double s = oblique_pressure(n->U) / std::pow(n->U[0], kGamma) / p_inf;
            if (s < lowest) lowest = s, at = n;
            prev = n;
        }
    }
    e.fitted = static_cast<int>(pts.size());
    e.beta = nan;
    if (pts.size() >= 2) {
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const auto& [x, y] : pts) sx += x, sy += y, syy += y * y, sxy += x * y;
        const double n = static_cast<double>(pts.size());
        e.beta = std::atan(1 / ((n * sxy - sx * sy) / (n * syy - sy * sy))) * deg;
    }
    e.beta_error = std::fabs(e.beta - ex.beta * deg);

    // The ramp's surface nodes in its middle half.
    const double L = ObliqueRamp::LENGTH - ObliqueRamp::FOOT;
    const double a = ObliqueRamp::FOOT + L / 4, b = ObliqueRamp::FOOT + 3 * L / 4;
    int count = 0;
    for (const auto& n : nodes)
        if (n.x > ObliqueRamp::FOOT + 1e-9 && std::fabs(n.y - c.floor(n.x)) <= 1e-9)
            e.p_ramp_max = std::max(e.p_ramp_max, oblique_pressure(n.U) / p_inf);
    for (const auto& n : nodes) {
        if (n.x < a - 1e-9 || n.x > b + 1e-9 || std::fabs(n.y - c.floor(n.x)) > 1e-9) continue;
        e.p_ratio += oblique_pressure(n.U) / p_inf;
        e.rho_ratio += n.U[0];
        e.flow_angle = std::max(e.flow_angle, std::fabs(std::atan2(n.U[2], n.U[1]) - c.THETA) * deg);
        e.wall_enthalpy = std::max(e.wall_enthalpy,
                                   std::fabs((n.U[3] + oblique_pressure(n.U)) / n.U[0] / c.enthalpy_inf() - 1));
        e.wall_entropy += oblique_pressure(n.U) / std::pow(n.U[0], kGamma) / p_inf;
        ++count;
    }
    e.p_ratio = count ? e.p_ratio / count : nan;
    e.rho_ratio = count ? e.rho_ratio / count : nan;
    e.wall_entropy = count ? e.wall_entropy / count : nan;
    e.p_error = std::fabs(e.p_ratio - ex.p_ratio) / ex.p_ratio;
    e.rho_error = std::fabs(e.rho_ratio - ex.rho_ratio) / ex.rho_ratio;
    count = 0;
    for (const auto& n : nodes) {
        const double phi = std::atan2(n.y, n.x - ObliqueRamp::FOOT), third = (ex.beta - c.THETA) / 3;
        if (n.x < a - 1e-9 || n.x > b + 1e-9 || phi < c.THETA + third || phi > ex.beta - third) continue;
        e.rho_wedge += n.U[0];
        ++count;
    }
    e.rho_wedge = count ? e.rho_wedge / count : nan;
    e.rho_wedge_error = std::fabs(e.rho_wedge - ex.rho_ratio) / ex.rho_ratio;

    // Total enthalpy (E + p)/rho away from the shock.
    const double sb = std::sin(ex.beta), cb = std::cos(ex.beta);
    count = 0;
    for (const auto& n : nodes) {
        if (std::fabs((n.x - ObliqueRamp::FOOT) * sb - n.y * cb) <= 3 * c.h()) continue;
        const double d = std::fabs((n.U[3] + oblique_pressure(n.U)) / n.U[0] / c.enthalpy_inf() - 1);
        e.enthalpy_mean += d;
        e.enthalpy_max = std::max(e.enthalpy_max, d);
        ++count;
    }
    e.enthalpy_mean = count ? e.enthalpy_mean / count : nan;
    return e;
}

// One ramp run in the current directory (a BostraDir with the flow configuration): its
// program runs, the conversion of the last dump to text and the judgement of that dump.
struct ObliqueRun {
    bool ok = false;
    std::string failure;          // the output of the program run that failed
    std::vector<double> DIFFMAX;  // the change of every step of the last run
    std::string out;              // the output of the run of the steps
    std::string dump;             // the text dump of the last state
    ObliqueErrors errors;
};

inline ObliqueRun run_ramp(const ObliqueRamp& c, int timeout = 3600) {
    ObliqueRun run;
    auto step = [&](const std::string& deck) {
        write_file("decks/flow.com", deck);
        auto r = run_program(c.exe, "flow\n", {}, timeout);
        if (r.status != 0) run.failure = "bostra ended with status " + std::to_string(r.status) + "\n" + r.out + r.err;
        return r;
    };
    c.save_mesh();
    {
        auto r = step(c.deck());
        if (r.status != 0) return run;
        run.out = r.out;
    }
    std::istringstream in(run.out);
    const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
    std::string last;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0) run.DIFFMAX.push_back(std::stod(l.substr(key.size())));
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12);
    }
    // After an odd number of steps the last state is in TAPE2; the conversion reads TAPE1.
    if (last == "TAPE2") std::filesystem::rename("TAPE2", "TAPE1");
    if (step(c.text_deck()).status != 0) return run;
    run.errors = judge_oblique(c, "TAPE2");
    run.dump = read_file("TAPE2");
    run.ok = true;
    return run;
}

}  // namespace test::verify
