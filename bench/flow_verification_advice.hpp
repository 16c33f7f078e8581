// The choice of ALPHA and CFL for a new supersonic case (case name "advice"): wedge channels of
// different sizes and angles (Mach 2 over 10 degrees with 120, 270 and 480 elements, over 15
// degrees with 120, and Mach 3 over 15 degrees with 120), each run from the free stream with the step parameters of the
// shipped flow deck (no averaging of the two solutions, IAVE 0), at ALPHA 0.5 and 1 and CFL
// 0.5, 1 and 2, every run over the same time. For each run: whether it ended, the step at which
// it broke down, how far DIFFMAX fell, and the shock angle and the pressure ratio on the ramp
// against the exact oblique-shock relation (computed by the tests' own solution of the
// theta-beta-Mach relation, not by bostra). ALPHA 0.5 with the two solutions averaged (IAVE 1),
// the setting of the verification runs, is run beside them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/flow_verification_oblique.hpp"

namespace flow_bench {

// The last step a run printed and the reason it stopped, from its output.
inline std::string advice_breakdown(const std::string& out) {
    int step = 0;
    std::string why = "stopped";
    std::istringstream in(out);
    const std::string key = " TIME STEP NUMBER =";
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0) step = std::stoi(l.substr(key.size()));
        if (l.find("NEGATIVE DENSITY") != std::string::npos) why = "NEGATIVE DENSITY";
        if (l.find("THE FLOW RUN CANNOT GO ON") != std::string::npos) why = "CANNOT GO ON";
    }
    return why + " at step " + std::to_string(step);
}

// Runs the study on the meshes of up to LARGEST elements per unit (all of them by default:
// 10, 15 and 20); 0 always: a breakdown is a result here, not a failure of the benchmark.
inline int run_advice(int largest, const std::string& VISCOSITY = "IVISCFL=312\nVISCOEFF=0.5") {
    struct Mesh {
        int N;
        double M, THETA_DEG;
    };
    const std::vector<Mesh> meshes{{10, 2, 10}, {10, 2, 15}, {15, 2, 10}, {20, 2, 10}, {10, 3, 15}};
    struct Way {
        double ALPHA;
        int IAVE;
    };
    const Way ways[] = {{0.5, 0}, {1, 0}, {0.5, 1}};
    const double cfls[] = {0.5, 1, 2};
    std::string model = VISCOSITY;
    std::replace(model.begin(), model.end(), '\n', ' ');
    std::printf("ALPHA and CFL on wedge channels, inviscid, %s, frontal solver, each run to the same time\n",
                model.c_str());
    std::printf("%-22s %5s %4s %4s %-30s %9s %9s %6s %9s %8s %9s %8s\n", "mesh", "ALPHA", "IAVE", "CFL", "end",
                "DIFFMAX1", "DIFFMAX", "orders", "beta", "exact", "p2/p1", "exact");
    for (const Mesh& m : meshes) {
        if (m.N > largest) continue;
        for (const Way& w : ways)
            for (const double cfl : cfls) {
                test::BostraDir dir(test::verify::kFlowConfig);
                test::verify::ObliqueRamp c;
                c.N = m.N;
                c.M = m.M;
                c.THETA = m.THETA_DEG * std::numbers::pi / 180;
                c.CFL = cfl;
                c.ALPHA = w.ALPHA;
                c.IAVE = w.IAVE;
                c.VISCOSITY = VISCOSITY;
                c.exe = bench_bostra();
                // The same time on every mesh and at every CFL: DT falls with the element.
                c.MAXTIME = static_cast<int>(std::lround(20 / cfl)) * c.resolution();
                const auto r = test::verify::run_ramp(c);
                const auto ex = c.exact();
                char mesh[64];
                std::snprintf(mesh, sizeof mesh, "M%g %gdeg N%d (%d el)", m.M, m.THETA_DEG, m.N,
                              c.mesh().nx * c.mesh().ny);
                if (!r.ok) {
                    std::printf("%-22s %5g %4d %4g %-30s\n", mesh, w.ALPHA, w.IAVE, cfl,
                                advice_breakdown(r.failure).c_str());
                    std::fflush(stdout);
                    continue;
                }
                const double first = r.DIFFMAX.front(), last = r.DIFFMAX.back();
                std::printf("%-22s %5g %4d %4g %-30s %9.2e %9.2e %6.1f %9.3f %8.3f %9.4f %8.4f\n", mesh, w.ALPHA,
                            w.IAVE, cfl, ("ran " + std::to_string(r.DIFFMAX.size()) + " steps").c_str(), first, last,
                            std::log10(first / last), r.errors.beta, ex.beta * 180 / std::numbers::pi,
                            r.errors.p_ratio, ex.p_ratio);
                std::fflush(stdout);
            }
    }
    return 0;
}

}  // namespace flow_bench
