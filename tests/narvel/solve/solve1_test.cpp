// The solve: fields of the element space reproduced, the frontal solution against a dense
// solve of independently built element systems, nicknames, hanging nodes, repeated solves,
// the destination vectors, the element order, and the refusals and failures.
#include <gtest/gtest.h>

#include <regex>

#include "narvel/infinite/infinite.hpp"
#include "narvel/solve/solve_fixture.hpp"
#include "support/text_search.hpp"

namespace {

using stest::HpMesh;
using stest::Pt;
using stest::zc;
using stest::bottom_dirichlet;
using stest::mixed_hanging;
using stest::near;
using stest::parallelograms_hanging;
using stest::triangles_hanging;

// The meshes of the tests, built into HP. Figures: 1 triangles of material (1, 1), 2 the
// second material.
struct MeshCase {
    const char* name;
    std::function<void(HpMesh&)> build;
};

void triangles_interface(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 2);
    hp.refine(A, 4);
}

const MeshCase kMeshes[] = {{"straight triangles, a hanging vertex", triangles_hanging},
                            {"parallelograms, a hanging vertex", parallelograms_hanging},
                            {"triangles across a material interface", triangles_interface},
                            {"triangles and squares across an interface, hanging vertices", mixed_hanging}};

class SolveTest : public stest::Solve {
protected:
    void materials() {
        material(1, 1, 1.0, 1.0, 0.0);
        material(1, 2, 1.0, 1.0, 0.0);
        material(2, 1, 2.0, zc(3.0, 0.5), 0.0);
        material(2, 2, 2.0, zc(3.0, 0.5), 0.0);
    }
};

// A field of the element space (problem 8, quadratic) with Dirichlet data on y = 0 and its
// natural data elsewhere, material interfaces included: the solve gives the field's own dofs
// in every actual node, and the multiplier 0.
TEST_F(SolveTest, FieldOfTheElementSpaceIsReproduced) {
    for (const auto& c : kMeshes)
      for (int isym : {0, 2}) {
        SCOPED_TRACE(c.name + std::string(isym == 2 ? ", unsymmetric mode imposed" : ""));
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(3));
        reset();
        narvel::solve_hooks.isym = isym;
        materials();
        narvel::comega.OMEGA = 1.7;
        narvel::cexactem.IPROB = 8;
        stest::set_flags(hp, bottom_dirichlet);
        stest::mark_dirichlet();
        std::map<std::pair<int, int>, zc> exact;
        ASSERT_LT(stest::exact_node_values(hp, exact), 1e-11);
        stest::fill_zdofs(exact, zc(123.0, -45.0));
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
        EXPECT_EQ(surfs::surfc1.ISYM, isym == 2 ? 2 : 1);

        double scale = 0, errE = 0, errP = 0;
        for (const auto& [key, v] : exact) scale = std::max(scale, std::abs(v));
        const auto& nodes = narvel::data_structure2D.NODES;
        for (int nod : stest::actual_nodes()) {
            const auto& z = nodes(nod).zdofs;
            int ne = 0;
            while (exact.count({nod, ne + 1})) ++ne;
            for (int j = 1; j <= z.cols(); ++j) {
                if (j <= ne) errE = std::max(errE, std::abs(z(1, j) - exact.at({nod, j})));
                else errP = std::max(errP, std::abs(z(1, j)));
            }
        }
        EXPECT_LT(errE / scale, 1e-10);
        EXPECT_LT(errP / scale, 1e-10);
    }
}

