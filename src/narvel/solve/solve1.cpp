// solve1: the SOLVE command. Describes every element to the frontal solver by its nickname
// list, runs the prefront and the elimination; the call-backs deliver the element systems and
// store the solution.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/solve/work.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "surfs/control.hpp"
#include "surfs/surfs.hpp"

namespace narvel {

namespace {

constexpr int kTape21 = 21;
constexpr int kNicmul = 100;
constexpr int kPOffset = 100000000;
constexpr int kMaxGroupDofs = kNicmul - 1;
constexpr int kMaxNickNode = 999999;
constexpr double kSymmetricOmega = 1.0e-4;
// Work arrays whose elimination may reach this many bytes are asked for large pages.
constexpr long kLargePagesFrom = 2L << 20;
// A sweep across the mesh replaces the walk's element order when its elimination costs less
// than this share of the walk's.
constexpr double kSweepGain = 0.95;
// The cost of a pass over the front (reading a pivot's column, writing its record) against
// that of one update of a pair of the front by a pivot, in the element order's estimate.
constexpr double kPassCost = 64.0;


void actual_nodes(int NEL, Solve1Work& w) {
    auto& M = w.M;
    if (NEL >= 1) {
        logicem(NEL, M);
        std::array<int, 5> NORDER{};
        findap(NEL, NORDER);
        int NRDOFG = 0;
        celndofem(data_structure2D.ELEMS(NEL).type.view(), NORDER, NRDOFG, w.NRDOFP, w.NRDOFE);
    } else {
        logicinfem(NEL, M.NOD1.view(), M.NVERT, M.NOD2.view(), M.NDOF2E.view(), M.NDOF2P.view(), M.NMSID, M.NOD3,
                   M.NDOF3E, M.NDOF3P, w.NRDOFP, w.NRDOFE);
    }
}

// The routine's trace; the switch is read afresh at each use (the breakpoint loop may change it).
gutil::Trace trace() { return gutil::Trace(gutil::routine<"solve1">, "SOLVE1"); }

// Sizes a solve array; a failure (or one the hooks inject) gives status 1 and an empty array.
template <class V>
int allocate(V& v, long n, bool inject) {
    v.clear();
    v.shrink_to_fit();
    if (inject) return 1;
    try {
        const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
        if constexpr (requires { typename V::allocator_type::lazy_zero; })
            v.resize(size);  // zero from the system, page by page as the elimination touches it
        else
            v.assign(size, typename V::value_type{});
    } catch (const std::bad_alloc&) {
        v = V{};
        return 1;
    } catch (const std::length_error&) {
        v = V{};
        return 1;
    }
    return 0;
}
template <class V>
int release(V& v, bool inject) {
    V{}.swap(v);
    return inject ? 1 : 0;
}

bool inject(SolveHooks::Step s) { return solve_hooks.fail_allocation == s; }

[[noreturn]] void alloc_stop(const std::string& line) { rt::fail_run({rt::fmt::free("SOLVE1:"), line}); }

// The arrays of a solve are released however it ends.
struct ReleaseOnExit {
    ~ReleaseOnExit() {
        auto& f = frsolmod;
        decltype(f.ZWORKFRS){}.swap(f.ZWORKFRS);
        decltype(f.ZALOC){}.swap(f.ZALOC);
        decltype(f.ZASYM){}.swap(f.ZASYM);
        decltype(f.ZBLOC){}.swap(f.ZBLOC);
        decltype(f.IDESVE){}.swap(f.IDESVE);
        decltype(f.NDESVE){}.swap(f.NDESVE);
        decltype(f.NELIEL){}.swap(f.NELIEL);
    }
};

// The elimination's failure in words.
std::string solver_failure(int IERR) {
    switch (IERR) {
        case surfs::ierr::zero_pivot:
            return "A ZERO PIVOT: THE SYSTEM IS SINGULAR";
        case surfs::ierr::short_buffer:
            return "THE WORK ARRAY IS TOO SMALL: INCREASE MFRSOL";
        case surfs::ierr::bad_codes:
            return "DESTINATION CODES THAT DO NOT FIT THE PREFRONT";
        default:
            return "SEE THE SOLVER'S MESSAGE";
    }
}

// The elimination writes the heads, the element and front areas and then its equation records
// through the work array once, in order: the system is asked for large pages over as much of
// it as they may reach (the prefront's least storage MINSYM, MINUNS and MINRHS, and a record
// of the widest front per unknown), where that is much.
void prefer_large_pages(int MINSYM, int MINUNS, int MINRHS) {
    auto& f = frsolmod;
    const auto& c1 = surfs::surfc1;
    long unknowns = 0;
    for (int code : f.IDESVE)
        if (code % 10 >= 2) unknowns += (code / 10) % kNicmul;
    const long areas = static_cast<long>(c1.ISYM == 1 ? MINSYM : MINUNS) + static_cast<long>(MINRHS) * c1.NRHS;
    const long reach = std::min<long>(f.MFRSOL, areas + unknowns * (surfs::surfc2.MFW + c1.NRHS));
    if (reach * static_cast<long>(sizeof(zcomplex)) < kLargePagesFrom) return;
    decltype(f.ZWORKFRS)::allocator_type::prefer_large_pages(f.ZWORKFRS.data(),
                                                             f.ZWORKFRS.size(), static_cast<std::size_t>(reach));
}

}  // namespace

bool symmetric_solve() {
    if (infelm.NRINFELEM > 0 || !(comega.OMEGA > kSymmetricOmega)) return false;
    const auto& ds = data_structure2D;
    int NEL = 0;
    for (int k = 1; k <= ds.NRELES; ++k) {
        nelcon(NEL, NEL);
        for (int flags = std::abs(ds.ELEMS(NEL).bcond); flags > 0; flags /= 10)
            if (flags % 10 == 4 || flags % 10 == 5) return false;
    }
    return true;
}

int nickname(int NOD, int NDOF, bool PGROUP) {
    if (NDOF < 1 || NDOF > kMaxGroupDofs || NOD < 1 || NOD > kMaxNickNode)
        rt::fail_run({rt::fmt::free("SOLVE1: NODE", NOD, " WITH A GROUP OF", NDOF, PGROUP ? " P" : " E", " DOFS"),
                      rt::fmt::free("A NICKNAME HOLDS NODES 1 TO", kMaxNickNode, " AND GROUPS OF 1 TO", kMaxGroupDofs,
                                    " DOFS: THIS MESH CANNOT BE SOLVED")});
    return NOD * kNicmul + NDOF + (PGROUP ? kPOffset : 0);
}

namespace {

// The first node in use with a solution coefficient that is not finite, or 0.
int first_non_finite_node() {
    auto& ds = data_structure2D;
    for (int NOD = 1; NOD <= ds.MAXNODS && NOD <= ds.NODES.size(); ++NOD) {
        const Node& n = ds.NODES(NOD);
        if (n.type.blank()) continue;
        const auto& z = n.zdofs;
        for (int j = 1; j <= z.cols(); ++j)
            for (int i = 1; i <= z.rows(); ++i)
                if (!std::isfinite(z(i, j).real()) || !std::isfinite(z(i, j).imag())) return NOD;
    }
    return 0;
}

// The cost of eliminating the elements in ORDER (indices into IN, 0-based) by the frontal
// method, each group entering the front at its first element and leaving it at its last: per
// unknown the square of the widest front so far (an update of the front; the elimination works
// on every position the front has reached) and kPassCost times that width (the passes over the
// front and the record); a group of one element only costs its passes. FIRST holds the start
// of each element's codes in CODES.
double front_cost(const std::vector<int>& ORDER, const std::vector<int>& IN, const std::vector<long>& FIRST,
                  const std::vector<int>& CODES, std::vector<int>& LAST) {
    auto key = [](int code) {
        return static_cast<std::size_t>((code % kPOffset) / kNicmul) * 2 + (code >= kPOffset ? 1 : 0);
    };
    const int n = static_cast<int>(ORDER.size());
    std::fill(LAST.begin(), LAST.end(), -1);
    for (int k = 0; k < n; ++k) {
        const long f = FIRST[static_cast<std::size_t>(ORDER[static_cast<std::size_t>(k)])];
        for (long i = f; i < f + IN[static_cast<std::size_t>(ORDER[static_cast<std::size_t>(k)])]; ++i)
            LAST[key(CODES[static_cast<std::size_t>(i)])] = k;
    }
    double front = 0, peak = 0, cost = 0;
    std::vector<char>& seen = solve1_work.SEEN;
    seen.assign(LAST.size(), 0);
    for (int k = 0; k < n; ++k) {
        const int e = ORDER[static_cast<std::size_t>(k)];
        const long f = FIRST[static_cast<std::size_t>(e)], l = f + IN[static_cast<std::size_t>(e)];
        // An element's own groups (a middle node's) are eliminated first, their updates within
        // the element's positions: they cost a pass over the front each (their records).
        for (long i = f; i < l; ++i) {
            const int c = CODES[static_cast<std::size_t>(i)];
            if (seen[key(c)] || LAST[key(c)] == k) continue;
            seen[key(c)] = 1;
            front += c % kNicmul;
        }
        peak = std::max(peak, front);
        for (long i = f; i < l; ++i) {
            const int c = CODES[static_cast<std::size_t>(i)];
            if (LAST[key(c)] != k) continue;
            const double shared = seen[key(c)] ? 1.0 : 0.0;
            cost += (c % kNicmul) * (shared * peak * peak + kPassCost * peak);
        }
        for (long i = f; i < l; ++i) {
            const int c = CODES[static_cast<std::size_t>(i)];
            if (LAST[key(c)] == k && seen[key(c)]) front -= c % kNicmul;
        }
    }
    return cost;
}

// The solver's elements (NELIEL, with their code counts IN and code lists IAWORK) in the order
// of a sweep across the mesh, where that makes the elimination markedly cheaper than the
// walk's order (or where the hooks impose one of the two). The sweep runs along the longer side
// of the box of the element centres: by the least coordinate of an element's vertices in that
// direction (equal ones, to a millionth of the box, form one band), across a band by the
// centre's other coordinate. An infinite element stays right after its element.
void sweep_elements(std::vector<int>& IN, std::vector<int>& IAWORK, int NUMEL) {
    auto& f = frsolmod;
    if (solve_hooks.order == 1 || NUMEL < 3) return;
    const auto& where = solve1_work.WHERE;
    struct Place {
        double lead = 0, across = 0, cx = 0, cy = 0, xmin = 0, ymin = 0;
        int first = 0;  // index of the element (0-based); its infinite element follows
    };
    std::vector<Place> places;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    int maxnod = 0;
    for (int k = 0; k < NUMEL; ++k) {
        if (f.NELIEL[static_cast<std::size_t>(k)] < 1) continue;
        Place p;
        p.first = k;
        const double* w = &where[4 * static_cast<std::size_t>(k)];
        p.cx = w[0], p.cy = w[1], p.xmin = w[2], p.ymin = w[3];
        x0 = std::min(x0, p.cx), x1 = std::max(x1, p.cx), y0 = std::min(y0, p.cy), y1 = std::max(y1, p.cy);
        places.push_back(p);
    }
    const bool along_x = x1 - x0 >= y1 - y0;
    for (auto& p : places) {
        p.lead = along_x ? p.xmin : p.ymin;
        p.across = along_x ? p.cy : p.cx;
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.lead < b.lead; });
    const double tol = 1e-6 * std::max(x1 - x0, y1 - y0);
    for (std::size_t b = 0; b < places.size();) {
        std::size_t e = b + 1;
        while (e < places.size() && places[e].lead - places[b].lead <= tol) ++e;
        std::stable_sort(places.begin() + static_cast<long>(b), places.begin() + static_cast<long>(e),
                         [](const Place& a, const Place& c) { return a.across < c.across; });
        b = e;
    }
    std::vector<int> walk(static_cast<std::size_t>(NUMEL)), sweep;
    for (int k = 0; k < NUMEL; ++k) walk[static_cast<std::size_t>(k)] = k;
    for (const auto& p : places) {
        sweep.push_back(p.first);
        if (p.first + 1 < NUMEL && f.NELIEL[static_cast<std::size_t>(p.first + 1)] < 0) sweep.push_back(p.first + 1);
    }
    if (static_cast<int>(sweep.size()) != NUMEL) return;
    std::vector<long> first(static_cast<std::size_t>(NUMEL) + 1, 0);
    for (int k = 0; k < NUMEL; ++k) {
        first[static_cast<std::size_t>(k) + 1] = first[static_cast<std::size_t>(k)] + IN[static_cast<std::size_t>(k)];
        for (long i = first[static_cast<std::size_t>(k)]; i < first[static_cast<std::size_t>(k) + 1]; ++i)
            maxnod = std::max(maxnod, (IAWORK[static_cast<std::size_t>(i)] % kPOffset) / kNicmul);
    }
    std::vector<int>& last = solve1_work.LAST;
    last.assign(2 * static_cast<std::size_t>(maxnod) + 2, -1);
    if (solve_hooks.order != 2 &&
        !(front_cost(sweep, IN, first, IAWORK, last) < kSweepGain * front_cost(walk, IN, first, IAWORK, last)))
        return;
    std::vector<int> in2, codes2, nel2;
    in2.reserve(IN.size());
    nel2.reserve(f.NELIEL.size());
    for (int k : sweep) {
        in2.push_back(IN[static_cast<std::size_t>(k)]);
        nel2.push_back(f.NELIEL[static_cast<std::size_t>(k)]);
        for (long i = first[static_cast<std::size_t>(k)]; i < first[static_cast<std::size_t>(k) + 1]; ++i)
            codes2.push_back(IAWORK[static_cast<std::size_t>(i)]);
    }
    std::copy(in2.begin(), in2.end(), IN.begin());
    std::copy(codes2.begin(), codes2.end(), IAWORK.begin());
    std::copy(nel2.begin(), nel2.end(), f.NELIEL.begin());
}

}  // namespace

