// The PostScript writer: one landscape page per file, named by LASER=name on the current
// input card and never overwritten. Figures arrive in inches and are written in points, one
// item per line, through a buffer of five items.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace narvel {

// Unit of the open PostScript file.
inline constexpr int kPsUnit = 79;
// Items buffered before they are written.
inline constexpr int kPsItems = 5;

// Item codes.
inline constexpr int kPsNewPath = 1;   // newpath moveto
inline constexpr int kPsLineTo = 2;
inline constexpr int kPsMoveTo = 3;
inline constexpr int kPsClose = 4;     // lineto closepath
inline constexpr int kPsFill = 5;      // fill in a colour
inline constexpr int kPsStroke = 6;    // stroke in black
inline constexpr int kPsClip = 7;
inline constexpr int kPsFont = 8;      // font size
inline constexpr int kPsInitClip = 9;

// Buffered items; IUNIT is 0 while no file is open; ICOLMD 1 for colour fills, 0 for grey.
struct Wvpost1 {
    int NITEM = 0;
    rt::Arr1<int, kPsItems> ICODE;
    int IUNIT = 0;
    int ICOLMD = 0;
};
inline Wvpost1 wvpost1;

// The values of the buffered items: a point in points, or a value in the x place.
struct Wvpost2 {
    rt::Arr2<float, 2, kPsItems> XYPS;
};
inline Wvpost2 wvpost2;

// The name of the file (an 8-character word, blank-padded).
struct Wvpost3 {
    rt::FText<10> NAME;
};
inline Wvpost3 wvpost3;

// Opens the file named by LASER on the current card and writes the prolog. An existing file
// is refused and the name is taken from the next card of the current input.
void wvopps();
// Appends one item: codes 1-4 the point (X, Y) in inches, 5 the colour value Y, 8 the font
// size X, the others no value.
void wvpsout(float X, float Y, int ICODE);
// A black line.
void wvpsdl(float X1, float Y1, float X2, float Y2, int ICOL);
// A black point.
void wvpspx(float X, float Y, int ICOL);
// Polygon XY(1..2, 1..N): filled in ICOL1 (none when negative), stroked in black when ICOL2
// differs.
void wvpsfp(int N, rt::fmat<const float> XY, int ICOL1, int ICOL2);
// Clip to the rectangle CLIP = x1, y1, x2, y2.
void wvpscl(rt::fvec<const float> CLIP);
// The first NCH characters of TEXT from (X, Y), 15 points when ISIZE >= 16, else 12.
void wvpste(float X, float Y, int ISIZE, std::string_view TEXT, int IANG, int NCH, int ICOL);
// Writes the buffered items.
void flushps();
// Ends the page and closes the file; switches every echo off.
void wvclps();

}  // namespace narvel
