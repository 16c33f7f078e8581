// dumpin3, dumpin4: the flow dump readers. The file is read into a staging copy of every block
// it replaces and checked as it is read (table sizes, counts, node numbers, the walk of the
// stored tree, the free chains, the end of the file); only a file read whole and sound is put
// in place. Locations are handed out afresh in walk order, so two dumps of one mesh read into
// one numbering.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_services.hpp"
#include "bostra/restart/restart.hpp"
#include "bostra/usertg1/flowdump.hpp"
#include "ffld/units.hpp"
#include "gutil/trace.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Stored tables or counts beyond this program's.
struct Dumpin3TooLarge {};

// Each block starts as a copy of the one in memory, so members the dump does not carry go back
// unchanged when the stage is put in place. Until then a failed read has altered nothing in the
// data base.
struct Dumpin3Stage {
    int NREQNS = 0;
    double TIME = 0.0, DT = 0.0;
    Ceqsys eqsys = ceqsys;
    Csymet symet = csymet;
    Cdata data = cdata;
    Ctree tree = ctree;
    Cpoint point = cpoint;
    Cnode node = cnode;
    Cnu nu = cnu;
    Celem elem = celem;
    // The values of locations 1, 2, ... in the order they were handed out: 4 pairs each.
    std::vector<std::array<double, 8>> values;
};

int dumpin3_int() {
    int i = 0;
    double r = 0;
    rebuf(1, i, r);
    return i;
}

double dumpin3_real() {
    int i = 0;
    double r = 0;
    rebuf(2, i, r);
    return r;
}

std::string dumpin3_num(long v) { return std::to_string(v); }

