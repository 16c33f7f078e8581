// Benchmark of narvel's SOLVE: problem 7 (every boundary side Dirichlet) on the unit square cut
// into n x n squares or 2 n^2 triangles, n = 16, 32, 64, 128, orders p = 1 to 4. Each case runs
// the whole program (start-up from a generated "files/input", the problem menu, SOLVE, END) in
// a child process of its own, in a scratch folder, with timers wrapped around the solver's
// call-backs:
//   formation    solin2: the element system of celemem (local integrals, constraint rows,
//                Dirichlet elimination, transposition);
//   lookup       solin1 and solout: the destination vectors, the element of each request (a
//                direct index) and the scatter of each element's solution into its nodes;
//   elimination  the rest of the elimination and back substitution (first solin1 to last
//                solout, the call-backs taken out).
// Per case it prints the elements, unknowns, the largest front and the three times with their
// growth from the case with half the n. Cases whose elimination is estimated above the flop
// budget are left out. A figure of the mesh generator holds at most 9999 elements, so the
// square is cut into k x k blocks of figures (k = 2 for n = 128).
//
//   narvel_solve_bench [flop budget per case, default 5e11] [largest work array in MB, default 512]
//
// Run it in a scratch folder on a quiet machine: each case works in a folder of its own below
// it (the solver's tapes are files there) and removes it afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "narvel/blocks/profile.hpp"
#include "square_case.hpp"
#include "narvel/constraints/frsolmod.hpp"
#include "narvel/constraints/solve.hpp"
#include "narvel/driver/startup.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "surfs/control.hpp"

namespace fs = std::filesystem;
using zc = std::complex<double>;
using Clock = std::chrono::steady_clock;