// The element arrays of the call-backs against the independently built modified systems
// (which catches a missing or doubled transposition, and in the symmetric mode a wrong
// packing), and the frontal solution against the dense solve of those arrays assembled by
// nickname, on meshes with hanging vertices and Dirichlet sides: with ports (unsymmetric
// element matrices: the unsymmetric mode), with natural sides only (symmetric: the symmetric
// mode, and the unsymmetric one imposed), also at a low frequency, where the multiplier's
// small pivots made the symmetric elimination skip updates that mattered.
TEST_F(SolveTest, CallBacksAgreeWithADenseSolveOfTheElementSystems) {
    const stest::BoundaryFlag ports = [](Pt a, Pt b) {
        if (near(a.y, 0) && near(b.y, 0)) return 1;
        if (near(a.y, 1) && near(b.y, 1)) return 2;
        return std::min(a.x, b.x) < 0.5 ? 4 : 5;  // the left and the right ends
    };
    struct Mode {
        const char* name;
        const stest::BoundaryFlag* flags;
        double omega;
        int imposed, isym;  // the mode imposed (0: none), the mode of the solve
    };
    const stest::BoundaryFlag natural = bottom_dirichlet;
    const Mode modes[] = {{"ports", &ports, 4.0, 0, 2},
                          {"natural sides", &natural, 2.5, 0, 1},
                          {"natural sides, unsymmetric mode imposed", &natural, 2.5, 2, 2},
                          {"natural sides, low frequency", &natural, 0.1, 0, 1},
                          {"natural sides, low frequency, unsymmetric mode imposed", &natural, 0.1, 2, 2}};
    for (const auto& m : modes)
      for (const auto& c : kMeshes) {
        SCOPED_TRACE(std::string(m.name) + ", " + c.name);
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(meshfix::NodeOrders::random(11, 4, 3));
        reset();
        materials();
        narvel::comega.OMEGA = m.omega;
        narvel::cwavenum.WAVENUM = 4.0;
        narvel::cexactem.IPROB = 8;
        narvel::solve_hooks.isym = m.imposed;
        stest::set_flags(hp, *m.flags);
        stest::mark_dirichlet();
        HpMesh::randomize_zdofs(5);
        stest::Recorder rec;
        rec.install();
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
        EXPECT_EQ(surfs::surfc1.ISYM, m.isym);
        ASSERT_EQ(static_cast<int>(rec.A.size()), narvel::data_structure2D.NRELES);

        std::map<int, int> first;  // nickname -> first global unknown
        int neq = 0;
        std::map<int, stest::ModSystem> ref;
        double worst = 0, scale = 0;
        for (const auto& [iel, nel] : rec.nel) {
            ref[iel] = reference(nel);
            const auto& r = ref[iel];
            ASSERT_EQ(static_cast<long>(rec.A[iel].size()), static_cast<long>(r.n) * r.n);
            for (int a = 1; a <= r.n; ++a)
                for (int b = 1; b <= r.n; ++b) {
                    scale = std::max(scale, std::abs(r.z(a, b)));
                    worst = std::max(worst, std::abs(rec.A[iel][static_cast<std::size_t>((a - 1) * r.n + (b - 1))] - r.z(a, b)));
                }
            for (int a = 1; a <= r.n; ++a)
                worst = std::max(worst, std::abs(rec.B[iel][static_cast<std::size_t>(a - 1)] - r.F[static_cast<std::size_t>(a - 1)]));
            for (std::size_t g = 0; g < r.nick.size(); ++g)
                if (!first.count(r.nick[g])) {
                    first[r.nick[g]] = neq;
                    neq += r.nick[g] % 100;
                }
        }
        EXPECT_LT(worst, 1e-12 * scale);

        std::vector<zc> G(static_cast<std::size_t>(neq) * neq, 0.0), rhs(static_cast<std::size_t>(neq), 0.0);
        auto global = [&](const stest::ModSystem& r, int a) {
            return first.at(r.nick[static_cast<std::size_t>(r.group_of[static_cast<std::size_t>(a - 1)])]) +
                   r.offset[static_cast<std::size_t>(a - 1)];
        };
        for (const auto& [iel, r] : ref) {
            const auto& A = rec.A[iel];
            for (int a = 1; a <= r.n; ++a) {
                const int ga = global(r, a);
                rhs[static_cast<std::size_t>(ga)] += rec.B[iel][static_cast<std::size_t>(a - 1)];
                for (int b = 1; b <= r.n; ++b)
                    G[static_cast<std::size_t>(ga) * neq + global(r, b)] += A[static_cast<std::size_t>((a - 1) * r.n + (b - 1))];
            }
        }
        const auto x = test::dense_solve<zc>(neq, [&](int i, int j) { return G[static_cast<std::size_t>(i) * neq + j]; }, rhs);
        double d = 0, s = 0;
        for (const auto& [iel, r] : ref) {
            ASSERT_EQ(static_cast<int>(rec.X[iel].size()), r.n);
            for (int a = 1; a <= r.n; ++a) {
                const zc want = x[static_cast<std::size_t>(global(r, a))];
                d = std::max(d, std::abs(rec.X[iel][static_cast<std::size_t>(a - 1)] - want));
                s = std::max(s, std::abs(want));
            }
        }
        EXPECT_LT(d / s, 1e-9);
    }
}

