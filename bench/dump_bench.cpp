// Benchmark of SAVE and RECOVER (dumpout, dumpin): an empty data base and meshes of about
// 500, 2000, 4000 and 7000 active elements (a 25 x 20 rectangle of elements with vertex nodes only, split into
// four, all of them or some), with values in both arrays, saved and recovered in both forms.
// Each time is the best of repeated runs; the time per item of the file must stay about the
// same from the empty data base (46,800 items: the tables the dump writes whole) to the full
// one, i.e. the time is linear in the items written. The flow dumps (dumpout3, dumpin3) are
// timed the same way on the meshes of about 2000 and 8000 locations.
//
//   dump_bench [repeats per case, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/flowdump.hpp"
#include "support/bostra_mesh.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void reset_blocks() {
    bostra::cdata = {};
    bostra::cpoint = {};
    bostra::celem = {};
    bostra::ctree = {};
    bostra::cneig = {};
    bostra::cnode = {};
    bostra::cnu = {};
    bostra::ceqsys = {};
    bostra::ceqsys.MAXNREQNS = 4;
    bostra::ceqsys.NREQNS = 4;
}

// A mesh of the 25 x 20 rectangle, with the first SPLITS of its elements split into four and,
// when SECOND is set, the first SECOND of the active elements after that split into four again.
void build(int splits, int second) {
    reset_blocks();
    auto mesh = test::BostraMesh::rectangle(25, 20, {0, 0});
    mesh.hand_over();
    std::vector<std::pair<int, int>> cuts;
    for (int e = 1; e <= splits; ++e) cuts.emplace_back(e, 4);
    if (!cuts.empty()) mesh.split_all(cuts);
    if (second > 0) {
        cuts.clear();
        for (int e : mesh.active()) {
            if (static_cast<int>(cuts.size()) == second) break;
            cuts.emplace_back(e, 4);
        }
        mesh.split_all(cuts);
    }
}

// Values in (-1, 1), the densities in (0.5, 1.5): a flow dump holds gas.
void fill_values() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) {
            const double shift = c == 1 ? 1 : 0, scale = c == 1 ? 0.5 : 1;
            bostra::cuold.UOLD(L, c) = shift + scale * u(rng);
            bostra::cunew.UNEW(L, c) = shift + scale * u(rng);
        }
}

double best_of(int repeats, bool (*f)(rt::fmat<double>, rt::fmat<double>, int, std::string_view)) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = Clock::now();
        if (!f(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, "data/BENCH")) {
            std::fprintf(stderr, "dump_bench: a SAVE or RECOVER failed\n");
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

double best_flow(int repeats, bool write) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = Clock::now();
        if (write)
            bostra::dumpout3(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, "TAPE1");
        else
            bostra::dumpin3(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, "TAPE1");
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto dir = std::filesystem::temp_directory_path() / "dump_bench";
    std::filesystem::create_directories(dir / "data");
    std::filesystem::current_path(dir);
    struct Case {
        const char* name;
        int splits, second;
    };
    const Case cases[] = {{"empty", -1, 0}, {"500", 0, 0}, {"2000", 500, 0}, {"4000", 500, 700}, {"7000", 500, 1650}};
    std::printf("%-6s %6s %6s %5s %8s %10s %10s %10s %10s\n", "case", "NRELEM", "nrdof", "form", "items",
                "SAVE ms", "ns/item", "RECOVER ms", "ns/item");
    for (const Case& c : cases) {
        if (c.splits < 0) reset_blocks();
        else build(c.splits, c.second);
        fill_values();
        for (int form : {0, 1}) {
            bostra::ciunfor.IUNFOR = form;
            // Recover once first so that the case starts from the renumbered data base.
            best_of(1, bostra::dumpout);
            best_of(1, bostra::dumpin);
            const double save = best_of(repeats, bostra::dumpout);
            const long items =
                form == 0 ? static_cast<long>(std::filesystem::file_size("data/BENCH") / 8)
                          : static_cast<long>(std::filesystem::file_size("data/BENCH") / 90 * 4);
            const double recover = best_of(repeats, bostra::dumpin);
            std::printf("%-6s %6d %6d %5s %8ld %10.2f %10.1f %10.2f %10.1f\n", c.name, bostra::cdata.NRELEM,
                        bostra::cdata.nrdof, form == 0 ? "unf" : "text", items, save * 1e3, save * 1e9 / items,
                        recover * 1e3, recover * 1e9 / items);
            std::fflush(stdout);
        }
        if (c.splits != 500 || c.second == 700) continue;
        for (int form : {0, 1}) {
            bostra::ciunfor.IUNFOR = form;
            best_flow(1, true);
            best_flow(1, false);
            const double out = best_flow(repeats, true);
            const long items =
                form == 0 ? static_cast<long>(std::filesystem::file_size("TAPE1") / 8)
                          : static_cast<long>(std::filesystem::file_size("TAPE1") / 90 * 4);
            const double in = best_flow(repeats, false);
            const int locations = bostra::cpoint.NPDOF == 0 ? bostra::kMaxDofs : bostra::cpoint.NPDOF - 1;
            std::printf("flow   %6d %6d %5s %8ld %10.2f %10.1f %10.2f %10.1f  (dumpout3, dumpin3)\n", bostra::cdata.NRELEM,
                        locations, form == 0 ? "unf" : "text", items, out * 1e3, out * 1e9 / items, in * 1e3,
                        in * 1e9 / items);
            std::fflush(stdout);
        }
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
