// Colour tables: the colours of each window kind loaded into the X window, the red, green and
// blue that the PostScript writer prints for each colour number, and the colour numbers by
// role (background, foreground, levels, ramp) that the pictures draw with.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Words of coltab.
inline constexpr int kColBackground = 1;
inline constexpr int kColForeground = 2;
inline constexpr int kColLevels = 3;    // words 3..10
inline constexpr int kColRamp = 11;     // words 11..200, ramp positions 1..190
inline constexpr int kRampPositions = 190;
inline constexpr int kColRed = 201;     // word 201 + K: red of colour K
inline constexpr int kColBlue = 501;    // word 501 + K: blue of colour K
inline constexpr int kColGreen = 801;   // word 801 + K: green of colour K
inline constexpr int kPrintColours = 300;  // colours 0..299 have print components

// Role table (words 1..200) and print components (words 201..1100).
struct Coltab {
    rt::Arr1<int, 1100> W;
};
inline Coltab coltab;

// Colour numbers handed to the plot layer.
struct Gnpcol {
    rt::Arr1<int, 23> W;
};
inline Gnpcol gnpcol;

// Number of grey shades of grey fills (never set: 0).
struct Cshades {
    int NSHADE = 0;
};
inline Cshades cshades;

// Monochrome flag of the PostScript writer (never set: 0, colour fills).
struct Cmono {
    int MONO = 0;
};
inline Cmono cmono;

// The sorted colour cube of colorset: 125 red, green, blue triples (room for 144), built on
// the first call with kind 5 or 6 (ISUM = 100 once built).
struct Ccube {
    rt::Arr2<int, 3, 144> ICC;
    int ISUM = 0;
};
inline Ccube ccube;

// Window kinds of colorset.
inline constexpr int kKindHardware = 1;
inline constexpr int kKindBW = 2;
inline constexpr int kKindGray16 = 3;
inline constexpr int kKindGray256 = 4;
inline constexpr int kKindColor16 = 5;
inline constexpr int kKindColor256 = 6;

// Loads the colours of window kind KIND and rewrites the role table. Kind 1 loads nothing and
// asks "POSTSCRIPT ? (0-no/1-yes)" on the terminal.
void colorset(int KIND);
// Fills gnpcol.
void gpcol();

}  // namespace narvel
