// step3: a test time step that measures the element errors of one Euler stage and compares
// them with estimated errors read from a file.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/errest/step3.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kStep3Unit = 27;
// The frontal solver's mode for the flow matrices, which are never symmetric.
constexpr int kStep3Unsymmetric = 2;
// The Gauss-Legendre rule of the element integrals: 3 x 3 points.
constexpr int kStep3Points = 3;
constexpr std::string_view kStep3Pause = " PAUSE - type go to continue, anything else ends the run";

using Step3Mat = rt::Arr2<double, kMxeqns, kMxeqns>;
using Step3Vec = rt::Arr1<double, kMxeqns>;

// The per-element tables of one call, by storage row.
struct Step3Tables {
    rt::Arr1<double, kMaxElements> ERRIND, ERR, EFF;
    double DUMMY = 0;  // the last unused number of the estimate file, written as the filler
};

template <class Visit>
void step3_each_active(Visit&& visit) {
    int NEL = 0;
    for (int k = 1, n = cdata.NRELEM; k <= n; ++k) {
        NEL = nelcon(NEL);
        visit(NEL);
    }
}

// Asks for a file name under NFILE (at most 10 characters).
std::string step3_file_name() {
    rt::term_write(rt::fmt::free("SET NFILE = ?"));
    std::string NFILE(10, ' ');
    ffld::readc("NFILE", NFILE, ffld::Empty::blank);
    while (!NFILE.empty() && NFILE.back() == ' ') NFILE.pop_back();
    return NFILE;
}

void step3_fault(const std::string& text) { ffld::ffldou(0, 2, text); }

// Reads one line of six numbers per active element into the rows the lines name. False, after
// a message naming the file and the line, when the file cannot be opened, ends early, holds a
// line that does not read or names a row outside 1 .. 8000; T is then unchanged.
bool step3_read_estimates(const std::string& NFILE, Step3Tables& T) {
    auto& u = rt::units();
    std::string why;
    if (!u.open(kStep3Unit, rt::OpenSpec{.path = NFILE, .status = rt::Status::old, .action = rt::Action::read},
                &why)) {
        step3_fault(rt::fmt::free("STEP3: ESTIMATE FILE ", NFILE, " CANNOT BE READ: ", why));
        return false;
    }
    std::vector<std::pair<int, double>> rows;
    double DUMMY = 0;
    int line = 0;
    bool ok = true;
    for (int k = 1; ok && k <= cdata.NRELEM; ++k) {
        const int first = line + 1;
        std::string refused;
        rt::ListIn in([&](std::string& text) {
            const rt::IoStat st = u.read_line(kStep3Unit, text);
            if (st == rt::IoStat::refused) refused = u.refusal(kStep3Unit);
            if (st != rt::IoStat::ok) return false;
            ++line;
            return true;
        });
        int NROW = 0;
        double E = 0, unused = 0;
        rt::ReadResult r = in.get(NROW);
        if (r) r = in.get(E);
        for (int j = 0; r && j < 4; ++j) r = in.get(unused);
        if (!refused.empty()) {
            step3_fault("STEP3: ESTIMATE FILE " + NFILE + ": " + refused);
            ok = false;
        } else if (!r && r.stat == rt::IoStat::eof) {
            step3_fault(rt::fmt::free("STEP3: ESTIMATE FILE ", NFILE, " ENDS AT LINE", line, ",", cdata.NRELEM,
                                      " LINES OF SIX NUMBERS ARE NEEDED"));
            ok = false;
        } else if (!r) {
            step3_fault(rt::fmt::free("STEP3: ESTIMATE FILE ", NFILE, " LINE", line < first ? first : line, ": ",
                                      r.detail));
            ok = false;
        } else if (NROW < 1 || NROW > kMaxElements) {
            step3_fault(rt::fmt::free("STEP3: ESTIMATE FILE ", NFILE, " LINE", first, ": ROW", NROW,
                                      " IS NOT ONE OF 1 ..", kMaxElements));
            ok = false;
        } else {
            rows.emplace_back(NROW, E);
            DUMMY = unused;
        }
    }
    u.close(kStep3Unit);
    if (!ok) return false;
    for (const auto& [NROW, E] : rows) T.ERRIND(NROW) = E;
    T.DUMMY = DUMMY;
    return true;
}