namespace {

// ---- One case, in a child process -----------------------------------------------------------

struct Result {
    int status = -1;
    bool skipped = false;
    long elements = 0, unknowns = 0;
    int front = 0;
    double form = 0, look = 0, elim = 0;
};

struct Timers {
    double budget = 0;
    long max_words = 0;
    Result r;
    double first = -1, last = 0;
    Clock::time_point origin = Clock::now();
    double now() const { return std::chrono::duration<double>(Clock::now() - origin).count(); }
};
Timers timers;

// The work array: the element and front areas and an equation buffer that holds the whole
// elimination where the memory allows (else the solver writes its records to tape).
void size_work_array() {
    auto& T = timers;
    const auto& c2 = surfs::surfc2;
    const long mfw = c2.MFW, mdof = c2.MDOF;
    const long fixed = surfs::surfc1.NUMELM + c2.MLDEST + 2 * mdof + mdof * (mdof + 1) + mfw * mfw + mfw;
    const long records = T.r.unknowns * (mfw + 2);
    const long buffer = std::max(std::min(records, T.max_words - fixed), 1000 + mfw + 2);
    narvel::frsolmod.MFRSOL = static_cast<int>(std::min<long>(fixed + buffer, 2147483647L));
    const double flops = 4.0 * static_cast<double>(T.r.unknowns) * static_cast<double>(mfw) * static_cast<double>(mfw);
    T.r.front = static_cast<int>(mfw);
    if (flops > T.budget) {
        T.r.skipped = true;
        throw std::runtime_error("over the flop budget");
    }
}

void wrap(surfs::Callbacks<zc>& cb) {
    auto pre = cb.preout;
    cb.preout = [pre](int IEL, int NDV, rt::fvec<const int> IDV) {
        pre(IEL, NDV, IDV);
        for (int i = 1; i <= NDV; ++i)
            if (IDV(i) % 10 >= 2) timers.r.unknowns += (IDV(i) / 10) % surfs::surfc1.NICMUL;
        if (IEL == surfs::surfc1.NUMELM) size_work_array();
    };
    auto in1 = cb.solin1;
    cb.solin1 = [in1](int IEL, int& NDV, rt::fvec<zc> DV) {
        const double t = timers.now();
        if (timers.first < 0) timers.first = t;
        in1(IEL, NDV, DV);
        timers.r.look += timers.now() - t;
    };
    auto in2 = cb.solin2;
    cb.solin2 = [in2](int IEL, int MODE, int NDOFM, int NRHS, rt::fvec<const zc> LDEST, rt::fvec<zc> ZA,
                      rt::fmat<zc> ZB) {
        const double t = timers.now();
        in2(IEL, MODE, NDOFM, NRHS, LDEST, ZA, ZB);
        timers.r.form += timers.now() - t;
    };
    auto out = cb.solout;
    cb.solout = [out](int IEL, int NDOFM, int NRHS, rt::fvec<const zc> LDEST, rt::fmat<const zc> SOL) {
        const double t = timers.now();
        out(IEL, NDOFM, NRHS, LDEST, SOL);
        timers.last = timers.now();
        timers.r.look += timers.last - t;
    };
}

Result run_case(bool triangles, int n, int p, double budget, long max_words) {
    const int K = n > 64 ? 2 : 1, M = n / K;
    const std::string text = bench::run_square_case(triangles, K, M, p, 2000000000L, [&] {
        timers.budget = budget;
        timers.max_words = max_words;
        timers.r.elements = triangles ? 2L * n * n : 1L * n * n;
        narvel::solve_hooks.wrap = wrap;
        {
            rt::TerminalRedirect term("2.0\n7\nSOLVE\nEND\n");
            timers.r.status = rt::run_main([] {
                narvel::install_profile();
                narvel::MAIN();
            });
        }
        timers.r.elim = (timers.last - timers.first) - timers.r.form - timers.r.look;
        const Result& r = timers.r;
        return std::to_string(r.status) + " " + std::to_string(r.skipped ? 1 : 0) + " " + std::to_string(r.elements) +
               " " + std::to_string(r.unknowns) + " " + std::to_string(r.front) + " " + std::to_string(r.form) + " " +
               std::to_string(r.look) + " " + std::to_string(r.elim) + "\n";
    });
    Result r;
    std::istringstream in(text);
    int skipped = 0;
    if (!(in >> r.status >> skipped >> r.elements >> r.unknowns >> r.front >> r.form >> r.look >> r.elim)) r.status = -2;
    r.skipped = skipped != 0;
    return r;
}

std::string growth(double now, double before) {
    if (before <= 0 || now <= 0) return "      ";
    char s[16];
    std::snprintf(s, sizeof s, " x%4.1f", now / before);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const double budget = argc > 1 ? std::atof(argv[1]) : 5e11;
    const long max_words = (argc > 2 ? std::atol(argv[2]) : 512L) * 1024L * 1024L / 16L;
    std::printf("narvel SOLVE of problem 7: flop budget %.1e per case, work array at most %ld MB\n", budget,
                max_words * 16 / 1024 / 1024);
    std::printf("%-9s %4s %2s %8s %9s %6s %22s %22s %22s\n", "mesh", "n", "p", "elements", "unknowns", "front",
                "formation s (growth)", "lookup s (growth)", "elimination s (growth)");
    std::map<std::pair<bool, int>, Result> at64;
    std::vector<std::pair<std::string, double>> per_element;
    for (bool triangles : {false, true})
        for (int p = 1; p <= 4; ++p) {
            Result previous;
            for (int n : {16, 32, 64, 128}) {
                const Result r = run_case(triangles, n, p, budget, max_words);
                const char* mesh = triangles ? "triangles" : "squares";
                if (r.skipped) {
                    std::printf("%-9s %4d %2d %8ld %9ld %6d  over the flop budget: left out\n", mesh, n, p, r.elements,
                                r.unknowns, r.front);
                    break;
                }
                if (r.status != 0) {
                    std::printf("%-9s %4d %2d  the run failed (status %d)\n", mesh, n, p, r.status);
                    break;
                }
                std::printf("%-9s %4d %2d %8ld %9ld %6d %14.3f%s %14.3f%s %14.3f%s\n", mesh, n, p, r.elements,
                            r.unknowns, r.front, r.form, growth(r.form, previous.form).c_str(), r.look,
                            growth(r.look, previous.look).c_str(), r.elim, growth(r.elim, previous.elim).c_str());
                std::fflush(stdout);
                if (p == 2) {
                    per_element.emplace_back(std::string(mesh) + " n=" + std::to_string(n), 1e6 * r.form / static_cast<double>(r.elements));
                    if (n == 64) at64[{triangles, p}] = r;
                }
                previous = r;
            }
        }
    std::printf("formation per element at p = 2 (microseconds):");
    for (const auto& [name, us] : per_element) std::printf("  %s: %.1f", name.c_str(), us);
    std::printf("\n");
    for (const auto& [key, r] : at64)
        std::printf("summary: %s n = 64, p = 2: (formation + lookup) / elimination = %.3f\n",
                    key.first ? "triangles" : "squares", (r.form + r.look) / r.elim);
    return 0;
}
