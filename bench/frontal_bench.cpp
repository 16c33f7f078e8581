// Frontal solver benchmark on the element matrices of real finite elements: bilinear (Q1) and
// biquadratic (Q2) quadrilaterals on k x k meshes of the unit square, with 1, 4 or 9 unknowns
// per node: a reaction-diffusion (Laplace) system with a symmetric coupling of the unknowns
// (ISYM 1), the same with convection (unsymmetric, ISYM 2) and a damped Helmholtz system
// (complex, ISYM 2). Per case it prints the elimination's rate, the single-core rate of the
// library's matrix product measured right after the case and their ratio, the whole solve's time
// against UMFPACK on the same assembled system, and what the smallest work array costs
// against a large one (the smallest one writes an equation record to tape for almost every
// elimination), beside the least that the system's own writes and reads of its tape files make
// it cost. Times are the best of repeated runs. The whole solve is also timed against UMFPACK
// with each side alone in a fresh process of its own (this program again, with --alone), the two
// sides alternating for three rounds, each keeping its least CPU time: the ratio that decides
// the comparison, since within one process each side runs on the caches and memory the other
// left. Times are CPU times of the process. The last line sums the run up for scripts:
//   summary: min elimination/dgemm on fronts >= 400 = R, max time frontal/UMFPACK = T
// (T from the solves alone).
//
//   frontal_bench [flop budget per case, default 2e10] [threads of large products, default 1]
//                 [one case only, e.g. "Q1 sym ndof 9 k 32"]
//   frontal_bench --alone frontal|umfpack "Q1 sym ndof 9 k 32" [threads]
//                 (one side of one case: prints "cpu SECONDS", its least of repeated solves)
//
// Run it in a scratch folder: the solver's tapes are files in the working directory.
#include <fcntl.h>
#include <time.h>
#include <umfpack.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "blas/gemm.hpp"
#include "runtime/profile.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

using cplx = std::complex<double>;

// Every time of the benchmark is the CPU time of the process (its one thread's, with products
// on one thread), so that a shared machine's other work does not count in it.
struct CpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<CpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
using Clock = CpuClock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double mag(double v) { return std::fabs(v); }
double mag(cplx v) { return std::abs(v); }

// Reference element matrices on the square [0, h]^2: stiffness K, mass M and convection C
// (the coefficient of phi_j's derivative along (1, 0.5) tested with phi_i), by Gauss
// quadrature with 2 (Q1) or 3 (Q2) points per direction.
struct RefElement {
    int nn = 0;  // nodes
    std::vector<double> K, M, C;
};

RefElement reference(int order, double h) {
    RefElement r;
    r.nn = order == 1 ? 4 : 9;
    const int n = r.nn;
    r.K.assign(static_cast<std::size_t>(n * n), 0.0);
    r.M = r.K;
    r.C = r.K;
    // 1-D Lagrange bases on [0, 1] and their derivatives.
    auto basis = [order](int a, double t, double& v, double& d) {
        if (order == 1) {
            v = a == 0 ? 1 - t : t;
            d = a == 0 ? -1 : 1;
        } else if (a == 0) {
            v = (1 - t) * (1 - 2 * t);
            d = 4 * t - 3;
        } else if (a == 1) {
            v = 4 * t * (1 - t);
            d = 4 - 8 * t;
        } else {
            v = t * (2 * t - 1);
            d = 4 * t - 1;
        }
    };
    const int np = order + 1;
    const std::vector<double> gx = order == 1 ? std::vector<double>{0.5 - 0.5 / std::sqrt(3.0), 0.5 + 0.5 / std::sqrt(3.0)}
                                              : std::vector<double>{0.5 - 0.5 * std::sqrt(0.6), 0.5, 0.5 + 0.5 * std::sqrt(0.6)};
    const std::vector<double> gw = order == 1 ? std::vector<double>{0.5, 0.5} : std::vector<double>{5.0 / 18, 8.0 / 18, 5.0 / 18};
    // Node (a, b) of the tensor grid: local number b * np + a.
    for (std::size_t qx = 0; qx < gx.size(); ++qx)
        for (std::size_t qy = 0; qy < gx.size(); ++qy) {
            const double w = gw[qx] * gw[qy] * h * h;
            std::vector<double> v(static_cast<std::size_t>(n)), dx(v), dy(v);
            for (int b = 0; b < np; ++b)
                for (int a = 0; a < np; ++a) {
                    double va, da, vb, db;
                    basis(a, gx[qx], va, da);
                    basis(b, gx[qy], vb, db);
                    const auto i = static_cast<std::size_t>(b * np + a);
                    v[i] = va * vb;
                    dx[i] = da * vb / h;
                    dy[i] = va * db / h;
                }
            for (std::size_t i = 0; i < v.size(); ++i)
                for (std::size_t j = 0; j < v.size(); ++j) {
                    r.K[i * v.size() + j] += w * (dx[i] * dx[j] + dy[i] * dy[j]);
                    r.M[i * v.size() + j] += w * v[i] * v[j];
                    r.C[i * v.size() + j] += w * v[i] * (dx[j] + 0.5 * dy[j]);
                }
        }
    return r;
}

