// The mesh generator's node store, region table and counts, which the generator fills while it
// builds an initial mesh and the picking of the menu window and the grid plots read; its curve
// records, which the data base reads whenever it places a new node on a curved boundary; the
// generator's node lookup (fnref) and spline routines as services, which the generator
// installs; and the plots of the generated grid that the generator calls, which the plot layer
// installs.
#pragma once

#include <string>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"
#include "runtime/service.hpp"

namespace bostra {

inline constexpr int kMaxGeneratorNodes = 10000;  // slots of the node store
inline constexpr int kMaxRegions = 10;

// The node store: coordinates by global node number; slots holding (i, j), the number and the
// curve code of a node, chained per region (LHEAD) or into the free chain (LFREE).
struct Cnodet {
    rt::Arr1<double, kMaxGeneratorNodes> XNOD;
    rt::Arr1<double, kMaxGeneratorNodes> YNOD;
    rt::Arr1<int, kMaxGeneratorNodes> INOD;
    rt::Arr1<int, kMaxGeneratorNodes> JNOD;
    rt::Arr1<int, kMaxGeneratorNodes> NUMNOD;
    rt::Arr1<int, kMaxGeneratorNodes> KCURV;
    rt::Arr1<int, kMaxGeneratorNodes> LINK;
    rt::Arr1<int, kMaxRegions> LHEAD;
    int LFREE = 0;
    int ISPARE = 0;
};
inline Cnodet cnodet;

// The generator's counts: nodes (the highest global node number in use), elements, the nodes
// per element of the current element card.
struct Ccon {
    int NGNOD = 0;
    int NGELEM = 0;
    int NODPEL = 0;
    int ISPARE = 0;
};
inline Ccon ccon;

// The definition card (a GRID block's POINT card, an ARC, ...) whose nodes the generator is
// making: its place when it came from a script, for a refusal while its nodes are made after
// the card's point lists were read (empty when typed).
struct Cdefcard {
    std::string PLACE;
};
inline Cdefcard cdefcard;

inline constexpr int kMaxElementKinds = 7301;  // entries of NPEL
inline constexpr int kMaxElementBlocks = 50;

// The kind of each generated element: the positions of its row in use (4 for LINEAR, 9 for
// QUADR).
struct Ccon2 {
    rt::Arr1<int, kMaxElementKinds> NPEL;
};
inline Ccon2 ccon2;

// The element blocks in order of generation: the first (row 1) and last (row 2) element of
// each block.
struct Elemij {
    rt::Arr2<int, 2, kMaxElementBlocks> IELBLK;
};
inline Elemij elemij;

// The region table. A region is addressed by its index (1 to NREG), never by its name or
// number; a region defined by number has a blank name, one defined by name the number 0.
struct Cregio {
    rt::Arr1<rt::Text8, kMaxRegions> REGNAM;
    rt::Arr1<int, kMaxRegions> REGNUM;
    int NREG = 0;   // regions defined
    int IREG = 0;   // the current region: where node commands define and look up nodes
    int IREGF = 0;  // the source region of REFLECT and TIE (their FROM= option)
};
inline Cregio cregio;

inline constexpr int kMaxCurves = 50;         // curved lines
inline constexpr int kMaxCurveValues = 1000;  // values of all curve records
inline constexpr int kMaxSplinePoints = 100;  // points of one spline

// The curve records. Record of an ellipse line (5 values from IPCURV): semi-axes A and B,
// centre XC and YC, rotation angle ALPHA of its axes in radians. Record of a spline line of n
// points (2n + 1 values): the spline order 3 (stored as 3.0), then x1, y1, x2, y2, ..., xn, yn.
struct Cgeomtyp {
    int ICTYPE = 0;                           // curve being recorded: 0 none, 1 ellipse, 2 spline
    int ILINE = 0;                            // curved lines recorded so far
    rt::Arr1<double, kMaxCurveValues> RCURV;  // the records, one after another
    int NEXTR = 0;                            // next free entry of RCURV
    rt::Arr1<int, kMaxCurves> IPCURV;         // first entry of each line's record
    rt::Arr1<int, kMaxCurves> NPCURV;         // points of a spline line; -5 for an ellipse
    rt::Arr1<int, kMaxCurves + 1> IBCURV;     // curve code of boundary N: 100 x line + kind
                                              // (1 ellipse, 2 spline); 0 straight
};
inline Cgeomtyp cgeomtyp;

// The spline routines work on P(100, 2): x of the points in column 1, y in column 2 (N <= 100
// points); WORK(100, 2): the coefficients of the fit, x(t) in column 1 and y(t) in column 2.
struct GeneratorServices {
    // fnref(NODE, I, J, IREG, KC): the grid indices, the region and the curve code of the
    // generator node NODE; I = J = IREG = 0 (KC unchanged) when no slot holds it.
    rt::Service<void(int NODE, int& I, int& J, int& IREG, int& KC)> fnref{"bostra::generator_services().fnref"};
    // prepare: fits the spline of order K through the N points P by chord-length parameters;
    // TOT the total chord length.
    rt::Service<void(int N, int K, double& TOT, rt::fmat<const double> P, rt::fmat<double> WORK)> prepare{
        "bostra::generator_services().prepare"};
    // fspoint: I1, I2 the points of P closest to (X1, Y1) and (X2, Y2), adjusted for closed
    // curves.
    rt::Service<void(int N, rt::fmat<const double> P, double X1, double Y1, double X2, double Y2, int& I1, int& I2)>
        fspoint{"bostra::generator_services().fspoint"};
    // pspline: the spline parameter of the point (X, Y), searched from near point I.
    rt::Service<double(int N, int K, int I, rt::fmat<const double> P, double X, double Y, rt::fmat<const double> WORK)>
        pspline{"bostra::generator_services().pspline"};
    // bspline: the point (X, Y) of the spline at the parameter S.
    rt::Service<void(int N, int K, double S, double& X, double& Y, rt::fmat<const double> WORK)> bspline{
        "bostra::generator_services().bspline"};

    template <class F>
    void each(F&& f) {
        f(fnref), f(prepare), f(fspoint), f(pspline), f(bspline);
    }
};
inline GeneratorServices cgenerator_services;
inline GeneratorServices& generator_services() { return cgenerator_services; }

// The plots of the generator's grid, which the plot layer installs.
struct PlotServices {
    // graphm(MODE): the generated elements of the current set, the nodes, the boundary lines and
    // a legend; MODE 0 reads a line of plot options first, any other MODE takes the options of
    // the current line.
    rt::Service<void(int MODE)> graphm{"bostra::plot_services().graphm"};
    // graphn(IFLAG): the generated nodes 1 to NGNOD, with the options of the current line.
    rt::Service<void(int IFLAG)> graphn{"bostra::plot_services().graphn"};
    // graph(IFLAG, NODES, ELEMENTS, U, ICOLU, ICOMP): the active elements of the current set,
    // with node and element numbers when NODES and ELEMENTS are 1, and the solution component
    // ICOMP of U when it is not 0 (RESET on the current line sets ICOMP to 0).
    rt::Service<void(int IFLAG, int NODES, int ELEMENTS, rt::fmat<const double> U, int ICOLU, int& ICOMP)> graph{
        "bostra::plot_services().graph"};

    template <class F>
    void each(F&& f) {
        f(graphm), f(graphn), f(graph);
    }
};
inline PlotServices cplot_services;
inline PlotServices& plot_services() { return cplot_services; }

}  // namespace bostra
