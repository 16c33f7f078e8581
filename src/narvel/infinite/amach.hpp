// Machine constants of the integer, single- and double-precision formats, by index, over one
// set of tables filled on first use; and two small arithmetic probes.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// The tables: IMACH(1..17) integer properties (units, integer and exponent ranges), RMACH and
// DMACH(1..5) smallest normalised number, largest number, smallest and largest relative
// spacing, log10 of the base. TEST is 0 until the tables are filled.
struct Cmach {
    rt::Arr1<int, 17> IMACH;
    rt::Arr1<float, 5> RMACH;
    rt::Arr1<double, 5> DMACH;
    double TEST = 0;
};
inline Cmach cmach;

// Entry I of the tables. An index outside 1..16 (1..5 for the reals) prints
// "I1MACH.. Bad argument: I =" (R1MACH, D1MACH) with the index, then "I1MACH error"
// (R1MACH, D1MACH), and ends the run with status 1.
int i1mach(int I);
float r1mach(int I);
double d1mach(int I);

// MODE 0: I1 = IMACH(I), I in 1..17; MODE 1: R1 = RMACH(I); any other MODE: D1 = DMACH(I),
// I in 1..5. An index outside the table ends the run like d1mach.
void amach(int MODE, int I, int& I1, float& R1, double& D1);

// Y = (X + 1) + X when X is 0 or negative and that sum minus 1 is not 0; otherwise Y = 0.
void amtest(double& Y, double X);
// X - 1.
double amsub1(double X);

}  // namespace narvel
