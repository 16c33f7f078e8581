// The frame every node command of the NODES level shares: the command level with its
// definition cards, the options REGION= and IJ=, the cartesian (CS) and polar (PS) frames,
// the point lists of ARC and GRID, the rule that numbers a generated node, and the counts.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "bostra/display/window/menu.hpp"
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

// What differs between the node commands in the frame's messages.
struct Command {
    int MENU;               // menu number of the definition cards
    std::string_view USAGE;  // the usage line
    int IJ_MISSING;         // help topics of the IJ messages
    int IJ_BOUNDS;
    int IJ_LINE = 0;
    std::string_view LINE_TEXT = "** IJ DOES NOT DEFINE A LINE **";
    bool MISSING_IF_CLEAN = false;  // IJ missing is reported only for a card read without error
    bool MISSING_USAGE = true;      // and then followed by the usage line
    bool TOTAL = true;              // END prints the total number of nodes
    // The words of its definition cards (REGION, IJ and the frames among them). A card of a
    // file whose first field is a word none of them is a command the level does not know.
    std::span<const menu::Word> WORDS = {};
};

// -1, 0 or 1 by the sign of V.
inline int sign(int V) { return (V > 0) - (V < 0); }

// The current card's fields.
bool number(int I);
bool word(int I);
double value(int I);
// A lattice index: the value truncated toward zero (held within +-1.0E8, far beyond any
// lattice the node store can fill).
int lattice(int I);
// The field that follows the first KEY of the card, or 0 when KEY is not on it as a name (the
// value of another name, REGION=CS say, is no option).
int option(std::string_view KEY);
bool on_card(std::string_view KEY);

// Runs the level of a node command: logs the line that opened it, reads definition cards with
// the command's menu until END and hands each to CARD with the reader's status. A card of a
// file that begins with a word none of the command's (ENDE for END) is named as a command the
// level does not know and handed on to nothing. Returns at END (after the total) or at once
// when a replay was requested.
void level(const Command& C, const std::function<void(Values&, int IERR)>& CARD);

// The usage line of the command (kind 5).
void usage(const Command& C);
// A refusal: message TEXT of kind 2 with TOPIC (menu::refuse: from a file with the card's line
// and its unknown words), then the usage line when USAGE.
void refuse(const Command& C, int TOPIC, std::string_view TEXT, bool USAGE);

// REGION option: defines the region named after it, which becomes current. False when the
// card is to be dropped.
bool region();
// IJ option with COUNT (2 or 4) numbers into V. False (after its message) when missing or
// malformed.
bool ij(const Command& C, int COUNT, int IERR, std::array<int, 4>& V);
// Whether IMIN..IMAX, JMIN..JMAX is a line; refused with the command's line message if not.
bool ij_line(const Command& C, const std::array<int, 4>& V);
// CS and PS options: CS first, then PS, so that a card with both ends polar.
void cs(Values& F);
void ps(Values& F);
// The point (u, v) of the cartesian frame, and the point (r, t), t in degrees, of the polar one.
std::array<double, 2> cartesian(const Values& F, double U, double V);
std::array<double, 2> polar_point(const Values& F, double R, double T);
// Degrees to radians.
double radians(double DEGREES);

// A point list of ARC (up to 100 points) or of the corners of GRID.
struct PointList {
    int POINTS;          // points the list must hold
    bool COUNT_AT_FIND;  // a lattice point counts once its node is found (else at its second number)
    int UNABLE_TOPIC;    // help topic of "** UNABLE TO FIND IJ COORDINATES **"
    int COUNT_TOPIC;     // and of the point-count message
    std::string_view FORMAT_END = "N=1,4";
};
// The words of a point list card (the mid-side list of GRID takes CURV too).
inline constexpr std::array<menu::Word, 3> kListWords = {{{"XY"}, {"RT"}, {"IJ"}}};
// Reads point lists (menu 4) until one holds exactly L.POINTS points, which go into X and Y.
// A list that holds more points than X has room for is read without storing the extra ones
// (and is refused by its count). False when a replay was requested.
bool point_list(Values& F, const PointList& L, rt::fvec<double> X, rt::fvec<double> Y);
// The point-count message of a list with N complete points and its format line.
void count_message(int TOPIC, int N, std::string_view FORMAT_END);
// Reads the card of a point list: menu 4, "?" and H handled. False when a replay was requested.
bool read_list_card();

// The node at (I, J) of region K (the current region when K is not given); 0 when absent.
int find(int I, int J, int K);
int find(int I, int J);
// The kind-5 line that names a missing node's position and region.
void position_line(int I, int J, int K);

// The spacing of the nodes along a line: uniform, or with steps growing by the ratio Q.
struct Spacing {
    bool GEOMETRIC = false;
    double Q = 1.0;
    // The fraction of the line covered after K of its N steps.
    double fraction(int K, int N) const;
};
// GEOPROG option: the ratio after it; without a number there, a message and uniform spacing.
Spacing geoprog();

// Whether the curve records have room for one more curved line of NVALUES values; a message
// naming the limit when they have not.
bool curve_room(int NVALUES);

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