void solve1() {
    if (solve_hooks.clock) solve_hooks.clock(true);
    auto& f = frsolmod;
    auto& ds = data_structure2D;
    ReleaseOnExit guard;

    // 1. The tape unit, the registration, the counters.
    rt::units().open(kTape21, rt::OpenSpec{.path = "tape21"});
    (void)trace();  // registers the routine
    f.contrf = 0;
    int NRNICK = 0;
    f.MAXDOF = 0;
    f.MAXDOFMOD = 0;
    // The ring follows the flag-9 sides of the mesh as it is now.
    infring();
    const int NUMEL = ds.NRELES + infelm.NRINFELEM;
    if (NUMEL < 1) {
        rt::term_write(" solve1: NO ELEMENTS TO SOLVE");
        return;
    }
    auto& w = solve1_work;
    auto& M = w.M;

    // 2. First pass: the group and dof counts.
    bool dirichlet_vertex = false;
    int NEL = 0;
    for (int k = 1; k <= NUMEL; ++k) {
        nelconinf(NEL, NEL);
        actual_nodes(NEL, w);
        if (const auto t = trace()) {
            t.value("nel", NEL).value("nrdofE", w.NRDOFE).value("nrdofp", w.NRDOFP);
            if (NEL >= 1) {
                t.stop();
            } else {
                t.value("NMSID", M.NMSID).array("NDOF2E", M.NDOF2E, 1, M.NMSID).value("NDOF3E", M.NDOF3E);
                t.array("NDOF2P", M.NDOF2P, 1, M.NMSID).value("NDOF3P", M.NDOF3P).stop();
            }
        }
        NRNICK += w.groups();
        f.MAXDOF = std::max(f.MAXDOF, w.NRDOFE + w.NRDOFP);
        f.MAXDOFMOD = std::max(f.MAXDOFMOD, w.modified());
        for (int i = 1; i <= M.NVERT; ++i) dirichlet_vertex = dirichlet_vertex || ds.NODES(M.NOD1(i)).bcond == 1;
    }
    trace().value("NRNICK", NRNICK).value("NRDOFL", f.MAXDOF).stop();
    // Without a Dirichlet vertex and without infinite elements a constant multiplier solves
    // the homogeneous system: the elimination would meet a zero pivot or return noise.
    if (!dirichlet_vertex && infelm.NRINFELEM == 0)
        rt::fail_run({"SOLVE1: NO VERTEX NODE CARRIES A DIRICHLET CONDITION AND THERE ARE NO INFINITE ELEMENTS,",
                      "SO THE MULTIPLIER IS FIXED ONLY UP TO A CONSTANT AND THE SYSTEM IS SINGULAR.",
                      "GIVE THE MESH A DIRICHLET SIDE (BOUNDARY FLAG 1) AND SOLVE AGAIN."});

    // 3. IN and IAWORK. The prefront's scratch follows the solver's dof count of an element,
    // the modified one, which a hanging vertex makes larger than the local one.
    std::vector<int> IN, IAWORK;
    const long lia = 3L * std::max(f.MAXDOF, f.MAXDOFMOD) + 2L * NRNICK;
    {
        const int i1 = allocate(IN, NUMEL, inject(SolveHooks::kInIawork));
        const int i2 = i1 == 0 ? allocate(IAWORK, lia, false) : 0;
        if (i1 != 0 || i2 != 0) alloc_stop(rt::fmt::free("in or iawork NOT allocated i1,i2 = ", i1, i2));
    }

    // 4. Second pass: the nickname lists and the direct index of the elements.
    allocate(f.NELIEL, NUMEL, false);
    w.WHERE.assign(4 * static_cast<std::size_t>(NUMEL), 0.0);
    int KEL = 0, KK = 0;
    NEL = 0;
    for (int k = 1; k <= NUMEL; ++k) {
        trace().value("NEL", NEL);
        nelconinf(NEL, NEL);
        actual_nodes(NEL, w);
        ++KEL;
        f.NELIEL[static_cast<std::size_t>(KEL - 1)] = NEL;
        if (NEL >= 1) {
            // Where the element lies, for the element order: the centre and the least
            // coordinates of its vertices.
            double* at = &w.WHERE[4 * static_cast<std::size_t>(KEL - 1)];
            at[0] = at[1] = 0.0;
            at[2] = at[3] = 1e300;
            for (int i = 1; i <= M.NVERT; ++i) {
                const auto& c = ds.NODES(M.NOD1(i)).coord;
                at[0] += c(1, 1) / M.NVERT;
                at[1] += c(2, 1) / M.NVERT;
                at[2] = std::min(at[2], c(1, 1));
                at[3] = std::min(at[3], c(2, 1));
            }
        }
        const int first = KK;
        auto put = [&](int code) { IAWORK[static_cast<std::size_t>(KK++)] = code; };
        // An active element's middle node first (see solve.hpp).
        const bool middle_first = NEL >= 1;
        if (middle_first && M.NDOF3E > 0) put(nickname(M.NOD3, M.NDOF3E, false));
        if (middle_first && M.NDOF3P > 0) put(nickname(M.NOD3, M.NDOF3P, true));
        for (int l = 1; l <= M.NMSID; ++l)
            if (M.NDOF2E(l) > 0) put(nickname(M.NOD2(l), M.NDOF2E(l), false));
        if (!middle_first && M.NDOF3E > 0) put(nickname(M.NOD3, M.NDOF3E, false));
        for (int i = 1; i <= M.NVERT; ++i) put(nickname(M.NOD1(i), 1, true));
        for (int l = 1; l <= M.NMSID; ++l)
            if (M.NDOF2P(l) > 0) put(nickname(M.NOD2(l), M.NDOF2P(l), true));
        if (!middle_first && M.NDOF3P > 0) put(nickname(M.NOD3, M.NDOF3P, true));
        IN[static_cast<std::size_t>(KEL - 1)] = KK - first;
        if (const auto t = trace()) {
            t.value("nel", NEL).array("ndof2e", M.NDOF2E, 1, M.NMSID).array("ndof2p", M.NDOF2P, 1, M.NMSID);
            if (M.NMSID >= 1) t.stop();
        }
    }

    // The order of the elements handed to the solver; the trace shows them as the solver gets
    // them (its element index IEL counts in NELIEL's order).
    sweep_elements(IN, IAWORK, NUMEL);
    if (const auto t = trace()) {
        t.value("KEL", KEL).array("NELIEL", f.NELIEL, 1, KEL).array("IN", IN, 1, KEL).value("KK", KK);
        t.array("IAWORK", IAWORK, 1, KK);
        if (KK >= 1) t.stop();
    }

    // 5. The solver's control words.
    auto& c1 = surfs::surfc1;
    const bool symmetric = solve_hooks.isym != 0 ? solve_hooks.isym == 1 : symmetric_solve();
    c1.ISYM = symmetric ? 1 : 2;
    c1.NUMELM = NUMEL;
    c1.IRESOL = 0;
    c1.NRHS = 1;
    c1.MA = f.MFRSOL;
    c1.IWRT = 0;
    c1.IASSEM = 1;
    c1.IERR = surfs::ierr::ok;
    c1.IPRTIM = c1.IPRPIV = c1.IPRDES = 0;
    c1.NFSOUT = rt::kStdErr;
    c1.NICMUL = kNicmul;
    c1.IPFSLF() = c1.IPFSLE() = c1.IPFSBK() = c1.IPFSXX() = 0;
    trace().value("NUMEL", NUMEL).stop();

    // 6. The local element arrays and the destination vectors.
    {
        const int i1 = allocate(f.ZBLOC, f.MAXDOF, inject(SolveHooks::kAlocBloc));
        int i2 = allocate(f.ZALOC, static_cast<long>(f.MAXDOF) * f.MAXDOF, false);
        if (i2 == 0 && symmetric) i2 = allocate(f.ZASYM, static_cast<long>(f.MAXDOFMOD) * f.MAXDOFMOD, false);
        if (i1 != 0 || i2 != 0) alloc_stop(rt::fmt::free("aloc or bloc NOT allocated i1,i2 = ", i1, i2));
    }
    f.NPDESV = 1;
    {
        const int i1 = allocate(f.IDESVE, NRNICK, inject(SolveHooks::kDesve));
        const int i2 = allocate(f.NDESVE, 2L * NUMEL, false);
        if (i1 != 0 || i2 != 0) alloc_stop(rt::fmt::free("IDESVE or NDESVE NOT allocated i1,i2 = ", i1, i2));
    }

    // 7. The prefront. Its code lists fill IAWORK's first NRNICK words; MA is the room it may
    // use, MFRSOL, as far as IAWORK holds it (IAWORK always holds what the prefront needs).
    surfs::Callbacks<zcomplex> cb = solve_callbacks();
    if (solve_hooks.wrap) solve_hooks.wrap(cb);
    c1.MA = static_cast<int>(std::min<long>(f.MFRSOL, static_cast<long>(IAWORK.size())));
    int LA = 0, LB = 0, LC = 0;
    surfs::surfsp<zcomplex>(rt::fvec<const int>(IN.data(), NUMEL), rt::fvec<int>(IAWORK.data(), c1.MA), LA, LB, LC,
                            cb);
    c1.MA = f.MFRSOL;
    if (c1.IERR != surfs::ierr::ok) rt::stop_run(rt::kStatusError, "prefront failed");

    // 8. IN and IAWORK are done with.
    {
        const int i1 = release(IN, inject(SolveHooks::kInIaworkRelease));
        const int i2 = release(IAWORK, false);
        if (i1 != 0 || i2 != 0) alloc_stop(rt::fmt::free("in or iawork NOT deallocateded i1,i2 = ", i1, i2));
    }

    // 9. The elimination on a zeroed work array.
    {
        const int i1 = allocate(f.ZWORKFRS, f.MFRSOL, inject(SolveHooks::kWorkfrs));
        if (i1 != 0) alloc_stop(rt::fmt::free("workfrs NOT allocated i1 = ", i1));
        prefer_large_pages(LA, LB, LC);
    }
    trace().value("MFRSOL", f.MFRSOL).stop();
    surfs::surfss<zcomplex>(rt::fvec<zcomplex>(f.ZWORKFRS.data(), f.MFRSOL), cb);
    // A failed elimination has scattered nothing: the back substitution did not run.
    if (c1.IERR != surfs::ierr::ok)
        rt::fail_run({rt::fmt::free("SOLVE1: THE ELIMINATION FAILED, IERR =", c1.IERR),
                      solver_failure(c1.IERR) + "; THE SOLUTION IN THE NODES IS UNCHANGED"});

    // 10. Release.
    {
        const int i1 = release(f.ZWORKFRS, inject(SolveHooks::kRelease));
        const int i2 = release(f.ZBLOC, false);
        const int i3 = release(f.ZALOC, false) + release(f.ZASYM, false);
        const int i4 = release(f.IDESVE, false);
        const int i5 = release(f.NDESVE, false);
        if (i1 + i2 + i3 + i4 + i5 != 0)
            alloc_stop(rt::fmt::free("sth NOT deallocated i1-5 = ", i1, i2, i3, i4, i5));
    }
    if (solve_hooks.clock) solve_hooks.clock(false);

    // 11. A solution that is not finite is no solution: it is reported, the pictures and
    // ADAPT are refused it, and the run's status says so.
    csolution.SOLVED = 0;
    if (const int NOD = first_non_finite_node(); NOD != 0) {
        rt::term_write(rt::fmt::free("SOLVE1: THE SOLUTION IS NOT FINITE AT NODE", NOD));
        rt::term_write("SOLVE1: CHECK OMEGA AND THE MATERIALS; THERE IS NO SOLUTION TO SHOW OR ADAPT TO");
        rt::note_failure();
        return;
    }
    csolution.SOLVED = 1;
}

}  // namespace narvel
