// Benchmark of narvel's SOLVE against a sparse direct solve of the same system: problem 7
// (every boundary side Dirichlet) on the unit square cut into n x n squares or 2 n^2
// triangles, n = 16, 32, 64, orders p = 1 to 4. Each run of a case is the whole program
// (start-up from a generated "files/input", the problem menu, SOLVE, END) in a child process of
// its own, in a scratch folder, with timers wrapped around the solve and its call-backs:
//   SOLVE        the whole command, from its first pass over the elements to the release of
//                its arrays;
//   formation    solin2: the element systems (local integrals, constraint rows, Dirichlet
//                elimination, transposition or packing);
//   lookup       solin1 and solout: the destination vectors and the scatter of each element's
//                solution into its nodes;
//   elimination  the rest of the elimination and back substitution (first solin1 to last
//                solout, the call-backs taken out).
// The first run of a case also records the element systems as the solver received them,
// assembles them by nickname and solves the assembled system with UMFPACK (symbolic and
// numeric factorisation and solve, the best of two, on one thread as narvel's products),
// and compares UMFPACK's solution with narvel's. Per case it prints the elements, unknowns,
// the largest front, the solver's symmetry mode, the times (the least of the repeated runs),
// UMFPACK's time and the ratios SOLVE / UMFPACK and elimination / UMFPACK. Cases whose
// elimination is estimated above the flop budget are left out.
//
// A last pair of runs solves a mesh of 8 triangles of order 2 with a work array of 5e7 words
// and with one just large enough: what an ample MFRSOL costs.
//
//   narvel_solve_bench [quick] [repeats R] [budget F] [mb M]
//     quick      n = 16 and 32 only, one run per case (a few minutes);
//     repeats R  runs per case, the least time reported (default 3);
//     budget F   flop budget per case (default 5e11);
//     mb M       the largest work array in MB (default 512);
//     isym 1|2   the solver's symmetry mode imposed (default: as the solve decides);
//     only triangles|squares N P   that case alone;
//     noumf      no UMFPACK solve (SOLVE alone, for a profile);
//     figures K  the square as K x K figures (default 1, 2 above n = 64); the bench refuses
//                a K whose figures the mesh generator cannot take (more than 20) or that does
//                not divide the sizes;
//     order 1|2  the element order imposed: the walk's or the sweep's (default: as the solve
//                decides).
//
// Run it in a scratch folder: each case works in a folder of its own below it (the solver's
// tapes are files there) and removes it afterwards.
#include <sys/wait.h>
#include <umfpack.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "narvel/blocks/profile.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/solve/solve.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "square_case.hpp"
#include "surfs/control.hpp"

using zc = std::complex<double>;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// ---- The assembled system, recorded from the call-backs -------------------------------------

// Triplets of the element matrices by global unknown (nicknames numbered as first met), the
// load and narvel's solution. Duplicates are summed now and then to bound the memory.
struct Assembled {
    std::map<int, int> first;  // nickname -> first global unknown (0-based)
    int neq = 0;
    std::vector<int> ti, tj;
    std::vector<double> tx, tz;
    std::vector<zc> rhs, x;
    std::vector<int> global;  // global unknown of each local one of the current element
    narvel::MaxwellModifiedElement M;

