// The frame every node command of the NODES level shares: the command level with its
// definition cards, the options REGION= and IJ=, the cartesian (CS) and polar (PS) frames,
// the point lists of ARC and GRID, the rule that numbers a generated node, and the counts.
// Every card of a node command is read against its declaration (ffld/cards.hpp): the options
// the commands share are declared here, each command's own next to its code.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "bostra/display/window/menu.hpp"
#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// pi as the generator's angles use it: the single-precision value.
inline constexpr double kGeneratorPi = 3.1415927410125732;
inline constexpr double kGeneratorHalfPi = 1.5707963705062866;

// polar(X, Y, R, T): radius and angle of (X, Y), T in (-pi/2, 3 pi/2].
void polar(double X, double Y, double& R, double& T);

}  // namespace bostra

namespace bostra::frame {

// How numbers of a point list are read.
inline constexpr int kCartesian = 0;
inline constexpr int kPolar = 1;
inline constexpr int kLattice = 2;

// The frame values of a command level, from its entry to its END.
struct Values {
    int MODE = kCartesian;
    double X0 = 0.0;  // origin of the cartesian frame
    double Y0 = 0.0;
    double A0 = 0.0;  // its rotation, radians
    double PX0 = 0.0;  // centre of the polar frame
    double PY0 = 0.0;
    double SIGN = 1.0;  // +1 counter-clockwise angles, -1 clockwise
};

// --- The declarations the node commands share.

// A coordinate, an angle, a ratio: any finite number.
inline constexpr ffld::Declared kReal{ffld::ValueKind::real, {}, ffld::Empty::refused, {}, false};
// A lattice index: the number truncated toward zero, within the 32-bit integers.
inline constexpr ffld::Declared kIndex{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
// A region: a name, or a number 0 to 20 (its integer part).
inline constexpr int kMaxRegionNumber = 20;
inline constexpr ffld::Declared kRegionValue{ffld::ValueKind::integer_or_word, ffld::between(0, kMaxRegionNumber),
                                             ffld::Empty::refused, {}, false};
inline constexpr ffld::Refusal kNoRegionName{"** EXPECTING NAME OR NUMBER AFTER \"REGION\" **", 130};
inline constexpr ffld::Refusal kBadRegionNumber{"** INVALID REGION NUMBER **", 128};
inline constexpr ffld::Field kRegionField[] = {{"REGION", kRegionValue}};
inline constexpr ffld::Field kFromField[] = {{"FROM", kRegionValue}};
// REGION= defines a new region, current from this card on; FROM= (REFLECT, TIE) looks one up.
inline constexpr ffld::Option kRegionOption{"REGION", kRegionField, -1, ffld::Repeat::once, {}, kNoRegionName,
                                            kBadRegionNumber};
inline constexpr ffld::Option kFromOption{"FROM", kFromField, -1, ffld::Repeat::once, {}, kNoRegionName, kBadRegionNumber};

// IJ=I,J (POINT) and IJ=IMIN,JMIN,IMAX,JMAX (the others), and the option with the command's help
// topics of "*** OPTION "IJ" MISSING ***" (followed by the usage line when MISSING_USAGE) and
// "*** I,J BOUNDS NOT FOUND ***" (followed by it).
inline constexpr ffld::Field kIjPoint[] = {{"I", kIndex}, {"J", kIndex}};
inline constexpr ffld::Field kIjBlock[] = {{"IMIN", kIndex}, {"JMIN", kIndex}, {"IMAX", kIndex}, {"JMAX", kIndex}};
constexpr ffld::Option ij_option(std::span<const ffld::Field> FIELDS, int MISSING, int BAD, std::string_view USAGE,
                                 bool MISSING_USAGE = true) {
    return ffld::Option{"IJ",
                        FIELDS,
                        -1,
                        ffld::Repeat::once,
                        ffld::Refusal{"*** OPTION \"IJ\" MISSING ***", MISSING, MISSING_USAGE ? USAGE : std::string_view{}},
                        ffld::Refusal{"*** I,J BOUNDS NOT FOUND ***", BAD, USAGE}};
}

// CS,X0,Y0,A0 (each may be left off: X0 and Y0 go together, A0 in degrees) and PS,X0,Y0 with
// CW or CCW anywhere on the card.
inline constexpr ffld::Field kCsFields[] = {{"X0", kReal}, {"Y0", kReal}, {"A0", kReal}};
inline constexpr ffld::Field kPsFields[] = {{"X0", kReal}, {"Y0", kReal}};
inline constexpr ffld::Option kCsOption{"CS", kCsFields, 0};
inline constexpr ffld::Option kPsOption{"PS", kPsFields, 0};
inline constexpr ffld::Option kCwOption{"CW", {}};
inline constexpr ffld::Option kCcwOption{"CCW", {}};

// GEOPROG=Q: the ratio of a geometric spacing.
inline constexpr ffld::Field kGeoprogField[] = {{"GEOPROG", kReal}};
inline constexpr ffld::Option kGeoprogOption{"GEOPROG", kGeoprogField, -1, ffld::Repeat::once, {},
                                             ffld::Refusal{" GEOMETRIC PROGRESSION COEFFICIENT UNREADABLE", 0}};

// The END of a command level (it takes nothing after its word).
inline constexpr ffld::CardShape kEndCard{.COMMAND = "END"};

// The definition card of a node command: options only (a card that begins with one of them, or
// with no word), NAME the command's word for the reader's messages, USAGE said after them (and
// after the level's own refusals that say it), TOPIC the help topic of the reader's own refusals.
// A card refused by the level's own message of an option after REGION keeps the region it defines.
void keep_region();
constexpr ffld::CardShape definition_card(std::string_view NAME, std::span<const ffld::Option> OPTIONS,
                                          std::string_view USAGE, int TOPIC) {
    return ffld::CardShape{"", {}, OPTIONS, {}, NAME, USAGE, TOPIC, keep_region, nullptr};
}

// What a node command's level is: its menu, its usage line, its cards ("?", H, END and its
// definition card), its line message (ARC, ELLIPSE, CONNECT), whether END prints the total.
struct Command {
    int MENU;
    std::string_view USAGE;
    std::span<const ffld::CardShape> CARDS;
    int IJ_LINE = 0;
    std::string_view LINE_TEXT = "** IJ DOES NOT DEFINE A LINE **";
    bool TOTAL = true;
};

// -1, 0 or 1 by the sign of V.
inline int sign(long long V) { return (V > 0) - (V < 0); }

// Runs the level of a node command: logs the line that opened it, reads its cards until END and
// hands each definition card the reader took (ffld::taken()) to CARD. A card that begins with a
// word the level does not know is named so from a script (ENDE is no END) and refused as a word
// nothing takes when typed. Returns at END (after the total) or at once when a replay was
// requested.
void level(const Command& C, const std::function<void(Values&)>& CARD);

// The usage line of the command (kind 5).
void usage(const Command& C);
// A refusal: message TEXT of kind 2 with TOPIC (menu::refuse: from a script with the card's
// place), then the usage line when USAGE.
void refuse(const Command& C, int TOPIC, std::string_view TEXT, bool USAGE);

// REGION option of the card: defines the region named after it, which becomes current. False
// when the card is to be dropped.
bool region();
// The IJ values of the card (COUNT 2 or 4).
std::array<int, 4> ij(int COUNT);
// Whether IMIN..IMAX, JMIN..JMAX is a line; refused with the command's line message if not.
bool ij_line(const Command& C, const std::array<int, 4>& V);
// Whether the card's CS (and, with PS, its PS: the commands that declare it) give their X0 and
// Y0 together (both or neither); refused, naming the one left off, if not.
bool frames_whole(const Command& C, bool PS = true);
// CS and PS options: CS first, then PS, so that a card with both ends polar.
void cs(Values& F);
void ps(Values& F);
// The point (u, v) of the cartesian frame, and the point (r, t), t in degrees, of the polar one.
std::array<double, 2> cartesian(const Values& F, double U, double V);
std::array<double, 2> polar_point(const Values& F, double R, double T);
// Degrees to radians.
double radians(double DEGREES);

// The point lists: ARC's, GRID's corners, GRID's mid-side points.
enum class List { arc, corners, midsides };
// The cards of point list L read while MODE is in force (kCartesian, kPolar, kLattice): "?", H
// and the list, numbers in pairs (XI,YI; RI,TI; I,J) whose leading ones are read in MODE, and
// the words XY, RT and IJ (and on the mid-side list CURV, a centre XC,YC) that switch how the
// pairs after them are read. The mid-side list always starts cartesian. A deck reaches them
// from a node command's definition card: GRID's POINT=4 or POINT=8 card is followed by the
// corner list, POINT=8's corner list by the mid-side list, ARC's POINT=n card (without FILE=) by
// its list; a list refused is read again.
std::span<const ffld::CardShape> point_list_cards(List L, int MODE);

// A point list of ARC (up to 100 points) or of the corners of GRID.
struct PointList {
    List LIST;
    int POINTS;        // points the list must hold
    int UNABLE_TOPIC;  // help topic of "** UNABLE TO FIND IJ COORDINATES **"
    int COUNT_TOPIC;   // and of the point-count message
};
// Reads point lists until one holds exactly L.POINTS points, which go into X and Y. A list
// that holds more points than X has room for is read without storing the extra ones (and is
// refused by its count). False when a replay was requested.
bool point_list(Values& F, const PointList& L, rt::fvec<double> X, rt::fvec<double> Y);
// The point-count message of a list with N complete points and its format line (N=1,4 or
// N=5,8).
void count_message(int TOPIC, int N, std::string_view FORMAT_END);
// Reads the card of point list L in MODE until the reader takes one ("?" and H answered, a
// card refused read again). False when a replay was requested.
bool read_list_card(List L, int MODE);

// The node at (I, J) of region K (the current region when K is not given); 0 when absent (also
// for a position beyond the 32-bit integers, which no node holds).
int find(long long I, long long J, int K);
int find(long long I, long long J);
// The kind-5 line that names a missing node's position and region.
void position_line(long long I, long long J, int K);

// The spacing of the nodes along a line: uniform, or with steps growing by the ratio Q.
struct Spacing {
    bool GEOMETRIC = false;
    double Q = 1.0;
    // The fraction of the line covered after K of its N steps.
    double fraction(long long K, long long N) const;
};
// GEOPROG option of the card: the ratio after it; uniform spacing without it.
Spacing geoprog();

// Whether the curve records have room for one more curved line of NVALUES values; a message
// naming the limit when they have not.
bool curve_room(int NVALUES);
// Whether the node store has room for SLOTS more definitions (every definition of a position
// takes a slot of its own); a "TOO BIG" refusal naming the room left when it has not.
bool room(long long SLOTS);
// The slots of the node store still free.
int free_slots();

// The node definition rule: node (I, J) of the current region keeps its number or gets
// NGNOD + 1, is defined there and placed at (X, Y). Returns its number.
int define(int I, int J, double X, double Y);
// A new global number (NGNOD + 1); the run ends when the store could not hold it.
int new_number();

// "NUMBER OF NODES GENERATED :" with the increase of NGNOD since BEFORE (kind 5).
void generated(int BEFORE);
// Logs the current card.
void log();

}  // namespace bostra::frame
