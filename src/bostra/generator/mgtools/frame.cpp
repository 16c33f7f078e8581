// The node commands' frame: command level, options, coordinate frames, point lists, the node
// definition rule and the counts.
#include "bostra/generator/mgtools/frame.hpp"

#include <cmath>
#include <string>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"

namespace bostra {

void polar(double X, double Y, double& R, double& T) {
    R = std::sqrt(X * X + Y * Y);
    if (R == 0.0) {
        T = 0.0;
    } else if (X == 0.0) {
        T = kGeneratorHalfPi;
        if (Y < 0.0) T += kGeneratorPi;
    } else if (Y == 0.0) {
        T = X < 0.0 ? kGeneratorPi : 0.0;
    } else {
        T = std::atan(Y / X);
        if (X < 0.0) T += kGeneratorPi;
    }
}

}  // namespace bostra

namespace bostra::frame {

namespace {

constexpr double kLatticeLimit = 1.0E8;
constexpr int kListMenu = 4;

int nfield() { return ffld::iodati.NFIELD < ffld::kFieldSlots ? ffld::iodati.NFIELD : ffld::kFieldSlots; }

void store_point(int N, rt::fvec<double> X, rt::fvec<double> Y, const std::array<double, 2>& P) {
    if (N > X.size() || N > Y.size()) return;
    X(N) = P[0];
    Y(N) = P[1];
}

}  // namespace

bool number(int I) { return I >= 1 && I <= nfield() && ffld::iodati.ITYPE(I) == ffld::kNumber; }
bool word(int I) { return I >= 1 && I <= nfield() && ffld::iodati.ITYPE(I) == ffld::kWord; }
double value(int I) { return I >= 1 && I <= nfield() ? ffld::iodata.VALUE(I) : 0.0; }

int lattice(int I) {
    double t = std::trunc(value(I));
    if (!(t > -kLatticeLimit)) t = -kLatticeLimit;
    if (!(t < kLatticeLimit)) t = kLatticeLimit;
    return static_cast<int>(t);
}

int option(std::string_view KEY) { return menu::keyword(KEY); }

bool on_card(std::string_view KEY) { return option(KEY) != 0; }

void level(const Command& C, const std::function<void(Values&, int IERR)>& CARD) {
    log();
    ffld::iodati.INDENT += 3;
    Values f;
    for (;;) {
        const int ierr = menu::read(C.MENU, menu::Numbers::finite);
        menu::level_words(C.WORDS);
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            log();
            if (C.TOTAL) ffld::ffldou(0, 5, "TOTAL NUMBER OF NODES = " + rt::fmt::I(ccon.NGNOD, 4));
            return;
        }
        if (menu::field1("?")) continue;  // answered by the reader
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) return;
            continue;
        }
        // A card of a file that begins with a word none of the command's takes is no
        // definition card: ENDE is no END, and POINTT no POINT.
        if (word(1) && !menu::level_word(1) && menu::unknown_card()) continue;
        // A card without fields (what the reader hands on when a command deck ends) defines
        // nothing.
        if (ffld::iodati.NFIELD > 0) {
            cdefcard.PLACE = ffld::script_card_place();
            CARD(f, ierr);
            cdefcard.PLACE.clear();
        }
        if (menu::unwinding()) return;
    }
}

void usage(const Command& C) { ffld::ffldou(0, 5, C.USAGE); }

void refuse(const Command& C, int TOPIC, std::string_view TEXT, bool USAGE) {
    menu::refuse(TOPIC, TEXT);
    if (USAGE) usage(C);
}

bool region() {
    const int at = option("REGION");
    if (at == 0) return true;
    int mode = kRegionDefine;
    fregion(at, mode);
    return mode == 0;
}

bool ij(const Command& C, int COUNT, int IERR, std::array<int, 4>& V) {
    const int at = option("IJ");
    if (at == 0) {
        if (!C.MISSING_IF_CLEAN || IERR == 0) refuse(C, C.IJ_MISSING, "*** OPTION \"IJ\" MISSING ***", C.MISSING_USAGE);
        return false;
    }
    for (int k = 0; k < COUNT; ++k) {
        if (!number(at + k)) {
            refuse(C, C.IJ_BOUNDS, "*** I,J BOUNDS NOT FOUND ***", true);
            return false;
        }
        V[static_cast<std::size_t>(k)] = lattice(at + k);
    }
    return true;
}

bool ij_line(const Command& C, const std::array<int, 4>& V) {
    if (V[0] == V[2] || V[1] == V[3]) return true;
    refuse(C, C.IJ_LINE, C.LINE_TEXT, true);
    return false;
}

void cs(Values& F) {
    const int at = option("CS");
    if (at == 0) return;
    F.MODE = kCartesian;
    if (number(at) && number(at + 1)) {
        F.X0 = value(at);
        F.Y0 = value(at + 1);
    }
    if (number(at + 2)) F.A0 = radians(value(at + 2));
}

void ps(Values& F) {
    const int at = option("PS");
    if (at == 0) return;
    F.MODE = kPolar;
    if (number(at) && number(at + 1)) {
        F.PX0 = value(at);
        F.PY0 = value(at + 1);
    }
    F.SIGN = 1.0;
    if (on_card("CW")) F.SIGN = -1.0;
    if (on_card("CCW")) F.SIGN = 1.0;
}

double radians(double DEGREES) { return DEGREES * kGeneratorPi / 180.0; }