    void map_element(int NEL) {
        narvel::logicem(NEL, M);
        global.clear();
        auto group = [&](int nod, int cnt, bool p) {
            const int nick = narvel::nickname(nod, cnt, p);
            auto [it, added] = first.emplace(nick, neq);
            if (added) neq += cnt;
            for (int i = 0; i < cnt; ++i) global.push_back(it->second + i);
        };
        // The element's list: the middle node first, then the mid-sides' E groups, the
        // vertices' and mid-sides' P groups.
        if (M.NDOF3E > 0) group(M.NOD3, M.NDOF3E, false);
        if (M.NDOF3P > 0) group(M.NOD3, M.NDOF3P, true);
        for (int l = 1; l <= M.NMSID; ++l)
            if (M.NDOF2E(l) > 0) group(M.NOD2(l), M.NDOF2E(l), false);
        for (int j = 1; j <= M.NVERT; ++j) group(M.NOD1(j), 1, true);
        for (int l = 1; l <= M.NMSID; ++l)
            if (M.NDOF2P(l) > 0) group(M.NOD2(l), M.NDOF2P(l), true);
        if (static_cast<int>(rhs.size()) < neq) rhs.resize(static_cast<std::size_t>(neq), 0.0);
        if (static_cast<int>(x.size()) < neq) x.resize(static_cast<std::size_t>(neq), 0.0);
    }
    void add(int i, int j, zc v) {
        if (v == 0.0) return;
        ti.push_back(global[static_cast<std::size_t>(i)]);
        tj.push_back(global[static_cast<std::size_t>(j)]);
        tx.push_back(v.real());
        tz.push_back(v.imag());
    }
    // An element matrix as the solver takes it: equation by equation (unsymmetric), or the
    // lower triangle packed by rows (symmetric).
    void add_element(int NEL, int n, const zc* A, const zc* B, bool symmetric) {
        map_element(NEL);
        if (static_cast<int>(global.size()) != n) throw std::runtime_error("element dof count");
        for (int i = 0; i < n; ++i) rhs[static_cast<std::size_t>(global[static_cast<std::size_t>(i)])] += B[i];
        if (symmetric) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j) {
                    const zc v = A[i * (i + 1) / 2 + j];
                    add(i, j, v);
                    if (j != i) add(j, i, v);
                }
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) add(i, j, A[i * n + j]);
        }
        if (ti.size() > (16u << 20)) compact();
    }
    void compact() {
        const int nz = static_cast<int>(ti.size());
        std::vector<int> Ap(static_cast<std::size_t>(neq) + 1), Ai(static_cast<std::size_t>(nz));
        std::vector<double> Ax(static_cast<std::size_t>(nz)), Az(static_cast<std::size_t>(nz));
        umfpack_zi_triplet_to_col(neq, neq, nz, ti.data(), tj.data(), tx.data(), tz.data(), Ap.data(), Ai.data(),
                                  Ax.data(), Az.data(), nullptr);
        const int m = Ap[static_cast<std::size_t>(neq)];
        ti.assign(Ai.begin(), Ai.begin() + m);
        tx.assign(Ax.begin(), Ax.begin() + m);
        tz.assign(Az.begin(), Az.begin() + m);
        tj.assign(static_cast<std::size_t>(m), 0);
        for (int c = 0; c < neq; ++c)
            for (int k = Ap[static_cast<std::size_t>(c)]; k < Ap[static_cast<std::size_t>(c) + 1]; ++k)
                tj[static_cast<std::size_t>(k)] = c;
    }
    void solution(int NEL, int n, const zc* X) {
        map_element(NEL);
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(global[static_cast<std::size_t>(i)])] = X[i];
    }

    // UMFPACK on the assembled system: the best seconds of two solves; DIFF gets the largest
    // difference from narvel's solution relative to the largest unknown.
    double umfpack(double& diff) {
        compact();
        const int n = neq, nz = static_cast<int>(ti.size());
        std::vector<int> Ap(static_cast<std::size_t>(n) + 1), Ai(static_cast<std::size_t>(nz));
        std::vector<double> Ax(static_cast<std::size_t>(nz)), Az(static_cast<std::size_t>(nz));
        umfpack_zi_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), tz.data(), Ap.data(), Ai.data(), Ax.data(),
                                  Az.data(), nullptr);
        std::vector<double> br(static_cast<std::size_t>(n)), bi(br), xr(br), xi(br);
        for (std::size_t i = 0; i < br.size(); ++i) br[i] = rhs[i].real(), bi[i] = rhs[i].imag();
        double best = 1e300;
        for (int r = 0; r < 2; ++r) {
            void *sym = nullptr, *num = nullptr;
            const auto t0 = Clock::now();
            int st = umfpack_zi_symbolic(n, n, Ap.data(), Ai.data(), Ax.data(), Az.data(), &sym, nullptr, nullptr);
            if (st == UMFPACK_OK) st = umfpack_zi_numeric(Ap.data(), Ai.data(), Ax.data(), Az.data(), sym, &num, nullptr, nullptr);
            if (st == UMFPACK_OK)
                st = umfpack_zi_solve(UMFPACK_A, Ap.data(), Ai.data(), Ax.data(), Az.data(), xr.data(), xi.data(),
                                      br.data(), bi.data(), num, nullptr, nullptr);
            best = std::min(best, seconds(t0, Clock::now()));
            umfpack_zi_free_symbolic(&sym);
            umfpack_zi_free_numeric(&num);
            if (st != UMFPACK_OK) throw std::runtime_error("UMFPACK failed");
        }
        double d = 0, s = 0;
        for (std::size_t i = 0; i < br.size(); ++i) {
            d = std::max(d, std::abs(zc(xr[i], xi[i]) - x[i]));
            s = std::max(s, std::abs(x[i]));
        }
        diff = s > 0 ? d / s : d;
        return best;
    }
};

