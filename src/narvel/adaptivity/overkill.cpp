// overkill: refines the current mesh into a reference mesh, generation by generation.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ffld/readers.hpp"
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Single-precision constants of the break count.
constexpr double kShift = static_cast<double>(1.0e-4f);     // 9.999999747378752e-05
constexpr double kOverkillLn2 = static_cast<double>(0.69314718f);  // 0.6931471824645996
constexpr double kAtTip = 1.0e-10;
// A break count and a generation each have their digits in the list's code.
constexpr int kMaxNbreak = 9;
constexpr int kMaxNogen = 99;

Element& E(int nel) { return data_structure2D.ELEMS(nel); }
bool overkill_is_tri(int nel) { return E(nel).type == "trian"; }

// The refinement list of coded entries 1000 NEL + 10 NOGEN + NBREAK.
class List {
public:
    int size() const { return static_cast<int>(v_.size()); }
    int& operator()(int i) { return v_[static_cast<std::size_t>(i - 1)]; }
    void append(int code) {
        if (size() >= kMaxiref) too_small();
        v_.push_back(code);
    }
    [[noreturn]] static void too_small() { rt::fail_run(rt::fmt::free("OVERKILL: MAXIREF TOO SMALL", kMaxiref)); }

private:
    std::vector<int> v_;
};

// The middle order of an active element that decides its breaks: a triangle's p, a
// quadrilateral's horizontal order.
int middle_order(int nel) {
    std::array<int, 5> NORDER{};
    findap(nel, NORDER);
    if (overkill_is_tri(nel)) return NORDER[3];
    int h = 0, v = 0;
    decode(NORDER[4], h, v);
    return h;
}

int break_count(int ISTR, double RED, int P, int IA) {
    if (ISTR != 1 && ISTR != 2) return 1;
    const double e = static_cast<double>(1.0f / static_cast<float>(static_cast<long long>(P) * IA));
    const double lnx = std::log(std::pow(RED, e));
    const double r = ISTR == 1 ? (lnx - kShift) / kOverkillLn2 + 1.0 : (lnx + kShift) / kOverkillLn2;
    if (!(r >= 1.0)) return 1;
    // A count beyond the code's digit is refused by the caller; the cap keeps it an int.
    return static_cast<int>(std::trunc(std::min(r, 1.0e6)));
}

// An element the sweeps meet broken already (by the 1-irregularity rule of an earlier break):
// a quadrilateral cut in one direction only has its unbroken sons cut in the other, so that
// its grandsons are its quarters, as an isotropic break gives them.
void complete_quadrilateral(int nel) {
    const int kind = E(nel).kindrf;
    if (overkill_is_tri(nel) || (kind != 1 && kind != 2)) return;
    for (int s = 1; s <= 2; ++s) {
        const int son = E(nel).sons(s);
        if (son >= 1 && E(son).kindrf == 0) refine(son, 3 - kind);
    }
}

// The elements one isotropic break of NEL has made: a triangle's four sons, or the sons of
// the two sons of a quadrilateral (an unbroken son stands for itself).
std::vector<int> quarters(int nel) {
    std::vector<int> s;
    for (int k = 1; k <= (overkill_is_tri(nel) ? 4 : 2); ++k) {
        const int son = E(nel).sons(k);
        if (son < 1) continue;
        if (overkill_is_tri(nel) || E(son).kindrf == 0) {
            s.push_back(son);
            continue;
        }
        for (int m = 1; m <= 2; ++m)
            if (E(son).sons(m) >= 1) s.push_back(E(son).sons(m));
    }
    return s;
}

}  // namespace

