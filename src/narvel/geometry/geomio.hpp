// Helpers of the geometry readers and of the geometry routines (internal to this folder):
// reading records of "files/input", echo lines, storing into IGEOM and RGEOM with their
// limits, small 3-vector algebra, and the corners of a figure.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "narvel/blocks/utilities.hpp"
#include "runtime/format.hpp"

namespace narvel::geomio {

// ---- Reading and echo --------------------------------------------------------------------

// Names the entity being read ("SURFACE", 3) for the message of a failed read.
void set_entity(std::string_view kind, int number);
void clear_entity();

// One record of "files/input" (a read starting on a new line): one integer, N integers or N
// reals. A record of N <= 0 values still takes its line. A value that cannot be read, or the
// end of the file, ends the run with a message naming the file and ITEM.
int read_int(std::string_view item);
void read_ints(int* v, int n, std::string_view item);
// A real (a coordinate, a centre, a radius, a coefficient of a surface) beyond
// kMaxGeometryValue in size, infinite or not a number ends the run with the same message
// naming the entity and the value (X, Y, Z when XYZ: the values are a point's coordinates).
void read_reals(double* v, int n, std::string_view item, bool xyz = false);

// The largest size of a real of the geometry model. The checks and maps of the model multiply
// coordinate differences together: cross products of edge vectors and their norms (a fourth
// power), the determinants and Newton steps on the surfaces (products of a few derivatives,
// each a difference or twice a coordinate). With every value within 1e30, a product of up to
// ten differences stays below (2e30)^10 = 1e303, short of the largest double (1.8e308), so no
// test overflows and reports a fault the data does not have (a curve from (1, 0) to (1e308,
// 1e308) whose endpoints "coincide"). sqrt(DBL_MAX)/2, the bound that keeps a single square
// finite, would not protect those products; 1e30 is still far beyond any size of a model.
inline constexpr double kMaxGeometryValue = 1.0e30;

// Ends the run on a value of ITEM (of the entity being read) that was read well but cannot be
// used: "*** ERROR IN files/input (ITEM of ENTITY): PROBLEM".
[[noreturn]] void refuse(std::string_view item, std::string_view problem);
// Ends the run on a LABEL that the reader ROUTINE does not take: its own line ("ERROR IN
// READPO ! LABEL = 10"), then a line naming the entity, the line of "files/input" that holds
// the label, the labels the kind takes (ALLOWED) and, as a label out of place is most often
// the record after the last entity of the kind, the count that would end the kind there.
[[noreturn]] void bad_label(std::string_view routine, int label, std::string_view allowed);
// Refuses the count NAME = VALUE of ITEM outside LO .. HI ("NC = 11, MUST BE 0 TO 10").
void check_count(std::string_view item, std::string_view name, int value, int lo, int hi);

// One line on "files/output".
void echo(const std::string& line);
// One line on the terminal.
void term(const std::string& line);

// Free-format line: TEXT followed by N values.
template <class T>
std::string line(std::string_view text, const T* v, int n) {
    rt::fmt::Free f;
    f << text;
    for (int k = 0; k < n; ++k) f << v[k];
    return f.str();
}

// Stores V at IGEOM(IG + 1) and advances IG; beyond MAXIG writes OVERFLOW and stops.
void store_int(int v, int& ig, std::string_view overflow);
// Stores V at RGEOM(RG + 1) and advances RG; beyond MAXRG writes "TOO SMALL MAXRG !!" and stops.
void store_real(double v, int& rg);

// Writes "INCONSISTENCY IN GEOMETRY DATA !" and the given lines on the terminal, then stops.
[[noreturn]] void inconsistent(std::initializer_list<std::string> lines);

// Checks of the model beyond the mirrored links, refusing data that the evaluation routines
// could not use (numbers outside the counts of their kinds, definitions that divide by zero or
// never end). Each writes "INCONSISTENCY IN GEOMETRY DATA !" and its lines and stops.
// After the points are read: points, surfaces and the links between them.
void check_points_and_surfaces();
// After the whole section is read, before the links are compared: every number in range.
void check_numbers();
// Last: degenerate curves and figures.
void check_shapes();

// ---- Small vector algebra ----------------------------------------------------------------

// A 3-vector (a type of this namespace, so that its operators below are found wherever it is used).
struct V3 : std::array<double, 3> {};

inline V3 v3(const double* p) { return {p[0], p[1], p[2]}; }
inline V3 operator+(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V3 operator-(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V3 operator*(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 crossv(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const V3& a) { return std::sqrt(dot(a, a)); }

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kSqrt2 = 1.4142135623730951;

// ---- Model access ------------------------------------------------------------------------

// The corners of a figure with NSIDES sides whose edge curves are IGEOM(IPTR + 1 .. IPTR +
// NSIDES): corner k is the point where side k begins. Coordinates not given by the point
// (the third one in two dimensions) are 0.
void figure_corners(int iptr, int nsides, V3* XV);

// The point XC and the derivative T = dXC/ds of the side curve NC (signed) at the position S
// along the side, measured from the corner where the side begins (S = 0) to the next corner
// (S = 1). Entries the curve does not fill are 0.
void side_point(int NC, double s, V3& XC, V3& T);

// The centre of a circular curve C, NDIM values from its real data (the rest 0).
V3 curve_centre(int c);

// Splits a signed nickname into number and type (number = |N| / 10, type = |N| mod 10).
inline void split_nick(int N, int& number, int& type) { decode(N < 0 ? -N : N, number, type); }

}  // namespace narvel::geomio