// The error of the Euler stage on element NEL: the root of the integral of the change
// d = Unew - Uold2 in the norm d A0 d + grad d (A0 A) grad d, A0 the symmetrising matrix of
// Uold and A the second-order coefficients.
double step3_element_error(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW,
                           const gutil::Trace& t) {
    rt::Arr1<int, 9> IDEGR;
    estimator_orders(NEL, IDEGR.view());
    const auto idegr = std::as_const(IDEGR).view();
    rt::Arr2<double, 2, 9> XY;
    nodcor(NEL, XY.view());
    const auto xy = std::as_const(XY).view();
    rt::Arr2<double, kMaxElementDofs, kMxeqns> UELOLD2;
    cpreso.NEL = NEL;
    const rt::fmat<const double> U2 = std::as_const(cuold2).UOLD2.view();
    for (int k = 1; k <= kMxeqns; ++k) {
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.uelnew.view().col(k), UNEW.col(k));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.UELOLD.view().col(k), UOLD.col(k));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), UELOLD2.view().col(k), U2.col(k));
    }
    const int NDOF = cpreso.NDOF;
    t.value("NEL", NEL).array("IDEGR", idegr).matrix("XY", xy, 1, 2, 1, 9);
    t.matrix("UELNEW", std::as_const(cpreso).uelnew.view(), 1, NDOF, 1, kMxeqns)
        .matrix("UELOLD", std::as_const(cpreso).UELOLD.view(), 1, NDOF, 1, kMxeqns)
        .matrix("UELOLD2", std::as_const(UELOLD2).view(), 1, NDOF, 1, kMxeqns);

    const int NRQ = ceqsys.NREQNS;
    InteriorCoefficients c;
    rt::Arr1<double, kMaxElementDofs> V, VX, VY;
    Step3Vec UN, UNX, UNY, U2V, U2X, U2Y, UO, UOX, UOY, d, dx, dy;
    Step3Mat A0, S2, S3;
    double ERR = 0;
    for (int IJNT = 1; IJNT <= kStep3Points; ++IJNT)
        for (int IINT = 1; IINT <= kStep3Points; ++IINT) {
            const double xi = cint.XG(IINT, kStep3Points), eta = cint.XG(IJNT, kStep3Points);
            double X = 0, Y = 0, DJAC = 0;
            elem_point(idegr, NDOF, xy, xi, eta, X, Y, DJAC, V.view(), VX.view(), VY.view());
            cmelem.IJNT = IJNT;
            interior_point(IINT, xi, eta, NDOF, std::as_const(V).view(), std::as_const(VX).view(),
                           std::as_const(VY).view());
            t.array("V", V, 1, NDOF).array("VX", VX, 1, NDOF).array("VY", VY, 1, NDOF);
            c.call(X, Y);
            solution_at(std::as_const(cpreso).uelnew.view(), kMxeqns, NDOF, V.view(), VX.view(), VY.view(), UN.view(),
                        UNX.view(), UNY.view());
            solution_at(std::as_const(UELOLD2).view(), kMxeqns, NDOF, V.view(), VX.view(), VY.view(), U2V.view(),
                        U2X.view(), U2Y.view());
            solution_at(std::as_const(cpreso).UELOLD.view(), kMxeqns, NDOF, V.view(), VX.view(), VY.view(),
                        UO.view(), UOX.view(), UOY.view());
            coeff_services().symmetr(std::as_const(UO).view(), std::as_const(UOX).view(), std::as_const(UOY).view(),
                                     A0.view(), S2.view(), S3.view());
            for (int a = 1; a <= kMxeqns; ++a) {
                d(a) = UN(a) - U2V(a);
                dx(a) = UNX(a) - U2X(a);
                dy(a) = UNY(a) - U2Y(a);
            }
            double sum = 0;
            for (int a = 1; a <= NRQ; ++a)
                for (int b = 1; b <= NRQ; ++b) {
                    // (A0 Aij)(a, b) for the four second-order blocks.
                    double P11 = 0, P12 = 0, P21 = 0, P22 = 0;
                    for (int m = 1; m <= kMxeqns; ++m) {
                        P11 += A0(a, m) * c.A11(m, b);
                        P12 += A0(a, m) * c.A12(m, b);
                        P21 += A0(a, m) * c.A21(m, b);
                        P22 += A0(a, m) * c.A22(m, b);
                    }
                    sum += d(a) * A0(a, b) * d(b) + dx(a) * P11 * dx(b) + dx(a) * P12 * dy(b) +
                           dy(a) * P21 * dx(b) + dy(a) * P22 * dy(b);
                }
            ERR += DJAC * cint.WG2(IINT, IJNT, kStep3Points) * sum;
        }
    return std::sqrt(ERR);
}

bool step3_in_set(int NEL) {
    if (csetf.ISETC == 1) return true;
    int IN = 0;
    findst(NEL, IN);
    return IN == 1;
}

void step3_write_errors(const std::string& NFILE, const Step3Tables& T) {
    auto& u = rt::units();
    std::string why;
    if (!u.open(kStep3Unit, rt::OpenSpec{.path = NFILE, .status = rt::Status::replace}, &why)) {
        step3_fault(rt::fmt::free("STEP3: ERROR FILE ", NFILE, " CANNOT BE WRITTEN: ", why));
        return;
    }
    step3_each_active([&](int NEL) {
        int NROW = 0;
        findno(NEL, NROW);
        u.write_line(kStep3Unit, " " + rt::fmt::I(NROW, 5) + rt::fmt::E(T.ERRIND(NROW), 12, 4) +
                                     rt::fmt::E(T.ERR(NROW), 12, 4) + rt::fmt::E(T.EFF(NROW), 12, 4) +
                                     rt::fmt::E(T.DUMMY, 12, 4) + rt::fmt::E(T.DUMMY, 12, 4));
    });
    u.close(kStep3Unit);
}

}  // namespace

