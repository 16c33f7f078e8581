// The error of the discrete solution against the exact solution of the benchmark problem (or
// the norm of the discrete solution), and the two hp strategies built on it and on the
// residual estimator: the three-step strategy (hp3step) and the interactive adaptation loop
// (hpmesh). Nothing in the keyword loop calls them.
#pragma once

#include <array>
#include <complex>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// With ICNORM = 1, error_ returns the norm of the discrete solution instead of its error
// against the exact solution. 0 at start-up; hp3step and hpmesh set it to 1 and nothing sets
// it back.
struct Cnorm {
    int ICNORM = 0;
};
inline Cnorm cnorm;

// The error estimates of the hp strategies, one array of estimates for both, indexed by
// element number: ERRELEM(K) the estimate of element K; NREF(K) its refinement level (step 2
// of hp3step) or new order (step 3); NELIST the elements to refine (hp3step) or the marked
// elements of a pass (hpmesh); ref_flag(i) 1 to break, 0 to enrich NELIST(i) (hpmesh). Every
// array has one entry per element slot of the mesh (MAXELES); the contents stay between calls.
struct CerrEst {
    rt::Vec1<double> ERRELEM;
    rt::Vec1<int> NREF;
    rt::Vec1<int> NELIST;
    rt::Vec1<int> ref_flag;
};
inline CerrEst cerr_est;

// Gives every array of cerr_est MAXELES entries, keeping the values it holds (new entries 0).
void cerr_est_fit();

// The parameters of hpmesh's menu, kept for the run: the share of the total estimate marked in
// a pass, the admissible relative error, the ratio that calls for breaking, the exponent of
// the norms.
struct Chpmesh {
    double REFIND = 0.4;
    double ADMERR = 0.001;
    double HPIND = 1.0;
    int NP = 10;
};
inline Chpmesh chpmesh;

// ---- Error against the exact solution ------------------------------------------------------

// Over element NEL: ERRE = integral of |E1 - E1h|^NP + |E2 - E2h|^NP, ERRCURL = integral of
// |curl E - curl Eh|^NP, E the exact field of the chosen problem (zero while cnorm.ICNORM = 1,
// so that the two give the norm of the solution; cder1 is then left zeroed). NP-th powers, not
// roots. An element that is neither "trian" nor "quadr" ends the run with status 1.
void error_(int NEL, int NP, double& ERRE, double& ERRCURL);
void error_t(int NEL, int NP, double& ERRE, double& ERRCURL);
void error_q(int NEL, int NP, double& ERRE, double& ERRCURL);

// The discrete solution at the master point XI of a triangle (t) or quadrilateral (q) of
// orders NORDER, geometry XNOD (3 rows) and local coefficients ZDOF (E, then P): X the
// physical point (X(3) = 0), RJAC the Jacobian determinant, ZSOLAP = (E1, E2, p), ZCURL the
// curl. With IFLAG = 0 only X is computed; RJAC, ZSOLAP and ZCURL keep their values.
void soleval_em_t(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                  rt::fvec<const std::complex<double>> ZDOF, int IFLAG, std::array<double, 3>& X, double& RJAC,
                  std::array<std::complex<double>, 3>& ZSOLAP, std::complex<double>& ZCURL);
void soleval_em_q(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD,
                  rt::fvec<const std::complex<double>> ZDOF, int IFLAG, std::array<double, 3>& X, double& RJAC,
                  std::array<std::complex<double>, 3>& ZSOLAP, std::complex<double>& ZCURL);

// Over quadrilateral NEL, for the coefficients ZDOFM laid out at the orders NORDERM (four side
// orders and the middle code h*10 + v): ERRM = integral of (|E1|^NP + |E2|^NP) / Re(ZMU) +
// Re(ZEPS) |curl E|^NP, the element's geometry carried to the orders NORDERM.
void cal_err_q(int NP, int NEL, rt::fvec<const int> NORDERM, rt::fvec<const std::complex<double>> ZDOFM, double& ERRM);

// ---- The hp strategies -----------------------------------------------------------------------

// The three-step strategy: solve and estimate, break elements towards an intermediate relative
// error, raise orders towards the final one; every decision is shown and applied only when
// accepted. Answers come from the terminal, the echo goes to "files/output".
void hp3step();

// The interactive loop: a menu of its parameters, then passes of solve, estimate, mark and
// break or enrich, until the admissible relative error or 20 passes.
void hpmesh();
// The card of hpmesh's menu: REFIND=, ADMERR=, HPIND= (numbers), NP= (an integer from
// -2147483647 to 2147483647), G and QUIT, anywhere on the card. hpmesh is called by no command
// of the program (its tests call it); its cards come from the terminal.
const ffld::CardShape& hpmesh_card();

// x^n with the integer exponent n, by squaring: any exponent takes a few steps, so that a
// large exponent from hpmesh's menu cannot stall the norms.
inline double ipow(double x, int n) {
    long long e = n;
    const bool invert = e < 0;
    if (invert) e = -e;
    double r = 1.0, b = x;
    for (; e != 0; e >>= 1, b *= b)
        if (e & 1) r *= b;
    return invert ? 1.0 / r : r;
}

}  // namespace narvel