// ---- One run of a case, in a child process --------------------------------------------------

struct Result {
    int status = -1;
    bool skipped = false;
    long elements = 0, unknowns = 0;
    int front = 0, isym = 0;
    double solve = 0, form = 0, look = 0, elim = 0, umf = 0, diff = -1;
};

struct Timers {
    double budget = 0;
    long max_words = 0;
    long fixed_mfrsol = 0;  // > 0: the work array's length, not sized from the prefront
    int isym = 0;           // 1 or 2: the solver's symmetry mode imposed
    bool noumf = false;     // no recording and no UMFPACK solve
    int figures = 0;        // > 0: K x K figures
    int order = 0;          // 1 or 2: the element order imposed
    bool record = false;
    Result r;
    double first = -1, last = 0, solve_start = 0;
    Assembled* sys = nullptr;
    Clock::time_point origin = Clock::now();
    double now() const { return seconds(origin, Clock::now()); }
};
Timers timers;

// The work array: the element and front areas and an equation buffer that holds the whole
// elimination where the memory allows (else the solver writes its records to tape).
void size_work_array() {
    auto& T = timers;
    const auto& c2 = surfs::surfc2;
    const long mfw = c2.MFW, mdof = c2.MDOF;
    T.r.front = static_cast<int>(mfw);
    T.r.isym = surfs::surfc1.ISYM;
    if (T.fixed_mfrsol > 0) {
        narvel::frsolmod.MFRSOL = static_cast<int>(T.fixed_mfrsol);
        return;
    }
    const long fixed = surfs::surfc1.NUMELM + c2.MLDEST + 2 * mdof + mdof * (mdof + 1) + mfw * mfw + mfw;
    const long records = T.r.unknowns * (mfw + 2);
    const long buffer = std::max(std::min(records, T.max_words - fixed), 1000 + mfw + 2);
    narvel::frsolmod.MFRSOL = static_cast<int>(std::min<long>(fixed + buffer, 2147483647L));
    const double flops = 4.0 * static_cast<double>(T.r.unknowns) * static_cast<double>(mfw) * static_cast<double>(mfw);
    if (flops > T.budget) {
        T.r.skipped = true;
        throw std::runtime_error("over the flop budget");
    }
}

int element_of(int IEL) { return narvel::frsolmod.NELIEL[static_cast<std::size_t>(IEL - 1)]; }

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
        const double t1 = timers.now();
        timers.r.form += t1 - t;
        if (timers.record) {
            timers.sys->add_element(element_of(IEL), NDOFM, ZA.data(), ZB.data(), surfs::surfc1.ISYM == 1);
            timers.first += timers.now() - t1;  // the recording is no part of the solve
            timers.solve_start += timers.now() - t1;
        }
    };
    auto out = cb.solout;
    cb.solout = [out](int IEL, int NDOFM, int NRHS, rt::fvec<const zc> LDEST, rt::fmat<const zc> SOL) {
        const double t = timers.now();
        out(IEL, NDOFM, NRHS, LDEST, SOL);
        timers.last = timers.now();
        timers.r.look += timers.last - t;
        if (timers.record) {
            timers.sys->solution(element_of(IEL), NDOFM, SOL.data());
            const double t1 = timers.now();
            timers.first += t1 - timers.last;
            timers.solve_start += t1 - timers.last;
            timers.last = t1;
        }
    };
}

