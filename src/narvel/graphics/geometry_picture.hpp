// The geometry picture: the geometry model of "files/input" drawn before any mesh exists. A
// plane model (NDIM = 2) shows the lines of its curves; a model in space (NDIM = 3) shows the
// shaded, hidden-surface picture of its triangle and rectangle figures, with the numbers of
// figures, blocks and curves, a cross-section and a choice of hidden blocks. Each picture
// talks to the user through list-directed prompts and answers on the terminal and waits for a
// click in the graphics window before every menu.
//
// Nicknames: triangle figure k and triangular block k are 10k + 1, rectangle figure k and
// rectangular block k are 10k + 2. The hidden list (graphsp) holds nicknames; in space it
// always starts with the entry 0, which stands for "no block", so that a face with no block on
// one side counts as bordering a hidden block.
//
// The piece code (graphmod IGTRCU) of the geometry picture:
//   code / 10000            the number written on the piece (a figure or block nickname on
//                           the label piece, a curve number on a border piece), 0 for none;
//   code mod 10000 >= 2000  class 3: a face bordering a hidden block (fill colour 8);
//   1000 .. 1999            class 2: turned away (model of surfaces) or second face of its
//                           block (fill colour 5);
//   below 1000              class 1 (fill colour 2);
//   units, tens, hundreds   digit 1: draw the edge from corner 1 to 2, 3 to 2, 1 to 3.
// The fill colours are colour numbers of the window layer, not roles of coltab.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// ---- Kept settings ------------------------------------------------------------------------

// The plane picture: the degree of coarseness R and the scale and view centre of the whole
// model (option 4 returns to them).
struct Cobject2 {
    int R = 0;
    double SCALE = 0.0;
    double VIEWU = 0.0;
    double VIEWV = 0.0;
};
inline Cobject2 cobject2;

// The picture in space: the degree of coarseness R, the nicknames of the blocks to stay
// visible IGV, and the point of the section plane XCL (frame order).
inline constexpr int kMaxVisible = 20;
struct Cobject3 {
    int R = 0;
    rt::Arr1<int, kMaxVisible> IGV;
    rt::Arr1<double, 3> XCL;
};
inline Cobject3 cobject3;

// The listing: the box of the listed pieces in rotated coordinates, and whether the lists
// have been found full in this listing.
struct Clsvistr {
    rt::Arr1<double, 3> XMIN;
    rt::Arr1<double, 3> XMAX;
    int FULL = 0;
};
inline Clsvistr clsvistr;

// Parts of the piece code.
inline constexpr int kCodeNumber = 10000;
inline constexpr int kCodeHiddenSide = 2000;
inline constexpr int kCodeSecondFace = 1000;
inline constexpr int kCodeEdge12 = 1;
inline constexpr int kCodeEdge32 = 10;
inline constexpr int kCodeEdge13 = 100;

// Fill colours of the three classes (window layer colour numbers).
inline constexpr int kFillClass1 = 2;
inline constexpr int kFillClass2 = 5;
inline constexpr int kFillClass3 = 8;

// ---- Routines -----------------------------------------------------------------------------

// The entry: asks "PLEASE SELECT KIND OF WINDOW FOR GRAPHICS" (kinds 1 to 6), provides the
// piece lists for the picture's lifetime, opens the window (initwin) and shows the model
// (grgeom).
void graphg();
// object2 for a plane model, object3 for a model in space, nothing otherwise.
void grgeom();
// The picture of a plane model and its menu (options 0 to 4).
void object2();
// The picture of a model in space and its menu (options 0 to 11).
void object3();
// Lists the visible pieces of the figures: sets gparams.NPIECE, gscale2 words 2-7 (extent and
// centre of the listed pieces) and 21-26 (the model box), and orders them (sortz). Writes its
// trace lines on the terminal.
void lsvistr();
// Draws the listed pieces in their order, filled by class and with the edges of their code;
// INUM = 1 writes the numbers they carry.
void dpvistr(int INUM);
// Draws every curve as NRSUB straight segments.
void dpallcu();
// Writes the nicknames of the visible blocks at their centres.
void dpblno();
// Writes the nicknames of the visible figures at their centres.
void dptrno();

// The coarseness dialogue: asks for the degree R (1 to 4; other answers are changed to the
// nearer end with "HAVE CHANGED TO 4" or "HAVE CHANGED TO 1") and sets NRSUB = 2^R and
// gscale2 word 1 = 1 / NRSUB.
void coarseness_dialogue(int& R);
// "SET NEW COORDINATES OF THE CENTRAL POINT.": moves the view centre by the two answers times
// SCALE.
void centre_dialogue();
// "SET MAGNIFICATION FACTOR": SCALE is divided by the answer's magnitude; 0 is asked again.
void magnification_dialogue();
// True when NICK is in the hidden list.
bool is_hidden(int NICK);

}  // namespace narvel
