// Benchmark of bostra's iterative solve (subdomains, then GMRES over the block-Jacobi sweep)
// against the frontal solver, on the unsymmetric step-like test element of the tests.
//
// Meshes, order 1:
//   uniform: 11 x 11 initial squares split into four 0 to 3 times (121 to 7,744 elements;
//            7,744 fill 7,921 of the data base's 8,000 nodes and locations);
//   local:   8 x 8 initial squares refined towards one corner, level after level.
// Systems: NREQNS 1 and 4 of the test element; the flow step's (four equations, inviscid,
// Lapidus viscosity, a free stream with a bump) on the uniform meshes of 484 and more elements; subdomains of K2 x L2 elements (at most an initial element), K2 = L2
// in {1, 2, 4}
// (a patch that outgrows the sweep's capacities is reported as such).
//
// Per mesh: the frontal solve (solve1): time, its work array and the bytes of its tapes; per
// subdomain size: the time of submesh0; the factorisation pass (best of three) and a later
// sweep (best of five) on their own; GMRES (the driver's own routine with the sweep solve2
// gives it): cycles, sweeps, the whole solve and its largest difference to the frontal solution;
// its memory: the factor stream (in the buffer and the records kept in memory, and on the
// file), the Krylov basis in use, the element store with the element records kept for a
// factorisation pass, and the patch arrays. Each solve runs in a child process, so that its peak
// resident size above the mesh's is its own. Then the log-log slopes of the factorisation
// pass and of a sweep against the number of elements (uniform series, from the mesh whose
// initial elements hold K2 x L2 elements, so that the patches keep their size), the memory of
// both on the largest mesh, and the mesh size from which the iterative solve is faster.
//
//   iterative_bench [largest number of uniform splits, default 3]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "flow_case.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/project.hpp"
#include "surfs/tapes.hpp"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long rss_kb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
long peak_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

constexpr int kLenbuf = 1000000;  // words of the factor buffer (8 MB)

struct Outcome {
    int ok = 0;        // 1 solved, 0 stopped (capacity)
    double seconds = 0, factor = 0, sweep = 0;
    int cycles = 0, sweeps = 0, ICONV = 0;
    long stream = 0, file = 0, krylov = 0, tapes = 0, extra_kb = 0;  // stream: buffer words in use
    long elements = 0;  // words of the element records kept for a factorisation pass
    double error = 0;  // largest difference to the frontal solution, relative
    char why[160] = {};  // the last line of a stop
};

