// The picture frame that the mesh display and the contour map share: the walk over the
// active elements, the mesh box and the layout of the picture, the sampling lattice inside an
// element, the cell pieces that are filled, and the element sides drawn over them.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "gutil/trace.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace narvel {

// The read-only view of a fixed array.
template <class A>
auto cv(const A& a) {
    return a.view();
}

// A single-precision constant as it enters double arithmetic.
constexpr double f32(float v) { return static_cast<double>(v); }

// Settings of the mesh display (never changed: it reads no options).
struct Cmeshdisp {
    int NLEVEL = 8;     // legend cells
    int IFIRSTCOL = 8;  // entry of NCOLORS that colours order 1
    int NDIV = 1;       // lattice exponent
    int MONO = 0;
    int ICOMPO = 1;
    int IGRID = 1;
};
inline Cmeshdisp cmeshdisp;

// Settings of the contour map kept between pictures (changed only by options).
struct Cmapcnc {
    int ICOMPO = 1;
    int NDIV = 2;
    int MONO = 0;
    int NLEVEL = 14;
    int IGRID = 1;
};
inline Cmapcnc cmapcnc;

// The solution as the contour map reads it, reached through a table of callables that the
// program installs at start-up (tests install fakes); an entry nobody installed ends the run
// naming it.
// - interp(NEL, ICOMP, XI, NORDER, XNOD, ZSOL, XY, VALUE): the physical point XY of master
//   point XI and the value of component ICOMP there.
// - solelmem(NEL, ZSOL): the element's local solution degrees of freedom.
struct DisplayServices {
    rt::Service<void(int NEL, int& ICOMP, const std::array<double, 2>& XI, rt::fvec<const int> NORDER,
                     rt::fmat<const double> XNOD, rt::fvec<const std::complex<double>> ZSOL,
                     std::array<double, 2>& XY, double& VALUE)>
        interp{"narvel::display_services().interp"};
    rt::Service<void(int NEL, rt::fvec<std::complex<double>> ZSOL)> solelmem{"narvel::display_services().solelmem"};
    // The scalar twins of the surface picture:
    // - solelm(NEL, ZSOL): the element's scalar local solution, ZSOL(r, k) component r of
    //   scalar shape function k (MAXEQNS rows);
    // - exact(X, SOL): the components of the exact solution at the physical point X.
    rt::Service<void(int NEL, rt::fmat<double> ZSOL)> solelm{"narvel::display_services().solelm"};
    rt::Service<void(const std::array<double, 3>& X, rt::fvec<double> SOL)> exact{"narvel::display_services().exact"};

    template <class F>
    void each(F&& f) {
        f(interp), f(solelmem);
        f(solelm), f(exact);
    }
};
inline DisplayServices cdisplay_services;
inline DisplayServices& display_services() { return cdisplay_services; }

// Band cutting of a triangle (quadr1) or a quadrilateral (quadr2) with corners X, Y and values
// W by the band [A, B]: the NP corners of the part inside the band in XY(2, *), the NL
// segments of the isoline W = A in XYL(4, *). Corner values on a level are nudged (W altered).
void quadr1(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL);
void quadr2(rt::fvec<const double> X, rt::fvec<const double> Y, rt::fvec<double> W, double A, double B, int& NP,
            rt::fmat<double> XY, int& NL, rt::fmat<double> XYL);

// Largest lattice: 2^5 cells per side.
inline constexpr int kMaxLattice = 33;

// The frame's work arrays (their contents carry no meaning from one picture to the next).
struct Cframe {
    rt::Arr2<double, 3, kMaxGeometryDofs> XNOD;
    rt::Arr1<int, 5> NORDER;
    rt::Arr1<int, 4> KINDBC;
    rt::Arr2<double, kMaxLattice, kMaxLattice> XS, YS, US;
    rt::Arr1<double, 4> X, Y, W;
    rt::Arr2<double, 2, 10> XY;
    rt::Arr2<double, 4, 10> XYL;
    std::array<double, 2> XI{};
    std::array<double, 2> XYC{};
    rt::Arr1<std::complex<double>, kMaxElementDofs> ZSOL;  // E then P dofs of an element
    rt::Arr1<int, 17> NCOLORS;
    rt::Arr1<double, 260> FN;
    rt::Arr1<double, kMaxShapeFunctions> VSHAP;
    rt::Arr2<double, 2, kMaxShapeFunctions> DVSHAP;
};
inline Cframe cframe;

