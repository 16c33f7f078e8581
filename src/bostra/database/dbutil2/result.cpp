// result: the print-out of the whole data base into the error listing: the equation system,
// every node with its locations and values, every active element with its nicknames and
// neighbours, the first-born sons of the initial elements, the families in use and the heads
// of the free lists.
#include <string>

#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Each call writes one line on unit IERRL, so an empty string gives an empty line of the listing.
void line(std::string_view text) { rt::units().write_line(ffld::cinout.IERRL, text); }

}  // namespace

void result(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    using rt::fmt::E;
    using rt::fmt::F;
    using rt::fmt::I;
    using rt::fmt::X;
    const int NRQ = ceqsys.NREQNS;

    line(" ");
    line("");
    line("   NUMBER OF EQUATIONS =         " + I(NRQ, 1));
    line("   MAXIMUM NUMBER OF EQUATIONS = " + I(ceqsys.MAXNREQNS, 1));
    line("");
    line("");
    line("   COUPLING ARRAY : ");
    // Rows and columns stop at NREQNS, the equations in use, although the array can hold MAXNREQNS
    // of them.
    for (int i = 1; i <= NRQ; ++i) {
        std::string row = " " + X(15);
        for (int j = 1; j <= NRQ; ++j) row += I(ceqsys.icoupl(i, j), 4);
        line(row);
    }
    line("");
    // A value of ISYM other than 1 is listed as unsymmetric.
    line(csymet.ISYM == 1 ? "   SYMMETRIC CASE" : "   UNSYMMETRIC CASE");
    line("");
    line("");
    line("   NUMBER OF NODES = " + I(cdata.NRNODE, 3) + " NUMBER OF DOF = " + I(cdata.nrdof, 5));

    walk_nodes([&](int node) {
        line(" ");
        line("");
        line("   NODE = " + I(node, 4) + X(2) + "COORDS = " + F(cnode.XNODE(1, node), 6, 3) +
             F(cnode.XNODE(2, node), 6, 3));
        line("");
        line("");
        line("   DEGREES OF FREEDOM : LOCATION IN UOLD,UNEW AND  VALUES");
        int L = cnode.NADRES(node);
        // The chain of locations starts at NADRES and follows NU until 0. The bound of 100 ends
        // the print-out even when the links run in a circle; locations past the hundredth are not
        // listed.
        for (int n = 1; n <= 100 && L != 0; ++n, L = cnu.NU(L)) {
            std::string values = " " + X(7) + I(L, 4) + X(7);
            for (int k = 1; k <= NRQ; ++k) values += E(UOLD(L, k), 12, 5);
            for (int k = 1; k <= NRQ; ++k) values += E(UNEW(L, k), 12, 5);
            line(values);
        }
    });

    line(" NUMBER OF ELEMENTS = " + I(cdata.NRELEM, 3));
    int NEL = 0;
    rt::Arr1<int, 8> NEIG;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        // nelcon gets the element before and gives the next active one, so NEL starts at 0 and
        // must keep its value from one turn to the next.
        NEL = nelcon(NEL);
        int NROW = 0;
        // The nicknames are stored by row and not by element number, so findno has to set NROW
        // before celem.nick is read.
        findno(NEL, NROW);
        neigbr(NEL, NEIG);
        std::string nicks = "   NICKNAMES  = ", neigs = "   NEIGHBOURS = ";
        for (int j = 1; j <= 9; ++j) nicks += I(celem.nick(j, NROW), 7);
        for (int j = 1; j <= 8; ++j) neigs += I(NEIG(j), 7);
        line("");
        line("   ELEMENT = " + I(NEL, 4));
        line(nicks);
        line(neigs);
    }

    line(" INITIAL NUMBER OF ELEMENTS = " + I(cdata.nrelin, 4));
    line("");
    line("");
    line("   THEIR FIRST-BORN SONS : ");
    if (cdata.nrelin < 1) line(" ");
    // Ten sons go on a line: 23 initial elements give lines for 1 to 10, 11 to 20 and 21 to 23.
    for (int first = 1; first <= cdata.nrelin; first += 10) {
        std::string sons = " ";
        for (int k = first; k <= cdata.nrelin && k < first + 10; ++k) sons += I(ctree.nrson(k), 5);
        line(sons);
    }

    line("   NUMBER OF FAMILES = " + I(cdata.NRFAM, 4));
    line("");
    line("   FAMILY,FATHER,GRANDSONS = ");
    int count = 0;
    // A family with father 0 is not in use and is passed over. The scan stops once NRFAM families
    // are listed: with NRFAM = 2 and families 1 and 3 in use, 2 is skipped and 4 is not looked at.
    for (int F_ = 1; F_ <= kMaxTre && count < cdata.NRFAM; ++F_) {
        if (ctree.family(1, F_) == 0) continue;
        ++count;
        std::string fam = X(3) + I(F_, 3) + X(4) + I(ctree.family(1, F_), 5) + X(3);
        for (int w = 2; w <= 5; ++w) fam += I(ctree.family(w, F_), 5);
        line(fam);
    }

    line("   NPDOF,NPNOD,NPFAM = " + I(cpoint.NPDOF, 4) + I(cpoint.NPNOD, 4) + I(cpoint.NPFAM, 4));
}

}  // namespace bostra
