// The three-dimensional picture toolkit: the observer transform, the picture window, the piece
// lists and the per-piece helpers shared by the geometry picture and the solution surface
// picture.
//
// A picture is drawn in parallel projection. A model point (x, y, z) is held in the picture
// frame in the cyclic order (y, z, x) when the mesh is three-dimensional (NDIMEN != 2); the
// rotation RMAT of gtransf turns the frame so that the observer looks along the third axis:
// the first two rotated coordinates (u, v) are the picture coordinates, the third is the depth
// (larger is nearer the observer). Vectors that the dialogues read in user order (x, y, z) are
// stored in the same frame order: the user's first component goes to word 3, the second to
// word 1, the third to word 2.
//
// A picture is cut into small flat triangles, the pieces, listed in the graphmod lists with
// their rotated corners and depth; sortz orders them farthest first, and drawing in that order
// lets nearer pieces paint over farther ones.
//
// The window: initwin opens the picture window once (colour table and click prompt), selwin
// reopens and clears it before every drawing with the PostScript echo on (the file is named by
// LASER on the current card). A rotated point (u, v) is drawn at the window point
//   ((u - gscale2 word 8) / SCALE * word 17 + word 18, (v - word 9) / SCALE * word 17 + word 19)
// (picture_to_window), one factor for both directions.
#pragma once

#include <array>

#include "runtime/farray.hpp"

