// The verification of the flow run on refined meshes: each case runs bostra on at least three
// meshes, prints its errors against the exact flow on each and the observed rates (log2 of
// the ratio of the errors of successive meshes, each twice as fine as the one before).
//
//   build/bench/flow_verification [largest N]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"

namespace {

// The last dump a run names.
std::string last_dump(const std::string& out) {
    std::string last;
    std::size_t at = 0;
    const std::string key = " STORING IN TAPE";
    while ((at = out.find(key, at)) != std::string::npos) {
        last = "TAPE" + out.substr(at + key.size(), 1);
        at += key.size();
    }
    return last;
}

struct Row {
    int N;
    double seconds;
    std::vector<double> errors;
};

void print_table(const char* title, const std::vector<const char*>& names, const std::vector<Row>& rows) {
    std::printf("\n%s\n%6s %9s", title, "N", "seconds");
    for (const char* n : names) std::printf(" %11s", n);
    std::printf("\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::printf("%6d %9.2f", rows[r].N, rows[r].seconds);
        for (double e : rows[r].errors) std::printf(" %11.3e", e);
        std::printf("\n");
        if (r == 0) continue;
        std::printf("%6s %9s", "rate", "");
        for (std::size_t k = 0; k < names.size(); ++k)
            std::printf(" %11.2f", std::log2(rows[r - 1].errors[k] / rows[r].errors[k]));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 160;
    std::vector<Row> rows;
    for (int N = 20; N <= largest; N *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ShockTube c;
        c.N = N;
        c.MAXTIME = 10 * N / 20;  // the same time on every mesh: DT falls with the element
        test::write_file("decks/tube.eva", c.eval_file());
        test::write_file("decks/flow.com", c.deck());
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 3600);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.status != 0) {
            std::fprintf(stderr, "shock tube N=%d: bostra ended with status %d\n%s\n", N, r.status, r.out.c_str());
            return 1;
        }
        const auto e = test::verify::judge_shock_tube(c, last_dump(r.out));
        std::printf("shock tube N=%d: TIME %.6f, v %.1e, y %.1e, mass %.1e, energy %.1e\n", N, e.TIME, e.v_max,
                    e.y_spread, e.mass, e.energy);
        rows.push_back({N, s, {e.l1_density, e.rho_star_left, e.rho_star_right, e.p_star, e.u_star, e.shock, e.contact, e.fan}});
    }
    print_table("Shock tube: errors against the exact Riemann solution",
                {"L1 rho", "rho*L", "rho*R", "p*", "u*", "shock x", "contact x", "fan x"}, rows);
    return 0;
}
