// The verification benchmark's flat plate: the viscous layer along a plate on meshes of N x N
// elements, N = 8, 16 and 32, each run to the same time, its errors along the middle of the
// plate against the similarity layer.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_verification_plate.hpp"
#include "support/run_program.hpp"

namespace flow_bench {

// Runs the flat plate on N = 8, 16, ... up to LARGEST (at least three meshes); 1 when a run
// failed.
inline int run_plate(int largest = 32) {
    const auto FP = test::exact::flat_plate();
    std::vector<Row> rows;
    for (int N = 8; N <= largest; N *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::FlatPlateCase c;
        c.N = N;
        if (const char* v = std::getenv("PL_RE")) c.REYNOLD = std::atof(v);
        if (const char* v = std::getenv("PL_H")) c.HEIGHT = std::atof(v);
        if (const char* v = std::getenv("PL_Q")) c.STRETCH = std::atof(v);
        if (const char* v = std::getenv("PL_CFL")) c.CFL = std::atof(v);
        if (const char* v = std::getenv("PL_T")) c.MAXTIME = std::atoi(v);
        if (const char* v = std::getenv("PL_M")) c.RMACH = std::atof(v);
        if (const char* v = std::getenv("PL_SYM")) c.SYMMETRY = std::atoi(v);
        if (const char* v = std::getenv("PL_N0")) if (N < std::atoi(v)) continue;
        // The same time on every mesh: DT follows the lowest row of elements, whose height
        // falls as 1 / N.
        c.MAXTIME = c.MAXTIME * (N / 8);
        const auto t0 = std::chrono::steady_clock::now();
        c.save_mesh();
        test::write_file("decks/flow.com", c.deck(FP));
        auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 36000);
        if (r.status == 0) {
            {
                const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
                std::vector<std::size_t> at;
                for (std::size_t p = r.out.find(key); p != std::string::npos; p = r.out.find(key, p + 1)) at.push_back(p);
                for (std::size_t i : {std::size_t{0}, at.size() / 4, at.size() / 2, 3 * at.size() / 4, at.size() - 1})
                    if (i < at.size()) std::printf("  step %zu: %s\n", i + 1, r.out.substr(at[i] + key.size(), 40).c_str());
                const auto d = r.out.find(" DTNEW=");
                if (d != std::string::npos) std::printf("  %s\n", r.out.substr(d, 30).c_str());
            }
            test::write_file("decks/flow.com", c.deck(FP, true));
            r = test::run_program(test::bostra_exe(), "flow\n", {}, 600);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.status != 0) {
            std::fprintf(stderr, "flat plate N=%d: bostra ended with status %d\n%s\n", N, r.status,
                         r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
            return 1;
        }
        const auto e = test::verify::judge_flat_plate(c, FP, "TAPE2");
        std::printf("flat plate N=%d: %d steps, TIME %.4f, wall speed %.1e, wall temperature %.1e\n", N, c.MAXTIME,
                    e.TIME, e.wall_speed, e.wall_temperature);
        for (double X : c.stations) {
            test::verify::FlatPlateCase one = c;
            one.stations = {X};
            const auto f = test::verify::judge_flat_plate(one, FP, "TAPE2");
            std::printf("  x = %.3f: cf %.3e, delta* %.3e, u/U %.3e\n", X, f.cf, f.displacement, f.profile);
        }
        if (std::getenv("PL_DUMP")) {
            double T = 0;
            for (const auto& n : test::dump_nodes("TAPE2", T)) {
                const auto p = test::verify::plate_point(n, c.RMACH);
                if (std::fabs(n.x - 0.5) < 1e-9 || (n.y == 0 && n.x < 0.1) || std::fabs(n.y - c.HEIGHT) < 1e-9)
                    std::printf("DUMP %.5f %.5f rho %.6f u %.6f v %.6f T %.6f\n", n.x, n.y, p.rho, p.u, p.v, p.T);
            }
        }
        rows.push_back({N, s, {e.cf, e.displacement, e.profile}});
    }
    print_table("Flat plate: relative errors of cf sqrt(Re_x) and delta*, largest error of u/U (x = 0.375, 0.5, 0.625)",
                {"cf", "delta*", "u/U"}, rows);
    return 0;
}

}  // namespace flow_bench