void overkill() {
    auto& ds = data_structure2D;

    // 1. The questions.
    double RED = 0.0;
    int IA = 0, ISTR = 0;
    rt::term_write(" SET ERROR REDUCTION FACTOR, RED=2,4,8,...?");
    ffld::readr("RED", RED);
    rt::term_write(" SET EXPONENT OF ERROR DECAY, IA=1/2 ?");
    ffld::readi("IA", IA);
    rt::term_write(" SET STRATEGY, ISTR=1/2/3");
    ffld::readi("ISTR", ISTR);
    if ((ISTR == 1 || ISTR == 2) && (!(RED > 0.0) || !std::isfinite(RED) || IA < 1))
        rt::fail_run(" OVERKILL: RED MUST BE A POSITIVE NUMBER AND IA AT LEAST 1");

    // 2. The list.
    List LISTRE;
    int MAXGEN = 0, K = 0;
    for (int i = 1; i <= ds.NRELES; ++i) {
        nelcon(K, K);
        const int P = middle_order(K);
        const int NBREAK = break_count(ISTR, RED, P, IA);
        int NELA = 0, NOGEN = 0;
        findan(K, NELA, NOGEN);
        if (!overkill_is_tri(K)) NOGEN /= 2;
        // The generations its sons reach must fit the code as well.
        if (NBREAK > kMaxNbreak || NOGEN + NBREAK - 1 > kMaxNogen)
            rt::fail_run(rt::fmt::free("OVERKILL: ELEMENT", K, " NEEDS", NBREAK, " BREAKS AT GENERATION", NOGEN,
                                       ", AT MOST", kMaxNbreak, " AND", kMaxNogen));
        MAXGEN = std::max(MAXGEN, NOGEN);
        LISTRE.append(1000 * K + 10 * NOGEN + NBREAK);
        rt::term_write(rt::fmt::free("NEL,NOGEN,NBREAK=", K, NOGEN, NBREAK));
    }

    // 3.
    rt::halt_any(" OVERKILL: type a line to start the refinements");

    // 4. Order 1 raised to 2 everywhere.
    if (ISTR == 3) {
        rt::term_write(" INTRODUCTORY P REFINEMENTS AT TIP...");
        K = 0;
        for (int i = 1; i <= ds.NRELES; ++i) {
            nelcon(K, K);
            if (middle_order(K) != 1) continue;
            const int P = overkill_is_tri(K) ? 2 : 22;
            rt::term_write(rt::fmt::free("ENRICH NEL,P=", K, P));
            enrich(K, P);
        }
    }

    // 5. The sweeps.
    int GEN = 0;
    bool CHANGED = false;
    do {
        rt::term_write(" NEXT SWEEP OF REFINEMENTS...");
        if (MAXGEN < GEN) break;
        CHANGED = false;
        const int G_END = MAXGEN;
        for (int G = GEN; G <= G_END; ++G) {
            rt::term_write(rt::fmt::free("GENERATION=", G));
            const int present = LISTRE.size();
            for (int i = 1; i <= present; ++i) {
                const int code = LISTRE(i);
                const int nel = code / 1000, nogen = code / 10 % 100, NBREAK = code % 10;
                if (nogen != G || NBREAK <= 0) continue;
                if (E(nel).kindrf == 0) {
                    refine4(nel);
                } else {
                    rt::term_write(" OVERKILL: unexpected !!!");
                    rt::halt_any(" OVERKILL: type a line to go on");
                    complete_quadrilateral(nel);
                }
                // Nothing more for an element whose break refine4 has refused (it said why).
                const std::vector<int> S = E(nel).kindrf == 0 ? std::vector<int>{} : quarters(nel);
                if (NBREAK == 1 || S.empty()) {
                    LISTRE(i) = 1000 * nel + 10 * G;
                    continue;
                }
                CHANGED = true;
                const int rest = 10 * (G + 1) + (NBREAK - 1);
                if (LISTRE.size() + static_cast<int>(S.size()) - 1 > kMaxiref) List::too_small();
                LISTRE(i) = 1000 * S[0] + rest;
                for (std::size_t s = 1; s < S.size(); ++s) LISTRE.append(1000 * S[s] + rest);
                MAXGEN = std::max(MAXGEN, G + 1);
            }
        }
        ++GEN;
    } while (CHANGED);

    // 6. The extra refinements at the tip.
    if (ISTR != 3) return;
    rt::term_write(" EXTRA REFINEMENTS AT TIP...");
    std::array<double, 2> XC{};
    rt::term_write(" SET TIP COORDINATES, X,Y=?");
    ffld::readr("X", XC[0]);
    ffld::readr("Y", XC[1]);
    std::vector<int> tip;
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    K = 0;
    for (int i = 1; i <= ds.NRELES; ++i) {
        nelcon(K, K);
        XNOD = {};
        nodcor(K, XNOD.view());
        for (int J = 1; J <= 4; ++J)
            if (std::abs(XNOD(1, J) - XC[0]) < kAtTip && std::abs(XNOD(2, J) - XC[1]) < kAtTip) {
                if (static_cast<int>(tip.size()) >= kMaxiref) List::too_small();
                tip.push_back(K);
            }
    }
    rt::fmt::Free list;
    list << "LIST FOR EXTRA REFINEMENTS:";
    for (int nel : tip) list << nel;
    rt::term_write(list.str());
    for (std::size_t k = 0; k < tip.size() && k < 4; ++k) {
        const int nel = tip[k];
        if (E(nel).kindrf != 0) continue;
        rt::term_write(rt::fmt::free("EXTRA REFINE NEL=", nel));
        refine4(nel);
    }
}

}  // namespace narvel