Result run_case(bool triangles, int n, int p, double budget, long max_words, bool record, long fixed_mfrsol = 0) {
    const int K = timers.figures > 0 ? timers.figures : (n > 64 ? 2 : 1), M = n / K;
    const std::string text = bench::run_square_case(triangles, K, M, p, 2000000000L, [&] {
        timers.budget = budget;
        timers.max_words = max_words;
        timers.fixed_mfrsol = fixed_mfrsol;
        timers.record = record;
        Assembled sys;
        timers.sys = &sys;
        timers.r.elements = triangles ? 2L * n * n : 1L * n * n;
        narvel::solve_hooks.wrap = wrap;
        narvel::solve_hooks.isym = timers.isym;
        narvel::solve_hooks.order = timers.order;
        narvel::solve_hooks.clock = [](bool start) {
            if (start)
                timers.solve_start = timers.now();
            else
                timers.r.solve = timers.now() - timers.solve_start;
        };
        {
            rt::TerminalRedirect term("2.0\n7\nSOLVE\nEND\n");
            timers.r.status = rt::run_main([] {
                narvel::install_profile();
                narvel::MAIN();
            });
        }
        timers.r.elim = (timers.last - timers.first) - timers.r.form - timers.r.look;
        Result& r = timers.r;
        if (record && r.status == 0) r.umf = sys.umfpack(r.diff);
        std::ostringstream o;
        o.precision(17);
        o << r.status << " " << (r.skipped ? 1 : 0) << " " << r.elements << " " << r.unknowns << " " << r.front << " "
          << r.isym << " " << r.solve << " " << r.form << " " << r.look << " " << r.elim << " " << r.umf << " " << r.diff
          << "\n";
        return o.str();
    });
    Result r;
    std::istringstream in(text);
    int skipped = 0;
    if (!(in >> r.status >> skipped >> r.elements >> r.unknowns >> r.front >> r.isym >> r.solve >> r.form >> r.look >>
          r.elim >> r.umf >> r.diff))
        r.status = -2;
    r.skipped = skipped != 0;
    return r;
}