// The mesh box and the layout of one picture.
struct Layout {
    double XMINL = 1.0e10, XMAXL = -1.0e10, YMINL = 1.0e10, YMAXL = -1.0e10;
    double DX = 0, DY = 0, XMIN = 0, XMAX = 0, YMIN = 0, YMAX = 0, XBOX1 = 0, XBOX2 = 0;
};

// True for a triangle element.
bool frame_triangle(int NEL);
// The element's vertices (3 or 4, XNOD columns 1..) enter the mesh box.
void frame_box(int NEL, rt::fmat<const double> XNOD, Layout& L);
// The layout from the mesh box: the picture rectangle and the legend column. False, after a
// line on the terminal, when the box is empty or flat (nothing to draw).
bool frame_layout(Layout& L);

// Whether the box of the elements taken has an area; if not, says that nothing is drawn.
bool frame_has_area(const Layout& L);
// The layout's picture rectangle and legend column as lines of the routine's trace.
void frame_trace_layout(const gutil::Trace& tr, const Layout& L);
// Boundary digits of NEL's sides into KINDBC (side 1 first).
void frame_sides_of(int NEL, rt::fvec<int> KINDBC);
// NSUB = 2^NDIV; DXI = 1/NSUB in single precision.
void frame_lattice_size(int NDIV, int& NSUB, double& DXI);

// The physical point of master point XI of an element of TYPE, orders NORDER, geometry XNOD.
void element_point(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                   const std::array<double, 2>& XI, std::array<double, 2>& XY);

// Calls F(I, J) for every lattice point of an element (triangle or quadrilateral), with the
// master point in cframe.XI.
template <class F>
void frame_lattice(bool triangle, int NSUB, double DXI, F&& f) {
    for (int I = 1; I <= NSUB + 1; ++I) {
        const int jmax = triangle ? NSUB + 2 - I : NSUB + 1;
        for (int J = 1; J <= jmax; ++J) {
            cframe.XI = {(I - 1) * DXI, (J - 1) * DXI};
            f(I, J);
        }
    }
}

// Calls F(I, J, NP) for every cell piece of an element after its corners' XS, YS, US went to
// cframe.X, Y, W (NP 3 or 4 corners); pieces that carry element sides are piece 1 of a cell.
template <class F>
void frame_pieces(bool triangle, int NSUB, F&& f) {
    auto& c = cframe;
    auto corner = [&](int k, int i, int j) {
        c.X(k) = c.XS(i, j);
        c.Y(k) = c.YS(i, j);
        c.W(k) = c.US(i, j);
    };
    for (int I = 1; I <= NSUB; ++I) {
        const int jmax = triangle ? NSUB + 1 - I : NSUB;
        for (int J = 1; J <= jmax; ++J) {
            if (!triangle) {
                corner(1, I, J), corner(2, I + 1, J), corner(3, I + 1, J + 1), corner(4, I, J + 1);
                f(I, J, 1, 4);
                continue;
            }
            corner(1, I, J), corner(2, I + 1, J), corner(3, I, J + 1);
            f(I, J, 1, 3);
            if (J != NSUB + 1 - I) {
                corner(1, I + 1, J), corner(2, I + 1, J + 1), corner(3, I, J + 1);
                f(I, J, 2, 3);
            }
        }
    }
}

// The element sides that piece 1 of cell (I, J) carries, from cframe.X, Y: all of them with
// IGRID = 1, then those on the domain boundary (KINDBC nonzero) once more.
void frame_sides(bool triangle, int I, int J, int NSUB, int IGRID, rt::fvec<const int> KINDBC, int IBLACK);

// Draws the element's pieces band by band from cframe.XS, YS, US: each piece cut into the
// NLEVEL bands of cframe.FN and filled in the band's colour (MONO = 0), or the bands' lower
// isolines in black; then the element sides of each cell. With ISOLINES_WHEN_EMPTY a colour
// map draws the isolines of a piece that has no part in a band too. Traces through TR.
void frame_bands(const gutil::Trace& tr, bool triangle, int NSUB, int NLEVEL, int MONO, int IGRID,
                 bool ISOLINES_WHEN_EMPTY, int IBLACK);

}  // namespace narvel