enum class Kind { laplace, convection, helmholtz };
const char* kind_name(Kind k) { return k == Kind::laplace ? "sym" : k == Kind::convection ? "unsym" : "complex"; }

template <class T>
struct Problem {
    int order, k, ndof;
    Kind kind;
    int np, nodes_per_side, nelem, nunk;
    RefElement ref;
    std::vector<double> coupling;  // ndof x ndof, symmetric positive definite
    std::vector<double> coef;      // diffusion coefficient of each element
    std::vector<std::vector<int>> dest;
    std::vector<T> sol;
    std::vector<T> kpart, rpart;  // element matrix = coefficient * kpart + rpart
    Clock::time_point back_start;
    int solin1_last = 0;
    bool in_back = false;

    Problem(int order_, int k_, int ndof_, Kind kind_) : order(order_), k(k_), ndof(ndof_), kind(kind_) {
        np = order + 1;
        nodes_per_side = order * k + 1;
        nelem = k * k;
        nunk = nodes_per_side * nodes_per_side * ndof;
        ref = reference(order, 1.0 / k);
        coupling.assign(static_cast<std::size_t>(ndof * ndof), 0.0);
        for (int a = 0; a < ndof; ++a)
            for (int b = 0; b < ndof; ++b) coupling[a * ndof + b] = a == b ? 2.0 : 0.5 / (1 + std::abs(a - b));
        for (int e = 0; e < nelem; ++e)
            coef.push_back(1.0 + 0.5 * std::sin(3.0 * (e % k + 0.5) / k) * std::cos(2.0 * (e / k + 0.5) / k));
        dest.resize(static_cast<std::size_t>(nelem));
        sol.assign(static_cast<std::size_t>(nunk), T(0.0));
    }
    // Node of local node l of element e (elements row by row).
    int node(int e, int l) const {
        const int ex = e % k, ey = e / k, a = l % np, b = l / np;
        return (ey * order + b) * nodes_per_side + ex * order + a;
    }
    int unknowns() const { return ref.nn * ndof; }
    int global(int e, int i) const { return node(e, i / ndof) * ndof + i % ndof; }
    // Element matrix entry (local unknowns i, j: node-major, component-minor): the element's
    // diffusion coefficient times the stiffness part, plus the rest (mass, convection, damping).
    double stiffness(int i, int j) const {
        const std::size_t p = static_cast<std::size_t>((i / ndof) * ref.nn + j / ndof);
        return ref.K[p] * coupling[static_cast<std::size_t>((i % ndof) * ndof + j % ndof)];
    }
    T rest(int i, int j) const {
        const int ci = i % ndof, cj = j % ndof;
        const std::size_t p = static_cast<std::size_t>((i / ndof) * ref.nn + j / ndof);
        const double mm = ref.M[p] * coupling[static_cast<std::size_t>(ci * ndof + cj)];
        if constexpr (std::is_same_v<T, double>) {
            if (kind == Kind::convection) return mm + (ci == cj ? 20.0 * ref.C[p] : 0.0);
            return mm;
        } else {
            return T(-30.0 * mm, 3.0 * mm);  // K - w^2 M with damping
        }
    }
    T entry(int e, int i, int j) const { return coef[static_cast<std::size_t>(e)] * stiffness(i, j) + rest(i, j); }
    T load(int e, int i) const { return T(1.0 + 0.1 * ((e * 7 + i * 3) % 11)); }

