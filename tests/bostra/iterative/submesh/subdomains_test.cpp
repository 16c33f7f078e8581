// The whole generation on random refined meshes of several initial elements, checked against
// the geometry of the subdomains: every active element in one own subdomain, one global
// number per corner point that is not a hanging point, one patch per such point listing every
// subdomain with a corner there (a hanging vertex counting at the far end of the bigger side),
// and the activity words of the elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

using Point = std::pair<double, double>;

struct SubBox {
    double x0, x1, y0, y1;
    Point corner(int v) const { return {v == 1 || v == 4 ? x0 : x1, v <= 2 ? y0 : y1}; }
};

class Subdomains : public ::testing::Test {
protected:
    void SetUp() override { test::reset_submesh(); }
    void TearDown() override { rt::units().close(bostra::kSubdomainUnit); }
    rt::TerminalRedirect term;
};

// Runs the five passes; returns false (after checking why) when the run stops.
bool generate(int K2, int L2) {
    const int status = test::stop_status([&] {
        bostra::submesh1(K2, L2, 14);
        bostra::submesh2(14);
        bostra::submesh3(K2, L2, 14);
        bostra::submesh2(14);
        bostra::submesh4(K2, L2, 14);
        bostra::submesh5(14);
    });
    return status == -1;
}

// The far end of the side of some box that holds P strictly inside it, seen from box OWN
// (the end that is not a corner of OWN); P itself when no side holds it.
Point far_end(const std::vector<SubBox>& all, const SubBox& own, Point p) {
    for (const SubBox& b : all) {
        const bool on_v = (p.first == b.x0 || p.first == b.x1) && b.y0 < p.second && p.second < b.y1;
        const bool on_h = (p.second == b.y0 || p.second == b.y1) && b.x0 < p.first && p.first < b.x1;
        if (!on_v && !on_h) continue;
        const Point a = on_v ? Point{p.first, b.y0} : Point{b.x0, p.second};
        const Point c = on_v ? Point{p.first, b.y1} : Point{b.x1, p.second};
        bool a_own = false;
        for (int v = 1; v <= 4; ++v) a_own = a_own || own.corner(v) == a;
        return a_own ? c : a;
    }
    return p;
}

