// Infinite elements: the ring on the circle of the flag-9 sides, the element order of the
// solve, the degree-of-freedom logic of an infinite element, and the incident plane wave.
#pragma once

#include <complex>

#include "narvel/infinite_data/infelm.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Builds the ring of infinite elements on the element sides of boundary flag 9, checks it
// (every vertex on one circle about the origin, widths in [0, pi] adding up to 2 pi, sides
// chained vertex to vertex and closed), orders it, and, when it is not empty, asks for the
// radial order NINF and the exterior material XMIU, EPSILON on the terminal until they are
// usable. Every inconsistency stops the run.
void infeldat();

// Rebuilds INFINF, RINFINF and NRINFELEM from the active flag-9 sides of the current mesh,
// with the checks of infeldat against the radius ARAD found at start-up and the radial order
// NINF; asks nothing and keeps NINF, XMIU, EPSILON and ARAD. The solve calls it first, so that
// the ring follows the elements that refinement has broken.
void infring();

// The element order of the Maxwell solve: NEXT = the element after NEL (NEL = 0: the first)
// in tree order, the initial elements in increasing number, each followed by its active
// descendants depth first; right after an element with a flag-9 side comes the key of its
// infinite element, -NEL, once. Past the last element: a warning, NEXT unchanged. Callers pass
// one variable as both arguments.
void nelconinf(int NEL, int& NEXT);

// The ring position (1..NRINFELEM) of the infinite element with key NELKEY (negative); a key
// the ring does not hold stops the run with "INFELNUM: wrong, NEL".
int infelnum(int NELKEY);

// The drawing geometry of the infinite element with key NEL: columns 1 to 4 of XNOD (3 rows,
// the third not written) its corners on the circle and at 1.3 ARAD, columns 5 onward the
// geometry dofs of the finite element's mid-side node on the ring side.
void ncorinf(int NEL, rt::fmat<double> XNOD);

// The nodes and degree-of-freedom counts of the infinite element with key NEL, in the shape
// the solve driver lists a finite element's groups: the two vertices (p only), the mid-side
// node and the two radial edges (E and p counts), the middle node, the element totals.
void logicinfem(int NEL, rt::fvec<int> NOD1, int& NVERT, rt::fvec<int> NOD2, rt::fvec<int> NDOF2E,
                rt::fvec<int> NDOF2P, int& NMSID, int& NOD3, int& NDOF3E, int& NDOF3P, int& NRDOFP, int& NRDOFE);

// Most local dofs of an infinite element.
inline constexpr int kMaxInfiniteDofs = 200;

// An angular table of the element matrix: entry (a, b) for the one-dimensional functions a, b.
using AngularTable = rt::Arr2<double, 10, 10>;

// The element matrix ZA (nrdof x nrdof, by columns, leading dimension nrdof) and the load ZB
// (always 0) of the infinite element with key NEL; entry (a, b) pairs the solution function of
// local dof a with the weighting function of local dof b. The matrix of the last side order
// and width computed is kept and reused. Sets IRADKIND to 2 and cnrdofs0 to nrdof.
void cinfelemem(int NEL, rt::fvec<std::complex<double>> ZA, rt::fvec<std::complex<double>> ZB);

// The angular tables of side order IORDER (at most 8): FUNFUN(a, b) the integral over [0, 1]
// of phi_a phi_b, FUNDER(b, a) of phi_b phi_a', DERDER(a, b) of phi_a' phi_b', for the f + 2
// functions of shapeoned.
void shapeintg(int IORDER, AngularTable& FUNFUN, AngularTable& FUNDER, AngularTable& DERDER);

// Stores the solver's values ZELE(1..NDOF) of the infinite element with key NEL in its column
// of zinfelm; NDOF must be the element's dof count.
void soloutinf(int NEL, int NDOF, rt::fvec<const std::complex<double>> ZELE);

// The stored values of the infinite element with key NEL (nrdof of them) into ZSOL, and its
// number of E dofs into NRDOFE.
void soleinf(int NEL, rt::fvec<std::complex<double>> ZSOL, int& NRDOFE);

// Run state of the element matrix: the side order and width of the kept matrix ZZZLC (before
// its orientation), the working matrix ZALOC, the angular tables, the local dof table
// IDEFORDER (kind, radial index, angular index of every local dof), and the number of
// matrices computed in the run.
struct Cinfmat {
    int IORDLAST = 0;
    double DTHLAST = 0;
    long NCOMPUTED = 0;
    AngularTable FUNFUN, FUNDER, DERDER;
    rt::Arr2<int, 3, kMaxInfiniteDofs> IDEFORDER;
    rt::Arr2<std::complex<double>, kMaxInfiniteDofs, kMaxInfiniteDofs> ZALOC, ZZZLC;
};
inline Cinfmat cinfmat;

// The number of dofs of the last element matrix formed (nothing reads it).
struct Cnrdofs0 {
    int NRDOFS = 0;
};
inline Cnrdofs0 cnrdofs0;

// The solution of the ring: column infel the element vector of the infinite element at that
// ring position, in its local dof order; zero until the first solve.
inline constexpr int kZinfRows = 253;
struct Zinfelm {
    rt::Arr2<std::complex<double>, kZinfRows, kMaxInfiniteElements> ZINFSOL;
};
inline Zinfelm zinfelm;

// The incident plane wave of angular frequency OMEGA at (X, Y), u = exp(i OMEGA (x c + y s))
// with (c, s) the direction of propagation: ZH = -u, E = (ZE1, ZE2) = (s, -c) u and its x and
// y derivatives; curl E = i OMEGA ZH. The first call of a run asks for the direction in
// degrees on the terminal.
void planew(double X, double Y, std::complex<double>& ZH, std::complex<double>& ZE1, std::complex<double>& ZE2,
            std::complex<double>& ZE1X, std::complex<double>& ZE1Y, std::complex<double>& ZE2X,
            std::complex<double>& ZE2Y);

// Run state of the subsystem: the flag of nelconinf (the infinite element of the element just
// handed out is still due), and the direction of the plane wave with its first-call marker
// (100 once ANGLE has been read).
struct Cinfrun {
    int IFLAG = 0;
    double ANGLE = 0;
    int IFIRST = 0;
};
inline Cinfrun cinfrun;

// Installs the routines of this subsystem that the element technology calls.
void install_infinite_services();

}  // namespace narvel
