// The flow run between its time steps: the post-processing menu, the h-adaptation step with
// its vertex repair, and a few small routines of the flow library beside them.
//
// postldem_stud and adapth_stud (usertg1.hpp) are thin programs' versions: each calls the
// shared body here with its own dialogue (bostra's and quenby's differ only in the texts and
// readers named in the dialogue structs).
#pragma once

#include <span>
#include <string_view>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The menu's dialogue: whether the listing shows its END line.
struct PostldemDialogue {
    bool list_end = true;
};

// The post-processing menu (see postldem_stud) with the dialogue D.
void postldem_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IADAPT, const PostldemDialogue& D);

// The cards of the post-processing menu: "?", H, "@", SWITCH, END, and the line of plots and
// options (its own words COMP,k, SOLVE, ADAPTH; the plot words and NEL,n; the options of the
// plots it draws, bostra/flow/usertg1/flow_menu.hpp), which any other line is taken against.
// A deck reaches the menu through the flow run (examples/bostra-flow/decks/flow.com): CUSTOM,
// the flow problem, its GEOMETRY, then EXECUTE and the run's answers up to EPSPENAL; the line
// after EPSPENAL is the menu's first, and END (or SOLVE) leaves it for the time loop's answers
// (MAXTIME, EPSCON, ISOLVER, GMRESEPS, IAVE). After the time steps the menu reads again (END
// leaves it for MAXTIME=0, which ends the run's loop). ADAPTH asks for an adaptation step (on
// a restart; the menu then shows the new mesh once more).
std::span<const ffld::CardShape> flow_post_cards();

// The adaptation step's dialogue: the two display questions and how their answers are read
// (a bare number, or a named field): answer(prompt) reads the answer to the question prompt.
struct AdapthDialogue {
    std::string_view errors_prompt;
    std::string_view lists_prompt;
    int (*answer)(std::string_view PROMPT) = nullptr;
};

// The h-adaptation step up to the final mesh (see adapth_stud), with the dialogue D; the caller
// then shows the new mesh in the post-processing menu.
void adapth_step(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const AdapthDialogue& D);

// Capacities of the adaptation's lists.
inline constexpr int kMaxUnrefine = 1000;  // families to unrefine (LISTRUN)
inline constexpr int kMaxRefine = 4000;    // elements to refine (LISTRE)
inline constexpr int kMaxSmooth = 1000;    // elements to smooth in one pass

// Repairs the vertex states of U: at every location of the vertex nodes of the active elements
// whose pressure, density or total energy is not positive, the density and total energy are
// moved (correct) onto RHO E = Q, Q slightly above the kinetic energy, keeping the momentum.
// Prints each repair and, when there was one, the fraction of the visited locations repaired.
void transfc(rt::fmat<double> U);

// The point (RHON, EN) of the curve RHON EN = Q nearest to (RHO, E); (RHO, E) itself when it
// is already on or above the curve with both positive, (sqrt Q, sqrt Q) when RHO = E. Q > 0.
void correct(double RHO, double E, double Q, double& RHON, double& EN);

// What correct hands to vp: the curve and the point, its larger and its smaller coordinate.
struct Cvp {
    double Q = 0;
    double SMALL = 0;
    double BIG = 0;
};
inline Cvp cvp;

// X - BIG - Q (Q/X - SMALL)/X^2: zero where (X, Q/X) is nearest to (BIG, SMALL).
double vp(double X);

// The refinement decision from the directional indicator DIRIND and its bound B3: -1 for
// DIRIND >= B3, 1 for -B3 <= DIRIND < B3, -2 below -B3; 0 whenever LEVEL >= LEVMAX. XMACH,
// HPIND, B1 and B2 are only traced (under DECIDE).
void decide(int LEVEL, double XMACH, double HPIND, double DIRIND, int LEVMAX, double B1, double B2, double B3,
            int& IFLAG);

// A stand-in of an enrichment: writes "FAKE ENRICH2" and pauses.
void enrich2();

// The test solution (1 - X^4)(1 - Y^4) with its first and second derivatives.
void solexact(double X, double Y, double& U, double& UX, double& UY, double& UXX, double& UYY, double& UXY);

// Permutes the four components of U at every location of the nodes of the active elements:
// new U(., Ik) = old U(., k).
void sswapds(rt::fmat<double> U, int I1, int I2, int I3, int I4);

// The distribution of the per-element array VAL (by row of celem) over the active elements:
// for the fractions 0.90, 0.91, ... of its sum of squares, the smallest of the largest values
// that make it up, relative to the largest. A1 and A2 are set from the line of the fraction
// 0.99 (A2 that ratio, A1 = A2/16) and left as they are when there is none.
void statist(rt::fvec<const double> VAL, double& A1, double& A2);

}  // namespace bostra
