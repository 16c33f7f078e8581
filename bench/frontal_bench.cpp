// Frontal solver benchmark: k x k quadrilateral meshes with 1, 4 or 9 unknowns per vertex
// group, real and complex, with a large and with the smallest work array. For each case it
// prints the unknowns, the largest front, the prefront, elimination and back-substitution
// times and the elimination's floating-point rate, then solves the same assembled system with
// UMFPACK and prints the time ratio and the relative difference of the two solutions.
//
//   frontal_bench [flop budget per case, default 3e10] [largest k, default 200]
#include <umfpack.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/profile.hpp"
#include "surfs/front.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

using cplx = std::complex<double>;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double mag(double v) { return std::fabs(v); }
double mag(cplx v) { return std::abs(v); }

template <class T>
T draw(std::mt19937& g) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    if constexpr (std::is_same_v<T, double>)
        return d(g);
    else {
        double re = d(g);
        return T(re, d(g));
    }
}

template <class T>
struct Problem {
    int k, ndof, isym;
    int nelem, nunk;
    std::vector<std::array<int, 4>> nodes;  // per element, 0-based vertex nodes
    std::vector<std::vector<T>> mat, rhs;   // per element: n x n row-major (eq, unknown), n
    std::vector<std::vector<int>> dest;
    std::vector<T> sol;                      // by global unknown
    Clock::time_point back_start;
    int solin1_last = 0;
    bool in_back = false;

    Problem(int k_, int ndof_, int isym_) : k(k_), ndof(ndof_), isym(isym_) {
        nelem = k * k;
        nunk = (k + 1) * (k + 1) * ndof;
        const int n = 4 * ndof;
        std::mt19937 g(12345u + static_cast<unsigned>(k * 10 + ndof));
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const int v = j * (k + 1) + i;
                nodes.push_back({v, v + 1, v + k + 2, v + k + 1});
                std::vector<T> a(static_cast<std::size_t>(n) * n);
                for (int p = 0; p < n; ++p)
                    for (int q = 0; q < n; ++q)
                        a[p * n + q] = (isym != 2 && q < p) ? a[q * n + p] : (p == q ? T(4.0 * n) + draw<T>(g) : draw<T>(g));
                mat.push_back(a);
                std::vector<T> b(static_cast<std::size_t>(n));
                for (auto& x : b) x = draw<T>(g);
                rhs.push_back(b);
            }
        dest.resize(static_cast<std::size_t>(nelem));
        sol.assign(static_cast<std::size_t>(nunk), T(0.0));
    }
    int global(int e, int i) const { return nodes[e][i / ndof] * ndof + i % ndof; }

    surfs::Callbacks<T> callbacks() {
        surfs::Callbacks<T> cb;
        cb.preout = [this](int IEL, int NNOD, const int* D) { dest[IEL - 1].assign(D, D + NNOD); };
        cb.solin1 = [this](int IEL, int& NNOD, T* D) {
            if (IEL == nelem && solin1_last == nelem && !in_back) {
                in_back = true;
                back_start = Clock::now();
            }
            solin1_last = IEL;
            NNOD = static_cast<int>(dest[IEL - 1].size());
            for (int i = 0; i < NNOD; ++i) D[i] = T(static_cast<double>(dest[IEL - 1][i]));
        };
        cb.solin2 = [this](int IEL, int, int n, int, const T*, T* A, T* B) {
            const auto& a = mat[IEL - 1];
            if (isym == 2) {
                for (int i = 0; i < n * n; ++i) A[i] = a[i];
            } else {
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= i; ++j) A[i * (i - 1) / 2 + j - 1] = a[(j - 1) * n + i - 1];
            }
            for (int i = 0; i < n; ++i) B[i] = rhs[IEL - 1][i];
        };
        cb.solout = [this](int IEL, int n, int, const T*, const T* S) {
            for (int i = 0; i < n; ++i) sol[global(IEL - 1, i)] = S[i];
        };
        return cb;
    }

    // Floating-point operations of the eliminations, from the destination codes.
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
            for (long m = 0; m < ne; ++m, --nfw) f += isym == 2 ? 2.0 * (nfw - 1) * (nfw - 1) : 1.0 * (nfw - 1) * nfw;
            lfw = nfw;
        }
        return std::is_same_v<T, double> ? f : 4.0 * f;
    }
};