// The symmetric mode is chosen when no element system can be unsymmetric: no port side (4
// or 5) on any active element, no infinite element, and a time-harmonic problem.
TEST_F(SolveTest, SymmetricModeOnlyWhereEveryElementSystemIsSymmetric) {
    struct Case {
        const char* name;
        int side_flag;  // the flag of one side of the last active element (0: none)
        double omega;
        int infinite;
        bool symmetric;
    };
    const Case cases[] = {{"Dirichlet and natural sides", 2, 2.5, 0, true},
                          {"an incoming port side", 4, 2.5, 0, false},
                          {"an outgoing port side", 5, 2.5, 0, false},
                          {"a material interface", 8, 2.5, 0, true},
                          {"an infinite element", 9, 2.5, 1, false},
                          {"near the static limit", 2, 1.0e-5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        triangles_hanging(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        reset();
        stest::set_flags(hp, bottom_dirichlet);
        const auto active = HpMesh::active();
        auto& last = HpMesh::E(active.back());
        last.bcond = last.bcond / 10 * 10 + c.side_flag;
        narvel::comega.OMEGA = c.omega;
        narvel::infelm.NRINFELEM = c.infinite;
        EXPECT_EQ(narvel::symmetric_solve(), c.symmetric);
    }
}

// The middle son of a broken triangle next to an unbroken one has a hanging vertex: its
// modified element (the solver's dof count) is larger than its local one, and the prefront's
// scratch is sized from it.
TEST_F(SolveTest, ModifiedCountAboveTheLocalOneSizesThePrefront) {
    HpMesh hp(40, 400);
    triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    narvel::cexactem.IPROB = 8;
    stest::set_flags(hp, bottom_dirichlet);
    stest::mark_dirichlet();
    std::string out;
    ASSERT_EQ(solve(&out), -1) << out;
    EXPECT_GT(narvel::frsolmod.MAXDOFMOD, narvel::frsolmod.MAXDOF);
}

// The nickname lists of a single triangle of order 1 (no middle groups) and of order 2 (its
// middle node first), read from the SOLVE1 trace.
TEST_F(SolveTest, NicknamesOfOrderOneAndOrderTwoTriangles) {
    struct Case {
        int p;
        std::vector<long> nicks;
    };
    // Vertex nodes 1-3, mid-side nodes 4-6 (sides 1-3), middle node 7.
    const Case cases[] = {
        {1, {402, 502, 602, 100000101, 100000201, 100000301, 100000401, 100000501, 100000601}},
        {2, {703, 100000701, 403, 503, 603, 100000101, 100000201, 100000301, 100000402, 100000502, 100000602}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        HpMesh hp(10, 50);
        const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
        hp.build_nodes(meshfix::NodeOrders::uniform(c.p));
        reset();
        narvel::cexactem.IPROB = 8;
        HpMesh::E(nel).bcond = 221;
        stest::mark_dirichlet();
        std::string cards;
        for (int i = 0; i < 40; ++i) cards += "G\n";
        test::write_file("files/debug", cards);
        narvel::initffld();
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "SOLVE1";
        gutil::cdbg.IPRINT(13) = 1;
        std::string out;
        ASSERT_EQ(solve(&out), -1) << out;
        std::vector<long> got;
        const std::regex line(R"(SOLVE1\s*:IAWORK\s*\(\s*(\d+)\s*\)=\s*(-?\d+))");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
            got.push_back(std::stol((*it)[2]));
        EXPECT_EQ(got, c.nicks) << out;
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
}

// Nodes that no active element holds (the father's nodes of a side split on both sides, the
// fathers' middle nodes) keep their values; a second solve without a change gives the first
// solve's solution again (and opens tape21 again).
TEST_F(SolveTest, HangingNodesAreLeftAloneAndASecondSolveAgrees) {
    HpMesh hp(40, 400);
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    const int B = hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    hp.refine(A, 4);
    hp.refine(B, 4);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    narvel::comega.OMEGA = 2.0;
    narvel::cexactem.IPROB = 7;
    stest::set_flags(hp, bottom_dirichlet);
    stest::mark_dirichlet();
    const zc sentinel(123.0, -45.0);
    stest::fill_zdofs({}, sentinel);
    const std::set<int> actual = stest::actual_nodes();
    ASSERT_EQ(solve(), -1);
    auto& ds = narvel::data_structure2D;
    std::vector<std::vector<zc>> first;
    int untouched = 0;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        const auto& z = ds.NODES(k).zdofs;
        first.emplace_back(z.data(), z.data() + z.cols());
        if (actual.count(k)) {
            for (int j = 1; j <= z.cols(); ++j) EXPECT_NE(z(1, j), sentinel) << k;
        } else {
            ++untouched;
            for (int j = 1; j <= z.cols(); ++j) EXPECT_EQ(z(1, j), sentinel) << k;
        }
    }
    EXPECT_GE(untouched, 3);  // the father's diagonal node and the two fathers' middle nodes
    ASSERT_EQ(solve(), -1);
    double d = 0, s = 0;
    for (int k = 1; k <= ds.NRNODS; ++k)
        for (int j = 1; j <= ds.NODES(k).zdofs.cols(); ++j) {
            d = std::max(d, std::abs(ds.NODES(k).zdofs(1, j) - first[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)]));
            s = std::max(s, std::abs(first[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)]));
        }
    EXPECT_LT(d, 1e-12 * s);
    EXPECT_TRUE(rt::units().is_open(21));
}

// The work array comes zeroed without a fill: after the heap has held garbage of the work
// array's size, and with a work array fifty times larger than the elimination uses, the solution is the same
// to the last bit.
TEST_F(SolveTest, WorkArraySizeAndAFormerGarbageHeapDoNotChangeTheSolution) {
    HpMesh hp(40, 400);
    mixed_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(3));
    auto& ds = narvel::data_structure2D;
    std::vector<std::vector<zc>> reference;
    for (const int mfrsol : {400000, 20000000}) {
        SCOPED_TRACE(mfrsol);
        reset();
        materials();
        narvel::comega.OMEGA = 1.3;
        narvel::cexactem.IPROB = 7;
        stest::set_flags(hp, bottom_dirichlet);
        stest::mark_dirichlet();
        stest::fill_zdofs({}, zc(0, 0));
        narvel::frsolmod.MFRSOL = mfrsol;
        {
            std::vector<zc> garbage(400000, zc(std::nan(""), 7.0));
            ASSERT_TRUE(std::isnan(garbage.back().real()));
        }
        ASSERT_EQ(solve(), -1);
        std::vector<std::vector<zc>> got;
        for (int k = 1; k <= ds.NRNODS; ++k)
            got.emplace_back(ds.NODES(k).zdofs.data(), ds.NODES(k).zdofs.data() + ds.NODES(k).zdofs.cols());
        if (reference.empty()) reference = got;
        else EXPECT_EQ(got, reference);
        EXPECT_TRUE(narvel::frsolmod.ZWORKFRS.empty());
    }
}

