// The flow adaptation's error estimation driver and its error display.
#pragma once

#include <span>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The error of every active element of the flow solution UNEW (UOLD the previous time level;
// the leading dimension is the views'), stored in W at the element's row of celem: derives the
// time-step constants from DT, BETA and ALPHA, takes NREQNS 4 for the flow step (ICONTROL 1),
// then for each active element in tree order the estimate of cerrestbj's method and the line
// "iel,error = " with the loop position and the error. Words of W at other rows keep their
// values. Method 3 ends the run ("ERRESTBJ: NEEDS MODIFICATION - UNEW2 !!!"). quenby links its
// own version, whose line is "nrelem,iel,nel,error = " with the active elements, the loop
// position, the element and the error.
void errestbj(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W);

// The colour display of an adaptation decision: every element of the current set in colour 1,
// then the NRE refinement entries of LISTRE (100 x element + kind) in the colour of their kind,
// then the families of the NUN unrefinement entries of LISTRUN (the four grandsons of a
// positive father in colour 12, the two sons of a negative one in 16), each with its outline.
// Options of the current card: LEVEL=, ELSET=, YMULT=, TG=, ART, NOART, ZOOM=x1,x2,y1,y2;
// TG, the stretch and ART are kept for later calls (cdiserr1).
void diserr1(rt::fvec<const int> LISTRUN, int NUN, rt::fvec<const int> LISTRE, int NRE);

// Installs errestbj, diserr1, adaptb, testep4 and postproc into the flow run's services (with the
// flow run's own post-processing menu in place of the older one while that is missing), errind
// into estimator_plot_services(), and stand-ins for the entries of estimator_plot_services()
// that nobody has installed.
void install_usertg0_services();

// The colour display of one value per element, E(row of the element in celem), read only:
// each element of the current set painted in the colour of its band (its band number on a
// monochrome display) and outlined, the colour scale, the title block, and the legend with the
// extremes, the root of the sum of squares and the degrees of freedom. Options of the current
// card: COLOR, MONO, LEVEL=n (1 to 49), MIN=, MAX=, RESET, NO-RESET, ELSET=, YMULT=f,
// YMULTL=p, TG=t, ART, NOART (all kept for later displays, cdiserr), REDUCE=r,
// ZOO=x1,x2,y1,y2 and ELEMENT (this display only). Without an element to show it says so and
// draws nothing.
void diserr(rt::fvec<const double> E);

// The subdomains on the subdomain file IUNIT (records 1 .. nrelin, only read): asks
// "DISERR2: PRC=?", then outlines the elements of every patch and draws the patch's box shrunk
// by PRC times the window's height on each side. Options of the card of PRC: LEVEL=, ELSET=,
// ZOO=x1,x2,y1,y2, REDUCE=r, for this display only.
void diserr2(int IUNIT);

// The flow post-processor on the old and new solutions UOLD and UNEW (ld() rows, 4 columns):
// reads command lines until END (or a replay) and hands each to one plot of flow_services():
// the plot kind (TRIDIM, TWODIM, PROFILE, MESH, VECTOR, DUMPPROF, DRPLOT, PROFILE2), the
// solution (OLDSOL, NEWSOL, NEWSOL-OLDSOL) and the quantity ICASE= (1 to 13; a profile also 14
// to 18) stay from line to line; NEL=n shows the error display with element n marked, SWITCH
// interchanges the solutions, "@" moves the input between the terminal and the deck. Each line
// is taken against flow_postprocessor_cards(); a line refused (by the reader, or by the menu: an
// element that is none, a quantity that is none or that its plot does not offer) does nothing.
void postldem(rt::fmat<double> UOLD, rt::fmat<double> UNEW);
// The cards of the flow post-processor: "?", H, "@", SWITCH, END, and the line of plots and
// options (its own word ICASE=n; the plot words, NEL,n and the solutions; the options of the
// plots it draws, bostra/flow/usertg1/flow_menu.hpp), which any other line is taken against.
// A deck reaches it through the flow run's refinement in a box (examples/bostra-flow/decks/
// flow.com): INIREF=1 in place of INIREF=0, END (which leaves the run's post-processing menu),
// ELSET=MESH (the box's set), IACT=3; the next line is the post-processor's first, and its END
// comes back to the box (IACT=0 leaves it; END leaves the run's menu once more, and 0 stores no
// mesh). A restart reaches it too, before and after the adaptation along the walls (IADAPT=2).
std::span<const ffld::CardShape> flow_postprocessor_cards();

}  // namespace bostra
