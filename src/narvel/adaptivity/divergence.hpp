// The divergence indicator of one active element: how far the discrete field E_h is from
// div(ZEPS E) = 0, as ERRORD (the residual inside the element) and ERRORB (the jumps of the
// normal component of ZEPS E_h across its interior sides), both square roots. The
// divergence of a mapped E function takes in the derivatives of the inverse Jacobian (the
// element map's second derivatives), so that on bilinear and curved elements the indicator
// falls under refinement as it does on affine ones.
#pragma once

#include <array>
#include <string>

namespace narvel {

// The indicator's working arrays hold at most these numbers of geometry, E and multiplier
// shape functions per element (a triangle of orders 7 or a quadrilateral of orders 5 fill
// them); the solution vectors hold the E and P coefficients together.
inline constexpr int kDivMaxG = 36;
inline constexpr int kDivMaxE = 84;
inline constexpr int kDivMaxP = 49;
inline constexpr int kDivMaxDofs = kDivMaxE + kDivMaxP;

// ERRORD and ERRORB of active element NEL: errdiv dispatches on its type, errdiv_t treats a
// triangle, errdiv_q a quadrilateral. An element (or a neighbour it reads) beyond the working
// arrays or the quadrature tables ends the run with a message naming it; an element with no
// interior side has ERRORB = 0.
void errdiv(int NEL, double& ERRORD, double& ERRORB);
void errdiv_t(int NEL, double& ERRORD, double& ERRORB);
void errdiv_q(int NEL, double& ERRORD, double& ERRORB);

// The message with which errdiv would refuse element NEL (its type, its orders or a
// neighbour's beyond the working arrays and the quadrature tables), or "" when it can be
// treated: for callers that check before they estimate.
std::string errdiv_beyond(int NEL);

// A point at fraction T of a side shared by two elements, in the master coordinates of both:
// XIL in the element (NS sides, its side IEDGE), XILNEI in the neighbour (NSN sides, its side
// ISIDNEI), which runs along the side the other way.
// - transco0, a neighbour of the same size: XIL at T, XILNEI at 1 - T (ISUB is not read);
// - transco1, two smaller neighbours: XIL at (1 - T)/2 for ISUB 1, 1 - T/2 for ISUB 2, 0 for
//   another ISUB; XILNEI at T;
// - transco2, a larger neighbour: XIL at T; XILNEI at (1 - T)/2 for IWHICHEL 1, 1 - T/2 for
//   IWHICHEL 2, 0 for another IWHICHEL.
void transco0(int NS, int NSN, int IEDGE, int ISIDNEI, int ISUB, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI);
void transco1(int NS, int NSN, int IEDGE, int ISIDNEI, int ISUB, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI);
void transco2(int NS, int NSN, int IEDGE, int ISIDNEI, int IWHICHEL, double T, std::array<double, 2>& XIL,
              std::array<double, 2>& XILNEI);

// The master point at fraction S along side K of the master element with N sides (3: the
// triangle (0,0), (1,0), (0,1); 4: the unit square), sides counter-clockwise; another side
// number gives (S, 0).
std::array<double, 2> master_side_point(int N, int K, double S);

}  // namespace narvel