// Initial elements added block after block, as figures side by side come from the generator:
// 2 x 2 blocks of M x M squares (or of M x M squares cut into two triangles) on the unit square.
void blocks_of_figures(HpMesh& hp, int M, bool triangles) {
    const double h = 0.5 / M;
    for (int bj = 0; bj < 2; ++bj)
        for (int bi = 0; bi < 2; ++bi)
            for (int j = 0; j < M; ++j)
                for (int i = 0; i < M; ++i) {
                    const double x = bi * 0.5 + i * h, y = bj * 0.5 + j * h;
                    const Pt a{x, y}, b{x + h, y}, c{x + h, y + h}, d{x, y + h};
                    if (triangles) {
                        hp.add_initial("trian", {a, b, c}, 1);
                        hp.add_initial("trian", {a, c, d}, 1);
                    } else {
                        hp.add_initial("quadr", {a, b, c, d}, 1);
                    }
                }
}

// The element order handed to the solver: on blocks of figures the walk goes figure by figure
// and its front spans more than a line across the mesh; the sweep across the mesh keeps it to
// about a line and is taken. Both orders give the same solution but for rounding, and the
// orders are permutations of the same elements.
TEST_F(SolveTest, SweepAcrossBlocksOfFiguresNarrowsTheFrontAndKeepsTheSolution) {
    struct Case {
        const char* name;
        bool triangles;
        int M, p;
    };
    const Case cases[] = {{"squares of order 2", false, 4, 2}, {"triangles of order 1", true, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(4 * c.M * c.M * 2 + 10, 8 * (2 * c.M + 1) * (2 * c.M + 1) + 10);
        blocks_of_figures(hp, c.M, c.triangles);
        hp.build_nodes(meshfix::NodeOrders::uniform(c.p));
        auto& ds = narvel::data_structure2D;
        struct Run {
            int mfw = 0;
            std::vector<int> order;
            std::vector<zc> z;
        };
        Run runs[3];  // the walk, the sweep, as the solve decides
        for (int k = 0; k < 3; ++k) {
            reset();
            materials();
            narvel::comega.OMEGA = 1.9;
            narvel::cexactem.IPROB = 7;
            narvel::solve_hooks.order = k == 2 ? 0 : k + 1;
            stest::set_flags(hp, [](Pt, Pt) { return 1; });
            stest::mark_dirichlet();
            stest::fill_zdofs({}, zc(0, 0));
            std::vector<int> order;
            stest::record_element_order(order);
            std::string out;
            ASSERT_EQ(solve(&out), -1) << out;
            runs[k].mfw = surfs::surfc2.MFW;
            runs[k].order = order;
            for (int nod = 1; nod <= ds.NRNODS; ++nod)
                for (int j = 1; j <= ds.NODES(nod).zdofs.cols(); ++j) runs[k].z.push_back(ds.NODES(nod).zdofs(1, j));
        }
        EXPECT_EQ(runs[0].order, HpMesh::active());
        EXPECT_NE(runs[1].order, runs[0].order);
        std::vector<int> a = runs[0].order, b = runs[1].order;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        EXPECT_LT(runs[1].mfw, 0.85 * runs[0].mfw) << runs[1].mfw << " against " << runs[0].mfw;
        EXPECT_EQ(runs[2].order, runs[1].order);
        ASSERT_EQ(runs[0].z.size(), runs[1].z.size());
        double d = 0, size = 0;
        for (std::size_t i = 0; i < runs[0].z.size(); ++i) {
            d = std::max(d, std::abs(runs[0].z[i] - runs[1].z[i]));
            size = std::max(size, std::abs(runs[0].z[i]));
        }
        EXPECT_GT(size, 0.0);
        EXPECT_LT(d, 1e-10 * size);
    }
}

// The SOLVE1 trace shows the elements as the solver gets them: after the sweep has reordered
// them, NELIEL (the element of each solver index IEL) with each element's nickname count IN and
// the nickname lists IAWORK in that order, so that a traced solver index names its element.
TEST_F(SolveTest, TraceShowsTheElementsInTheSolversOrder) {
    HpMesh hp(40, 200);
    blocks_of_figures(hp, 2, false);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    materials();
    narvel::comega.OMEGA = 1.9;
    narvel::cexactem.IPROB = 7;
    narvel::solve_hooks.order = 2;  // the sweep
    stest::set_flags(hp, [](Pt, Pt) { return 1; });
    stest::mark_dirichlet();
    stest::fill_zdofs({}, zc(0, 0));
    std::vector<int> solver_order;
    stest::record_element_order(solver_order);
    std::string cards;
    for (int i = 0; i < 200; ++i) cards += "G\n";
    test::write_file("files/debug", cards);
    narvel::initffld();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLVE1";
    gutil::cdbg.IPRINT(13) = 1;
    std::string out;
    ASSERT_EQ(solve(&out), -1) << out;
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    ASSERT_NE(solver_order, HpMesh::active()) << "the sweep must reorder this mesh";

    auto traced = [&out](const std::string& label) {
        std::vector<long> v;
        const std::regex line("SOLVE1\\s*:" + label + R"(\s*\(\s*(\d+)\s*\)=\s*(-?\d+))");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
            v.push_back(std::stol((*it)[2]));
        return v;
    };
    std::vector<long> want_nel, want_in, want_nicks;
    for (int nel : solver_order) {
        const stest::ModSystem m = reference(nel);
        want_nel.push_back(nel);
        want_in.push_back(static_cast<long>(m.nick.size()));
        want_nicks.insert(want_nicks.end(), m.nick.begin(), m.nick.end());
    }
    EXPECT_EQ(traced("NELIEL"), want_nel) << out;
    EXPECT_EQ(traced("IN"), want_in);
    EXPECT_EQ(traced("IAWORK"), want_nicks);
}

// The work array's storage: small blocks from the heap, large ones mapped on their own, some
// asked for large pages over part of them, over all of them or beyond their end. Each comes
// zeroed whatever the heap held before, keeps what is written into it to its last element, and
// comes zeroed again when sized afresh after its release.
TEST(SolveWorkArray, LazyZeroStorageComesZeroedAndKeepsWhatIsWritten) {
    using Alloc = narvel::LazyZeroAllocator<zc>;
    using Work = std::vector<zc, Alloc>;
    const std::size_t mapped = Alloc::kMapFrom / sizeof(zc);
    struct Case {
        const char* name;
        std::size_t n, large;  // elements; elements asked for large pages (0: none)
    };
    const Case cases[] = {{"small", 1000, 0},
                          {"just below the mapped size", mapped - 1, 0},
                          {"mapped", mapped, 0},
                          {"mapped, large pages over part", 3 * mapped + 17, mapped + 5},
                          {"mapped, large pages over all", 5 * mapped, 5 * mapped},
                          {"mapped, large pages asked beyond the end", 2 * mapped + 3, 9 * mapped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::vector<zc> garbage(c.n, zc(std::nan(""), 7.0));
            ASSERT_TRUE(std::isnan(garbage.back().real()));
        }
        for (int round = 0; round < 2; ++round) {
            Work w;
            w.resize(c.n);
            ASSERT_EQ(w.size(), c.n);
            if (c.large > 0) Alloc::prefer_large_pages(w.data(), w.size(), c.large);
            EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](const zc& v) { return v == zc(0.0, 0.0); })) << round;
            for (std::size_t i = 0; i < c.n; ++i) w[i] = zc(static_cast<double>(i), -1.0);
            bool kept = true;
            for (std::size_t i = 0; i < c.n; ++i) kept = kept && w[i] == zc(static_cast<double>(i), -1.0);
            EXPECT_TRUE(kept) << round;
        }
    }
}

