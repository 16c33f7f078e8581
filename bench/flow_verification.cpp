// The verification of the flow run on refined meshes: each case runs bostra on at least three
// meshes, prints its errors against the exact flow on each and the observed rates (log2 of
// the ratio of the errors of successive meshes, each twice as fine as the one before).
//
//   build/bench/flow_verification [largest N] [case ...]
//   build/bench/flow_verification dumps [N] [runs R] [keep DIR]
//
// Cases: tube, oblique, ramp3, plate (the default: all four), and, named only, the plate's
// diagnostic variants plate-end, plate-cfl (CFL 0.5), plate-cfl25 (CFL 0.25), plate-far (the
// inflow at x = -5 with viscosity in the columns ahead), plate-wall3, plate-alpha, the Mach 3
// ramp with the residual-based viscosity ramp3-residual, the plate with artificial viscosity
// plate-lapidus and plate-residual, the viscous channel between open ends "viscous-channel",
// "solvers" (the oblique shock with the frontal solver and with GMRES, alternating),
// "oblique-residual" (the oblique shock with the residual-based viscosity of the flow example),
// "oblique-viscoeff1" and "ramp3-viscoeff1" (both ramps with that viscosity at VISCOEFF 1),
// "advice" (ALPHA 0.5 and 1 at CFL 0.5, 1 and 2 on five wedge channels with the example's
// viscosity, "advice-lapidus" with the Lapidus one; the largest N given limits its meshes, 20
// the default), the slip boundaries where they turn: "boxes" (closed boxes of walls and
// symmetry lines), "floors" (the oblique shock with its floor a wall), "channel" (the channel of
// examples/bostra-flow run to its steady state with either viscosity), "channel-starts" (its
// start from the free stream over steeper ramps and faster streams, at every ALPHA and CFL of
// the advice), "channel-alpha" (its DIFFMAX at ALPHA 0.5 and 1), and the curves and corners of
// flow_verification_corners.hpp: "bump", "expansion" and "sharp-corners" (its supersonic corner
// alone: "sharp-supersonic"), the flow over a forward-facing step of docs/bostra.md at
// Mach 3 and 0.5 on h = 0.1 and 0.05 ("step", flow_verification_step.hpp; with another
// viscosity "step-viscoeff05", "step-viscoeff1", "step-lapidus"), and the strong
// shocks and sharp expansions of flow_verification_strong.hpp: "sharp-viscosity",
// "closed-tube", "closed-tube-times" (VISCOEFF 1 at eight end times), "cylinder" (a Mach 3
// stream against a cylinder) and "facing-start"; the step on h = 0.1, 0.05 and 0.025
// ("step-meshes") and at other Mach numbers ("step-mach"); a Mach 2.5 stream over a 20 degree
// ramp and back to horizontal ("ramp-and-back", flow_verification_corners.hpp); the Mach 3 ramp
// at ALPHA 1, CFL 1 ("ramp3-advice"); the shock tube under the advice for a new case and at
// smaller CFL ("tube-advice", flow_verification_unsteady.hpp) and its start from gas at rest
// ("tube-start"); the closed tube at CFL 1 with VISCOEFF 0.5 at eight end times
// ("closed-tube-clipped"); and the wedges of flow_verification_wedges.hpp: a strong oblique shock
// and the ramps a wall numbered 3 takes ("strong-ramp"), a wedge beyond the attachment limit
// ("detached-wedge").
//
// bostra PATH runs the cases with another build of bostra (to compare two builds case by case).
//
// A run whose output a page shows (a block marked "bench: flow_verification ARGS", ARGS this
// run's arguments) finds the block's lines in what it printed at its end, and ends with status 1
// when one is missing (bench_docs.hpp);
//   build/bench/flow_verification docs-check LOG [ARGS]
// checks the blocks of the run ARGS against LOG, the saved output of such a run.
//
// dumps: the cost of the dump written after every step. The shock tube on one mesh (N = 320
// by default) runs with text dumps and with direct-access dumps, in turn, R times each
// (default 3); each run is bostra whole, and its processor time (user and system) is that of
// the child process. Prints the least time of each form and their ratio. With keep DIR it
// only writes the two run folders DIR/text and DIR/direct (each is run as "echo flow |
// bostra" inside it) for an outside timer.
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_docs.hpp"
#include "flow_verification_advice.hpp"
#include "flow_verification_channel.hpp"
#include "flow_verification_corners.hpp"
#include "flow_verification_oblique.hpp"
#include "flow_verification_plate.hpp"
#include "flow_verification_slip.hpp"
#include "flow_verification_step.hpp"
#include "flow_verification_strong.hpp"
#include "flow_verification_table.hpp"
#include "flow_verification_unsteady.hpp"
#include "flow_verification_wedges.hpp"
#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"