// The least time of each kind over the runs; the recorded run's UMFPACK figures.
Result best_run(bool triangles, int n, int p, double budget, long max_words, int repeats) {
    Result best = run_case(triangles, n, p, budget, max_words, !timers.noumf);
    for (int k = 1; k < repeats && best.status == 0 && !best.skipped; ++k) {
        const Result r = run_case(triangles, n, p, budget, max_words, false);
        if (r.status != 0) return r;
        best.solve = std::min(best.solve, r.solve);
        best.form = std::min(best.form, r.form);
        best.look = std::min(best.look, r.look);
        best.elim = std::min(best.elim, r.elim);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // UMFPACK reaches OpenBLAS through the system's BLAS, loaded before main: its threads are
    // set from the environment, so both sides run on one thread, as narvel does by itself.
    if (!std::getenv("OPENBLAS_NUM_THREADS")) {
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        execv("/proc/self/exe", argv);
    }
    bool quick = false;
    int repeats = 3;
    double budget = 5e11;
    long mb = 512;
    std::string only_mesh;
    int only_n = 0, only_p = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string w = argv[a];
        if (w == "quick") {
            quick = true;
            repeats = 1;
        } else if (w == "repeats" && a + 1 < argc) {
            repeats = std::max(1, std::atoi(argv[++a]));
        } else if (w == "budget" && a + 1 < argc) {
            budget = std::atof(argv[++a]);
        } else if (w == "mb" && a + 1 < argc) {
            mb = std::atol(argv[++a]);
        } else if (w == "figures" && a + 1 < argc) {
            timers.figures = std::max(1, std::atoi(argv[++a]));
        } else if (w == "order" && a + 1 < argc) {
            timers.order = std::atoi(argv[++a]);
        } else if (w == "noumf") {
            timers.noumf = true;
        } else if (w == "isym" && a + 1 < argc) {
            timers.isym = std::atoi(argv[++a]);
        } else if (w == "only" && a + 3 < argc) {
            only_mesh = argv[++a];
            only_n = std::atoi(argv[++a]);
            only_p = std::atoi(argv[++a]);
        } else {
            std::fprintf(stderr, "usage: narvel_solve_bench [quick] [repeats R] [budget F] [mb M] [isym 1|2] "
                                 "[only triangles|squares N P] [noumf] [figures K] [order 1|2]\n");
            return 1;
        }
    }
    const std::vector<int> sizes = quick ? std::vector<int>{16, 32} : std::vector<int>{16, 32, 64};
    // The mesh generator takes at most kMaxFigures figures (K x K squares or 2 K^2 triangles),
    // and K blocks must cut each size into whole cells.
    if (timers.figures > 0) {
        const int K = timers.figures;
        for (bool triangles : {true, false}) {
            const char* mesh = triangles ? "triangles" : "squares";
            if (!only_mesh.empty() && only_mesh != mesh) continue;
            const int count = (triangles ? 2 : 1) * K * K;
            if (count > narvel::kMaxFigures) {
                std::fprintf(stderr,
                             "narvel_solve_bench: figures %d makes %d figures of %s, more than the %d the mesh "
                             "generator takes\n",
                             K, count, mesh, narvel::kMaxFigures);
                return 1;
            }
            for (int n : only_mesh.empty() ? sizes : std::vector<int>{only_n})
                if (n % K != 0) {
                    std::fprintf(stderr, "narvel_solve_bench: figures %d does not cut n = %d into whole cells\n", K, n);
                    return 1;
                }
        }
    }
    const long max_words = mb * 1024L * 1024L / 16L;
    std::printf("narvel SOLVE of problem 7 against UMFPACK: %s, least of %d run(s) per case, flop budget %.1e, "
                "work array at most %ld MB\n",
                quick ? "quick" : "full", repeats, budget, mb);
    std::printf("%-9s %3s %1s %6s %7s %5s %4s %8s %8s %8s %8s %8s %8s %8s %9s\n", "mesh", "n", "p", "elems", "unknowns",
                "front", "ISYM", "SOLVE s", "form s", "lookup s", "elim s", "UMFPACK", "SOLVE/U", "elim/U", "rel.diff");
    std::vector<std::pair<std::string, double>> per_element;
    double worst = 0;
    for (bool triangles : {true, false})
        for (int p = 1; p <= 4; ++p)
            for (int n : sizes) {
                if (!only_mesh.empty() && (only_mesh != (triangles ? "triangles" : "squares") || n != only_n || p != only_p))
                    continue;
                const Result r = best_run(triangles, n, p, budget, max_words, repeats);
                const char* mesh = triangles ? "triangles" : "squares";
                if (r.skipped) {
                    std::printf("%-9s %3d %d %6ld %7ld %5d  over the flop budget: left out\n", mesh, n, p, r.elements,
                                r.unknowns, r.front);
                    break;
                }
                if (r.status != 0) {
                    std::printf("%-9s %3d %d  the run failed (status %d)\n", mesh, n, p, r.status);
                    break;
                }
                const double ratio = r.umf > 0 ? r.solve / r.umf : 0;
                worst = std::max(worst, ratio);
                std::printf("%-9s %3d %d %6ld %7ld %5d %4d %8.3f %8.3f %8.3f %8.3f %8.3f %8.2f %8.2f %9.1e\n", mesh, n, p,
                            r.elements, r.unknowns, r.front, r.isym, r.solve, r.form, r.look, r.elim, r.umf, ratio,
                            r.umf > 0 ? r.elim / r.umf : 0, r.diff);
                std::fflush(stdout);
                if (p == 2)
                    per_element.emplace_back(std::string(mesh) + " n=" + std::to_string(n),
                                             1e6 * r.form / static_cast<double>(r.elements));
            }
    std::printf("formation per element at p = 2 (microseconds):");
    for (const auto& [name, us] : per_element) std::printf("  %s: %.1f", name.c_str(), us);
    std::printf("\n");
    // What an ample work array costs on a small mesh: 8 triangles of order 2, in one block.
    timers.figures = 1;
    double t_small = 1e300, t_large = 1e300;
    for (int k = 0; k < std::max(repeats, 3); ++k) {
        const Result s = run_case(true, 2, 2, budget, max_words, false);
        const Result l = run_case(true, 2, 2, budget, max_words, false, 50000000L);
        if (s.status != 0 || l.status != 0) {
            std::printf("small mesh with MFRSOL = 5e7: the run failed (status %d, %d)\n", s.status, l.status);
            t_small = t_large = 0;
            break;
        }
        t_small = std::min(t_small, s.solve);
        t_large = std::min(t_large, l.solve);
    }
    if (t_small > 0)
        std::printf("8 triangles, p = 2: SOLVE %.4f s with a sized work array, %.4f s with MFRSOL = 5e7 (x%.2f)\n",
                    t_small, t_large, t_large / t_small);
    std::printf("summary: max SOLVE/UMFPACK = %.2f\n", worst);
    return 0;
}
