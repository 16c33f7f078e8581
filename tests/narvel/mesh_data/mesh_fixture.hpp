// Builds small narvel meshes directly in the element table, with the coordinates of every
// element's vertices kept on the side as an independent geometric record: sons are placed by
// the son geometry of each refinement kind, and the neighbour links are derived from the
// geometry alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "narvel/blocks/blocks.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"

namespace meshfix {

struct Pt {
    double x = 0, y = 0;
};
inline Pt mid(Pt a, Pt b) { return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}; }
inline bool same(Pt a, Pt b) { return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12; }
inline double cross(Pt a, Pt b, Pt c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
inline double dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

class TestMesh {
public:
    explicit TestMesh(int maxeles = 400, int maxnods = 50) {
        narvel::data_structure2D = {};
        narvel::cnelcon = {};
        narvel::cnsubf = {};
        auto& ds = narvel::data_structure2D;
        ds.NDIMEN = 2;
        ds.MAXELES = maxeles;
        ds.MAXNODS = maxnods;
        ds.MAXEQNS = ds.NREQNS = 1;
        narvel::allocds();
        for (int k = 1; k <= maxeles; ++k) E(k).nfather = k < maxeles ? k + 1 : 0;
        ds.NPELES = maxeles > 0 ? 1 : 0;
    }

    static narvel::Element& E(int nel) { return narvel::data_structure2D.ELEMS(nel); }
    const std::vector<Pt>& vertices(int nel) const { return V.at(nel); }
    int generation(int nel) const {
        int g = 0;
        while (E(nel).nfather > 0) nel = E(nel).nfather, ++g;
        return g;
    }

    // An initial element of FIGURE at position K, vertices counterclockwise.
    int add_initial(const std::string& type, std::vector<Pt> v, int figure = 1, int k = 0) {
        auto& ds = narvel::data_structure2D;
        const int nel = take();
        ++ds.NRELIS;
        ++ds.NRELES;
        E(nel).type = type;
        E(nel).nfather = -(figure * 10000 + (k > 0 ? k : nel));
        V[nel] = std::move(v);
        return nel;
    }

    // Breaks NEL: a triangle by KIND 1-3 (bisection across side KIND) or 4, a quadrilateral by
    // KIND 1 (lower, upper) or 2 (left, right). Returns the sons.
    std::vector<int> refine(int nel, int kind) {
        const auto& v = V.at(nel);
        std::vector<std::vector<Pt>> geo;
        if (E(nel).type == "trian") {
            const Pt V1 = v[0], V2 = v[1], V3 = v[2];
            const Pt M12 = mid(V1, V2), M23 = mid(V2, V3), M31 = mid(V3, V1);
            if (kind == 1) geo = {{V1, M12, V3}, {M12, V2, V3}};
            if (kind == 2) geo = {{V1, V2, M23}, {V1, M23, V3}};
            if (kind == 3) geo = {{M31, V2, V3}, {V1, V2, M31}};
            if (kind == 4) geo = {{V1, M12, M31}, {M12, V2, M23}, {M31, M23, V3}, {M23, M31, M12}};
        } else {
            const Pt V1 = v[0], V2 = v[1], V3 = v[2], V4 = v[3];
            if (kind == 1) geo = {{V1, V2, mid(V2, V3), mid(V1, V4)}, {mid(V1, V4), mid(V2, V3), V3, V4}};
            if (kind == 2) geo = {{V1, mid(V1, V2), mid(V4, V3), V4}, {mid(V1, V2), V2, V3, mid(V4, V3)}};
        }
        std::vector<int> sons;
        for (std::size_t s = 0; s < geo.size(); ++s) {
            const int son = take();
            E(son).type = E(nel).type;
            E(son).nfather = nel;
            E(son).kindrf = 0;
            E(nel).sons(static_cast<long>(s + 1)) = son;
            V[son] = geo[s];
            sons.push_back(son);
        }
        E(nel).kindrf = kind;
        auto& ds = narvel::data_structure2D;
        ds.NRELES += static_cast<int>(sons.size()) - 1;
        if (E(nel).type == "trian" && kind == 4) ++ds.NRFMT4S;
        return sons;
    }

    // Whether side I of NEL is a whole side of its father (a quadrilateral son keeps half of
    // its father's sides whole).
    bool inherits_side(int nel, int i) const {
        const int F = E(nel).nfather;
        if (F < 1) return false;
        const auto& ve = V.at(nel);
        const int n = static_cast<int>(ve.size());
        const Pt a = ve[static_cast<std::size_t>(i - 1)], b = ve[static_cast<std::size_t>(i % n)];
        const auto& vf = V.at(F);
        const int nf = static_cast<int>(vf.size());
        for (int j = 1; j <= nf; ++j)
            if (same(vf[static_cast<std::size_t>(j - 1)], a) && same(vf[static_cast<std::size_t>(j % nf)], b)) return true;
        return false;
    }

    // Neighbour links from the geometry. Across each side: the element whose side is the same
    // segment run the other way (the oldest one when several share it), else the element
    // whose side holds it as a part (negative; the shortest such side, the youngest element
    // among equals), else 0. A side that is a whole side of the father sees the father's
    // neighbour, negative while that neighbour is active. (When that neighbour has been
    // refined, refinement relinks the elements in its own way: the tests do not build that.)
    void link() {
        for (auto& [e, ve] : V) {
            const int n = static_cast<int>(ve.size());
            for (int i = 1; i <= 4; ++i) E(e).neig(i) = 0;
            for (int i = 1; i <= n; ++i) {
                const Pt a = ve[static_cast<std::size_t>(i - 1)], b = ve[static_cast<std::size_t>(i % n)];
                int equal = 0, bigger = 0;
                double bigger_len = 1e300;
                for (auto& [m, vm] : V) {
                    if (m == e) continue;
                    const int nm = static_cast<int>(vm.size());
                    for (int j = 1; j <= nm; ++j) {
                        const Pt c = vm[static_cast<std::size_t>(j - 1)], d = vm[static_cast<std::size_t>(j % nm)];
                        if (same(c, b) && same(d, a)) {
                            if (equal == 0 || generation(m) < generation(equal)) equal = m;
                        } else if (holds_reversed(c, d, a, b)) {
                            const double l = dist(c, d);
                            if (l < bigger_len - 1e-12 ||
                                (l < bigger_len + 1e-12 && generation(m) > generation(bigger))) {
                                bigger = m;
                                bigger_len = l;
                            }
                        }
                    }
                }
                int link = equal != 0 ? equal : (bigger != 0 ? -bigger : 0);
                if (equal != 0 && inherits_side(e, i)) {
                    if (E(equal).kindrf == 0) link = -equal;
                    else if (E(e).kindrf == 0)
                        throw std::runtime_error("test mesh: configuration not modelled at element " + std::to_string(e));
                }
                E(e).neig(i) = link;
            }
        }
    }

    // The active element holding point P, 0 when none.
    int active_at(Pt p) const {
        for (auto& [m, vm] : V) {
            if (E(m).kindrf != 0) continue;
            bool inside = true;
            const std::size_t n = vm.size();
            for (std::size_t j = 0; j < n; ++j) inside = inside && cross(vm[j], vm[(j + 1) % n], p) > 0;
            if (inside) return m;
        }
        return 0;
    }

    // Whether segment c-d, run the other way, holds segment a-b as a strict part.
    static bool holds_reversed(Pt c, Pt d, Pt a, Pt b) {
        if (std::abs(cross(c, d, a)) > 1e-12 || std::abs(cross(c, d, b)) > 1e-12) return false;
        const double L2 = (d.x - c.x) * (d.x - c.x) + (d.y - c.y) * (d.y - c.y);
        auto t = [&](Pt p) { return ((p.x - c.x) * (d.x - c.x) + (p.y - c.y) * (d.y - c.y)) / L2; };
        const double ta = t(a), tb = t(b);
        return tb < ta && tb > -1e-12 && ta < 1 + 1e-12 && (ta - tb) < 1 - 1e-12;
    }

private:
    int take() {
        auto& ds = narvel::data_structure2D;
        const int nel = ds.NPELES;
        if (nel == 0) throw std::runtime_error("test mesh: no free element slot");
        ds.NPELES = E(nel).nfather;
        E(nel) = narvel::Element{};
        return nel;
    }

    std::map<int, std::vector<Pt>> V;
};

}  // namespace meshfix