using flow_bench::last_dump;
using flow_bench::print_table;
using flow_bench::Row;

namespace {

// The shock tube on N = 20, 40, ... up to LARGEST (at most 320: the data base holds 500
// initial elements); 1 when a run failed or ended at another time than the first.
int run_tube(int largest) {
    std::vector<Row> rows;
    double first_time = 0;
    for (int N = 20; N <= largest; N *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ShockTube c;
        c.N = N;
        c.MAXTIME = N;  // the same time on every mesh: DT falls with the element
        test::write_file("decks/tube.eva", c.eval_file());
        c.save_mesh();
        test::write_file("decks/flow.com", c.deck());
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 3600);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.status != 0) {
            std::fprintf(stderr, "shock tube N=%d: bostra ended with status %d\n%s\n", N, r.status, r.out.c_str());
            return 1;
        }
        const auto e = test::verify::judge_shock_tube(c, last_dump(r.out));
        std::printf("shock tube N=%d: TIME %.15f, v %.1e, y %.1e, mass %.1e, energy %.1e\n", N, e.TIME, e.v_max,
                    e.y_spread, e.mass, e.energy);
        if (rows.empty()) first_time = e.TIME;
        if (std::fabs(e.TIME - first_time) > 1e-12 * first_time) {
            std::fprintf(stderr, "shock tube N=%d: the run ended at TIME %.15f, not at %.15f\n", N, e.TIME, first_time);
            return 1;
        }
        rows.push_back({N, s, {e.l1_density, e.dev_rho_star_left, e.dev_rho_star_right, e.dev_p_star, e.dev_u_star,
                               e.rho_star_left, e.rho_star_right, e.p_star, e.u_star, e.shock, e.contact, e.fan}});
    }
    print_table("Shock tube: errors against the exact Riemann solution (plateaus over their middle halves: mean "
                "distance |f - f*| and error of the mean)",
                {"L1 rho", "|rho*L|", "|rho*R|", "|p*|", "|u*|", "mean rho*L", "mean rho*R", "mean p*", "mean u*",
                 "shock x", "contact x", "fan x"},
                rows);
    return 0;
}

// Writes the shock tube at N with dumps in the form IUNFOR into the current folder.
void write_tube(int N, int IUNFOR) {
    std::filesystem::create_directories("decks");
    std::filesystem::create_directories("DECKS");
    std::filesystem::create_directories("data");
    test::write_file("config.sys", test::verify::kFlowConfig);
    test::verify::ShockTube c;
    c.N = N;
    c.MAXTIME = N;
    c.IUNFOR = IUNFOR;
    test::write_file("decks/tube.eva", c.eval_file());
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck());
}