std::array<double, 2> cartesian(const Values& F, double U, double V) {
    if (F.A0 == 0.0) return {F.X0 + U, F.Y0 + V};
    double r = 0.0, t = 0.0;
    polar(U, V, r, t);
    return {F.X0 + r * std::cos(t + F.A0), F.Y0 + r * std::sin(t + F.A0)};
}

std::array<double, 2> polar_point(const Values& F, double R, double T) {
    const double t = F.SIGN * radians(T);
    return {F.PX0 + R * std::cos(t), F.PY0 + R * std::sin(t)};
}

bool read_list_card() {
    for (;;) {
        (void)menu::read(kListMenu, menu::Numbers::finite);
        menu::level_words(kListWords);
        if (menu::field1("?")) continue;  // answered by the reader
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) return false;
            continue;
        }
        return true;
    }
}

void count_message(int TOPIC, int N, std::string_view FORMAT_END) {
    menu::refuse(TOPIC, "ONLY " + rt::fmt::I(N, 3) + " POINTS HAS BEEN DEFINED");
    ffld::ffldou(0, 5, "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  " + std::string(FORMAT_END));
}

bool point_list(Values& F, const PointList& L, rt::fvec<double> X, rt::fvec<double> Y) {
    for (;;) {
        if (!read_list_card()) return false;
        int n = 1, p = 0;
        double first = 0.0;
        bool found = false;
        for (int i = 1; i <= nfield(); ++i) {
            if (word(i)) {
                const rt::Text8& w = ffld::iodatc.WORD(i);
                const int mode = w == "XY" ? kCartesian : w == "RT" ? kPolar : w == "IJ" ? kLattice : -1;
                if (mode >= 0) {
                    ffld::take_field(i);
                    F.MODE = mode;
                    p = 0;
                }
                continue;
            }
            if (!number(i)) continue;
            ++p;
            if (F.MODE == kLattice) {
                if (p == 1) {
                    const int I = lattice(i), J = number(i + 1) ? lattice(i + 1) : 0;
                    int node = 0;
                    fref(I, J, cregio.IREG, node, 1);
                    found = node != 0;
                    if (found) {
                        store_point(n, X, Y, {cnodet.XNOD(node), cnodet.YNOD(node)});
                        if (L.COUNT_AT_FIND) ++n;
                    } else {
                        menu::refuse(L.UNABLE_TOPIC, "** UNABLE TO FIND IJ COORDINATES **");
                    }
                } else {
                    p = 0;
                    if (!L.COUNT_AT_FIND && found) ++n;
                }
                continue;
            }
            if (p == 1) {
                first = value(i);
                continue;
            }
            store_point(n, X, Y, F.MODE == kPolar ? polar_point(F, first, value(i)) : cartesian(F, first, value(i)));
            p = 0;
            ++n;
        }
        if (n - 1 == L.POINTS) return true;
        count_message(L.COUNT_TOPIC, n - 1, L.FORMAT_END);
    }
}

int find(int I, int J, int K) {
    int node = 0;
    fref(I, J, K, node, 1);
    return node;
}

int find(int I, int J) { return find(I, J, cregio.IREG); }

void position_line(int I, int J, int K) {
    ffld::ffldou(0, 5, "**  I=" + rt::fmt::I(I, 3) + " J=" + rt::fmt::I(J, 3) + " REGION=" + rt::fmt::I(K, 3));
}

double Spacing::fraction(int K, int N) const {
    if (N == 0) return 0.0;
    const double uniform = static_cast<double>(K) / N;
    if (!GEOMETRIC || Q == 1.0) return uniform;
    // A ratio whose powers come back to 1 (or leave the numbers) gives no progression.
    const double f = (std::pow(Q, K) - 1.0) / (std::pow(Q, N) - 1.0);
    return std::isfinite(f) ? f : uniform;
}

Spacing geoprog() {
    Spacing s;
    const int at = option("GEOPROG");
    if (at == 0) return s;
    if (!number(at)) {
        menu::refuse(0, " GEOMETRIC PROGRESSION COEFFICIENT UNREADABLE");
        return s;
    }
    s.GEOMETRIC = true;
    s.Q = value(at);
    return s;
}

bool curve_room(int NVALUES) {
    if (curve_fits(NVALUES)) return true;
    if (cgeomtyp.ILINE >= kMaxCurves)
        menu::refuse(0, "** TOO MANY CURVED LINES, AT MOST" + rt::fmt::I(kMaxCurves, 3) + " **");
    else
        menu::refuse(0, "** TOO MANY CURVE VALUES, AT MOST" + rt::fmt::I(kMaxCurveValues, 5) + " **");
    return false;
}

int new_number() {
    if (ccon.NGNOD >= kMaxGeneratorNodes || ccon.NGNOD < 0) {
        out_of_nodes();
    }
    return ++ccon.NGNOD;
}

int define(int I, int J, double X, double Y) {
    int node = find(I, J);
    if (node == 0) node = new_number();
    fref(I, J, cregio.IREG, node, 2);
    cnodet.XNOD(node) = X;
    cnodet.YNOD(node) = Y;
    return node;
}

void generated(int BEFORE) { ffld::ffldou(0, 5, "NUMBER OF NODES GENERATED :" + rt::fmt::I(ccon.NGNOD - BEFORE, 4)); }

void log() { ffld::log_card(); }

}  // namespace bostra::frame