// preout and solin1: a destination vector of length 0 is recorded without using room, and
// codes come back exactly, also above 2^24 where a single-precision float would change them.
TEST(SolveCallBacks, DestinationVectorsComeBackExactly) {
    auto& f = narvel::frsolmod;
    f = {};
    f.NDESVE.assign(6, -1);
    f.IDESVE.assign(4, 0);
    f.NPDESV = 1;
    const int big[] = {16777217, 2147483647, 123};
    narvel::preout(1, 3, rt::fvec<const int>(big, 3));
    narvel::preout(2, 0, rt::fvec<const int>());
    const int one[] = {4021};
    narvel::preout(3, 1, rt::fvec<const int>(one, 1));
    EXPECT_EQ(f.NPDESV, 5);
    EXPECT_EQ(f.NDESVE, (std::vector<int>{3, 1, 0, 4, 1, 4}));
    zc dv[3] = {7.0, 7.0, 7.0};
    int ndv = -1;
    narvel::solin1(2, ndv, rt::fvec<zc>(dv, 3));
    EXPECT_EQ(ndv, 0);
    EXPECT_EQ(dv[0], zc(7.0));
    narvel::solin1(1, ndv, rt::fvec<zc>(dv, 3));
    ASSERT_EQ(ndv, 3);
    EXPECT_EQ(dv[0], zc(16777217.0, 0.0));
    EXPECT_EQ(dv[1], zc(2147483647.0, 0.0));
    EXPECT_EQ(dv[2], zc(123.0, 0.0));
    f = {};
}

