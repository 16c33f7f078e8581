// Test support: a viscous channel between two open ends, as a new user sets one up. A Mach 0.3
// stream enters [0, LENGTH] x [0, HEIGHT] through an open inflow (boundary 1) and leaves through
// an open outflow, between two walls (boundary 2, or 4 for slip lines). The open boundary ties
// the incoming characteristics to the free stream; it does not hold the mass flux, which is
// judged here: the flux through every column of nodes, against the free stream's rho U HEIGHT.
//
// Tests that include this link test_bostra_dbase and bostra_restart (the mesh is SAVEd).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/flow_dump_text.hpp"
#include "support/flow_mesh_save.hpp"
#include "support/flow_verification.hpp"

namespace test::verify {

struct Channel {
    int NX = 12, NY = 8;  // initial elements along and across the channel
    int SPLITS = 0;       // each element split into four this many times
    double LENGTH = 3, HEIGHT = 1;
    double REYNOLD = 40;  // per unit length of the mesh's coordinates
    double RMACH = 0.3;
    double THETAINF = 300;
    int WALL = 2;  // the boundary number of both walls
    double ALPHA = 1, CFL = 1;
    int IVISCFL = 1;
    double VISCOEFF = 0.5;
    double EPSPENAL = 0.001;
    int MAXTIME = 400;  // to TIME 15 on 12 x 8 (DIFFMAX down by ten orders); even: TAPE1 the last

    FlowMesh mesh() const {
        FlowMesh m{NX, NY, {WALL, 1, WALL, 1}, {}, {}, {}};
        m.MAP = maps::tensor(maps::geometric(NX, LENGTH, 1), maps::geometric(NY, HEIGHT, 1));
        if (SPLITS > 0) m.REFINE = split_into_four(SPLITS);
        return m;
    }
    void save_mesh() const { save_flow_mesh(mesh()); }

    // The project deck: the mesh RECOVERed from the project's dump (save_mesh), then a fresh
    // start of MAXTIME steps with text dumps.
    std::string deck() const {
        auto num = ShockTube::number;
        return "CUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() +
               "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=CHANNEL\nREYNOLD=" + num(REYNOLD) + "\nRMACH=" + num(RMACH) +
               "\nTHETAINF=" + num(THETAINF) + "\nTHETABOD=" + num(THETAINF) +
               "\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=" + num(ALPHA) +
               "\nBETA=0.5\nIVISCFL=" + std::to_string(IVISCFL) + "\nVISCOEFF=" + num(VISCOEFF) +
               "\nISUPG=0\nASUPG=0\nCFL=" + num(CFL) + "\nNOPENAL=0\nEPSPENAL=" + num(EPSPENAL) +
               "\nEND\nMAXTIME=" + std::to_string(MAXTIME) +
               "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
    }
    // The dump of the last step.
    std::string last_dump() const { return MAXTIME % 2 == 0 ? "TAPE1" : "TAPE2"; }
};

// What a channel run is judged by.
struct ChannelFlux {
    double TIME = 0;
    // The mass flux through each column of nodes (the trapezoidal rule over the nodes' rho u,
    // which integrates the bilinear interpolant exactly), over the free stream's rho U HEIGHT,
    // by x.
    std::vector<std::pair<double, double>> columns;
    // The least and largest of the columns strictly inside (the end columns hold the walls'
    // corners, where the interpolant of a wall's rest and an open end's stream is coarse).
    double inner_min = 0, inner_max = 0;
    // At the inflow's middle node: u, the pressure's rise over the free stream's, and rho c
    // (1 - u), the rise that the open boundary's tie of the incoming characteristic to the free
    // stream allows for that loss of speed.
    double in_u = 0, in_dp = 0, in_rho_c_du = 0;
};

inline ChannelFlux judge_channel(const Channel& c, const std::string& dump) {
    ChannelFlux f;
    const auto nodes = dump_nodes(dump, f.TIME);
    std::map<double, std::vector<std::pair<double, std::array<double, 4>>>> cols;
    for (const auto& n : nodes) cols[n.x].emplace_back(n.y, n.U);
    f.inner_min = 1e30;
    f.inner_max = -1e30;
    for (auto& [x, col] : cols) {
        std::sort(col.begin(), col.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        double s = 0;
        for (std::size_t k = 0; k + 1 < col.size(); ++k)
            s += (col[k + 1].first - col[k].first) * (col[k].second[1] + col[k + 1].second[1]) / 2;
        f.columns.emplace_back(x, s / c.HEIGHT);
        if (x > 1e-9 && x < c.LENGTH - 1e-9) {
            f.inner_min = std::min(f.inner_min, s / c.HEIGHT);
            f.inner_max = std::max(f.inner_max, s / c.HEIGHT);
        }
    }
    const auto& in = cols.begin()->second;
    const auto& U = in[in.size() / 2].second;
    const double rho = U[0], u = U[1] / rho, v = U[2] / rho;
    const double p = (kGamma - 1) * (U[3] - rho * (u * u + v * v) / 2);
    const double p_inf = 1 / (kGamma * c.RMACH * c.RMACH);
    f.in_u = u;
    f.in_dp = p - p_inf;
    f.in_rho_c_du = rho * std::sqrt(kGamma * p / rho) * (1 - u);
    return f;
}

}  // namespace test::verify
