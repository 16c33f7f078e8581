// narvel's registry of its blocks: every block declared in a header of src/narvel. The
// service tables are not blocks of the run (wiring that the start-up installs); the shared
// components' blocks (narvel's card blocks in ffld, the breakpoints, the frontal solver's)
// belong to those components.
#include "narvel/driver/run_state.hpp"

#include "narvel/adaptivity/adapt.hpp"
#include "narvel/adaptivity/change_basis.hpp"
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/adaptivity/hp_strategies.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/crrrem.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/element_solution/solelmem_detail.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/elements/work.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/diserr.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/map3d.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/graphics/postldem.hpp"
#include "narvel/graphics/psgr.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/ermsg.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/interpinf.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/retired/affine.hpp"
#include "narvel/retired/assembly_variants.hpp"
#include "narvel/retired/retired.hpp"
#include "narvel/retired/scattering_test.hpp"
#include "narvel/retired/work.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/solve/solve.hpp"
#include "narvel/solve/work.hpp"

// FE2D_BLOCK(ns::name) registers the block under the name it has in the code.
#define FE2D_BLOCK(block) r.add(#block, block)

namespace narvel {

namespace {

// Builds the registry from nothing: each FE2D_BLOCK line adds one global block, and the finished
// object goes by value to run_state(), the one caller. The groups stand in the order of the
// includes above, so the two lists can be checked against each other. The list is kept by hand: a
// block that gets no line still compiles and works, but nobody who goes through run_state() can
// find it.
rt::BlockRegistry make_registry() {
    // FE2D_BLOCK expands to r.add(...), so the registry under construction must be called r and
    // every use of the macro must stand where r is in scope.
    rt::BlockRegistry r;
    // narvel/adaptivity/adapt.hpp
    FE2D_BLOCK(narvel::cadapt);
    // narvel/adaptivity/change_basis.hpp
    FE2D_BLOCK(narvel::cr);
    // The macro turns its argument into text as it is spelled: this line becomes
    // r.add("narvel::cold_new", narvel::cold_new). Inside this namespace plain cold_new would
    // compile too, but the block would then be listed as "cold_new", out of step with the others.
    // Keep the qualified spelling, also for nested namespaces.
    FE2D_BLOCK(narvel::cold_new);
    // narvel/adaptivity/convergence.hpp
    FE2D_BLOCK(narvel::cerrtrue);
    // narvel/adaptivity/estimator.hpp
    FE2D_BLOCK(narvel::cerrest_t);
    // A header with several blocks needs one line for each of them; the header comment above a
    // group registers nothing by itself. When a block is renamed, the text follows along, because
    // name and object come from the same argument.
    FE2D_BLOCK(narvel::cerrest_q);
    FE2D_BLOCK(narvel::cflux_t);
    FE2D_BLOCK(narvel::cerrest);
    // narvel/adaptivity/hp_strategies.hpp
    FE2D_BLOCK(narvel::cnorm);
    FE2D_BLOCK(narvel::cerr_est);
    FE2D_BLOCK(narvel::chpmesh);
    // narvel/adaptivity/work.hpp
    FE2D_BLOCK(narvel::errtrue_work);
    FE2D_BLOCK(narvel::get_flux_work);
    FE2D_BLOCK(narvel::elem_em_mod_work);
    FE2D_BLOCK(narvel::error_exact_work);
    FE2D_BLOCK(narvel::errest_work);
    FE2D_BLOCK(narvel::errdiv_q_work);
    // narvel/blocks/blocks.hpp
    FE2D_BLOCK(narvel::cinout);
    FE2D_BLOCK(narvel::cnelcon);
    // narvel/blocks/reader.hpp
    FE2D_BLOCK(narvel::ccardfrom);
    FE2D_BLOCK(narvel::cnotdone);
    // narvel/constraints/crrr.hpp
    FE2D_BLOCK(narvel::crrr);
    // narvel/constraints/crrrem.hpp
    FE2D_BLOCK(narvel::crrrtemp);
    FE2D_BLOCK(narvel::crrrqhem);
    FE2D_BLOCK(narvel::crrrqvem);
    // narvel/driver/startup.hpp
    FE2D_BLOCK(narvel::student_state);
    // narvel/element_solution/solelmem.hpp
    FE2D_BLOCK(narvel::cnadres);
    // Works as a pair with cnadres: solelmem0 takes a position from cnadres and reads the value
    // there in this block. Example: an address of 7003 makes a node's values start at position 7,
    // while an address of 0 gives zeros without touching this block. Keep both registered, so that
    // addresses and values are handled together.
    FE2D_BLOCK(narvel::csolv1);
    // narvel/element_solution/solelmem_detail.hpp
    FE2D_BLOCK(narvel::solelmem_detail::solelmem0_work);
    // narvel/elements/elements.hpp
    FE2D_BLOCK(narvel::comega);
    FE2D_BLOCK(narvel::cphysics);
    // bcelemem reads WAVENUM from this block for its port sides (flags 4 and 5) and ends the run
    // unless the value is above pi, so it must be set before such an element is integrated.
    FE2D_BLOCK(narvel::cwavenum);
    FE2D_BLOCK(narvel::cprecon);
    FE2D_BLOCK(narvel::cidot);
    // narvel/elements/exact.hpp
    FE2D_BLOCK(narvel::cder1);
    FE2D_BLOCK(narvel::cder);
    FE2D_BLOCK(narvel::cexactem);
    FE2D_BLOCK(narvel::cexactcyl);
    // narvel/elements/integrals.hpp
    FE2D_BLOCK(narvel::cbcelem);
    // narvel/elements/work.hpp
    FE2D_BLOCK(narvel::melemem_work);
    FE2D_BLOCK(narvel::bcelemem_work);
    FE2D_BLOCK(narvel::interp_work);
    // narvel/generator/generator.hpp
    FE2D_BLOCK(narvel::hp2gen_limits);
    // narvel/geometry/geom.hpp
    FE2D_BLOCK(narvel::cgeom);
    FE2D_BLOCK(narvel::cgeomr);
    FE2D_BLOCK(narvel::sphepoint);
    FE2D_BLOCK(narvel::geomread);
    // narvel/graphics/coltab.hpp
    FE2D_BLOCK(narvel::coltab);
    FE2D_BLOCK(narvel::gnpcol);
    FE2D_BLOCK(narvel::cshades);
    FE2D_BLOCK(narvel::cmono);
    FE2D_BLOCK(narvel::ccube);
    // narvel/graphics/diserr.hpp
    FE2D_BLOCK(narvel::cdiserr);
    // narvel/graphics/frame.hpp
    FE2D_BLOCK(narvel::cmeshdisp);
    FE2D_BLOCK(narvel::cmapcnc);
    FE2D_BLOCK(narvel::cframe);
    // narvel/graphics/geometry_picture.hpp
    FE2D_BLOCK(narvel::cobject2);
    FE2D_BLOCK(narvel::cobject3);
    FE2D_BLOCK(narvel::clsvistr);
    // narvel/graphics/grint.hpp
    FE2D_BLOCK(narvel::rastcom);
    FE2D_BLOCK(narvel::wvscrn);
    FE2D_BLOCK(narvel::wvglob1);
    FE2D_BLOCK(narvel::wvglob2);
    FE2D_BLOCK(narvel::wvwar1);
    // narvel/graphics/map3d.hpp
    FE2D_BLOCK(narvel::cmapc3d);
    FE2D_BLOCK(narvel::cxnelem);
    // narvel/graphics/picture3d.hpp
    FE2D_BLOCK(narvel::gtransf);
    FE2D_BLOCK(narvel::gscale1);
    FE2D_BLOCK(narvel::gscale2);
    FE2D_BLOCK(narvel::gwind1);
    FE2D_BLOCK(narvel::gwind2);
    FE2D_BLOCK(narvel::gparams);
    FE2D_BLOCK(narvel::graphsp);
    FE2D_BLOCK(narvel::csoldis);
    FE2D_BLOCK(narvel::graphmod);
    // narvel/graphics/plot.hpp
    FE2D_BLOCK(narvel::iscale);
    FE2D_BLOCK(narvel::cplot);
    // narvel/graphics/postldem.hpp
    FE2D_BLOCK(narvel::cpostldem);
    // narvel/graphics/psgr.hpp
    FE2D_BLOCK(narvel::wvpost1);
    FE2D_BLOCK(narvel::wvpost2);
    FE2D_BLOCK(narvel::wvpost3);
    // narvel/graphics/surface_picture.hpp
    FE2D_BLOCK(narvel::clsvisid);
    FE2D_BLOCK(narvel::cgrsurf);
    // narvel/infinite/amach.hpp
    FE2D_BLOCK(narvel::cmach);
    // narvel/infinite/dfren1.hpp
    FE2D_BLOCK(narvel::cdfren1);
    FE2D_BLOCK(narvel::cdfrpx);
    // narvel/infinite/ermsg.hpp
    FE2D_BLOCK(narvel::m77err);
    FE2D_BLOCK(narvel::cerlev);
    // narvel/infinite/infinite.hpp
    FE2D_BLOCK(narvel::cinfmat);
    FE2D_BLOCK(narvel::cnrdofs0);
    FE2D_BLOCK(narvel::zinfelm);
    FE2D_BLOCK(narvel::cinfrun);
    // narvel/infinite/interpinf.hpp
    FE2D_BLOCK(narvel::interpinf_tables);
    // narvel/infinite_data/infelm.hpp
    FE2D_BLOCK(narvel::infelm);
    FE2D_BLOCK(narvel::rinfelm);
    // narvel/mesh_data/chp2gen.hpp
    FE2D_BLOCK(narvel::chp2gen);
    // narvel/mesh_data/cnsubf.hpp
    FE2D_BLOCK(narvel::cnsubf);
    // narvel/mesh_data/data_structure2D.hpp
    FE2D_BLOCK(narvel::csolution);
    // The mesh is tied to cbcelem, registered further up: the material pass of bcelemem writes
    // flag 8 into the bcond of these elements, and cbcelem.IENTER remembers that it ran. A new
    // mesh with IENTER still at 1 would keep its interfaces unmarked, so the two have to be
    // renewed together.
    FE2D_BLOCK(narvel::data_structure2D);
    // narvel/quadrature/quadrature.hpp
    FE2D_BLOCK(narvel::cint);
    FE2D_BLOCK(narvel::cintr);
    // narvel/refinement/refinement.hpp
    FE2D_BLOCK(narvel::mesh_call_hooks);
    FE2D_BLOCK(narvel::cmeshlist);
    FE2D_BLOCK(narvel::crefroom);
    // narvel/retired/affine.hpp
    FE2D_BLOCK(narvel::caffine);
    FE2D_BLOCK(narvel::caffine1);
    // narvel/retired/assembly_variants.hpp
    FE2D_BLOCK(narvel::ccelemem);
    // narvel/retired/retired.hpp
    FE2D_BLOCK(narvel::csurfsw);
    FE2D_BLOCK(narvel::czdirio1);
    FE2D_BLOCK(narvel::czdirio2);
    FE2D_BLOCK(narvel::csolelm);
    // narvel/retired/scattering_test.hpp
    FE2D_BLOCK(narvel::ctstsol);
    // narvel/retired/work.hpp
    FE2D_BLOCK(narvel::celem_work);
    FE2D_BLOCK(narvel::affelem_work);
    FE2D_BLOCK(narvel::tstsol_work);
    FE2D_BLOCK(narvel::celemem3_own);
    // narvel/solve/assembly.hpp
    FE2D_BLOCK(narvel::cbcmod);
    // narvel/solve/frsolmod.hpp
    FE2D_BLOCK(narvel::frsolmod);
    // narvel/solve/solve.hpp
    FE2D_BLOCK(narvel::solve_hooks);
    // narvel/solve/work.hpp
    FE2D_BLOCK(narvel::solve1_work);
    FE2D_BLOCK(narvel::celemem_work);
    FE2D_BLOCK(narvel::solout_work);
    FE2D_BLOCK(narvel::solver_order_work);

    // Nothing is added after this point, since run_state() hands the registry out as const.
    return r;
}

}  // namespace

// Gives every caller the same registry, by a const reference that stays valid until the program's
// static objects are destroyed.
const rt::BlockRegistry& run_state() {
    // A static inside a function is built at the first call and not at program load. The language
    // runs make_registry() once even when several threads arrive together; should it throw, the
    // next call tries again.
    static const rt::BlockRegistry registry = make_registry();
    return registry;
}

// Goes through the same registry, so it concerns the blocks listed above and leaves those of the
// shared components alone. Some of these blocks steer first-time work: student() starts again with
// MESH when student_state.IFIRST is not 100, and bcelemem repeats its material pass when
// cbcelem.IENTER is 0. Others are filled by the start-up, such as the mesh and the Gauss tables in
// cint, and must hold their data again before an element is integrated.
void reset_run_state() { run_state().reset_all(); }

}  // namespace narvel