void check_mesh(const test::BostraMesh& mesh) {
    const int nrelin = mesh.nrelin();
    std::vector<std::unique_ptr<bostra::Subrec>> rec(static_cast<std::size_t>(nrelin) + 1);
    for (int e = 1; e <= nrelin; ++e) {
        rec[static_cast<std::size_t>(e)] = std::make_unique<bostra::Subrec>();
        bostra::subrec_get(14, e, *rec[static_cast<std::size_t>(e)]);
    }
    // The own subdomains: their boxes in the plane and their element runs.
    struct Own {
        int e, m;
        SubBox box;
        std::vector<int> run;
    };
    std::vector<Own> own;
    std::vector<SubBox> boxes;
    std::multiset<int> owned;
    for (int e = 1; e <= nrelin; ++e) {
        const bostra::Subrec& R = *rec[static_cast<std::size_t>(e)];
        const test::Rect& c = mesh.rect(e);
        for (int m = 1; m <= R.NRELEMQ; ++m) {
            ASSERT_GT(R.ICODSUB(m), 0);
            int a = 0, b = 0, y0 = 0, y1 = 0, s = 0;
            bostra::decquart(19, R.ICODSUB(m), a, b, y0, y1, s);
            const auto X = [&](int v) { return c.x0 + (c.x1 - c.x0) * v / test::kS0; };
            const auto Y = [&](int v) { return c.y0 + (c.y1 - c.y0) * v / test::kS0; };
            Own o{e, m, {X(a), X(b), Y(y0), Y(y1)}, {}};
            for (int k = R.IPELSUB(m); k < R.IPELSUB(m) + R.NRELSUB(m); ++k) {
                o.run.push_back(R.LELSUB(k));
                owned.insert(R.LELSUB(k));
            }
            std::sort(o.run.begin(), o.run.end());
            boxes.push_back(o.box);
            own.push_back(o);
        }
    }
    // Every active element stands in exactly one own subdomain run.
    const auto act = mesh.active();
    EXPECT_EQ(owned, std::multiset<int>(act.begin(), act.end()));

    // One global number per target point; the targets are the corner points that are not hanging.
    std::map<Point, std::set<int>> numbers;
    std::set<Point> corners;
    std::map<Point, std::multiset<std::pair<std::vector<int>, int>>> want;
    for (const Own& o : own) {
        for (int v = 1; v <= 4; ++v) {
            const Point p = o.box.corner(v);
            if (far_end(boxes, o.box, p) == p) corners.insert(p);
        }
    }
    for (const Own& o : own) {
        const bostra::Subrec& R = *rec[static_cast<std::size_t>(o.e)];
        for (int v = 1; v <= 4; ++v) {
            const Point t = far_end(boxes, o.box, o.box.corner(v));
            EXPECT_TRUE(corners.count(t)) << "the far end of a hanging vertex is itself hanging";
            numbers[t].insert(R.NODGLOB(v, o.m));
            want[t].insert({o.run, v});
        }
    }
    EXPECT_EQ(bostra::subm5.NRCORN, static_cast<int>(corners.size()));
    std::set<int> all;
    for (const auto& [p, g] : numbers) {
        EXPECT_EQ(g.size(), 1u) << "point " << p.first << "," << p.second;
        all.insert(*g.begin());
    }
    EXPECT_EQ(all.size(), numbers.size());
    std::map<int, Point> point_of;
    for (const auto& [p, g] : numbers) point_of[*g.begin()] = p;

    // Every such point is the centre of one patch, in one record, naming each subdomain with a
    // corner there once.
    std::map<int, int> centres;
    for (int e = 1; e <= nrelin; ++e) {
        const bostra::Subrec& R = *rec[static_cast<std::size_t>(e)];
        for (int n = 1; n <= R.NODTOT; ++n) {
            if (R.IFBOUND(n) < 0 || R.NRSUBNOD(n) == 0) continue;
            const int v0 = R.LSUBNOD(R.IPSUBNOD(n));
            ASSERT_LE(v0 / 10, R.NRELEMQ);
            const int g = R.NODGLOB(v0 % 10, v0 / 10);
            centres[g] += 1;
            std::multiset<std::pair<std::vector<int>, int>> got;
            for (int i = 0; i < R.NRSUBNOD(n); ++i) {
                const int v = R.LSUBNOD(R.IPSUBNOD(n) + i), q = v / 10;
                std::vector<int> run(&R.LELSUB(R.IPELSUB(q)), &R.LELSUB(R.IPELSUB(q)) + R.NRELSUB(q));
                std::sort(run.begin(), run.end());
                got.insert({run, v % 10});
            }
            EXPECT_EQ(got, want[point_of[g]]) << "record " << e << " node " << n;
        }
    }
    for (int g = 1; g <= bostra::subm5.NRCORN; ++g) EXPECT_EQ(centres[g], 1) << "global node " << g;

    // Activity words of the own runs. For the patch at vertex INOD0 of a subdomain, an element
    // corner is inside when it lies nearer than the subdomain's width and height to an active
    // vertex of the subdomain: INOD0 and, when INOD0 is the corner of the subdomain's father,
    // the hanging vertices next to it. A hanging element corner counts at the far end of the
    // bigger element's side; vertex INOD0 of every element is inside.
    std::vector<SubBox> elems;
    for (int el : act) {
        const test::Rect& r = mesh.rect(el);
        elems.push_back({r.x0, r.x1, r.y0, r.y1});
    }
    std::map<int, std::array<Point, 4>> moved;  // the corners where each element's vertices count
    for (std::size_t i = 0; i < act.size(); ++i)
        for (int v = 1; v <= 4; ++v) moved[act[i]][static_cast<std::size_t>(v - 1)] = far_end(elems, elems[i], elems[i].corner(v));
    for (const Own& o : own) {
        const bostra::Subrec& R = *rec[static_cast<std::size_t>(o.e)];
        const test::Rect& c = mesh.rect(o.e);
        const double w = o.box.x1 - o.box.x0, h = o.box.y1 - o.box.y0;
        int P = 0;  // the subdomain's place in its father (0 for the whole initial element)
        if (w < c.x1 - c.x0) {
            const bool right = static_cast<long>((o.box.x0 - c.x0) / w) % 2 == 1;
            const bool up = static_cast<long>((o.box.y0 - c.y0) / h) % 2 == 1;
            P = up ? (right ? 3 : 4) : (right ? 2 : 1);
        }
        for (int inod0 = 1; inod0 <= 4; ++inod0) {
            std::set<int> active{inod0};
            if (inod0 == P)
                for (int v : {P % 4 + 1, (P + 2) % 4 + 1})
                    if (far_end(boxes, o.box, o.box.corner(v)) != o.box.corner(v)) active.insert(v);
            for (int k = R.IPELSUB(o.m); k < R.IPELSUB(o.m) + R.NRELSUB(o.m); ++k) {
                const auto& corners = moved[R.LELSUB(k)];
                int bits = 1 << (inod0 - 1);
                for (int v = 1; v <= 4; ++v) {
                    const Point p = corners[static_cast<std::size_t>(v - 1)];
                    for (int a : active) {
                        const Point sc = o.box.corner(a);
                        if (std::abs(p.first - sc.first) < w && std::abs(p.second - sc.second) < h) bits |= 1 << (v - 1);
                    }
                }
                EXPECT_EQ((R.IACTPK(k) >> (4 * (inod0 - 1))) & 15, bits)
                    << "record " << o.e << " subdomain " << o.m << " vertex " << inod0 << " element " << R.LELSUB(k);
            }
        }
    }
}

TEST_F(Subdomains, RandomMeshesGiveOnePatchPerCornerPoint) {
    std::mt19937 rng(8211);
    int done = 0;
    for (int trial = 0; trial < 18; ++trial) {
        test::reset_submesh();
        auto mesh = test::BostraMesh::rectangle(3, 2, {1, 0});
        mesh.hand_over();
        if (trial % 2 == 0) {
            mesh.refine_randomly(rng, 20 + static_cast<int>(rng() % 40));
        } else {
            // Squares graded towards a few random points.
            test::refine_uniformly(mesh, 2);
            for (int k = 0; k < 3; ++k) {
                const double px = 3.0 * (rng() % 1024) / 1024, py = 2.0 * (rng() % 1024) / 1024;
                const double size = 1.0 / (8 << (rng() % 3));
                test::refine_where(
                    mesh, [&](const test::Rect& r) { return r.x0 <= px && px <= r.x1 && r.y0 <= py && py <= r.y1; },
                    size);
            }
        }
        const int ks[3] = {1, 2, 4};
        const int K2 = ks[trial % 3], L2 = ks[(trial / 3) % 3];
        SCOPED_TRACE(testing::Message() << "trial " << trial << " K2 " << K2 << " L2 " << L2);
        term.clear_output();
        if (!generate(K2, L2)) {
            // A wide element may leave no quart holding it when K2 > 1: refused, never stored.
            EXPECT_GT(K2, 1) << term.output();
            EXPECT_NE(term.output().find("LIES IN NO SUBDOMAIN"), std::string::npos) << term.output();
            continue;
        }
        ++done;
        check_mesh(mesh);
        if (HasFailure()) return;
    }
    EXPECT_GE(done, 9);
}

}  // namespace