    surfs::Callbacks<T> callbacks() {
        surfs::Callbacks<T> cb;
        cb.preout = [this](int IEL, int NNOD, rt::fvec<const int> D) {
            dest[static_cast<std::size_t>(IEL - 1)].assign(D.data(), D.data() + NNOD);
        };
        cb.solin1 = [this](int IEL, int& NNOD, rt::fvec<T> D) {
            if (IEL == nelem && solin1_last == nelem && !in_back) {
                in_back = true;
                back_start = Clock::now();
            }
            solin1_last = IEL;
            const auto& d = dest[static_cast<std::size_t>(IEL - 1)];
            NNOD = static_cast<int>(d.size());
            for (int i = 1; i <= NNOD; ++i) D(i) = T(static_cast<double>(d[static_cast<std::size_t>(i - 1)]));
        };
        // The element matrices are c K + R with the element's coefficient c: the two parts are
        // computed once, so that the call-back costs about what copying a stored element matrix
        // costs (UMFPACK's time does not include building its matrix either).
        const int n = unknowns();
        kpart.assign(static_cast<std::size_t>(n * n), T(0.0));
        rpart = kpart;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const std::size_t ij = static_cast<std::size_t>(i * n + j);
                kpart[ij] = stiffness(i, j);
                rpart[ij] = rest(i, j);
            }
        const bool symmetric = kind == Kind::laplace;
        cb.solin2 = [this, symmetric](int IEL, int, int n, int, rt::fvec<const T>, rt::fvec<T> EA, rt::fmat<T> EB) {
            T* A = EA.data();
            T* B = EB.data();
            const int e = IEL - 1;
            const double c = coef[static_cast<std::size_t>(e)];
            if (symmetric) {
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= i; ++j) {
                        const std::size_t ij = static_cast<std::size_t>((j - 1) * n + i - 1);
                        A[i * (i - 1) / 2 + j - 1] = c * kpart[ij] + rpart[ij];
                    }
            } else {
                for (int i = 0; i < n * n; ++i) A[i] = c * kpart[static_cast<std::size_t>(i)] + rpart[static_cast<std::size_t>(i)];
            }
            for (int i = 0; i < n; ++i) B[i] = load(e, i);
        };
        cb.solout = [this](int IEL, int n, int, rt::fvec<const T>, rt::fmat<const T> S) {
            for (int i = 0; i < n; ++i) sol[static_cast<std::size_t>(global(IEL - 1, i))] = S(i + 1, 1);
        };
        return cb;
    }

    // Floating-point operations of the eliminations (a real multiply-add is 2, a complex one 8),
    // counted from the destination codes: the updates of the front that a dense elimination
    // of the same fronts makes.
    double elimination_flops() const {
        double f = 0;
        long lfw = 0;
        for (const auto& d : dest) {
            long nfw = lfw, ne = 0;
            for (int c : d) {
                const long first = c / 1000, nd = (c % 1000) / 10;
                nfw = std::max(nfw, first + nd - 1);
                if (c % 10 > 1) ne += nd;
            }
            for (long m = 0; m < ne; ++m, --nfw)
                f += kind == Kind::laplace ? 1.0 * (nfw - 1) * nfw : 2.0 * (nfw - 1) * (nfw - 1);
            lfw = nfw;
        }
        return std::is_same_v<T, double> ? f : 4.0 * f;
    }
};

// Repeats RUN (which returns its own seconds) at least twice and until a second has passed
// (at most 20 times); the best time, so that a shared machine's interruptions count less.
template <class F>
double best_of(F run) {
    double best = 1e300, spent = 0;
    for (int r = 0; r < 20 && (r < 2 || spent < 1.0); ++r) {
        const double t = run();
        best = std::min(best, t);
        spent += t;
    }
    return best;
}

double cpu_now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// What the system alone takes to write BYTES to a new file of the working directory in pieces
// of the tapes' window and to read back backwards those that the window no longer holds, as the
// smallest work array's tape is written and read: the best seconds of repeated runs, or -1
// when no file can be made.
double file_traffic(long bytes) {
    const long piece = surfs::kTapeCacheBytes;
    std::vector<char> buf(static_cast<std::size_t>(piece), 1);
    bool failed = false;
    const double best = best_of([&] {
        if (failed) return 0.0;  // no file could be made: no point trying again
        const int fd = ::open("frontal_bench_file", O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            failed = true;
            return 0.0;
        }
        ::unlink("frontal_bench_file");
        const auto t0 = Clock::now();
        for (long at = 0; at < bytes && !failed; at += piece)
            failed = ::pwrite(fd, buf.data(), static_cast<std::size_t>(std::min(piece, bytes - at)), at) < 0;
        // The last piece is still in the window when the back substitution starts: it is read
        // from memory, the earlier ones from the file.
        for (long at = bytes > 0 ? ((bytes - 1) / piece - 1) * piece : -1; at >= 0 && !failed; at -= piece)
            failed = ::pread(fd, buf.data(), static_cast<std::size_t>(std::min(piece, bytes - at)), at) < 0;
        const double t = seconds(t0, Clock::now());
        ::close(fd);
        return t;
    });
    return failed ? -1 : best;
}