// Reads the items strictly in stored order. Values that are not wanted must still be read, or
// everything after them would be taken from the wrong place. Bad input leaves by an exception,
// with only the stage changed.
void dumpin3_items(Dumpin3Stage& S, int ICU, const gutil::Trace& t) {
    int MAXTREL = 0;
    {
        double r = 0;
        rebuf(-1, MAXTREL, r);
    }
    const int MAXNODL = dumpin3_int();
    t.value("ICU", ICU).value("MAXTRE", kMaxTre).value("MAXTREL", MAXTREL);
    t.value("MAXNOD", kMaxNodes).value("MAXNODL", MAXNODL);
    // Tested before the loops below use the stored sizes as bounds for this program's tables.
    if (MAXTREL > kMaxTre || MAXNODL > kMaxNodes) throw Dumpin3TooLarge{};
    if (MAXTREL < 1 || MAXNODL < 1) throw DumpError("it does not begin as a flow dump does");
    S.eqsys.NREQNS = dumpin3_int();
    const int MXEQNS = dumpin3_int();
    t.value("NREQNS", S.eqsys.NREQNS).value("MXEQNS", kMaxEquations);
    if (S.eqsys.NREQNS < 1 || S.eqsys.NREQNS > kMaxEquations || MXEQNS < 1 || MXEQNS > kMaxEquations)
        throw DumpError("it does not begin as a flow dump does");
    S.TIME = dumpin3_real();
    S.DT = dumpin3_real();
    for (int i = 1; i <= kMaxEquations; ++i)
        for (int j = 1; j <= kMaxEquations; ++j) S.eqsys.icoupl(j, i) = dumpin3_int();
    S.symet.ISYM = dumpin3_int();
    Cdata& D = S.data;
    D.NRELEM = dumpin3_int();
    D.nrelin = dumpin3_int();
    D.NRNODE = dumpin3_int();
    D.nrdof = dumpin3_int();
    D.NRFAM = dumpin3_int();
    if (D.NRELEM > kMaxElements || D.nrelin > kMaxIel) throw Dumpin3TooLarge{};
    if (D.NRELEM < 0 || D.nrelin < 0) throw DumpError("a count of elements is negative");
    for (int k = 1; k <= D.nrelin; ++k) S.tree.nrson(k) = dumpin3_int();
    // Clears the copied families so that rows beyond a smaller stored table do not keep entries of
    // the mesh in memory.
    S.tree.family = {};
    for (int k = 1; k <= MAXTREL; ++k)
        for (int l = 1; l <= 5; ++l) S.tree.family(l, k) = dumpin3_int();
    // The neighbours of the initial elements in memory stay.
    for (int k = 1; k <= 4 * D.nrelin; ++k) dumpin3_int();
    // This stored head is only a placeholder: locations are renumbered below, and the head of the
    // free chain is set again at the end.
    S.point.NPDOF = dumpin3_int();
    S.point.NPNOD = dumpin3_int();
    S.point.NPFAM = dumpin3_int();
    for (int k = 1; k <= MAXNODL; ++k) S.node.NADRES(k) = dumpin3_int();
    for (int k = MAXNODL + 1; k <= kMaxNodes; ++k) S.node.NADRES(k) = 0;

    std::vector<int> order, rows;
    walk_stored_tree(D.nrelin, D.NRELEM, S.tree, order, rows);
    // A location must fit both the caller's solution rows and the NU table, so the smaller limit
    // counts.
    const int locations = std::min(ICU, kMaxDofs);
    int NPDOF = 1;
    S.values.clear();
    // Hands out the next location and adds its zeroed entry to values, so location L is always
    // values[L - 1]. With a limit of 3, the fourth request finds NPDOF at 4 and throws.
    auto next_location = [&]() {
        if (NPDOF > locations) throw Dumpin3TooLarge{};
        S.values.emplace_back();
        return NPDOF++;
    };
    for (std::size_t e = 0; e < order.size(); ++e) {
        const int row = rows[e];
        for (int k = 1; k <= 9; ++k) S.elem.nick(k, row) = dumpin3_int();
        dumpin3_int();  // reserved
        for (int k = 1; k <= 9; ++k) {
            // A nickname holds the node number in its hundreds: 1203 names node 12. Nicknames
            // below 100 name no node and are skipped.
            const int node = S.elem.nick(k, row) / 100;
            if (node <= 0) continue;
            if (node > kMaxNodes) throw Dumpin3TooLarge{};
            if (node > MAXNODL) throw DumpError("element " + dumpin3_num(order[e]) + " names node " + dumpin3_num(node));
            // A negative NADRES marks a node already read through an earlier element. Its data
            // stand in the file once, so reading them again would lose the place.
            if (S.node.NADRES(node) < 0) continue;
            // The stored address only tells that the node has locations; its value is replaced by
            // a new number. Zero stays zero, and the loop below is then skipped.
            if (S.node.NADRES(node) > 0) S.node.NADRES(node) = next_location();
            for (int c = 1; c <= 2; ++c) {
                const double x = dumpin3_real();
                if (!std::isfinite(x)) throw DumpError("a coordinate of node " + dumpin3_num(node) + " is not a number");
                S.node.XNODE(c, node) = x;
            }
            // Each pass reads the eight values of one location and then a flag. Zero ends the
            // chain, anything else adds a location: a node with two may get 5 and 6, giving NU(5)
            // = 6 and NU(6) = 0. The entry is indexed afresh each time because next_location may
            // move the vector's storage.
            for (int L = S.node.NADRES(node); L != 0;) {
                for (double& v : S.values[static_cast<std::size_t>(L - 1)]) v = dumpin3_real();
                if (dumpin3_int() == 0) {
                    S.nu.NU(L) = 0;
                    L = 0;
                } else {
                    const int next = next_location();
                    S.nu.NU(L) = next;
                    L = next;
                }
            }
            // The sign is the mark tested above, and the free chain check relies on it too. It is
            // removed only after that check.
            S.node.NADRES(node) = -S.node.NADRES(node);
        }
    }
    // Nodes and families beyond a smaller stored table join the tail of the stored free chains;
    // no entry that may be in use is overwritten.
    int tail = 0, steps = 0;
    // Free nodes are linked through NADRES, from NPNOD to a 0. The step count stops a chain that
    // loops, since no sound one has more than MAXNODL links.
    for (int n = S.point.NPNOD; n != 0; n = S.node.NADRES(n)) {
        if (n < 0 || n > MAXNODL || ++steps > MAXNODL) throw DumpError("the chain of free nodes leaves the table");
        if (S.node.NADRES(n) < 0) throw DumpError("node " + dumpin3_num(n) + " is both free and in use");
        tail = n;
    }
    // With 100 stored nodes and room for 103, the tail is linked to 101, then 102, 103 and 0. If
    // no node was free, NPNOD itself becomes 101.
    if (MAXNODL < kMaxNodes) {
        (tail == 0 ? S.point.NPNOD : S.node.NADRES(tail)) = MAXNODL + 1;
        for (int k = MAXNODL + 1; k < kMaxNodes; ++k) S.node.NADRES(k) = k + 1;
        S.node.NADRES(kMaxNodes) = 0;
    }
    // Takes the marks off, so that the addresses are positive again before the block is put in
    // place.
    for (int k = 1; k <= kMaxNodes; ++k) S.node.NADRES(k) = std::abs(S.node.NADRES(k));
    tail = 0, steps = 0;
    // The same walk and extension as for the nodes, with the link kept in the second entry of a
    // family.
    for (int f = S.point.NPFAM; f != 0; f = S.tree.family(2, f)) {
        if (f < 0 || f > MAXTREL || ++steps > MAXTREL) throw DumpError("the chain of free families leaves the table");
        tail = f;
    }
    if (MAXTREL < kMaxTre) {
        (tail == 0 ? S.point.NPFAM : S.tree.family(2, tail)) = MAXTREL + 1;
        for (int k = MAXTREL + 1; k < kMaxTre; ++k) S.tree.family(2, k) = k + 1;
        S.tree.family(2, kMaxTre) = 0;
    }
    // The free locations: every one after the last handed out.
    if (NPDOF > kMaxDofs) {
        // All locations are in use, NPDOF being kMaxDofs + 1 here, and 0 stands for an empty
        // chain.
        S.point.NPDOF = 0;
    } else {
        S.point.NPDOF = NPDOF;
        for (int k = NPDOF; k < kMaxDofs; ++k) S.nu.NU(k) = k + 1;
        S.nu.NU(kMaxDofs) = 0;
    }
    rebuf_end();
}