// A group over 99 dofs or a node number of 1,000,000 or more cannot be a nickname.
TEST(SolveCallBacks, NicknamesThatCannotHoldTheirGroupAreRefused) {
    EXPECT_EQ(narvel::nickname(999999, 99, false), 99999999);
    EXPECT_EQ(narvel::nickname(999999, 99, true), 199999999);
    EXPECT_EQ(narvel::nickname(7, 1, true), 100000701);
    for (auto [nod, ndof] : {std::pair{1000000, 1}, std::pair{5, 100}, std::pair{5, 0}, std::pair{0, 3}}) {
        SCOPED_TRACE(std::to_string(nod) + " " + std::to_string(ndof));
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::nickname(nod, ndof, false); }), 1);
        EXPECT_NE(term.output().find("A NICKNAME HOLDS NODES 1 TO 999999 AND GROUPS OF 1 TO 99 DOFS"), std::string::npos)
            << term.output();
    }
}

// Every side natural: the constant multiplier is free, SOLVE stops before the prefront.
TEST_F(SolveTest, WithoutADirichletVertexTheSolveIsRefused) {
    HpMesh hp(10, 50);
    triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    narvel::cexactem.IPROB = 8;
    stest::set_flags(hp, [](Pt, Pt) { return 2; });
    bool reached = false;
    narvel::solve_hooks.wrap = [&](surfs::Callbacks<zc>&) { reached = true; };
    std::string out;
    EXPECT_EQ(solve(&out), 1);
    EXPECT_FALSE(reached);
    EXPECT_NE(out.find("SOLVE1: NO VERTEX NODE CARRIES A DIRICHLET CONDITION AND THERE ARE NO INFINITE ELEMENTS"),
              std::string::npos)
        << out;
    EXPECT_TRUE(narvel::frsolmod.ZALOC.empty());
}