// UMFPACK on the assembled matrix; returns the best seconds of its symbolic and numeric
// factorisations and its solve.
// UFLOPS gets UMFPACK's own count of the factorisation's operations (real cases only).
template <class T>
double umfpack_solve(const Problem<T>& p, std::vector<T>& x, double& uflops) {
    const int n = p.nunk, ne = p.unknowns();
    std::vector<int> ti, tj;
    std::vector<double> tx, tz;
    std::vector<T> b(static_cast<std::size_t>(n), T(0.0));
    for (int e = 0; e < p.nelem; ++e)
        for (int i = 0; i < ne; ++i) {
            b[static_cast<std::size_t>(p.global(e, i))] += p.load(e, i);
            for (int j = 0; j < ne; ++j) {
                ti.push_back(p.global(e, i));
                tj.push_back(p.global(e, j));
                const T v = p.entry(e, i, j);
                if constexpr (std::is_same_v<T, double>) {
                    tx.push_back(v);
                } else {
                    tx.push_back(v.real());
                    tz.push_back(v.imag());
                }
            }
        }
    const int nz = static_cast<int>(ti.size());
    std::vector<int> Ap(static_cast<std::size_t>(n) + 1), Ai(static_cast<std::size_t>(nz));
    std::vector<double> Ax(static_cast<std::size_t>(nz)), Az(std::is_same_v<T, double> ? 0 : static_cast<std::size_t>(nz));
    void *sym = nullptr, *num = nullptr;
    x.assign(static_cast<std::size_t>(n), T(0.0));
    double t = 0;
    if constexpr (std::is_same_v<T, double>) {
        umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), Ap.data(), Ai.data(), Ax.data(), nullptr);
        t = best_of([&] {
            const auto t0 = Clock::now();
            umfpack_di_symbolic(n, n, Ap.data(), Ai.data(), Ax.data(), &sym, nullptr, nullptr);
            double info[UMFPACK_INFO];
            umfpack_di_numeric(Ap.data(), Ai.data(), Ax.data(), sym, &num, nullptr, info);
            uflops = info[UMFPACK_FLOPS];
            umfpack_di_solve(UMFPACK_A, Ap.data(), Ai.data(), Ax.data(), x.data(), b.data(), num, nullptr, nullptr);
            const double ts = seconds(t0, Clock::now());
            umfpack_di_free_symbolic(&sym);
            umfpack_di_free_numeric(&num);
            return ts;
        });
    } else {
        umfpack_zi_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), tz.data(), Ap.data(), Ai.data(), Ax.data(),
                                  Az.data(), nullptr);
        std::vector<double> br(static_cast<std::size_t>(n)), bi(br), xr(br), xi(br);
        for (int i = 0; i < n; ++i) br[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)].real(), bi[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)].imag();
        t = best_of([&] {
            const auto t0 = Clock::now();
            umfpack_zi_symbolic(n, n, Ap.data(), Ai.data(), Ax.data(), Az.data(), &sym, nullptr, nullptr);
            umfpack_zi_numeric(Ap.data(), Ai.data(), Ax.data(), Az.data(), sym, &num, nullptr, nullptr);
            umfpack_zi_solve(UMFPACK_A, Ap.data(), Ai.data(), Ax.data(), Az.data(), xr.data(), xi.data(), br.data(),
                             bi.data(), num, nullptr, nullptr);
            const double ts = seconds(t0, Clock::now());
            umfpack_zi_free_symbolic(&sym);
            umfpack_zi_free_numeric(&num);
            return ts;
        });
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = T(xr[static_cast<std::size_t>(i)], xi[static_cast<std::size_t>(i)]);
    }
    return t;
}

// The assembled system in UMFPACK's column form, and one UMFPACK solve of it (symbolic and
// numeric factorisations and the solve).
struct UmfSystem {
    int n = 0;
    std::vector<int> Ap, Ai;
    std::vector<double> Ax, Az, br, bi;
};