// UMFPACK on the assembled matrix; returns the seconds of symbolic + numeric + solve.
template <class T>
double umfpack_solve(const Problem<T>& p, std::vector<T>& x) {
    const int n = p.nunk, ne = 4 * p.ndof;
    std::vector<int> ti, tj;
    std::vector<double> tx, tz;
    std::vector<T> b(static_cast<std::size_t>(n), T(0.0));
    for (int e = 0; e < p.nelem; ++e)
        for (int i = 0; i < ne; ++i) {
            b[p.global(e, i)] += p.rhs[e][i];
            for (int j = 0; j < ne; ++j) {
                ti.push_back(p.global(e, i));
                tj.push_back(p.global(e, j));
                const T v = p.mat[e][i * ne + j];
                if constexpr (std::is_same_v<T, double>)
                    tx.push_back(v);
                else {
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
    if constexpr (std::is_same_v<T, double>) {
        umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), Ap.data(), Ai.data(), Ax.data(), nullptr);
        const auto t0 = Clock::now();
        umfpack_di_symbolic(n, n, Ap.data(), Ai.data(), Ax.data(), &sym, nullptr, nullptr);
        umfpack_di_numeric(Ap.data(), Ai.data(), Ax.data(), sym, &num, nullptr, nullptr);
        umfpack_di_solve(UMFPACK_A, Ap.data(), Ai.data(), Ax.data(), x.data(), b.data(), num, nullptr, nullptr);
        const auto t1 = Clock::now();
        umfpack_di_free_symbolic(&sym);
        umfpack_di_free_numeric(&num);
        return seconds(t0, t1);
    } else {
        umfpack_zi_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), tz.data(), Ap.data(), Ai.data(), Ax.data(),
                                  Az.data(), nullptr);
        std::vector<double> br(static_cast<std::size_t>(n)), bi(static_cast<std::size_t>(n)), xr(static_cast<std::size_t>(n)),
            xi(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) br[i] = b[i].real(), bi[i] = b[i].imag();
        const auto t0 = Clock::now();
        umfpack_zi_symbolic(n, n, Ap.data(), Ai.data(), Ax.data(), Az.data(), &sym, nullptr, nullptr);
        umfpack_zi_numeric(Ap.data(), Ai.data(), Ax.data(), Az.data(), sym, &num, nullptr, nullptr);
        umfpack_zi_solve(UMFPACK_A, Ap.data(), Ai.data(), Ax.data(), Az.data(), xr.data(), xi.data(), br.data(), bi.data(),
                         num, nullptr, nullptr);
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i) x[i] = T(xr[i], xi[i]);
        umfpack_zi_free_symbolic(&sym);
        umfpack_zi_free_numeric(&num);
        return seconds(t0, t1);
    }
}