void step3(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    const gutil::Trace t(gutil::routine<"step3">, "STEP3");
    t.say("E N T E R   STEP3");
    t.value("NEL0", cdata.NRELEM);
    auto& fs = flow_services();

    // The tables are large: one call's worth on the heap.
    auto T = std::make_unique<Step3Tables>();
    rt::term_write(rt::fmt::free("READ ERRORS:"));
    if (!step3_read_estimates(step3_file_name(), *T)) return;

    // The constants of the step's operator from DT, BETA and ALPHA.
    const double DT = ctime_.DT;
    ctime2.DTSTEP = DT;
    ctime2.DTBETA = DT * ctime2.BETA;
    ctime2.DTBETA1 = DT * ctime2.BETA1;
    ctime_.DTSQ2 = DT * DT / 2;
    ctgal2.TGA = ctgal2.ALPHA * ctime_.DTSQ2;
    ctgal2.TGA1 = (1 - ctgal2.ALPHA) * ctime_.DTSQ2;
    ceqsys.NREQNS = 4;
    // The post-processing menu takes the new solution as its first array.
    fs.postldem(UNEW, UOLD);
    // The new solution of before the stage, at every location of the active nodes.
    const rt::fmat<const double> U = UNEW;
    walk_locations([&U](int L) {
        for (int k = 1; k <= kMxeqns; ++k) cuold2.UOLD2(L, k) = U(L, k);
    });

    control.ICONTROL = 1;
    rt::term_write(rt::fmt::free("THE EULER STEP. TIME = ", ctime_.TIME));
    ceuler.IEULER = 0;
    solve1(kStep3Unsymmetric, UOLD, UNEW);
    rt::term_write(rt::fmt::free("NEW SOLUTION..."));
    fs.postldem(UNEW, UOLD);

    rt::term_write(rt::fmt::free("set elset = ? "));
    // ELSET=name or number, and nothing else on its card.
    (void)ffld::read_declared("ELSET", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::blank, {}, false}, {});
    csetf.ISETC = 1;
    if (ffld::taken().has("ELSET")) {
        int MODE = kSetLookup;
        fset(ffld::taken().value("ELSET"), MODE);
    }

    double ERRT = 0, ERRINDT = 0;
    step3_each_active([&](int NEL) {
        if (!step3_in_set(NEL)) return;
        int NROW = 0;
        findno(NEL, NROW);
        const double ERR = step3_element_error(NEL, UOLD, UNEW, t);
        rt::term_write(rt::fmt::free("NEL,ERROR=", NEL, ERR));
        T->ERR(NROW) = ERR;
        // An element whose solution did not change has no effectivity.
        T->EFF(NROW) = ERR > 0 ? T->ERRIND(NROW) / ERR : 0;
        ERRT += ERR * ERR;
        ERRINDT += T->ERRIND(NROW) * T->ERRIND(NROW);
    });
    ERRT = std::sqrt(ERRT);
    ERRINDT = std::sqrt(ERRINDT);
    // Without any change there is no overall effectivity and no spread.
    const double EFFINDEX = ERRT > 0 ? ERRINDT / ERRT : 0;
    rt::term_write(rt::fmt::free("ERRT,ERRINDT,EFFINDEX="));
    rt::term_write(rt::fmt::free(ERRT, ERRINDT, EFFINDEX));
    rt::halt_go(kStep3Pause);

    for (;;) {
        rt::term_write(rt::fmt::free("DISPLAY ERRORS, IWS=1-error, 2-errind, 3-effect"));
        int IWS = 0;
        // Its card carries the options of the display (diserr).
        ffld::readi_display("IWS", IWS, plotcards::kDiserrOptions);
        if (IWS == 0) break;
        if (IWS == 1) fs.diserr(std::as_const(T->ERR).view());
        if (IWS == 2) fs.diserr(std::as_const(T->ERRIND).view());
        if (IWS == 3) fs.diserr(std::as_const(T->EFF).view());
    }

    double SIGMA = 0;
    if (ERRT > 0 && EFFINDEX > 0) {
        step3_each_active([&](int NEL) {
            if (!step3_in_set(NEL)) return;
            int NROW = 0;
            findno(NEL, NROW);
            if (!(T->ERR(NROW) > 0)) return;
            const double q = 1 - T->EFF(NROW) * T->EFF(NROW) / (EFFINDEX * EFFINDEX);
            SIGMA += q * q * T->ERR(NROW) * T->ERR(NROW) / (ERRT * ERRT);
        });
        SIGMA = std::sqrt(SIGMA);
    }
    rt::term_write(rt::fmt::free("SIGMA=", SIGMA));
    rt::halt_go(kStep3Pause);

    rt::term_write(rt::fmt::free("WRITE ERRORS:"));
    step3_write_errors(step3_file_name(), *T);
}

}  // namespace bostra