template <class T>
UmfSystem umf_system(const Problem<T>& p) {
    UmfSystem u;
    const int n = u.n = p.nunk, ne = p.unknowns();
    std::vector<int> ti, tj;
    std::vector<double> tx, tz;
    std::vector<T> b(static_cast<std::size_t>(n), T(0.0));
    for (int e = 0; e < p.nelem; ++e)
        for (int i = 0; i < ne; ++i) {
            b[static_cast<std::size_t>(p.global(e, i))] += p.load(e, i);
            for (int j = 0; j < ne; ++j) {
                ti.push_back(p.global(e, i));
                tj.push_back(p.global(e, j));
                const T v = p.entry(e, i, j);
                if constexpr (std::is_same_v<T, double>) {
                    tx.push_back(v);
                } else {
                    tx.push_back(v.real());
                    tz.push_back(v.imag());
                }
            }
        }
    const int nz = static_cast<int>(ti.size());
    u.Ap.assign(static_cast<std::size_t>(n) + 1, 0);
    u.Ai.assign(static_cast<std::size_t>(nz), 0);
    u.Ax.assign(static_cast<std::size_t>(nz), 0.0);
    u.br.resize(static_cast<std::size_t>(n));
    u.bi.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        u.br[static_cast<std::size_t>(i)] = std::real(b[static_cast<std::size_t>(i)]);
        u.bi[static_cast<std::size_t>(i)] = std::imag(b[static_cast<std::size_t>(i)]);
    }
    if constexpr (std::is_same_v<T, double>) {
        umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), u.Ap.data(), u.Ai.data(), u.Ax.data(),
                                  nullptr);
    } else {
        u.Az.assign(static_cast<std::size_t>(nz), 0.0);
        umfpack_zi_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), tz.data(), u.Ap.data(), u.Ai.data(),
                                  u.Ax.data(), u.Az.data(), nullptr);
    }
    return u;
}

template <class T>
void umf_solve_once(UmfSystem& u) {
    void *sym = nullptr, *num = nullptr;
    const int n = u.n;
    std::vector<double> xr(static_cast<std::size_t>(n)), xi(xr);
    if constexpr (std::is_same_v<T, double>) {
        umfpack_di_symbolic(n, n, u.Ap.data(), u.Ai.data(), u.Ax.data(), &sym, nullptr, nullptr);
        umfpack_di_numeric(u.Ap.data(), u.Ai.data(), u.Ax.data(), sym, &num, nullptr, nullptr);
        umfpack_di_solve(UMFPACK_A, u.Ap.data(), u.Ai.data(), u.Ax.data(), xr.data(), u.br.data(), num, nullptr,
                         nullptr);
        umfpack_di_free_symbolic(&sym);
        umfpack_di_free_numeric(&num);
    } else {
        umfpack_zi_symbolic(n, n, u.Ap.data(), u.Ai.data(), u.Ax.data(), u.Az.data(), &sym, nullptr, nullptr);
        umfpack_zi_numeric(u.Ap.data(), u.Ai.data(), u.Ax.data(), u.Az.data(), sym, &num, nullptr, nullptr);
        umfpack_zi_solve(UMFPACK_A, u.Ap.data(), u.Ai.data(), u.Ax.data(), u.Az.data(), xr.data(), xi.data(),
                         u.br.data(), u.bi.data(), num, nullptr, nullptr);
        umfpack_zi_free_symbolic(&sym);
        umfpack_zi_free_numeric(&num);
    }
}

// The library's matrix product rate (GFlop/s) on one core, for a square product of order N:
// the best of TRIALS trials of a tenth of a second, as the solver's times are bests of
// repeated runs.
template <class T>
double product_rate(long n, int trials) {
    std::vector<T> a(static_cast<std::size_t>(n * n), T(0.5)), b(a), c(a);
    linalg::gemm_sub(n, n, n, a.data(), n, b.data(), n, c.data(), n);  // warm-up
    const double flops = (std::is_same_v<T, double> ? 2.0 : 8.0) * n * n * n;
    double best = 0;
    const int threads = linalg::dense_kernel.threads;
    linalg::dense_kernel.threads = 1;
    for (int trial = 0; trial < trials; ++trial) {
        int reps = 0;
        const auto t0 = Clock::now();
        double t = 0;
        do {
            linalg::gemm_sub(n, n, n, a.data(), n, b.data(), n, c.data(), n);
            ++reps;
            t = seconds(t0, Clock::now());
        } while (t < 0.1);
        best = std::max(best, flops * reps / t * 1e-9);
    }
    linalg::dense_kernel.threads = threads;
    return best;
}

