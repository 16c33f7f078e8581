// The node commands' frame: command level, options, coordinate frames, point lists, the node
// definition rule and the counts.
#include "bostra/generator/mgtools/frame.hpp"

#include <climits>
#include <cmath>
#include <string>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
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

using ffld::CardShape;
using ffld::Field;
using ffld::Option;
using ffld::Repeat;

constexpr int kListMenu = 4;

// The pairs of a point list, by the mode that reads them.
constexpr Field kXyPair[] = {{"XI", kReal}, {"YI", kReal}};
constexpr Field kRtPair[] = {{"RI", kReal}, {"TI", kReal}};
constexpr Field kIjPair[] = {{"I", kIndex}, {"J", kIndex}};
constexpr Field kCurvPair[] = {{"XC", kReal}, {"YC", kReal}};
constexpr Option kXyList{"XY", kXyPair, -1, Repeat::groups};
constexpr Option kRtList{"RT", kRtPair, -1, Repeat::groups};
constexpr Option kIjList{"IJ", kIjPair, -1, Repeat::groups};
constexpr Option kCurvList{"CURV", kCurvPair, -1, Repeat::groups};
constexpr Option kListOptions[] = {kXyList, kRtList, kIjList};
constexpr Option kMidsideOptions[] = {kXyList, kRtList, kIjList, kCurvList};
// The leading pairs of a list, before any of its words: read in the mode in force.
constexpr Option kOwnXy{"", kXyPair, -1, Repeat::groups};
constexpr Option kOwnRt{"", kRtPair, -1, Repeat::groups};
constexpr Option kOwnIj{"", kIjPair, -1, Repeat::groups};

constexpr std::string_view kFormat = "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  ";
constexpr std::string_view kFormatCorners = "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  N=1,4";
constexpr std::string_view kFormatMidsides = "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  N=5,8";

constexpr CardShape list_card(const Option& OWN, std::span<const Option> OPTIONS, std::string_view AFTER, int TOPIC) {
    return CardShape{"", OWN, OPTIONS, {}, "THE POINT LIST", AFTER, TOPIC, nullptr, nullptr};
}

// "?", H and the list, for each mode in force (cartesian, polar, lattice).
constexpr CardShape kArcLists[3][3] = {
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnXy, kListOptions, kFormatCorners, 29)},
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnRt, kListOptions, kFormatCorners, 29)},
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnIj, kListOptions, kFormatCorners, 29)},
};
constexpr CardShape kCornerLists[3][3] = {
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnXy, kListOptions, kFormatCorners, 73)},
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnRt, kListOptions, kFormatCorners, 73)},
    {ffld::kHelpCard, ffld::kHistoryCard, list_card(kOwnIj, kListOptions, kFormatCorners, 73)},
};
constexpr CardShape kMidsideList[3] = {ffld::kHelpCard, ffld::kHistoryCard,
                                       list_card(kOwnXy, kMidsideOptions, kFormatMidsides, 75)};

void store_point(int N, rt::fvec<double> X, rt::fvec<double> Y, const std::array<double, 2>& P) {
    if (N > X.size() || N > Y.size()) return;
    X(N) = P[0];
    Y(N) = P[1];
}

// The definition card among the level's cards (the one without a command word).
const CardShape& definition(const Command& C) {
    for (const CardShape& s : C.CARDS)
        if (s.COMMAND.empty()) return s;
    return C.CARDS.back();
}

// The words of the reader for a value of FIELD left off, where its partner stands.
std::string left_off(std::string_view FIELD) { return std::string(FIELD) + " = (NOTHING) IS NOT A NUMBER"; }

}  // namespace

std::span<const CardShape> point_list_cards(List L, int MODE) {
    const int m = MODE == kPolar ? 1 : MODE == kLattice ? 2 : 0;
    switch (L) {
        case List::arc: return kArcLists[m];
        case List::corners: return kCornerLists[m];
        case List::midsides: break;
    }
    return kMidsideList;
}