double children_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The shock tube at N with text and with direct-access dumps, RUNS times each in turn; or, with
// KEEP, only the two run folders.
int run_dumps(int N, int runs, const std::string& keep) {
    const std::string forms[2] = {"text", "direct"};
    if (!keep.empty()) {
        for (int f = 0; f < 2; ++f) {
            const std::filesystem::path dir = std::filesystem::absolute(keep) / forms[f];
            std::filesystem::create_directories(dir);
            const auto old = std::filesystem::current_path();
            std::filesystem::current_path(dir);
            write_tube(N, f == 0 ? 1 : 0);
            std::filesystem::current_path(old);
            std::printf("%s\n", dir.c_str());
        }
        return 0;
    }
    test::TempDir top;
    for (int f = 0; f < 2; ++f) {
        std::filesystem::create_directories(top.path() / forms[f]);
        std::filesystem::current_path(top.path() / forms[f]);
        write_tube(N, f == 0 ? 1 : 0);
    }
    double best[2] = {1e30, 1e30};
    std::string end[2];
    for (int r = 0; r < runs; ++r) {
        for (int f = 0; f < 2; ++f) {
            std::filesystem::current_path(top.path() / forms[f]);
            const double c0 = children_cpu_seconds();
            const auto res = test::run_program(test::bostra_exe(), "flow\n", {}, 3600);
            const double cpu = children_cpu_seconds() - c0;
            if (res.status != 0) {
                std::fprintf(stderr, "shock tube N=%d, %s dumps: bostra ended with status %d\n%s\n", N,
                             forms[f].c_str(), res.status, res.out.c_str());
                return 1;
            }
            end[f] = last_dump(res.out);
            best[f] = std::min(best[f], cpu);
            std::printf("shock tube N=%d, %s dumps: %.2f s\n", N, forms[f].c_str(), cpu);
        }
    }
    std::filesystem::current_path(top.path());
    if (end[0] != end[1] || end[0].empty()) {
        std::fprintf(stderr, "shock tube N=%d: the runs ended in different dumps\n", N);
        return 1;
    }
    std::printf("shock tube N=%d, %d steps, processor time, least of %d: text dumps %.2f s, direct access %.2f s, "
                "ratio %.2f\n",
                N, N, runs, best[0], best[1], best[0] / best[1]);
    return 0;
}

}  // namespace