struct Totals {
    double min_ratio = 1e300;  // elimination rate / product rate, fronts of 400 and more
    double max_time = 0;       // frontal / UMFPACK
};

std::string case_name(int order, int k, int ndof, Kind kind) {
    char name[64];
    std::snprintf(name, sizeof name, "Q%d %s ndof %d k %d", order, kind_name(kind), ndof, k);
    return name;
}

// The least CPU seconds of SIDE ("frontal" or "umfpack") on case NAME, each run in a fresh
// process of this program (EXE); -1 when the process failed.
double alone(const std::string& exe, const char* side, const std::string& name, int threads) {
    const std::string cmd = "'" + exe + "' --alone " + side + " '" + name + "' " + std::to_string(threads);
    std::fflush(stdout);
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1;
    double t = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "cpu %lf", &t) == 1) break;
    while (std::fgets(line, sizeof line, f)) {
    }
    return pclose(f) == 0 ? t : -1;
}

template <class T>
void run_case(int order, int k, int ndof, Kind kind, double budget, Totals& tot, const char* only,
              const std::string& exe, int threads) {
    if (only && case_name(order, k, ndof, kind) != only) return;
    Problem<T> p(order, k, ndof, kind);
    auto cb = p.callbacks();
    auto& c1 = surfs::surfc1;
    const int isym = kind == Kind::laplace ? 1 : 2;
    c1 = surfs::Surfc1{};
    surfs::surfc2 = surfs::Surfc2{};
    c1.ISYM = isym;
    c1.NUMELM = p.nelem;
    c1.NRHS = 1;
    c1.IASSEM = 1;
    c1.NICMUL = 100;
    c1.NFSOUT = 6;
    std::vector<int> IN(static_cast<std::size_t>(p.nelem), p.ref.nn), IA;
    for (int e = 0; e < p.nelem; ++e)
        for (int l = 0; l < p.ref.nn; ++l) IA.push_back((p.node(e, l) + 1) * 100 + ndof);
    const long ncode = static_cast<long>(IA.size());
    IA.resize(static_cast<std::size_t>(2 * (ncode + p.ref.nn)));
    c1.MA = static_cast<int>(IA.size());
    int minsym = 0, minuns = 0, minrhs = 0;
    auto prefront = [&] {
        const auto t0 = Clock::now();
        surfs::surfsp<T>(IN, IA, minsym, minuns, minrhs, cb);
        return seconds(t0, Clock::now());
    };
    prefront();
    const long mfw = surfs::surfc2.MFW;
    const double flops = p.elimination_flops();
    if (flops > budget) return;
    const double tpre = best_of(prefront);
    const long smallest = (isym == 2 ? minuns : minsym) + minrhs;
    // A large array holds every record with room to spare (at most 64 M words).
    const long records = static_cast<long>(p.nunk) * (mfw + 1);
    // Per work array: the best forward elimination and the best whole solve (prefront included)
    // of repeated runs.
    double telim[2] = {1e300, 1e300}, ttotal[2] = {1e300, 1e300};
    int dumps[2] = {0, 0};
    long tape_bytes = 0;  // the smallest array's tape files at the end of its solve
    for (int small = 0; small < 2; ++small) {
        const long ma = small ? smallest : smallest + std::min<long>(records + 4 * (mfw + 32) * (mfw + 32), 64L << 20);
        std::vector<T> A(static_cast<std::size_t>(ma));
        best_of([&] {
            c1.MA = static_cast<int>(ma);
            c1.IRESOL = 0;
            p.in_back = false;
            p.solin1_last = 0;
            const auto ts = Clock::now();
            surfs::surfss<T>(A, cb);
            const auto te = Clock::now();
            if (c1.IERR != 0) {
                std::printf("solver error %d\n", c1.IERR);
                std::exit(1);
            }
            telim[small] = std::min(telim[small], seconds(ts, p.back_start));
            ttotal[small] = std::min(ttotal[small], tpre + seconds(ts, te));
            dumps[small] = surfs::surfc2.IFU;
            if (small) {
                tape_bytes = 0;
                for (long b : surfs::tapes.size) tape_bytes += b;
            }
            surfs::close_all_tapes();
            return seconds(ts, te);
        });
    }
    std::vector<T> xu;
    double uflops = 0;
    const double tumf = umfpack_solve(p, xu, uflops);
    double d = 0, s = 0;
    for (int i = 0; i < p.nunk; ++i) {
        d = std::max(d, mag(p.sol[static_cast<std::size_t>(i)] - xu[static_cast<std::size_t>(i)]));
        s = std::max(s, mag(xu[static_cast<std::size_t>(i)]));
    }
    // The product's rate measured right after the case, under the same load.
    const double product = product_rate<T>(std::is_same_v<T, double> ? 1000 : 600, 5);
    const double rate = flops / telim[0] * 1e-9;
    const double ratio = rate / product;
    const double tratio = ttotal[0] / tumf;
    // Each side alone in fresh processes, alternating, three rounds.
    double alone_f = 1e300, alone_u = 1e300;
    for (int round = 0; round < 3; ++round) {
        const double f = alone(exe, "frontal", case_name(order, k, ndof, kind), threads);
        const double u = alone(exe, "umfpack", case_name(order, k, ndof, kind), threads);
        if (f < 0 || u < 0) {
            std::printf("the solve alone failed (%s)\n", case_name(order, k, ndof, kind).c_str());
            std::exit(1);
        }
        alone_f = std::min(alone_f, f);
        alone_u = std::min(alone_u, u);
    }
    const double aratio = alone_f / alone_u;
    if (mfw >= 400) tot.min_ratio = std::min(tot.min_ratio, ratio);
    tot.max_time = std::max(tot.max_time, aratio);
    // What the smallest work array adds, as a share of its whole solve: the tape traffic of a
    // dump for almost every elimination (both arrays eliminate the same way).
    const double share = std::max(0.0, (ttotal[1] - ttotal[0]) / ttotal[1]);
    // The ratio to the large array that the system's own writes and reads of those tape bytes
    // would give on their own, with no other cost of the tapes: the least the smallest array
    // can cost while it writes its records to files of this file system.
    const double io = file_traffic(tape_bytes);
    char floor[16] = "    -";
    if (io >= 0) std::snprintf(floor, sizeof floor, "%5.2f", (ttotal[0] + io) / ttotal[0]);
    // The frontal elimination's operations against UMFPACK's count for the same system.
    char fl[16] = "    -";
    if (uflops > 0) std::snprintf(fl, sizeof fl, "%5.1f", flops / uflops);
    std::printf("Q%d %-7s ndof %d k %3d %8d %5ld %8.4f %7.2f %7.2f %6.2f %9.4f %s %6.2f %9.4f %9.4f %6.2f %9.4f %6.2f "
                "%s %5.2f %7d %8.1e\n",
                order, kind_name(kind), ndof, k, p.nunk, mfw, telim[0], rate, product, ratio, tumf, fl, tratio, alone_f,
                alone_u, aratio, ttotal[1], ttotal[1] / ttotal[0], floor, share, dumps[1], d / s);
    std::fflush(stdout);
}

