// Test support: a small element library for bostra's constrained approximation, installed
// through elem_services() in place of the flow solver's library, so that the data base, the
// constrained element, the SOLVE module, refinement and solution transfer can be proven on
// their own.
//
// The element: a quadrilateral on the bilinear geometry of its four vertices (XNOD), master
// square [-1, 1]^2 with xi along the element's first axis (side 1 from vertex 1 to 2) and eta
// along the second (side 4 upwards from vertex 1 to 4). Hierarchical functions, in the order of
// bostra's element vector:
//   vertex k: the bilinear function of vertex k (l0 = (1 - t)/2, l1 = (1 + t)/2);
//   side 1: b_j(xi) l0(eta), side 2: l1(xi) b_j(eta), side 3: b_j(xi) l1(eta), side 4:
//           l0(xi) b_j(eta), for j = 2 .. p of the side's mid-side node (order p);
//   interior of order p: b_(a+1)(xi) b_(c+1)(eta), a, c = 1 .. p - 1, a fastest (the node's
//           chain read as a square column by column).
// The side functions run in the element's axis direction, so neighbours of the same
// orientation share them. The bubbles are Chebyshev bubbles, b_j = T_j - 1 for even j and
// T_j - t for odd j (degree j, zero at both ends); test_rrr() is their two-scale table,
// computed by collocation. LibraryBubbles (below) switches to the element library's own
// functions and table.
//
// The element matrix of NREQNS equations is C (mass M + stiffness S + convection B), block
// (o, t) = C(o, t) (mass * M + stiff * S + B), M the L2 products, S the Laplace (gradient)
// products and B the convection products (b . grad phi_j) phi_i of the element's functions.
// The load of equation o is the same operator applied to a field: either a function g_t(x, y)
// with its gradient (field), or the element's vector of the old solution from cpreso
// (from_old). A field of the element space is so reproduced exactly by
// the solve. bcelem adds, on each boundary side (from decod2), penalty * the side's L2 products
// in every diagonal block, with the matching load of the field.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "runtime/farray.hpp"
#include "support/bostra_mesh.hpp"

namespace test {

// The bubble b_j (j = 2 .. 8) of the current family (below) and its derivative at t in [-1, 1].
double bubble(int j, double t);
double dbubble(int j, double t);

// RRR(j, i, h) of the bubble family, indices 1 .. 8 (0-based storage [h-1][j-1][i-1]).
using RrrTable = std::array<std::array<std::array<double, 8>, 8>, 2>;
const RrrTable& test_rrr();
// Copies test_rrr() into bostra's table crrr (the rest of it zero).
void fill_crrr();

// The family of the element's one-dimensional bubbles: the Chebyshev bubbles above (the
// default), or the element library's own integrated Legendre functions, with the library's
// two-scale table; the element's functions are then bostra::shape2's, and the same checks run
// on the library's functions and constraint coefficients.
enum class Bubbles { chebyshev, library };
struct TestBubbles {
    Bubbles kind = Bubbles::chebyshev;
    RrrTable library_rrr{};  // crrr as the library's start-up fills it
};
inline TestBubbles test_bubbles;

// The library's family for the lifetime of the guard: runs the library's start-up tables
// (bostra::cnst, its banner going to a terminal of its own) and switches the family; the
// destructor switches back to the Chebyshev bubbles.
class LibraryBubbles {
public:
    LibraryBubbles();
    ~LibraryBubbles();
    LibraryBubbles(const LibraryBubbles&) = delete;
    LibraryBubbles& operator=(const LibraryBubbles&) = delete;
};

// The element's functions at the master point (xi, eta) for the nine node orders IDG (vertices
// 1; a mid-side or interior order below 2 gives no function): values and master derivatives,
// in element-vector order. Returns NDOF.
int shape(const std::array<int, 9>& IDG, double xi, double eta, std::vector<double>& phi, std::vector<double>& dxi,
          std::vector<double>& deta);

// The point of the bilinear map of the four vertices X[k] = {x, y} at (xi, eta).
std::array<double, 2> map_point(const std::array<std::array<double, 2>, 4>& X, double xi, double eta);

// The element expansion sum UE(i) phi_i at (xi, eta).
double expansion(const std::array<int, 9>& IDG, const std::vector<double>& UE, double xi, double eta);

// The element vector of a function g of the element space on the element with vertices X and
// orders IDG, by collocation (exact for g in the space): vertices at the corners, each side at
// points of that side only, the interior at interior points.
std::vector<double> interpolate(const std::array<int, 9>& IDG, const std::array<std::array<double, 2>, 4>& X,
                                const std::function<double(double, double)>& g);

// The element: its coefficients, then install() puts melem and bcelem into elem_services().
struct TestElement {
    double mass = 1.0;
    double stiff = 0.0;
    double penalty = 0.0;
    // b: the convection products (b . grad phi_j) phi_i join mass and stiffness (unsymmetric).
    std::array<double, 2> convection{0.0, 0.0};
    // A step of length h, h the element's longest vertex-to-vertex side: the convection times h
    // and the stiffness times h^2 (a diffusion of stiff * h over the step).
    bool h_scaled = false;
    std::array<std::array<double, 4>, 4> coupling{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // g_t at (x, y) for equation t (1-based): value and gradient. Unset: no field.
    std::function<void(int t, double x, double y, double& g, double& gx, double& gy)> field;
    bool from_old = false;  // the load reproduces cpreso's old solution instead of the field
    int points = 0;         // Gauss points per direction; 0: the largest order + 2
    // Counts of the calls, for the tests.
    int melem_calls = 0;
    int bcelem_calls = 0;

    void install();
};

// The unsymmetric step-like element of the iterative solver's tests and benchmark: mass plus,
// over a step of length h, a diffusion of h / 2 and a convection (0.3, 0.2); up to four
// equations coupled unsymmetrically; the load of a smooth field.
void step_element(TestElement& e);

// The orders of the element's own functions, from its nickname row: vertices 1; a mid-side or
// interior position its node's order, the larger side's order p on a constrained half side
// (-p), and 1 where there are no functions.
std::array<int, 9> own_orders(int NEL);

// The corners of a rectangle in local vertex order.
std::array<std::array<double, 2>, 4> corners(const Rect& r);

// Writes the field G of the element space into the global vector U (indexed by location): each
// node's chain gets the values of G's element vector on an element that owns the node (a
// position with a positive nickname).
void set_field(const BostraMesh& mesh, rt::fvec<double> U, const std::function<double(double, double)>& g);

// The Gauss-Legendre rule of N points on [-1, 1] (N = 1 .. 20).
void gauss_rule(int N, std::vector<double>& x, std::vector<double>& w);

}  // namespace test
