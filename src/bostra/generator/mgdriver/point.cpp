// point: the POINT command, which places single nodes.
#include <array>
#include <string>
#include <string_view>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kPointWords[] = {
    {"IJ"}, {"REGION", menu::Takes::word}, {"CS"}, {"PS"}, {"CW"}, {"CCW"}, {"XY"}, {"RT"}, {"INQUIRE"}};
// The help topic of a point list cut short.
constexpr int kPointCutTopic = 31;
const frame::Command kPointCommand{
    .MENU = 31,
    .USAGE = "IJ=I,J,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}{{XY},XI,YI},{{RT},RI,T},{INQUIRE}",
    .IJ_MISSING = 87,
    .IJ_BOUNDS = 86,
    .MISSING_IF_CLEAN = true,
    .WORDS = kPointWords,
};

// Whether field I is XY or RT standing as a name, which starts a list (REGION=XY names a region).
bool list_word(int I) {
    return frame::word(I) && (ffld::iodatc.WORD(I) == "XY" || ffld::iodatc.WORD(I) == "RT") && !menu::value_field(I);
}

// The points typed on the card itself after XY or RT; the numbers of the other options are
// never read as coordinates. Returns the number of complete points, the last in AT.
int card_points(frame::Values& F, std::array<double, 2>& AT) {
    bool reading = false;
    int points = 0, p = 0;
    double first = 0.0;
    for (int i = 1; i <= ffld::iodati.NFIELD; ++i) {
        if (list_word(i)) {
            ffld::take_field(i);
            F.MODE = ffld::iodatc.WORD(i) == "XY" ? frame::kCartesian : frame::kPolar;
            reading = true;
            p = 0;
            continue;
        }
        if (!frame::number(i)) {
            reading = false;
            continue;
        }
        if (!reading) continue;
        if (++p == 1) {
            first = frame::value(i);
            continue;
        }
        AT = F.MODE == frame::kPolar ? frame::polar_point(F, first, frame::value(i))
                                     : frame::cartesian(F, first, frame::value(i));
        p = 0;
        ++points;
    }
    return points;
}

// The first XY or RT whose list leaves a point incomplete (no number after it, or an odd
// count of numbers), read by the same switch as card_points; empty when every list is whole.
std::string_view cut_list() {
    std::string_view list;  // XY or RT while its list is read; empty while reading is off
    int numbers = 0;
    for (int i = 1; i <= ffld::iodati.NFIELD + 1; ++i) {
        const bool starts = list_word(i);
        if (!list.empty() && frame::number(i)) {
            ++numbers;
            continue;
        }
        // Here the list being read (if any) ends: by another word, an empty field or the card's end.
        if (!list.empty() && (numbers == 0 || numbers % 2 != 0)) return list;
        list = !starts ? std::string_view{} : ffld::iodatc.WORD(i) == "XY" ? "XY" : "RT";
        numbers = 0;
    }
    return {};
}

void inquire(int I, int J) {
    int node = 0;
    fref(I, J, cregio.IREG, node, 1);
    const std::string at = rt::fmt::I(I, 3) + "," + rt::fmt::I(J, 3);
    if (node == 0) {
        menu::refuse(88, "** NO NODE AT IJ=(" + at + ")");
        return;
    }
    ffld::ffldou(0, 5, "(" + at + ")    X=" + rt::fmt::E(cnodet.XNOD(node), 14, 7) + " Y=" +
                           rt::fmt::E(cnodet.YNOD(node), 14, 7));
}

void point_card(int& IBLOCK, frame::Values& F, int IERR) {
    if (!frame::region()) return;
    std::array<int, 4> ij{};
    if (!frame::ij(kPointCommand, 2, IERR, ij)) return;
    // A point cut short is refused whole: its card changes neither the frame nor a node.
    if (const std::string_view cut = cut_list(); !cut.empty()) {
        frame::refuse(kPointCommand, kPointCutTopic, "*** FORMAT ERROR AFTER \"" + std::string(cut) + "\" ***", true);
        return;
    }
    frame::cs(F);
    frame::ps(F);
    std::array<double, 2> at{};
    const int points = card_points(F, at);
    const int before = ccon.NGNOD;
    if (points == 1) {
        ++IBLOCK;
        frame::define(ij[0], ij[1], at[0], at[1]);
    } else if (points == 0 && frame::on_card("INQUIRE")) {
        inquire(ij[0], ij[1]);
        return;
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

void point(int& IBLOCK) {
    frame::level(kPointCommand, [&IBLOCK](frame::Values& F, int IERR) { point_card(IBLOCK, F, IERR); });
}

}  // namespace bostra