void keep_region() {
    // The level's own refusal of an option the card holds after REGION: the region the card names
    // stays defined and current, as it would had the card been refused by the command itself.
    const ffld::Taken& card = ffld::taken();
    if (!card.REFUSED_BY || card.REFUSED_BY->WORD == "REGION" || !card.has("REGION")) return;
    region();
}

void level(const Command& C, const std::function<void(Values&)>& CARD) {
    log();
    ffld::iodati.INDENT += 3;
    Values f;
    for (;;) {
        menu::read(C.MENU, menu::Numbers::finite);
        const CardShape* card = ffld::which(C.CARDS);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        // A card without fields (what the reader hands on when a command deck ends) defines
        // nothing.
        if (ffld::blank_card()) continue;
        // A card that begins with a word none of the command's takes is no definition card:
        // ENDE is no END, and POINTT no POINT. From a script it is named as a command the level
        // does not know; typed, the word is refused as one nothing takes.
        if (!card) {
            if (!menu::unknown_card()) (void)ffld::take_card(definition(C));
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(C.CARDS, "END")) {
            ffld::iodati.INDENT -= 3;
            log();
            if (C.TOTAL) ffld::ffldou(0, 5, "TOTAL NUMBER OF NODES = " + rt::fmt::I(ccon.NGNOD, 4));
            return;
        }
        cdefcard.PLACE = ffld::script_card_place();
        CARD(f);
        cdefcard.PLACE.clear();
        if (menu::unwinding()) return;
    }
}

void usage(const Command& C) { ffld::ffldou(0, 5, C.USAGE); }

void refuse(const Command& C, int TOPIC, std::string_view TEXT, bool USAGE) {
    menu::refuse(TOPIC, TEXT);
    if (USAGE) usage(C);
}

bool region() {
    const ffld::Taken& card = ffld::taken();
    if (!card.has("REGION")) return true;
    int mode = kRegionDefine;
    fregion(card.value("REGION"), mode);
    return mode == 0;
}

std::array<int, 4> ij(int COUNT) {
    std::array<int, 4> v{};
    for (int k = 0; k < COUNT && k < 4; ++k) v[static_cast<std::size_t>(k)] = ffld::taken().integer("IJ", k + 1);
    return v;
}

bool ij_line(const Command& C, const std::array<int, 4>& V) {
    if (V[0] == V[2] || V[1] == V[3]) return true;
    refuse(C, C.IJ_LINE, C.LINE_TEXT, true);
    return false;
}

bool frames_whole(const Command& C, bool PS) {
    const ffld::Taken& card = ffld::taken();
    for (const std::string_view frame : {std::string_view("CS"), std::string_view("PS")}) {
        if ((frame == "PS" && !PS) || !card.has(frame)) continue;
        const bool x = card.given_value(frame, 1), y = card.given_value(frame, 2);
        if (x == y) continue;
        refuse(C, definition(C).TOPIC, left_off(x ? "Y0" : "X0"), true);
        return false;
    }
    return true;
}

void cs(Values& F) {
    const ffld::Taken& card = ffld::taken();
    if (!card.has("CS")) return;
    F.MODE = kCartesian;
    if (card.given_value("CS", 1) && card.given_value("CS", 2)) {
        F.X0 = card.real("CS", 1);
        F.Y0 = card.real("CS", 2);
    }
    if (card.given_value("CS", 3)) F.A0 = radians(card.real("CS", 3));
}

void ps(Values& F) {
    const ffld::Taken& card = ffld::taken();
    if (!card.has("PS")) return;
    F.MODE = kPolar;
    if (card.given_value("PS", 1) && card.given_value("PS", 2)) {
        F.PX0 = card.real("PS", 1);
        F.PY0 = card.real("PS", 2);
    }
    F.SIGN = 1.0;
    if (card.has("CW")) F.SIGN = -1.0;
    if (card.has("CCW")) F.SIGN = 1.0;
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

bool read_list_card(List L, int MODE) {
    for (;;) {
        menu::read(kListMenu, menu::Numbers::finite);
        const std::span<const CardShape> cards = point_list_cards(L, MODE);
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return false;
            continue;
        }
        // A card without fields (a command deck ended) holds no list: the list is read from
        // where the cards come from now.
        if (ffld::blank_card()) continue;
        // No word but the list's ends it: an END is no list, named so from a script and refused
        // as a word the list does not take when typed.
        if (!card) {
            if (!menu::unknown_card()) (void)ffld::take_card(cards.back());
            continue;
        }
        if (ffld::take_card(*card)) return true;
    }
}