// Arguments: the largest N (default 320) and the names of the cases to run (default all).
int main(int argc, char** argv) {
    // docs-check LOG ARGS: the pages' blocks of the run ARGS against its saved output LOG.
    if (int status = 0; bench_docs::docs_check_command("flow_verification", argc, argv, status)) return status;
    const std::string run = bench_docs::run_name("flow_verification", argc, argv);
    int largest = 320;
    std::set<std::string> cases;
    int runs = 3;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            largest = std::atoi(argv[i]);
        else if (a == "runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "keep" && i + 1 < argc)
            keep = argv[++i];
        else if (a == "bostra" && i + 1 < argc)
            flow_bench::bench_bostra() = argv[++i];
        else
            cases.insert(a);
    }
    if (cases.count("dumps")) return run_dumps(std::min(largest, 320), runs, keep);
    // A run whose output a page shows is checked against it at the end.
    bench_docs::DocsTee docs(run);
    auto wanted = [&cases](const char* name) { return cases.empty() || cases.count(name) > 0; };
    int status = 0;
    if (wanted("tube")) status |= run_tube(largest);
    if (cases.count("tube-advice") > 0) status |= flow_bench::run_tube_advice(largest);
    if (wanted("oblique")) status |= flow_bench::run_oblique(largest);
    // The same ramp with the residual-based viscosity of the flow example.
    if (cases.count("oblique-residual") > 0) {
        test::verify::ObliqueRamp c;
        c.VISCOSITY = "IVISCFL=312\nVISCOEFF=0.5";
        status |= flow_bench::run_oblique(largest, c);
    }
    if (cases.count("solvers") > 0) status |= flow_bench::run_oblique_solvers(largest);
    if (cases.count("advice") > 0) status |= flow_bench::run_advice(std::min(largest, 20));
    if (cases.count("advice-lapidus") > 0) status |= flow_bench::run_advice(std::min(largest, 20), "IVISCFL=1\nVISCOEFF=0.5");
    if (cases.count("boxes") > 0) status |= flow_bench::run_boxes(largest);
    if (cases.count("floors") > 0) status |= flow_bench::run_floors(largest);
    if (cases.count("channel") > 0) status |= flow_bench::run_channels();
    if (cases.count("channel-starts") > 0) status |= flow_bench::run_channel_starts();
    if (cases.count("channel-alpha") > 0) status |= flow_bench::run_channel_alpha();
    if (cases.count("bump") > 0) status |= flow_bench::run_bumps(largest);
    if (cases.count("expansion") > 0) status |= flow_bench::run_expansions(largest);
    if (cases.count("sharp-corners") > 0) status |= flow_bench::run_sharp_corners(largest);
    if (cases.count("sharp-supersonic") > 0) status |= flow_bench::run_sharp_supersonic(largest);
    if (cases.count("ramp-and-back") > 0) status |= flow_bench::run_ramp_and_back(largest);
    if (cases.count("step") > 0) status |= flow_bench::run_steps();
    if (cases.count("step-viscoeff05") > 0) status |= flow_bench::run_steps("IVISCFL=312\nVISCOEFF=0.5", "312 at VISCOEFF 0.5");
    if (cases.count("step-viscoeff1") > 0) status |= flow_bench::run_steps("IVISCFL=312\nVISCOEFF=1.0", "312 at VISCOEFF 1");
    if (cases.count("step-meshes") > 0) status |= flow_bench::run_step_meshes();
    if (cases.count("step-mach") > 0) status |= flow_bench::run_step_mach();
    if (cases.count("step-lapidus") > 0) status |= flow_bench::run_steps("IVISCFL=1\nVISCOEFF=0.5", "the Lapidus model");
    if (cases.count("sharp-viscosity") > 0) status |= flow_bench::run_sharp_viscosity(largest);
    if (cases.count("closed-tube") > 0) status |= flow_bench::run_closed_tube(largest);
    if (cases.count("closed-tube-times") > 0) status |= flow_bench::run_closed_tube_times(largest);
    if (cases.count("cylinder") > 0) status |= flow_bench::run_cylinder(largest);
    if (cases.count("facing-start") > 0) status |= flow_bench::run_facing_start(largest);
    if (cases.count("closed-tube-clipped") > 0) status |= flow_bench::run_closed_tube_clipped(largest);
    if (cases.count("strong-ramp") > 0) status |= flow_bench::run_strong_ramp(largest);
    if (cases.count("detached-wedge") > 0) status |= flow_bench::run_detached_wedge(largest);
    if (cases.count("tube-start") > 0) status |= flow_bench::run_tube_start(largest);
    // The channel's meshes: 12 x 8 split up to twice (a largest N below 20 keeps it to 12 x 8,
    // below 40 to 24 x 16).
    if (cases.count("viscous-channel") > 0) status |= flow_bench::run_channel(largest < 20 ? 0 : largest < 40 ? 1 : 2);
    // A Mach 3 stream over a 15 degree ramp: a stronger shock and a hotter wedge.
    const auto ramp3 = [] {
        test::verify::ObliqueRamp c;
        c.M = 3;
        c.THETA = 15 * std::numbers::pi / 180;
        c.CFL = 1;  // at CFL 2 the start breaks down (negative pressure) on N = 10
        return c;
    };
    if (wanted("ramp3")) status |= flow_bench::run_oblique(largest, ramp3(), false);
    // The same ramp with the residual-based viscosity, which vanishes where the steady flow is
    // smooth: the Lapidus viscosity above follows the velocity's gradients, which stay along the
    // wall's first row behind the shock's foot, and diffuses the total energy there, not the
    // total enthalpy.
    // The same with twice the coefficient, the setting of a strong shock or a sharp expansion
    // (flow_verification_strong.hpp): what it costs on an oblique shock.
    if (cases.count("oblique-viscoeff1") > 0) {
        test::verify::ObliqueRamp c;
        c.VISCOSITY = "IVISCFL=312\nVISCOEFF=1.0";
        status |= flow_bench::run_oblique(largest, c);
    }
    if (cases.count("ramp3-viscoeff1") > 0) {
        auto c = ramp3();
        c.VISCOSITY = "IVISCFL=312\nVISCOEFF=1.0";
        status |= flow_bench::run_oblique(largest, c, false);
    }
    // The same ramp as the advice for a new case runs it: ALPHA 1 at CFL 1 without averaging, the
    // viscosity 312 at VISCOEFF 0.5 and 1.
    if (cases.count("ramp3-advice") > 0)
        for (const auto& [VISCOEFF, CARDS] : {std::pair{"0.5", "IVISCFL=312\nVISCOEFF=0.5"},
                                              std::pair{"1", "IVISCFL=312\nVISCOEFF=1.0"}}) {
            auto c = ramp3();
            c.VISCOSITY = CARDS;
            c.ALPHA = 1;
            c.IAVE = 0;
            std::printf("\nMach 3 over 15 degrees, ALPHA 1, CFL 1, IAVE 0, the viscosity 312 at VISCOEFF %s\n", VISCOEFF);
            status |= flow_bench::run_oblique(largest, c, false);
        }
    if (cases.count("ramp3-residual") > 0) {
        auto c = ramp3();
        c.VISCOSITY = "IVISCFL=312\nVISCOEFF=0.5";
        status |= flow_bench::run_oblique(largest, c, false);
    }
    if (wanted("plate")) {
        // The plate going on behind x = 1 to an outflow at x = 2.35: the open boundary's free
        // stream data do not meet the layer near the judged stations.
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "flat plate");
    }
    // The diagnostic variants: the outflow at the plate's end, where the open boundary ties the
    // layer's incoming sound to the free stream (N up to 32); the plate numbered 3 and the
    // Taylor-Galerkin weight 0.5 (N up to 16).
    if (cases.count("plate-end") > 0)
        status |= flow_bench::run_plate(std::min(largest, 32), {}, "plate ending at the outflow");
    if (cases.count("plate-wall3") > 0) {
        test::verify::FlatPlateCase c;
        c.WALL = 3;
        status |= flow_bench::run_plate(std::min(largest, 16), c, "plate numbered 3");
    }
    // Half the time step (CFL 0.5, twice the steps to the same time): the steady state of the
    // Taylor-Galerkin step depends on the step through its second-order term.
    if (cases.count("plate-cfl") > 0) {
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        c.CFL = 0.5;
        c.MAXTIME *= 2;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "plate at CFL 0.5");
    }
    // A quarter of the time step (CFL 0.25, four times the steps).
    if (cases.count("plate-cfl25") > 0) {
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        c.CFL = 0.25;
        c.MAXTIME *= 4;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "plate at CFL 0.25");
    }
    // The inflow five plate lengths ahead (as many columns, wider), with artificial viscosity
    // confined to a tip box over the columns ahead of x = -0.5 (the model 150 acts in the box
    // alone), at CFL 0.25: the wide columns are damped, the layer is not touched.
    if (cases.count("plate-far") > 0) {
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        c.AHEAD_LENGTH = 5;
        c.IVISCFL = 150;
        c.VISCOEFF = 1;
        c.XTIP = -2.75;
        c.DXTIP = 2.25;
        c.YTIP = 0;
        c.DYTIP = 1;
        c.CFL = 0.25;
        c.MAXTIME *= 4;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "plate with the inflow at x = -5");
    }
    // The plate of the table with artificial viscosity beside the physical one: the Lapidus
    // model (IVISCFL 1) and the residual-based model 312 (VISCOEFF 0.5, the oblique ramp's).
    if (cases.count("plate-lapidus") > 0) {
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        c.IVISCFL = 1;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "plate with the Lapidus viscosity");
    }
    if (cases.count("plate-residual") > 0) {
        test::verify::FlatPlateCase c;
        c.LONGER = true;
        c.IVISCFL = 312;
        c.VISCOEFF = 0.5;
        status |= flow_bench::run_plate(std::min(largest, 32), c, "plate with the residual-based viscosity");
    }
    if (cases.count("plate-alpha") > 0) {
        test::verify::FlatPlateCase c;
        c.ALPHA = 0.5;
        status |= flow_bench::run_plate(std::min(largest, 16), c, "plate at ALPHA 0.5");
    }
    return status | docs.check();
}
