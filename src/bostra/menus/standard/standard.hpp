// The problem menus below the main menu, the module menu of a problem, and the boundary
// conditions of the customised problems.
#pragma once

#include <span>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// An ITERATIVE options card refused for an option whose value is no number: its first line
// (" *** MISSING NUMBER AFTER EPS OPTION ***") was said, the second is owed.
struct Citerative {
    bool REST_IGNORED = false;
};
inline Citerative citerative;

// STANDARD: ELASTICITY or HEAT. Returns on END or when a replay was requested.
void standard();

// CUSTOM: the customised problems of "config.sys". Returns on END or on a replay.
void custom();

// The module menu of the chosen problem. Returns on END or on a replay.
void process();

// The cards of these menus, for the tests and the session generator. Every level takes "?"
// (a topic word) and H (a count) besides its own; a card of a command takes nothing more.
// - standard_cards(): the STANDARD menu (STANDARD at the main menu): ELASTICITY, HEAT, END.
// - custom_cards(): the CUSTOM menu (CUSTOM at the main menu): END, or the name of one of the
//   customised problems of "config.sys" (config_cards) alone on its card.
// - module_cards(CUSTOMISED, MENU_MODE): the module menu, after ELASTICITY or HEAT (CUSTOMISED
//   false) or a customised problem's name (true): GEOMETRY, BCONDS, SOLVE, STORAGE, EXECUTE,
//   ADAPT, POST, END; PARAMS for a standard problem; DEFAULT, which does nothing, in MENU mode.
// - bconds_cards(): BCONDS of a customised problem's module menu: KIND=k,BOUNDARY=b1,b2,...
//   (numbers 1 to 50 or boundary names; each is given kind k in turn, and a faulty one ends the
//   card with those before it given theirs), END (refused while a boundary line has no kind).
// - solve_cards(): SOLVE of the module menu: DEFAULT, FRONTAL, ITERATIVE, END.
// - iterative_cards(): ITERATIVE of the SOLVE menu: DEFAULTS, END, and a card of options GAUSS,
//   BLOCK-JAC, EPS=v, MAXIT=n, ACCEL=n, FREQ=n, PRINT, NO-PRINT and END in any order.
std::span<const ffld::CardShape> standard_cards();
std::span<const ffld::CardShape> custom_cards();
std::span<const ffld::CardShape> module_cards(bool CUSTOMISED, bool MENU_MODE);
std::span<const ffld::CardShape> bconds_cards();
std::span<const ffld::CardShape> solve_cards();
std::span<const ffld::CardShape> iterative_cards();

// PARAMS of a standard problem.
void setparam();

// BCONDS of a customised problem, and its menu.
void setbcs();
void setbcs0();

// SOLVE of the module menu: the frontal solver, or the options of the iterative method, on
// the current mesh; the solution goes into the new solution array. Returns after one choice.
void solve(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// One solve: ICHOICE 1 the frontal solver, 3 the iterative method with the options stored in
// cslvdefs (and its report), any other value nothing.
void getsoln(int ICHOICE);

// What an iterative solve reached: converged (ICONV 1) after ITER restart cycles; UERR the
// norm of the correction a further block-Jacobi sweep would make to the solution and UREL that
// relative to the solution's norm; RSID the norm of the residual F - K U of the assembled
// element equations and RSIDR that relative to the load's norm (norms over the unknowns).
struct Solve3Result {
    int ICONV = 0;
    int ITER = 0;
    double UERR = 0;
    double UREL = 0;
    double RSID = 0;
    double RSIDR = 0;
};

// The iterative solve of the current problem into UNEW (cunew), from its content: restarted
// GMRES (at most MAXIT cycles, a line per cycle with IPRINT 1) over the block-Jacobi sweep in
// ordering IFGS (1 multiplicative, 0 additive), on subdomains the size of the elements made for
// it. Converged when the residual of the sweep's fixed-point system is EPS times that of the
// starting solution or of the zero solution, whichever is larger. The mesh must be of order 1
// (subdomain_order_fault).
void solve3(int IFGS, int MAXIT, double EPS, int IPRINT, Solve3Result& R);

}  // namespace bostra
