// The verification benchmark's flat plate: the viscous layer along a plate at Mach 0.3 behind
// a symmetry line, on meshes of N = 8, 16 and 32 columns per unit of length (and as many rows),
// each run to the same time, its errors along the middle of the plate against the similarity
// layer, and the balances of the steady state (fluxes through each boundary).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_verification_plate.hpp"
#include "support/output_values.hpp"
#include "support/run_program.hpp"

namespace flow_bench {

// The balances of the last dump of a plate run: the outward fluxes through each boundary
// (mass, x momentum, energy; the open boundaries' part that ties the incoming waves to the free
// stream in brackets), their sums against the drag, and the outer flow along the top and the
// outflow.
inline void print_plate_balance(const test::verify::FlatPlateCase& c, const std::string& dump) {
    const auto b = test::verify::plate_balance(c, dump);
    const char* names[] = {"inflow", "outflow", "top", "symmetry", "wall", "behind"};
    std::printf("  outward fluxes       mass (incoming part)          x momentum (incoming part)     energy (incoming part)\n");
    for (std::size_t B = 0; B < (c.LONGER ? 6u : 5u); ++B)
        std::printf("  %-9s %12.5e (%10.3e) %15.5e (%10.3e) %15.5e (%10.3e)\n", names[B], b.flux[B][0], b.incoming[B][0],
                    b.flux[B][1], b.incoming[B][1], b.flux[B][3], b.incoming[B][3]);
    std::printf("  sums: mass %.3e, x momentum %.3e (drag %.3e), energy %.3e; inflow mass %.5f\n", b.sum(0), b.sum(1),
                b.drag, b.sum(3), -b.flux[0][0]);
    std::printf("  inflow: u down to %.5f, p/p_inf up to %.5f; top: u up to %.5f, p/p_inf %.5f to %.5f; outflow: u up "
                "to %.5f, p/p_inf %.5f to %.5f; largest |H/H_inf - 1| off the wall %.2e\n"
                "  inflow's total pressure up to %+.2e (of the free stream's dynamic pressure, over its total pressure)\n",
                b.in_u_min, b.in_p_max, b.top_u_max, b.top_p_min, b.top_p_max, b.out_u_max, b.out_p_min, b.out_p_max,
                b.H_max, b.in_total_max);
    if (b.in_ratio_max > 0)
        std::printf("  inflow's total pressure excess over its pressure rise dp (upper half): "
                    "%.3f to %.3f; (1 - M) rho_inf / rho there %.3f to %.3f\n",
                    b.in_ratio_min, b.in_ratio_max, b.in_linear_min, b.in_linear_max);
}

// The skin friction over the middle half of the plate (every wall node from x = 0.25 to 0.75),
// as cf sqrt(Re_x) / 0.664 - 1: read from the computed field; the similarity layer sampled at
// the same nodes and read with the same three-node stencil (the stencil's own error); the
// computed over the latter (the scheme's error with the stencil's taken out); and the computed
// with the edge's density, speed and temperature in place of the free stream's.
inline void print_plate_friction(const test::verify::FlatPlateCase& c, const test::exact::FlatPlate& FP,
                                 const std::string& dump) {
    double TIME = 0;
    std::vector<double> xs;
    for (const auto& n : test::dump_nodes(dump, TIME))
        if (n.y == 0 && n.x >= 0.25 - 1e-9 && n.x <= 0.75 + 1e-9) xs.push_back(n.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    struct Range {
        double lo = 1e30, hi = -1e30;
        void add(double v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    } computed, similarity, scheme, edge;
    for (double X : xs) {
        test::verify::FlatPlateCase one = c;
        one.stations = {X};
        const auto f = test::verify::judge_flat_plate(one, FP, dump);
        computed.add(f.cf_signed);
        similarity.add(f.cf_similarity);
        scheme.add((1 + f.cf_signed) / (1 + f.cf_similarity) - 1);
        edge.add(f.cf_edge);
    }
    if (xs.empty()) return;
    std::printf("  cf sqrt(Re_x) / 0.664 - 1 over x = 0.25 to 0.75 (%zu wall nodes): computed %+.2e to %+.2e; the "
                "similarity layer through the same stencil %+.2e to %+.2e; computed over that %+.2e to %+.2e; "
                "computed with the edge's state %+.2e to %+.2e\n",
                xs.size(), computed.lo, computed.hi, similarity.lo, similarity.hi, scheme.lo, scheme.hi, edge.lo, edge.hi);
}

// Runs the flat plate on N = 8, 16, ... up to LARGEST (at least three meshes); 1 when a run
// failed.
inline int run_plate(int largest = 32, const test::verify::FlatPlateCase& BASE = {}, const char* NAME = "flat plate") {
    const auto FP = test::exact::flat_plate();
    std::vector<Row> rows;
    for (int N = 8; N <= largest; N *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::FlatPlateCase c = BASE;
        c.N = N;
        // The same time on every mesh: DT follows the lowest row of elements, whose height
        // falls as 1 / N.
        c.MAXTIME = c.MAXTIME * (N / 8);
        const auto t0 = std::chrono::steady_clock::now();
        c.save_mesh();
        test::write_file("decks/flow.com", c.deck(FP));
        auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 36000);
        // The change of the first and the last step.
        const auto changes = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
        const double first = changes.empty() ? 0 : changes.front(), last = changes.empty() ? 0 : changes.back();
        if (r.status == 0) {
            test::write_file("decks/flow.com", c.deck(FP, true));
            r = test::run_program(test::bostra_exe(), "flow\n", {}, 600);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.status != 0) {
            std::fprintf(stderr, "%s N=%d: bostra ended with status %d\n%s\n", NAME, N, r.status,
                         r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
            return 1;
        }
        const auto e = test::verify::judge_flat_plate(c, FP, "TAPE2");
        std::printf("%s N=%d: %d steps, TIME %.4f, DIFFMAX %.2e -> %.2e, wall speed %.1e, wall temperature %.1e\n",
                    NAME, N, c.MAXTIME, e.TIME, first, last, e.wall_speed, e.wall_temperature);
        for (double X : c.stations) {
            test::verify::FlatPlateCase one = c;
            one.stations = {X};
            const auto f = test::verify::judge_flat_plate(one, FP, "TAPE2");
            std::printf("  x = %.3f: cf %.3e, delta* %.3e, u/U %.3e, outer u %.3e; above the layer p/p_inf %.5f, "
                        "total pressure %+.2e\n",
                        X, f.cf, f.displacement, f.profile, f.outer, f.edge_p, f.edge_total);
        }
        print_plate_friction(c, FP, "TAPE2");
        print_plate_balance(c, "TAPE2");
        rows.push_back({N, s, {e.cf, e.displacement, e.profile, e.outer}});
    }
    std::printf("\n%s:", NAME);
    print_table(" relative errors of cf sqrt(Re_x) and delta*, largest errors of u/U in the layer and of the outer "
                "stream above it (x = 0.375, 0.5, 0.625)",
                {"cf", "delta*", "u/U", "outer u"}, rows);
    return 0;
}

}  // namespace flow_bench
