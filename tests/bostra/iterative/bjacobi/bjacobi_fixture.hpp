// Fresh blocks for the tests of the sweep: the subdomain generator's, the data base's with
// its services and the constrained element's, the test element's constraint table, the
// sweep's run state and the factor stream of LENBUF words.
#pragma once

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh_fixture.hpp"
#include "support/bostra_test_element.hpp"

namespace test {

inline void reset_bjacobi(int LENBUF) {
    reset_submesh();
    bostra::cpreso = {};
    bostra::elem_services() = {};
    bostra::dbase_services() = {};
    bostra::flow_services() = {};
    bostra::install_dbase_services();
    bostra::install_constrained_services();
    fill_crrr();
    bostra::csubact.made = 0;
    bostra::cbjrun.NRCORN = 0;
    bostra::cbjrun.factored = 0;
    bostra::cbuff3.IPOS = 1;
    bostra::cbuff3.IREC = 1;
    bostra::cbuff31.LENBUF = LENBUF;
    rt::units().close(bostra::kFactorUnit);
}

}  // namespace test