template <class T>
void run_case(int k, int ndof, int isym, double budget) {
    const char* kind = std::is_same_v<T, double> ? "real" : "complex";
    Problem<T> p(k, ndof, isym);
    auto cb = p.callbacks();
    auto& c1 = surfs::surfc1;
    c1 = surfs::Surfc1{};
    c1.ISYM = isym;
    c1.NUMELM = p.nelem;
    c1.NRHS = 1;
    c1.IASSEM = 1;
    c1.NICMUL = 100;
    c1.NFSOUT = 6;
    std::vector<int> IN(static_cast<std::size_t>(p.nelem), 4), IA;
    for (int e = 0; e < p.nelem; ++e)
        for (int v : p.nodes[e]) IA.push_back((v + 1) * 100 + ndof);
    const long ncode = static_cast<long>(IA.size());
    IA.resize(static_cast<std::size_t>(2 * (ncode + 4)));
    c1.MA = static_cast<int>(IA.size());
    int minsym = 0, minuns = 0, minrhs = 0;
    auto t0 = Clock::now();
    surfs::surfsp<T>(IN.data(), IA.data(), minsym, minuns, minrhs, cb);
    const double tpre = seconds(t0, Clock::now());
    const long mfw = surfs::surfc2.MFW;
    const double flops = p.elimination_flops();
    if (flops > budget) {
        std::printf("%-7s ISYM %d k %3d ndof %d  unknowns %7d  front %5ld  skipped: %.1e flops over the budget\n", kind,
                    isym, k, ndof, p.nunk, mfw, flops);
        return;
    }
    const long smallest = (isym == 2 ? minuns : minsym) + minrhs;
    const long records = static_cast<long>(p.nunk) * (mfw + 1);
    for (bool large : {true, false}) {
        const long ma = large ? smallest + std::min<long>(records, 16L << 20) : smallest;
        std::vector<T> A(static_cast<std::size_t>(ma));
        c1.MA = static_cast<int>(ma);
        c1.IRESOL = 0;
        p.in_back = false;
        p.solin1_last = 0;
        surfs::front_updates = 0;
        t0 = Clock::now();
        surfs::surfss<T>(A.data(), cb);
        const auto t2 = Clock::now();
        if (c1.IERR != 0) {
            std::printf("solver error %d\n", c1.IERR);
            std::exit(1);
        }
        const double telim = seconds(t0, p.back_start), tback = seconds(p.back_start, t2);
        // Performed operations: a multiply-subtract is 2 real or 8 complex floating-point operations.
        const double done = static_cast<double>(surfs::front_updates) * (std::is_same_v<T, double> ? 2.0 : 8.0);
        std::vector<T> xu;
        const double tumf = umfpack_solve(p, xu);
        double d = 0, s = 0;
        for (int i = 0; i < p.nunk; ++i) {
            d = std::max(d, mag(p.sol[i] - xu[i]));
            s = std::max(s, mag(xu[i]));
        }
        std::printf(
            "%-7s ISYM %d k %3d ndof %d %-7s unknowns %7d  front %5ld  prefront %7.3fs  elimination %8.3fs  "
            "back %7.3fs  %6.2f GFlop/s (%4.0f%% of a dense front's)  dumps %5d  umfpack %7.3fs  ratio %6.2f  rel.diff %.1e\n",
            kind, isym, k, ndof, large ? "large" : "minimal", p.nunk, mfw, tpre, telim, tback, done / telim * 1e-9,
            100.0 * done / flops,
            surfs::surfc2.IFU, tumf, (telim + tback + tpre) / tumf, d / s);
        std::fflush(stdout);
        surfs::close_all_tapes();
    }
}

// A plain dense kernel for comparison: right-looking LU without pivoting on an n x n matrix,
// column by column with contiguous column updates.
double dense_kernel_rate(int n) {
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    std::mt19937 g(1);
    std::uniform_real_distribution<double> d(-1, 1);
    for (auto& v : a) v = d(g);
    for (int i = 0; i < n; ++i) a[i * static_cast<std::size_t>(n) + i] += n;
    const auto t0 = Clock::now();
    for (int kk = 0; kk < n; ++kk) {
        double* ck = &a[static_cast<std::size_t>(kk) * n];
        const double piv = ck[kk];
        for (int i = kk + 1; i < n; ++i) ck[i] /= piv;
        for (int j = kk + 1; j < n; ++j) {
            double* cj = &a[static_cast<std::size_t>(j) * n];
            const double f = cj[kk];
            for (int i = kk + 1; i < n; ++i) cj[i] -= ck[i] * f;
        }
    }
    const double t = seconds(t0, Clock::now());
    return 2.0 / 3.0 * n * double(n) * n / t * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    const double budget = argc > 1 ? std::atof(argv[1]) : 3e10;
    const int kmax = argc > 2 ? std::atoi(argv[2]) : 200;
    // No program's wording or traces: the solver as bostra runs it (private tapes, no reports).
    rt::install_profile(rt::Profile{});
    std::printf("plain dense LU kernel on this machine: n=500 %.2f GFlop/s, n=2000 %.2f GFlop/s\n",
                dense_kernel_rate(500), dense_kernel_rate(2000));
    for (int k : {25, 50, 100, 200}) {
        if (k > kmax) break;
        for (int ndof : {1, 4, 9}) {
            run_case<double>(k, ndof, 1, budget);
            run_case<double>(k, ndof, 2, budget);
            run_case<cplx>(k, ndof, 2, budget);
        }
    }
    return 0;
}