// A zero pivot injected through the call-backs: the run stops with a message and status 1,
// and no node is written.
TEST_F(SolveTest, FailedEliminationStopsAndScattersNothing) {
    HpMesh hp(10, 50);
    triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    reset();
    narvel::cexactem.IPROB = 8;
    stest::set_flags(hp, bottom_dirichlet);
    stest::mark_dirichlet();
    const zc sentinel(123.0, -45.0);
    stest::fill_zdofs({}, sentinel);
    int scattered = 0;
    narvel::solve_hooks.wrap = [&](surfs::Callbacks<zc>& cb) {
        auto in = cb.solin2;
        cb.solin2 = [in](int IEL, int MODE, int NDOFM, int NRHS, auto LDEST, auto ZA, auto ZB) {
            in(IEL, MODE, NDOFM, NRHS, LDEST, ZA, ZB);
            if (IEL == 1) std::fill(ZA.data(), ZA.data() + ZA.size(), zc(0.0));
        };
        auto out = cb.solout;
        cb.solout = [&scattered, out](int IEL, int NDOFM, int NRHS, auto LDEST, auto SOL) {
            ++scattered;
            out(IEL, NDOFM, NRHS, LDEST, SOL);
        };
    };
    std::string out;
    EXPECT_EQ(solve(&out), 1);
    EXPECT_NE(out.find("SOLVE1: THE ELIMINATION FAILED, IERR = 2"), std::string::npos) << out;
    EXPECT_NE(out.find("A ZERO PIVOT: THE SYSTEM IS SINGULAR"), std::string::npos) << out;
    EXPECT_EQ(scattered, 0);
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        if (ds.NODES(k).bcond == 1) continue;
        for (int j = 1; j <= ds.NODES(k).zdofs.cols(); ++j) EXPECT_EQ(ds.NODES(k).zdofs(1, j), sentinel) << k;
    }
    EXPECT_TRUE(narvel::frsolmod.ZWORKFRS.empty());
}

// Every allocation and release of the solve that fails stops the run with "SOLVE1:" and the
// line that names the arrays with their status values.
TEST_F(SolveTest, AllocationFailuresStopTheRun) {
    using S = narvel::SolveHooks;
    const std::pair<S::Step, const char*> cases[] = {
        {S::kInIawork, " in or iawork NOT allocated i1,i2 = 1 0\n"},
        {S::kAlocBloc, " aloc or bloc NOT allocated i1,i2 = 1 0\n"},
        {S::kDesve, " IDESVE or NDESVE NOT allocated i1,i2 = 1 0\n"},
        {S::kInIaworkRelease, " in or iawork NOT deallocateded i1,i2 = 1 0\n"},
        {S::kWorkfrs, " workfrs NOT allocated i1 = 1\n"},
        {S::kRelease, " sth NOT deallocated i1-5 = 1 0 0 0 0\n"},
    };
    for (const auto& [step, text] : cases) {
        SCOPED_TRACE(text);
        HpMesh hp(10, 50);
        const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
        hp.build_nodes(meshfix::NodeOrders::uniform(1));
        reset();
        narvel::cexactem.IPROB = 8;
        HpMesh::E(nel).bcond = 221;
        stest::mark_dirichlet();
        narvel::solve_hooks.fail_allocation = step;
        std::string out;
        EXPECT_EQ(solve(&out), 1);
        EXPECT_NE(out.find(std::string(" SOLVE1:\n") + text), std::string::npos) << out;
        EXPECT_TRUE(narvel::frsolmod.ZALOC.empty() && narvel::frsolmod.ZWORKFRS.empty() &&
                    narvel::frsolmod.IDESVE.empty());
    }
}