// Reads NAME; on success puts the data base in place and returns the stored values.
std::vector<std::array<double, 8>> dumpin3_read(int ICU, long ld, std::string_view NAME) {
    const gutil::Trace t("dumpin3", "DUMPIN3");
    const std::string path(rt::trim(NAME));
    const int unit = ffld::cinout.IDUMP;
    rt::units().write_line(rt::kTerminalOut, "   *** WARNING ***  NEW VERSION OF DUMPIN !!!");
    // Locations go up to ICU at most, so this check keeps the later copy within the solution
    // arrays. It comes before the file is opened.
    if (ICU < 1 || ICU > ld) rt::fail_run(" ** FLOW DUMP " + path + ": ICU = " + dumpin3_num(ICU) + " does not fit the solution arrays **");
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    spec.caller_reports = true;
    // With IUNFOR 1 the file opens in the default form; any other value means direct access with
    // records of fixed length.
    if (ciunfor.IUNFOR != 1) {
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.recl = kDumpRecordBytes;
    }
    std::string err;
    if (!rt::units().open(unit, spec, &err)) rt::fail_run(" ** FLOW DUMP " + path + " CANNOT BE READ: " + err + " **");
    auto S = std::make_unique<Dumpin3Stage>();
    std::string why;
    // The handlers only note what went wrong, so that the unit is closed before fail_run ends the
    // run.
    bool too_large = false;
    try {
        dumpin3_items(*S, ICU, t);
    } catch (const Dumpin3TooLarge&) {
        too_large = true;
    } catch (const DumpError& e) {
        why = e.what();
    }
    rt::units().close(unit);
    if (too_large) rt::fail_run(" THE STORED DATA TOO LARGE - STOP IN DUMPIN");
    if (!why.empty())
        rt::fail_run({" ** FLOW DUMP " + path + " CANNOT BE READ: " + why + " **",
                      std::string(" ** IS IT A FLOW DUMP OF THIS FORM? (IUNFOR = ") + (ciunfor.IUNFOR == 1 ? "1" : "2") +
                          ") **"});
    // From here on the data base is being replaced, so anything that can fail belongs above this
    // point. Of ceqsys and ctime_ only the members read from the dump are set.
    ceqsys.NREQNS = S->eqsys.NREQNS;
    ceqsys.icoupl = S->eqsys.icoupl;
    csymet = S->symet;
    ctime_.TIME = S->TIME;
    ctime_.DT = S->DT;
    cdata = S->data;
    ctree = S->tree;
    cpoint = S->point;
    cnode = S->node;
    cnu = S->nu;
    celem = S->elem;
    // The values are a member of the stage, not a local variable, so without the move they would
    // be copied.
    return std::move(S->values);
}

}  // namespace

// The smaller leading dimension is passed on because one location is a row in both arrays. Rows
// beyond the locations read keep their contents.
void dumpin3(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICU, std::string_view NAME) {
    const auto values = dumpin3_read(ICU, std::min(UOLD.ld(), UNEW.ld()), NAME);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int L = static_cast<int>(k) + 1;
        for (int n = 1; n <= kMaxEquations; ++n) {
            // Old and new values alternate within a location: equation 3 takes entry 4 for UOLD
            // and entry 5 for UNEW.
            UOLD(L, n) = values[k][static_cast<std::size_t>(2 * n - 2)];
            UNEW(L, n) = values[k][static_cast<std::size_t>(2 * n - 1)];
        }
    }
}

// Replaces the data base just as dumpin3 does, but delivers only the second value of each pair,
// the new solution; the old one is dropped.
void dumpin4(rt::fmat<double> U, int ICU, std::string_view NAME) {
    const auto values = dumpin3_read(ICU, U.ld(), NAME);
    for (std::size_t k = 0; k < values.size(); ++k)
        for (int n = 1; n <= kMaxEquations; ++n)
            U(static_cast<int>(k) + 1, n) = values[k][static_cast<std::size_t>(2 * n - 1)];
}

}  // namespace bostra