// One side of one case, for --alone: the whole frontal solve (prefront included) with the
// large work array, or UMFPACK's; prints the least CPU seconds of repeated solves.
template <class T>
int run_alone(const char* side, int order, int k, int ndof, Kind kind) {
    Problem<T> p(order, k, ndof, kind);
    double best = 1e300;
    if (std::string(side) == "umfpack") {
        UmfSystem u = umf_system(p);
        best = best_of([&] {
            const double t0 = cpu_now();
            umf_solve_once<T>(u);
            return cpu_now() - t0;
        });
    } else {
        auto cb = p.callbacks();
        auto& c1 = surfs::surfc1;
        const int isym = kind == Kind::laplace ? 1 : 2;
        std::vector<int> IN(static_cast<std::size_t>(p.nelem), p.ref.nn), IA0;
        for (int e = 0; e < p.nelem; ++e)
            for (int l = 0; l < p.ref.nn; ++l) IA0.push_back((p.node(e, l) + 1) * 100 + ndof);
        const long ncode = static_cast<long>(IA0.size());
        std::vector<T> A;
        best = best_of([&] {
            c1 = surfs::Surfc1{};
            surfs::surfc2 = surfs::Surfc2{};
            c1.ISYM = isym;
            c1.NUMELM = p.nelem;
            c1.NRHS = 1;
            c1.IASSEM = 1;
            c1.NICMUL = 100;
            c1.NFSOUT = 6;
            std::vector<int> IA = IA0;
            IA.resize(static_cast<std::size_t>(2 * (ncode + p.ref.nn)));
            c1.MA = static_cast<int>(IA.size());
            int minsym = 0, minuns = 0, minrhs = 0;
            const double t0 = cpu_now();
            surfs::surfsp<T>(IN, IA, minsym, minuns, minrhs, cb);
            const long mfw = surfs::surfc2.MFW;
            const long smallest = (isym == 2 ? minuns : minsym) + minrhs;
            const long records = static_cast<long>(p.nunk) * (mfw + 1);
            const long ma = smallest + std::min<long>(records + 4 * (mfw + 32) * (mfw + 32), 64L << 20);
            if (static_cast<long>(A.size()) != ma) A.assign(static_cast<std::size_t>(ma), T(0.0));
            c1.MA = static_cast<int>(ma);
            surfs::surfss<T>(A, cb);
            const double t = cpu_now() - t0;
            if (c1.IERR != 0) std::exit(1);
            surfs::close_all_tapes();
            return t;
        });
    }
    std::printf("cpu %.9f\n", best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // UMFPACK reaches OpenBLAS through the system's BLAS, loaded before main: its threads are
    // set from the environment, so the comparison runs with one thread on both sides.
    if (!std::getenv("OPENBLAS_NUM_THREADS")) {
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        execv("/proc/self/exe", argv);
    }
    // No program's wording or traces: private tapes, no reports.
    rt::install_profile(rt::Profile{});
    if (argc >= 4 && std::string(argv[1]) == "--alone") {
        linalg::dense_kernel.threads = argc > 4 ? std::atoi(argv[4]) : 1;
        for (int order : {1, 2})
            for (int ndof : {1, 4, 9})
                for (Kind kind : {Kind::laplace, Kind::convection, Kind::helmholtz})
                    for (int k : {8, 16, 32, 64, 128, 256})
                        if (case_name(order, k, ndof, kind) == argv[3])
                            return kind == Kind::helmholtz ? run_alone<cplx>(argv[2], order, k, ndof, kind)
                                                           : run_alone<double>(argv[2], order, k, ndof, kind);
        std::printf("no case %s\n", argv[3]);
        return 1;
    }
    char exe_path[4096] = {};
    const ssize_t exe_len = readlink("/proc/self/exe", exe_path, sizeof exe_path - 1);
    const std::string exe = exe_len > 0 ? std::string(exe_path, static_cast<std::size_t>(exe_len)) : argv[0];
    const double budget = argc > 1 ? std::atof(argv[1]) : 2e10;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
    const char* only = argc > 3 ? argv[3] : nullptr;  // one case, e.g. "Q1 sym ndof 9 k 32"
    const double prod_real = product_rate<double>(1000, 10), prod_cplx = product_rate<cplx>(600, 10);
    linalg::dense_kernel.threads = threads;
    std::printf("matrix product (%s, one core): real %.1f GFlop/s, complex %.1f GFlop/s; %ld cores; "
                "threads of products with 400 rows or more: %d\n",
                linalg::dense_kernel_name(), prod_real, prod_cplx, sysconf(_SC_NPROCESSORS_ONLN), threads);
    std::printf("element kind    ndof k   unknowns front   elim s GFlop/s product  ratio umfpack s flops  ratio "
                "frontal-alone umfpack-alone ratio-alone minimal s /large  file  tape   dumps rel.diff\n");
    Totals tot;
    for (int order : {1, 2})
        for (int ndof : {1, 4, 9})
            for (Kind kind : {Kind::laplace, Kind::convection, Kind::helmholtz})
                for (int k : {8, 16, 32, 64, 128, 256}) {
                    if (order == 2 && k > 128) continue;
                    if (kind == Kind::helmholtz)
                        run_case<cplx>(order, k, ndof, kind, budget, tot, only, exe, threads);
                    else
                        run_case<double>(order, k, ndof, kind, budget, tot, only, exe, threads);
                }
    std::printf("summary: min elimination/dgemm on fronts >= 400 = %.2f, max time frontal/UMFPACK = %.2f\n",
                tot.min_ratio > 1e299 ? 0.0 : tot.min_ratio, tot.max_time);
    return 0;
}