namespace narvel {

// ---- Blocks -------------------------------------------------------------------------------

// The observer transform: G, the observer vector in the picture frame (pointing from the
// picture towards the observer, not normalised), and the rotation RMAT(3, 3) built from it by
// cartobs.
struct Gtransf {
    rt::Arr1<double, 3> G;
    rt::Arr2<double, 3, 3> RMAT;
};
inline Gtransf gtransf;

// NRSUB: the subdivisions of an element side in the surface picture and of a curve or figure
// side in the geometry picture, 2 to the power of the degree of coarseness (1 to 4).
struct Gscale1 {
    int NRSUB = 0;
};
inline Gscale1 gscale1;

// Scaling and clipping of the picture (words named below).
struct Gscale2 {
    rt::Arr1<double, 30> W;
};
inline Gscale2 gscale2;

inline constexpr int kGsStep = 1;        // 1 / NRSUB
inline constexpr int kGsHalf = 2;        // 2, 3, 4: half the extent of the listed pieces along the rotated axes
inline constexpr int kGsCentre = 5;      // 5, 6, 7: centre of the listed pieces along the rotated axes
inline constexpr int kGsViewU = 8;       // rotated point shown at the middle of the picture area: u
inline constexpr int kGsViewV = 9;       //   and v
inline constexpr int kGsScratch = 11;    // 11..16: three window or normalised points (x, y pairs)
inline constexpr int kGsHalfSize = 17;   // half size of the picture area in window units
inline constexpr int kGsMidX = 18;       // window point of the middle of the picture area
inline constexpr int kGsMidY = 19;
inline constexpr int kGsScale = 20;      // SCALE: rotated length mapped onto word 17
inline constexpr int kGsBox = 21;        // 21..26: min and max of the model points, frame coordinates 1, 2, 3
inline constexpr int kGsSection = 27;    // 27..30: section plane a, b, c, d (frame order); all 0 = none

// SCALE before a picture is scaled: every piece passes clip2.
inline constexpr double kUnscaled = 1e30;

// The window rectangle handed to openwind (words 1-4: corner, far corner; the viewport taken
// comes back in them), word 5 the window number (1), words 6-7 the width and height taken.
struct Gwind1 {
    rt::Arr1<int, 7> W;
};
inline Gwind1 gwind1;

// The layout of the window: word 1 the width W, 2 the height H, 3 the margin M = 0.05 H,
// 4 the width of the picture area W - 3M, 5 its height H - 2M (words 6-13 unused).
struct Gwind2 {
    rt::Arr1<double, 13> W;
};
inline Gwind2 gwind2;

// The window number of every three-dimensional picture.
inline constexpr int kPictureWindow = 1;

// Word 1 (NPIECE): the pieces listed for the current picture; word 2 (NHIDDEN): the entries
// of the hidden list graphsp.
struct Gparams {
    int NPIECE = 0;
    int NHIDDEN = 0;
};
inline Gparams gparams;

// The hidden list: numbers of the hidden elements (surface picture) or nicknames of the hidden
// blocks and figures (geometry picture), entries 1 to gparams.NHIDDEN.
inline constexpr int kMaxHidden = 620;
struct Graphsp {
    rt::Arr1<int, kMaxHidden> LIST;
};
inline Graphsp graphsp;

// ISOLFLAG, the quantity shown by soldis: 1, 2 (6, 7) the first or second component of the
// solution (of the exact solution), 3 and 8 the modulus of the pair.
struct Csoldis {
    int ISOLFLAG = 0;
};
inline Csoldis csoldis;

// ---- The piece lists ----------------------------------------------------------------------

inline constexpr int kMaxPieces = 50000;   // IGTRCU, IGTRNO, IGTR, RGTRZ
inline constexpr int kMaxStrips = 200000;  // IGSTR
inline constexpr int kMaxSlots = 600000;   // RGTR: slots of 9 values

// The lists of a picture, allocated by the picture that uses them (allocate_graphmod) and
// freed when it ends:
// - IGTRCU(n): the code of piece n (the surface picture: element number * 1000 + order colour
//   * 10 + edge bits 1 (corner 1 to 2), 2 (corner 3 to 2), 4 (corner 1 to 3); the geometry
//   picture: see geometry_picture.hpp);
// - IGTRNO(n): the node number to write on piece n (colouring by order), or 100 F + S (the
//   piece's strips are IGSTR(F + 1 .. F + S) and RGTR slots F + 1 .. F + S);
// - IGTR(i): the piece drawn i-th (sortz);
// - IGSTR(s): the level interval of strip s (0 below the lowest level);
// - RGTRZ(n): the depth of piece n (mean third rotated coordinate of its corners);
// - RGTR: slots of nine values, the rotated (u, v, depth) of corners 1, 2, 3; slot k is
//   RGTR(9k - 8 .. 9k).
struct Graphmod {
    rt::Vec1<int> IGTRCU, IGTRNO, IGTR, IGSTR;
    rt::Vec1<double> RGTRZ, RGTR;
    bool allocated() const { return IGTR.size() == kMaxPieces; }
};
inline Graphmod graphmod;

// Allocates the lists with the sizes above (zeroed); a failure ends the run with a message.
void allocate_graphmod();
// Frees them.
void free_graphmod();

// The lists for the lifetime of the object: allocated on construction, freed when it goes
// away (also when the run stops inside).
class GraphmodLists {
public:
    GraphmodLists() { allocate_graphmod(); }
    ~GraphmodLists() { free_graphmod(); }
    GraphmodLists(const GraphmodLists&) = delete;
    GraphmodLists& operator=(const GraphmodLists&) = delete;
};

// Ends the run with a message naming ROUTINE when the lists are not allocated.
void require_graphmod(const char* ROUTINE);

// ---- Observer transform -------------------------------------------------------------------

// Fills gtransf.RMAT from gtransf.G: the rotation that takes G to the third axis and turns the
// picture so that the model's z axis (the second frame axis) is vertical. G = 0 has no
// direction: RMAT is then left as it is.
void cartobs();
// XTRO = the rotated point of XCOORD and its depth. With NDIMEN = 2, XTRO = (x, y, 0) and
// XCOORD is kept; otherwise XCOORD is first reordered in place to the frame order (y, z, x).
void trobs(std::array<double, 3>& XCOORD, std::array<double, 3>& XTRO);
// ANG = the angle of the point (X, Y), in (-pi/2, 3pi/2), with the single-precision values of
// pi/2, pi and 3pi/2; 0 for the origin (|X|, |Y| <= 1e-10).
void arctan(double X, double Y, double& ANG);
// C = A B for 3 x 3 matrices (C may be A or B).
void mat3prod(rt::fmat<const double> A, rt::fmat<const double> B, rt::fmat<double> C);

// ---- The picture window -------------------------------------------------------------------

// The first opening of the picture window: KIND = 1 only loads the colour roles (colorset);
// any other kind opens screen window 1 on (0, 0)-(600, 480), loads the colours of KIND,
// clears the window and waits for the click (click_prompt).
void initwin(int KIND);
// Reopens window 1, switches its PostScript echo on and clears it; the layout (gwind2) follows
// the viewport that openwind took.
void selwin();
// Lays the picture out for a window of W by H: gwind1 words 6-7 and gwind2 words 1-5.
void picture_layout(int W, int H);
// Opens screen window 1 on (0, 0)-(WIDTH, HEIGHT) (gwind1) and lays the picture out for the
// viewport that openwind took.
void open_picture_window(int WIDTH, int HEIGHT);
// "PLEASE CLICK THE MOUSE INSIDE THE GRAPHICS", "WINDOW TO CONTINUE ..." and closwind(1),
// which on the X window waits for a key or a click.
void click_prompt();
// The window point (X, Y) of the rotated point (U, V).
void picture_to_window(double U, double V, double& X, double& Y);
// Scales a listed picture: SCALE and word 17 from the larger of the two half extents relative
// to the picture area, the view centre at the centre of the listed pieces, words 18-19 at the
// middle of the picture area.
void scale_listed_picture();

// ---- Per-piece helpers --------------------------------------------------------------------

// IVIS = 1 when every corner of the triangle XTRO (3 x 3, corner v in column v) lies within
// 1.5 times the scaled half size around the view centre, else 0 (at the first corner outside).
// The normalised coordinates are left in gscale2 words 11-16.
void clip2(rt::fmat<const double> XTRO, int& IVIS);
// The part of the triangle XTRO (3 x 3) above the level SLO of the vertex values USOL(3), as
// NSTR = 0 to 2 triangles COSTR(s, k, v) (triangle s, coordinate k, corner v; 2 x 3 x 3); a
// value equal to SLO counts as below. A triangle wholly above is kept only when some value is
// below SHI. Every triangle keeps the turning sense of XTRO.
void finstr(rt::fmat<const double> XTRO, rt::fvec<const double> USOL, double SLO, double SHI, int& NSTR,
            rt::farr3<double> COSTR);
// The order colour ICOL of triangle L (1, 2) of cell (I, J) of a triangle element cut into
// Nsub1 rows of Nsub2 cells, from the side and middle orders NORD(1..4).
void setcols(rt::fvec<const int> NORD, int Nsub1, int Nsub2, int L, int I, int J, int& ICOL);
// The same in a quadrilateral element (NORD(1..4) sides, NORD(5) the packed middle order);
// Nsub2 != 2 (Nsub1 / 2) ends the run with "SETCOLQ: Nsub1 /= Nsub2".
void setcolq(rt::fvec<const int> NORD, int Nsub1, int Nsub2, int L, int I, int J, int& ICOL);
// The displayed scalar of the pair U by csoldis.ISOLFLAG; another flag writes
// "SOLDIS: WRONG FLAG = " and gives 0.
double soldis(const std::array<double, 2>& U);
// IGTR = 1..NPIECE ordered by ascending RGTRZ (farthest first).
void sortz();

// ---- Drawing a listed picture -------------------------------------------------------------

// Maps the corners of RGTR slot SLOT to the window (into gscale2 words 11-16) and fills the
// triangle with ICOL.
void fill_piece(int SLOT, int ICOL);
// Writes N with the layout I4 (size 0.5, foreground colour) at the mean of the window corners
// in gscale2 words 11-16, moved left by 0.017 and down by 0.004 of the picture area.
void write_piece_number(int N);

// Draws the listed pieces of the surface picture: IDISP = 10 NUMLEV + INUM (NUMLEV 0 colours
// by order, >= 1 by levels and asks "DISPLAY EDGES ?  (1/0)"; INUM 1 writes element numbers,
// 2 node numbers).
void dpvisid(int IDISP);
// Clears the margins, draws the axis tripod and the legend (NUMLEV 0: eight order colours,
// > 0: the 165-colour ramp, < 0: none).
void dpborder(int NUMLEV);
// Sets the print components of colour number I - 1 (red IR1, green IR2, blue IR3); colour 0
// must stay white ("AFILL: IR1 must be 255 for white !!!").
void afill(int I, int IR1, int IR2, int IR3);

}  // namespace narvel