void count_message(int TOPIC, int N, std::string_view FORMAT_END) {
    menu::refuse(TOPIC, "ONLY " + rt::fmt::I(N, 3) + " POINTS HAS BEEN DEFINED");
    ffld::ffldou(0, 5, std::string(kFormat) + std::string(FORMAT_END));
}

bool point_list(Values& F, const PointList& L, rt::fvec<double> X, rt::fvec<double> Y) {
    for (;;) {
        if (!read_list_card(L.LIST, F.MODE)) return false;
        int n = 1;
        // The pairs in card order: the leading ones in the mode in force, then each word's in
        // its own mode, which stays for the next list.
        for (const ffld::TakenOption& item : ffld::taken().ITEMS) {
            if (item.AT != 0) {
                const std::string_view w = item.OPTION->WORD;
                F.MODE = w == "RT" ? kPolar : w == "IJ" ? kLattice : kCartesian;
            }
            for (std::size_t k = 0; k + 1 < item.VALUES.size(); k += 2) {
                const ffld::Value& a = item.VALUES[k];
                const ffld::Value& b = item.VALUES[k + 1];
                if (F.MODE == kLattice) {
                    const int node = find(a.integer, b.integer);
                    if (node == 0) {
                        menu::refuse(L.UNABLE_TOPIC, "** UNABLE TO FIND IJ COORDINATES **");
                        continue;
                    }
                    store_point(n++, X, Y, {cnodet.XNOD(node), cnodet.YNOD(node)});
                    continue;
                }
                store_point(n++, X, Y, F.MODE == kPolar ? polar_point(F, a.real, b.real) : cartesian(F, a.real, b.real));
            }
        }
        if (n - 1 == L.POINTS) return true;
        count_message(L.COUNT_TOPIC, n - 1, "N=1,4");
    }
}

int find(long long I, long long J, int K) {
    // A position beyond the integers holds no node.
    if (I < INT_MIN || I > INT_MAX || J < INT_MIN || J > INT_MAX) return 0;
    int node = 0;
    fref(static_cast<int>(I), static_cast<int>(J), K, node, 1);
    return node;
}

int find(long long I, long long J) { return find(I, J, cregio.IREG); }

void position_line(long long I, long long J, int K) {
    ffld::ffldou(0, 5, "**  I=" + rt::fmt::I(I, 3) + " J=" + rt::fmt::I(J, 3) + " REGION=" + rt::fmt::I(K, 3));
}

double Spacing::fraction(long long K, long long N) const {
    if (N == 0) return 0.0;
    const double uniform = static_cast<double>(K) / static_cast<double>(N);
    if (!GEOMETRIC || Q == 1.0) return uniform;
    // A ratio whose powers come back to 1 (or leave the numbers) gives no progression.
    const double f = (std::pow(Q, static_cast<double>(K)) - 1.0) / (std::pow(Q, static_cast<double>(N)) - 1.0);
    return std::isfinite(f) ? f : uniform;
}

Spacing geoprog() {
    Spacing s;
    const ffld::Taken& card = ffld::taken();
    if (!card.has("GEOPROG")) return s;
    s.GEOMETRIC = true;
    s.Q = card.real("GEOPROG");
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

int free_slots() {
    int n = 0;
    for (int s = cnodet.LFREE; s >= 1 && s <= kMaxGeneratorNodes && n < kMaxGeneratorNodes; s = cnodet.LINK(s)) ++n;
    return n;
}

bool room(long long SLOTS) {
    const int left = free_slots();
    if (SLOTS <= left) return true;
    menu::refuse(0, "*** TOO BIG: ROOM FOR" + rt::fmt::I(left, 6) + " MORE NODES, AT MOST" +
                        rt::fmt::I(kMaxGeneratorNodes, 6) + " ***");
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