// The element order: active elements depth first, the initial elements in increasing number
// whatever the user order, an element with a flag-9 side followed by its infinite element;
// a key that the ring does not hold stops the infinite element's matrix and store.
TEST_F(SolveTest, ElementOrderWithInfiniteElements) {
    HpMesh hp(20, 100);
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    const int B = hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    const auto sons = hp.refine(A, 4);
    narvel::cnelcon.NFLAG = 1;
    narvel::cnelcon.NLIST(1) = B;
    narvel::cnelcon.NLIST(2) = A;
    std::vector<int> order;
    int nel = 0;
    for (int k = 0; k < 5; ++k) {
        narvel::nelconinf(nel, nel);
        order.push_back(nel);
    }
    EXPECT_EQ(order, (std::vector<int>{sons[0], sons[1], sons[2], sons[3], B}));
    {
        rt::TerminalRedirect term;
        int next = B;
        narvel::nelconinf(next, next);
        EXPECT_EQ(next, B);
        EXPECT_NE(term.output().find("WARNING FROM NELCONINF !! LAST ELEMENT ON INPUT"), std::string::npos);
    }
    HpMesh::E(B).bcond = 902;
    {
        int next = sons[3];
        narvel::nelconinf(next, next);
        EXPECT_EQ(next, B);
        narvel::nelconinf(next, next);
        EXPECT_EQ(next, -B);
    }
    rt::TerminalRedirect term;
    std::vector<zc> z(4);
    EXPECT_EQ(test::stop_status([&] { narvel::cinfelemem(-2, rt::fvec<zc>(z), rt::fvec<zc>(z)); }), 1);
    EXPECT_EQ(test::stop_status([&] { narvel::soloutinf(-2, 4, rt::fvec<const zc>(z.data(), 4)); }), 1);
    EXPECT_EQ(test::count_of(term.output(), "INFELNUM: wrong, NEL"), 2) << term.output();
}

// A ring element broken as refinement breaks it, then SOLVE: the solve rebuilds the ring, so
// the sons' infinite elements follow the sons in the element order and store their solution
// in the columns of their ring positions; radial order 0 lists no empty groups.
TEST_F(SolveTest, TheRingFollowsABrokenElement) {
    auto polar = [](double r, double deg) { return Pt{r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180)}; };
    for (int ninf : {0, 1}) {
        SCOPED_TRACE(ninf);
        HpMesh hp(40, 400);
        std::vector<int> el;
        for (int k = 0; k < 4; ++k)
            el.push_back(hp.add_initial(
                "quadr", {polar(1, 90 * k), polar(2, 90 * k), polar(2, 90 * (k + 1)), polar(1, 90 * (k + 1))}, 1));
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        reset();
        materials();
        narvel::cexactem.IPROB = 8;
        for (int e : el) HpMesh::E(e).bcond = 1090;
        {
            rt::TerminalRedirect term(std::to_string(ninf) + " 1 1\n");
            ASSERT_EQ(test::stop_status([] { narvel::infeldat(); }), -1) << term.output();
        }
        const auto sons = hp.refine(el[1], 1);
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        for (int e : HpMesh::active()) HpMesh::E(e).bcond = 1090;
        auto& mid = narvel::data_structure2D.NODES(HpMesh::E(sons[0]).nodes(3)).coord;
        mid(1, 1) = 2 * std::cos(0.75 * M_PI);
        mid(2, 1) = 2 * std::sin(0.75 * M_PI);
        stest::mark_dirichlet();
        std::vector<int> order;
        stest::record_element_order(order);
        std::string out;
        narvel::zinfelm = {};
        EXPECT_EQ(solve(&out), -1) << out;
        EXPECT_EQ(out.find("INFELNUM"), std::string::npos) << out;
        for (int p = 1; p <= 5; ++p) {
            double size = 0;
            for (int k = 1; k <= (3 * 2 + 5) * (ninf + 1); ++k) size += std::abs(narvel::zinfelm.ZINFSOL(k, p));
            EXPECT_GT(size, 0.0) << "ring position " << p;
        }
        EXPECT_EQ(order, (std::vector<int>{el[0], -el[0], sons[0], -sons[0], sons[1], -sons[1], el[2], -el[2], el[3],
                                           -el[3]}));
        EXPECT_EQ(narvel::infelm.NRINFELEM, 5);
    }
}

}  // namespace
