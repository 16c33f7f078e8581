// bostra's registry of its blocks, which quenby shares: every block declared in a header of
// src/bostra. The service tables are not blocks of the run (wiring that main installs at
// start-up); the shared components' blocks (the card reader's, the breakpoints, the frontal
// solver's) belong to those components.
#include "bostra/menus/run_state/run_state.hpp"

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase2o/node_blocks.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/laser/laser_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/window.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/flow/usertg1/flow_end.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/post_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/menus/main/main_menu.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/menus/usertg0/diserr_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "bostra/plots/pltmap/pltmap_blocks.hpp"
#include "bostra/plots/post/post.hpp"

// FE2D_BLOCK(ns::name) registers the block under the name it has in the code; FE2D_TABLE a
// table of the element library that the program computes once at start-up (cnst, cnsti,
// cnsti1d, the constraint coefficients), which the reset leaves.
#define FE2D_BLOCK(block) r.add(#block, block)
// The # operator turns the argument into text exactly as it is spelled, so bostra::ceqsys is
// registered as "bostra::ceqsys". Inside this namespace a bare ceqsys would also compile, but it
// would put the block under another name. Both macros write to a local registry called r and work
// only where one is in scope.
#define FE2D_TABLE(block) r.table(#block, block)

namespace bostra {

namespace {

// Builds the list by hand, one line for each object, grouped by declaring header in the order of
// the includes above. The compiler does not notice a block that is left out: reset_run_state()
// would pass it over, and the next run would start with the values of the last one. A new block
// therefore needs its line here in the same change that declares it.
rt::BlockRegistry make_registry() {
    rt::BlockRegistry r;
    // bostra/database/constrn2/elem_services.hpp
    FE2D_TABLE(bostra::crrr);
    FE2D_BLOCK(bostra::ctime_);
    // bostra/database/dbase21/cbound.hpp
    FE2D_BLOCK(bostra::cbound);
    // bostra/database/dbase21/ceqsys.hpp
    FE2D_BLOCK(bostra::cmode);
    // choose() copies the coupling coefficients of a customised problem only for rows and columns
    // 1 to neq. After a problem of 3 equations, one of 2 overwrites 4 of the 9 coefficients and
    // leaves the 5 in row or column 3 as they were; the reset clears such leftovers, a change of
    // problem does not.
    FE2D_BLOCK(bostra::ceqsys);
    // The symmetry word travels with the equation count: choose() sets ISYM beside NREQNS, and
    // getsoln() hands it to the frontal solver. Both blocks have to go back in one reset, so that
    // the solver never meets the symmetry of one problem with the equations of another.
    FE2D_BLOCK(bostra::csymet);
    // bostra/database/dbase21/csetf.hpp
    FE2D_BLOCK(bostra::csetf);
    // bostra/database/dbase21/dbase_blocks.hpp
    FE2D_BLOCK(bostra::cdata);
    FE2D_BLOCK(bostra::cpoint);
    FE2D_BLOCK(bostra::celem);
    FE2D_BLOCK(bostra::ctree);
    FE2D_BLOCK(bostra::cneig);
    FE2D_BLOCK(bostra::cpreso);
    FE2D_BLOCK(bostra::celsize);
    FE2D_BLOCK(bostra::cxkyk);
    FE2D_BLOCK(bostra::cnode);
    FE2D_BLOCK(bostra::cnu);
    FE2D_BLOCK(bostra::icolu);
    FE2D_BLOCK(bostra::cuold);
    FE2D_BLOCK(bostra::cunew);
    FE2D_BLOCK(bostra::cuold2);
    // These status words describe the solution arrays and go back together with them. A converged
    // iterative solve leaves IFLAG(1) = 1, IFLAG(2) = 0 and IFLAG(3) = 3; if they outlived the
    // reset of cunew, they would still announce a solution that the array no longer holds.
    FE2D_BLOCK(bostra::cflags);
    FE2D_BLOCK(bostra::cdesve);
    FE2D_BLOCK(bostra::ciaele);
    FE2D_BLOCK(bostra::ciwork);
    FE2D_BLOCK(bostra::cwrksp);
    // bostra/database/dbase21/solve_blocks.hpp
    FE2D_BLOCK(bostra::cslvdefs);
    FE2D_BLOCK(bostra::cdec);
    // getsoln() writes TSOLVE at the end of each call, also when the iterative method did not
    // converge. The reset matters for a reader that asks for the time before the first solve of a
    // new run.
    FE2D_BLOCK(bostra::csoltime);
    // bostra/database/dbase2o/generator_blocks.hpp
    FE2D_BLOCK(bostra::cnodet);
    FE2D_BLOCK(bostra::ccon);
    FE2D_BLOCK(bostra::cdefcard);
    FE2D_BLOCK(bostra::ccon2);
    FE2D_BLOCK(bostra::elemij);
    FE2D_BLOCK(bostra::cregio);
    FE2D_BLOCK(bostra::cgeomtyp);
    // bostra/database/dbase2o/node_blocks.hpp
    FE2D_BLOCK(bostra::cside);
    FE2D_BLOCK(bostra::cfreez);
    // bostra/database/restart/cerrest.hpp
    FE2D_BLOCK(bostra::cerresi);
    FE2D_BLOCK(bostra::cerrest);
    // bostra/database/restart/cestdefs.hpp
    FE2D_BLOCK(bostra::cestdefs);
    // bostra/database/restart/restart.hpp
    FE2D_BLOCK(bostra::cbuff1);
    FE2D_BLOCK(bostra::cbuff2);
    FE2D_BLOCK(bostra::ciunfor);
    FE2D_BLOCK(bostra::cstore);
    // bostra/display/independ/config_blocks.hpp
    FE2D_BLOCK(bostra::machine);
    FE2D_BLOCK(bostra::display);
    // mode() fills machine, display, custo and word 1 of cmode from "config.sys". All four are
    // ordinary blocks here, so a reset also drops the configuration: the customised problems are
    // gone from custom() until mode() has read the file again.
    FE2D_BLOCK(bostra::custo);
    // bostra/display/independ/iwindo.hpp
    FE2D_BLOCK(bostra::iwindo);
    // bostra/display/independ/plot.hpp
    FE2D_BLOCK(bostra::cplotrec);
    // bostra/display/independ/pltools_blocks.hpp
    FE2D_BLOCK(bostra::clegend);
    FE2D_BLOCK(bostra::cgraph);
    FE2D_BLOCK(bostra::cdefor);
    FE2D_BLOCK(bostra::cdefor2);
    FE2D_BLOCK(bostra::cworksp);
    // bostra/display/independ/window_blocks.hpp
    FE2D_BLOCK(bostra::cmenu);
    FE2D_BLOCK(bostra::cinput);
    FE2D_BLOCK(bostra::cbuftext);
    FE2D_BLOCK(bostra::mstack);
    FE2D_BLOCK(bostra::cmenu2);
    FE2D_BLOCK(bostra::redraw2);
    // bostra/display/laser/laser_blocks.hpp
    FE2D_BLOCK(bostra::clsrbuf);
    // bostra/display/laser/plot_blocks.hpp
    FE2D_BLOCK(bostra::wsize);
    FE2D_BLOCK(bostra::cxmin);
    FE2D_BLOCK(bostra::claser);
    FE2D_BLOCK(bostra::iscaler);
    FE2D_BLOCK(bostra::iscale);
    FE2D_BLOCK(bostra::cscale);
    FE2D_BLOCK(bostra::clmap);
    FE2D_BLOCK(bostra::lscale);
    FE2D_BLOCK(bostra::wplotinf);
    FE2D_BLOCK(bostra::credraw);
    FE2D_BLOCK(bostra::cstart1);
    FE2D_BLOCK(bostra::ciascii);
    FE2D_BLOCK(bostra::viewport);
    FE2D_BLOCK(bostra::xgmovs);
    FE2D_BLOCK(bostra::redraw);
    FE2D_BLOCK(bostra::cxwind);
    // bostra/display/window/window.hpp
    FE2D_BLOCK(bostra::cident);
    // bostra/estimators/errest/errest_blocks.hpp
    FE2D_BLOCK(bostra::ciflower);
    FE2D_BLOCK(bostra::calphamx);
    // bostra/estimators/hpint2/hpint2_blocks.hpp
    FE2D_BLOCK(bostra::cblank);
    FE2D_BLOCK(bostra::cmelemb);
    FE2D_BLOCK(bostra::cdelemb1);
    FE2D_BLOCK(bostra::cdelemb2);
    FE2D_BLOCK(bostra::cerrcon);
    FE2D_BLOCK(bostra::cerrconb);
    FE2D_BLOCK(bostra::cerrconc);
    FE2D_BLOCK(bostra::creserest);
    FE2D_BLOCK(bostra::cerr1);
    FE2D_BLOCK(bostra::cerr3);
    // bostra/flow/elem/elem_blocks.hpp
    FE2D_TABLE(bostra::cfact);
    // A table must not be moved to FE2D_BLOCK. The reset would then take it back to its state
    // before the start-up computation, which does not run a second time, and the element routines
    // would work with coefficients that were never filled in.
    FE2D_TABLE(bostra::cint);
    FE2D_TABLE(bostra::cint1);
    FE2D_TABLE(bostra::cint1l);
    FE2D_TABLE(bostra::clagr);
    FE2D_TABLE(bostra::dlagr);
    FE2D_TABLE(bostra::elagr);
    FE2D_TABLE(bostra::chpint);
    FE2D_TABLE(bostra::chpint1);
    // The tables of this header end here, and the lines from celsize1 to cpenal are run data that
    // the reset does put back. The header alone does not tell which macro an object needs; what
    // counts is whether its values are computed once for the program or belong to a run.
    FE2D_BLOCK(bostra::celsize1);
    FE2D_BLOCK(bostra::celsize2);
    FE2D_BLOCK(bostra::cmelem);
    FE2D_BLOCK(bostra::cbelem);
    FE2D_BLOCK(bostra::cbcelem);
    FE2D_BLOCK(bostra::cpenal);
    // bostra/flow/intfcfs/solve1.hpp
    FE2D_BLOCK(bostra::celseq);
    // bostra/flow/usertg1/bound_blocks.hpp
    FE2D_BLOCK(bostra::cboint);
    FE2D_BLOCK(bostra::cadaptb);
    FE2D_BLOCK(bostra::cbndrun);
    // bostra/flow/usertg1/flow_end.hpp
    FE2D_BLOCK(bostra::cflowend);
    // bostra/flow/usertg1/flow_post.hpp
    FE2D_BLOCK(bostra::cvp);
    // bostra/flow/usertg1/post_blocks.hpp
    FE2D_BLOCK(bostra::cpost);
    // bostra/flow/usertg1/step_blocks.hpp
    FE2D_BLOCK(bostra::cstep2);
    FE2D_BLOCK(bostra::ctestcons);
    // bostra/flow/usertg2/flow_blocks.hpp
    FE2D_BLOCK(bostra::cmat);
    FE2D_BLOCK(bostra::cmat1);
    FE2D_BLOCK(bostra::cmat2);
    FE2D_BLOCK(bostra::cmat21);
    FE2D_BLOCK(bostra::cshock);
    FE2D_BLOCK(bostra::cshockr);
    FE2D_BLOCK(bostra::ctip);
    FE2D_BLOCK(bostra::cartvis);
    FE2D_BLOCK(bostra::cartvisr);
    FE2D_BLOCK(bostra::csupg);
    FE2D_BLOCK(bostra::csupgr);
    FE2D_BLOCK(bostra::ctime2);
    FE2D_BLOCK(bostra::ctgal2);
    FE2D_BLOCK(bostra::control);
    FE2D_BLOCK(bostra::ceuler);
    FE2D_BLOCK(bostra::cflux);
    FE2D_BLOCK(bostra::cconvert);
    // bostra/flow/usertg2/flowcoef_blocks.hpp
    FE2D_BLOCK(bostra::celsize4);
    FE2D_BLOCK(bostra::cartvlab);
    // bostra/generator/mgdriver/mgdriver.hpp
    FE2D_BLOCK(bostra::csetgeom);
    // bostra/generator/mgspline/mgspline.hpp
    FE2D_BLOCK(bostra::x1);
    FE2D_BLOCK(bostra::noeud);
    FE2D_BLOCK(bostra::tb06b);
    FE2D_BLOCK(bostra::tg04b);
    FE2D_BLOCK(bostra::tg03b);
    // bostra/generator/mgtools/cbcons.hpp
    FE2D_BLOCK(bostra::cbcons);
    // A KIND card with a boundary's name is matched against BNAME(1) to BNAME(NBLINE), the count
    // coming from cbcons. Names, count and the kinds in cbound belong to one problem and go back
    // in one reset; otherwise a name from the earlier problem could still be found and given a
    // kind.
    FE2D_BLOCK(bostra::cbcons1);
    FE2D_BLOCK(bostra::cbcons2);
    // bostra/generator/mgtools/celem0.hpp
    FE2D_BLOCK(bostra::celem0);
    // bostra/generator/mgtools/cprofi.hpp
    FE2D_BLOCK(bostra::cprofi);
    // bostra/generator/mgtools/idfc.hpp
    FE2D_BLOCK(bostra::idfc);
    FE2D_BLOCK(bostra::locals);
    // bostra/generator/mgtools/mgtools.hpp
    FE2D_BLOCK(bostra::trans);
    FE2D_BLOCK(bostra::cnodix);
    FE2D_BLOCK(bostra::shp);
    FE2D_BLOCK(bostra::cgnsort);
    // bostra/iterative/bjacobi/bjacobi.hpp
    FE2D_BLOCK(bostra::csolve2);
    FE2D_BLOCK(bostra::csolve21);
    FE2D_BLOCK(bostra::cbjrun);
    // bostra/iterative/bjutil/bjutil.hpp
    FE2D_BLOCK(bostra::erinfo);
    FE2D_BLOCK(bostra::cbuff31);
    FE2D_BLOCK(bostra::cbuffmem);
    FE2D_BLOCK(bostra::cbjstore);
    // Registered without the macro, because this block brings its own reset function in place of
    // the general one. The type and the name are therefore written out by hand, and the text has
    // to follow if the object is ever renamed.
    r.add<Cbuff3>("bostra::cbuff3", cbuff3, [](Cbuff3& b) {  // 20 MB of buffer words of no meaning
        // Only the two position words are put back, which spares rewriting the whole buffer at
        // each reset. The buffer words keep what the last run left, so code must store a word
        // before it reads it. A member added to Cbuff3 that carries meaning needs its own
        // assignment here, with the value it has at program start.
        b.IPOS = 1;
        b.IREC = 1;
    });
    // bostra/iterative/submesh/submesh.hpp
    FE2D_BLOCK(bostra::datasq);
    FE2D_BLOCK(bostra::itwo);
    FE2D_BLOCK(bostra::csubme3);
    FE2D_BLOCK(bostra::csubwk);
    FE2D_BLOCK(bostra::subm5);
    FE2D_BLOCK(bostra::cactside4);
    FE2D_BLOCK(bostra::csubm4);
    FE2D_BLOCK(bostra::csubact);
    FE2D_BLOCK(bostra::csubrec);
    // bostra/menus/main/main_menu.hpp
    FE2D_BLOCK(bostra::cmain);
    // bostra/menus/standard/standard.hpp
    FE2D_BLOCK(bostra::citerative);
    // bostra/menus/usertg0/diserr_blocks.hpp
    FE2D_BLOCK(bostra::cdiserr);
    // bostra/menus/usertg0/flow_tools_blocks.hpp
    FE2D_BLOCK(bostra::ctestep4w);
    FE2D_BLOCK(bostra::czmult);
    FE2D_BLOCK(bostra::cindrun);
    FE2D_BLOCK(bostra::cpostproc);
    // bostra/menus/usertg0/usertg0_blocks.hpp
    FE2D_BLOCK(bostra::cerrestbj);
    FE2D_BLOCK(bostra::cdiserr1);
    FE2D_BLOCK(bostra::cdiserr1w);
    // bostra/plots/pltmap/drprof_blocks.hpp
    FE2D_BLOCK(bostra::cdrprof);
    FE2D_BLOCK(bostra::cdrprof2);
    FE2D_BLOCK(bostra::cdumpprof);
    FE2D_BLOCK(bostra::cxyplot);
    FE2D_BLOCK(bostra::cxyploti);
    // bostra/plots/pltmap/graph_blocks.hpp
    FE2D_BLOCK(bostra::cgraph1);
    FE2D_BLOCK(bostra::cgraphd);
    FE2D_BLOCK(bostra::cgraphm);
    FE2D_BLOCK(bostra::cgraphn);
    FE2D_BLOCK(bostra::cgraphwr);
    FE2D_BLOCK(bostra::cgraphwrw);
    // bostra/plots/pltmap/map3d_blocks.hpp
    FE2D_BLOCK(bostra::cmapc3d);
    FE2D_BLOCK(bostra::cmapc3dwr);
    FE2D_BLOCK(bostra::cmapc3dww);
    // bostra/plots/pltmap/pltmap_blocks.hpp
    FE2D_BLOCK(bostra::cmapcnc);
    FE2D_BLOCK(bostra::cmapcsd);
    FE2D_BLOCK(bostra::cmapvec);
    FE2D_BLOCK(bostra::cestdisp);
    FE2D_BLOCK(bostra::cestdisr);
    FE2D_BLOCK(bostra::cerrhist);
    // bostra/plots/post/post.hpp
    FE2D_BLOCK(bostra::cpostsol);

    // The registry is handed over by value and becomes the static one in run_state(). The blocks
    // themselves are not moved: they stay the global objects that the rest of the program uses.
    return r;
}

}  // namespace

// The list is built on the first call and not during static initialisation, and the language
// guarantees that this happens once, even if several threads arrive together. Later calls return
// the same object, so the reference may be kept.
const rt::BlockRegistry& run_state() {
    static const rt::BlockRegistry registry = make_registry();
    return registry;
}

// Works on the blocks through a const registry: the list stays as it is, the data it refers to
// changes. The card reader's words are not in this list, among them INDENT, which process() and
// setbcs0() raise by 3 on entry and lower on END.
void reset_run_state() { run_state().reset_all(); }

}  // namespace bostra