// Runs F in a child process and returns what it wrote.
template <class F>
Outcome in_child(F f) {
    int fd[2];
    if (pipe(fd) != 0) std::abort();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        Outcome o;
        const long base = rss_kb();
        rt::TerminalRedirect quiet;
        try {
            f(o);
            o.ok = 1;
        } catch (const rt::RunStop&) {
            o.ok = 0;
            std::string why = quiet.output();
            if (!why.empty()) why.pop_back();
            why = why.substr(why.rfind('\n') + 1);
            why.copy(o.why, sizeof o.why - 1);
        }
        o.extra_kb = peak_kb() - base;
        if (write(fd[1], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    Outcome o;
    if (read(fd[0], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) o.ok = -1;
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return o;
}

// Bytes the process has written to files so far (the frontal solver's tapes, which it closes
// and removes itself).
long written_bytes() {
    std::ifstream f("/proc/self/io");
    std::string key;
    long v = 0;
    while (f >> key >> v)
        if (key == "wchar:") return v;
    return 0;
}

std::vector<double> frontal_solution;
bool flow_system = false;  // the flow step's system: the solves start from UOLD, on which it depends

// The start of a solve: zero, or the old state for the flow step.
void start_vector() {
    if (flow_system)
        bostra::cunew.UNEW = bostra::cuold.UOLD;
    else
        bostra::cunew = {};
}
std::string frontal_why;  // the last line of the frontal solver's failure

void frontal(Outcome& o) {
    start_vector();
    const long w0 = written_bytes();
    const double t0 = now();
    bostra::solve1(2, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
    o.seconds = now() - t0;
    o.tapes = written_bytes() - w0;
    surfs::close_all_tapes();
    o.ok = 1;
}

void iterative(Outcome& o) {
    start_vector();
    const int NRQ = bostra::ceqsys.NREQNS;
    const int LMAX = bostra::gmres_last_location();
    int MVECT = 0, ICOLV = 0;
    bostra::gmres_sizes(LMAX, NRQ, MVECT, ICOLV);
    // The factorisation pass (best of three) and a later sweep (best of five), on their own.
    {
        std::vector<double> A(static_cast<std::size_t>(bostra::kMaxDofs) * 4, 1.0), B(A.size());
        const rt::fmat<double> U1(A.data(), bostra::kMaxDofs, 4), U2(B.data(), bostra::kMaxDofs, 4);
        int SWEEPS = 0, NW = 0;
        o.factor = o.sweep = 1e300;
        for (int k = 0; k < 3; ++k) {
            const double t0 = now();
            bostra::bjacobi(U1, U2, bostra::kBjMaxNodBj, 1, 1, 0, 1, 1, 0, bostra::cuold.UOLD.view(),
                            bostra::cunew.UNEW.view(), SWEEPS, NW);
            o.factor = std::min(o.factor, now() - t0);
        }
        // The buffer's words in use with the records kept in memory, and the file's bytes: NW + 1
        // full records once the stream outgrows the buffer, those beyond the memory's on the file.
        const long records = NW > 0 ? NW + 1L : 0L;
        const long kept = std::min(records, bostra::cbuffmem.LIMIT / kLenbuf);
        o.stream = NW > 0 ? kLenbuf * (1 + kept) : bostra::cbuff3.IPOS - 1;
        o.file = (records - kept) * kLenbuf * 8;
        for (int k = 0; k < 5; ++k) {
            const double t0 = now();
            bostra::bjacobi(U1, U2, bostra::kBjMaxNodBj, 0, 0, 0, 1, 1, 0, bostra::cuold.UOLD.view(),
                            bostra::cunew.UNEW.view(), SWEEPS, NW);
            o.sweep = std::min(o.sweep, now() - t0);
        }
    }
    const bostra::GmresSweep sweep = [&o](rt::fmat<double> U1, rt::fmat<double> U2, int IFIRST, int INHOM, int& NW) {
        int SWEEPS = 0;
        bostra::bjacobi(U1, U2, bostra::kBjMaxNodBj, IFIRST, INHOM, 0, 1, 1, 0, bostra::cuold.UOLD.view(),
                        bostra::cunew.UNEW.view(), SWEEPS, NW);
        o.sweeps += 1;
    };
    double ERROR = 0, RATE = 0;
    int NWRITE = 0;
    const double t0 = now();
    bostra::gmres(bostra::cunew.UNEW.view(), bostra::cwrksp.WRKSP.view(), ICOLV, MVECT, sweep, 20, 1e-10, 1, ERROR,
                  RATE, o.ICONV, o.cycles, NWRITE);
    o.seconds = now() - t0;
    o.krylov = static_cast<long>(MVECT + 1) * LMAX * NRQ;
    o.elements = static_cast<long>(bostra::cbjstore.RECS.size());
    double d = 0, s = 0;
    std::size_t i = 0;
    if (frontal_solution.empty()) return;
    bostra::walk_locations([&](int L) {
        for (int c = 1; c <= NRQ; ++c, ++i) {
            d = std::max(d, std::fabs(bostra::cunew.UNEW(L, c) - frontal_solution[i]));
            s = std::max(s, std::fabs(frontal_solution[i]));
        }
    });
    o.error = s > 0 ? d / s : d;
}

bool keep_frontal_solution() {
    // The frontal solve once more in this process, for the comparison.
    start_vector();
    {
        rt::TerminalRedirect quiet;
        try {
            bostra::solve1(2, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
        } catch (const rt::RunStop&) {
            // The line with the solver's error code.
            const std::string out = quiet.output();
            const std::size_t at = out.find("IERR=");
            frontal_why = at == std::string::npos ? "stopped" : out.substr(out.rfind('\n', at) + 2, out.find('\n', at) - out.rfind('\n', at) - 2);
            surfs::close_all_tapes();
            return false;
        }
    }
    surfs::close_all_tapes();
    frontal_solution.clear();
    const int NRQ = bostra::ceqsys.NREQNS;
    bostra::walk_locations([&](int L) {
        for (int c = 1; c <= NRQ; ++c) frontal_solution.push_back(bostra::cunew.UNEW(L, c));
    });
    return true;
}

struct Point {
    int NRQ, K2, level, elements;
    double factor, sweep, frontal, iterative;  // frontal: 1e300 when it found no solution
};
std::vector<Point> uniform_points;

double slope(const std::vector<std::pair<double, double>>& xy) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(xy.size());
    for (auto [x, y] : xy) {
        sx += std::log(x), sy += std::log(y), sxx += std::log(x) * std::log(x), sxy += std::log(x) * std::log(y);
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void run_mesh(const char* series, int level) {
    for (int NRQ : {1, 4}) {
        if (flow_system && NRQ != 4) continue;
        bostra::ceqsys.NREQNS = NRQ;
        const bool frontal_ok = keep_frontal_solution();
        if (!frontal_ok) frontal_solution.clear();
        const Outcome f = frontal_ok ? in_child(frontal) : Outcome{};
        const long frontal_bytes = static_cast<long>(bostra::kWorkWords) * 8 + f.tapes;
        if (frontal_ok)
            std::printf("%-8s %3d %7d %6d %2d | frontal %8.3f s %9.2f MB %8.1f MB peak\n", series, level,
                        bostra::cdata.NRELEM, bostra::cdata.NRNODE, NRQ, f.seconds, frontal_bytes / 1e6,
                        f.extra_kb / 1e3);
        else
            std::printf("%-8s %3d %7d %6d %2d | frontal: no solution (%s)\n", series, level, bostra::cdata.NRELEM,
                        bostra::cdata.NRNODE, NRQ, frontal_why.c_str());
        for (int K2 : {1, 2, 4}) {
            double tsub = 0;
            {
                rt::TerminalRedirect quiet("IWS=0\n");
                try {
                    const double t0 = now();
                    bostra::submesh0(K2, K2);
                    tsub = now() - t0;
                } catch (const rt::RunStop&) {
                    std::string why = quiet.output();
                    why.pop_back();
                    why = why.substr(why.rfind('\n') + 1);
                    std::printf("%44s K2=L2=%d: submesh0 stopped:%s\n", "", K2, why.c_str());
                    continue;
                }
            }
            const Outcome o = in_child(iterative);
            if (o.ok != 1) {
                std::printf("%44s K2=L2=%d: submesh0 %7.3f s, stopped:%s\n", "", K2, tsub, o.why);
                continue;
            }
            const long store = (bostra::kBjStorage + bostra::kBjRecord) * 8L + 3L * bostra::kBjSlots * 4;
            const long patch = static_cast<long>(sizeof bostra::csolve2) + static_cast<long>(sizeof bostra::csolve21);
            const long iter_bytes = o.stream * 8 + o.file + o.krylov * 8 + store + o.elements * 8 + patch;
            std::printf("%44s K2=L2=%d: submesh0 %7.3f s | %2d cycles %3d sweeps ICONV %d, factor %8.3f s, sweep "
                        "%8.4f s, solve %8.3f s | buffer %6.2f MB, file %7.2f MB, Krylov %6.2f MB, all %8.2f MB, "
                        "%8.1f MB peak | diff %.1e\n",
                        "", K2, tsub, o.cycles, o.sweeps, o.ICONV, o.factor, o.sweep, o.seconds, o.stream * 8 / 1e6,
                        o.file / 1e6, o.krylov * 8 / 1e6, iter_bytes / 1e6, o.extra_kb / 1e3, o.error);
            if (series[0] == 'u')
                uniform_points.push_back({NRQ, K2, level, bostra::cdata.NRELEM, o.factor, o.sweep,
                                          frontal_ok ? f.seconds : 1e300, o.seconds + tsub});
            if (bostra::cdata.NRNODE > 7000 && frontal_ok)
                std::printf("%44s largest mesh: iterative %8.2f MB against frontal %8.2f MB\n", "", iter_bytes / 1e6,
                            frontal_bytes / 1e6);
        }
        rt::units().close(bostra::kSubdomainUnit);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int max_splits = argc > 1 ? std::atoi(argv[1]) : 3;
    test::Project project("bench", std::string(200, ' ') + "\n");
    bostra::install_dbase_services();
    bostra::install_constrained_services();
    bostra::cbuff31.LENBUF = kLenbuf;
    bostra::csymet.ISYM = 2;
    test::fill_crrr();
    test::TestElement elem;
    test::step_element(elem);

    // submesh0 asks IWS after its fourth pass: answer 0 from the terminal every time.
    std::printf("%-8s %3s %7s %6s %2s\n", "series", "lev", "elems", "nodes", "NQ");
    for (int splits = 0; splits <= max_splits; ++splits) {
        auto mesh = test::BostraMesh::rectangle(11, 11, {0, 0});
        mesh.hand_over(test::maps::stretched(1.0 / 11, 1.0 / 11));
        elem.install();
        for (int s = 0; s < splits; ++s) {
            std::vector<std::pair<int, int>> cuts;
            for (int e : mesh.active()) cuts.emplace_back(e, 4);
            mesh.split_all(cuts);
        }
        run_mesh("uniform", splits);
    }
    for (int levels = 1; levels <= 5; ++levels) {
        auto mesh = test::BostraMesh::rectangle(8, 8, {0, 0});
        mesh.hand_over(test::maps::stretched(1.0 / 8, 1.0 / 8));
        elem.install();
        for (int l = 0; l < levels; ++l) {
            const double reach = 4.0 / (1 << l);  // in the builder's units: squares of 1
            for (int TYPE : {1, 2})
                for (int e : mesh.active())
                    if (mesh.is_active(e) && mesh.rect(e).x0 < reach && mesh.rect(e).y0 < reach) mesh.refine(e, TYPE);
        }
        run_mesh("local", levels);
    }

    // A subdomain spans at most K2 x L2 elements of its initial element: the patches keep their
    // size from the mesh on whose initial elements 2^level >= K2.
    // The flow step's system (inviscid, Lapidus viscosity) on the uniform meshes: the step's
    // weights and the copy of the state as a step makes them, then the two solves.
    {
        rt::TerminalRedirect quiet;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }
    bostra::install_elem_services();
    bostra::install_flow_problem();
    flow_system = true;
    for (int splits = 1; splits <= max_splits; ++splits) {
        bench::empty_dbase();
        bench::flow_blocks(1.0e8, 1);
        auto mesh = test::BostraMesh::rectangle(11, 11, {0, 0});
        mesh.hand_over(test::maps::stretched(1.0 / 11, 1.0 / 11));
        for (int s = 0; s < splits; ++s) {
            std::vector<std::pair<int, int>> cuts;
            for (int e : mesh.active()) cuts.emplace_back(e, 4);
            mesh.split_all(cuts);
        }
        bench::flow_state();
        {
            rt::TerminalRedirect quiet;
            bostra::step2(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), 3, 0);
        }
        run_mesh("flow", splits);
    }

    std::printf("\nlog-log slopes against elements (uniform series, meshes with patches of full size):\n");
    for (int NRQ : {1, 4})
        for (int K2 : {1, 2, 4}) {
            std::vector<std::pair<double, double>> fac, swp;
            for (const Point& p : uniform_points)
                if (p.NRQ == NRQ && p.K2 == K2 && (1 << p.level) >= K2) {
                    fac.emplace_back(p.elements, p.factor);
                    swp.emplace_back(p.elements, p.sweep);
                }
            if (fac.size() >= 2)
                std::printf("  NREQNS %d K2=L2=%d: factorisation %.2f, sweep %.2f (%zu meshes)\n", NRQ, K2, slope(fac),
                            slope(swp), fac.size());
        }
    std::printf("\ncrossover (uniform series; iterative = submesh0 + GMRES):\n");
    for (int NRQ : {1, 4})
        for (int K2 : {1, 2, 4}) {
            int first = 0;
            for (const Point& p : uniform_points)
                if (p.NRQ == NRQ && p.K2 == K2 && p.iterative < p.frontal && first == 0) first = p.elements;
            std::printf("  NREQNS %d K2=L2=%d: %s", NRQ, K2, first ? "" : "none\n");
            if (first) std::printf("faster from %d elements\n", first);
        }
    return 0;
}
