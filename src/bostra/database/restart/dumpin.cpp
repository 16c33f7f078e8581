// dumpin: RECOVER. Reads a SAVE dump into a staging copy of every block it replaces, checks
// what it reads against the tables (counts, node numbers, location links, family words,
// free-list heads, the walk of the tree, finite TIME, DT and coordinates, the end of the file
// after its last record), and only then puts the copy in place. The data base comes back as
// it was saved, locations and free-list heads included, so that a SAVE of it writes the file
// it came from; the free locations are chained from the saved head in increasing order.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/restart/dump_format.hpp"
#include "bostra/database/restart/restart.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A header beyond the tables of this program.
struct TooBig {};

// Everything RECOVER replaces, filled from the current blocks first so that what the file
// does not hold stays as it was.
struct Stage {
    Ceqsys eqsys = ceqsys;
    Csymet symet = csymet;
    double TIME = ctime_.TIME, DT = ctime_.DT;
    Cdata data = cdata;
    Ctree tree = ctree;
    Cneig neig = cneig;
    Cpoint point = cpoint;
    Cnode node = cnode;
    Cnu nu = cnu;
    Celem elem = celem;
    Cbound bound = cbound;
    Cflags flags = cflags;
    Cslvdefs slvdefs = cslvdefs;
    Cestdefs estdefs = cestdefs;
    Cerresi erresi = cerresi;
    Cerrest errest = cerrest;
    // Location L of component c sits at index (L - 1) + ICOLU (c - 1). Both vectors start empty;
    // dumpin sizes and fills them before read_dump stores into them.
    std::vector<double> uold, unew;  // ICOLU x M, by columns
};

std::string num(long v) { return std::to_string(v); }

// Takes the next real of the dump and refuses NaN and the infinities; the name in the argument
// goes into the message.
double get_finite(const char* what) {
    const double v = rebuf_real();
    if (!std::isfinite(v)) throw DumpError(std::string(what) + " is not a finite number");
    return v;
}

// Takes the next integer of the dump; both bounds are allowed values. Much of what is read here
// serves later as an index or a loop limit, so the range is checked at the read.
int get_int_in(int lo, int hi, const char* what) {
    const int v = rebuf_int();
    if (v < lo || v > hi) throw DumpError(std::string(what) + " = " + num(v) + " lies outside " + num(lo) + ".." + num(hi));
    return v;
}

// The items carry no labels, only their order tells what they are, so a read added, dropped or
// moved here shifts the meaning of what follows. Results go into S, and a fault leaves by an
// exception. ncol is the number of columns that S.uold and S.unew have.
void read_dump(Stage& S, int ICOLU, int ncol, bool& form_known) {
    // Part 1: the header.
    int H[kHeaderItems + 1] = {};
    {
        double r = 0;
        // The negative code sets the buffer back to record 1, position 1, before reading; the
        // later reads go on from there.
        rebuf(-1, H[1], r);
    }
    // A first item above the mark counts as a dump of a larger program, one below it as no dump:
    // 40000 ends in TooBig, 5 in a DumpError.
    if (H[1] > kDumpMark) throw TooBig{};
    if (H[1] != kDumpMark) throw DumpError("it does not begin as a dump does");
    // The whole header is read before it is judged, and sizes that are too large are looked for
    // before negative ones, so a header with both faults is reported as too big.
    for (int h = 2; h <= kHeaderItems; ++h) H[h] = rebuf_int();
    for (int h = 2; h <= kHeaderItems; ++h)
        if (H[h] > header_limit(h, ICOLU)) throw TooBig{};
    for (int h = 2; h <= kHeaderItems; ++h)
        if (H[h] < 0) throw DumpError("header item " + num(h) + " is negative");
    // The header has passed, so the file was read in the right form, and a later refusal needs no
    // hint about UNFORM.
    form_known = true;
    // The writer's numbers of families, nodes and boundary words. They may be smaller than the
    // tables here, and the loops over these tables must use them to stay in step with the file.
    const int H4 = H[4], H6 = H[6], H10 = H[10];

    // Parts 2 to 7.
    S.eqsys.NREQNS = get_int_in(0, kMaxEquations, "NREQNS");
    // ncol limits M as well, because the values of part 12 are stored in columns 1 to M of the
    // staged solution arrays.
    const int M = get_int_in(0, std::min(kMaxEquations, ncol), "MAXNREQNS");
    S.eqsys.MAXNREQNS = M;
    {
        // userdin reads into ctime: keep its words and put them back.
        const double t = ctime_.TIME, dt = ctime_.DT;
        try {
            userdin();
        } catch (...) {
            // A fault inside userdin must not leave half-read times in the live block, so they are
            // put back before the exception goes on.
            ctime_.TIME = t, ctime_.DT = dt;
            throw;
        }
        S.TIME = ctime_.TIME, S.DT = ctime_.DT;
        ctime_.TIME = t, ctime_.DT = dt;
    }
    if (!std::isfinite(S.TIME)) throw DumpError("TIME is not a finite number");
    if (!std::isfinite(S.DT)) throw DumpError("DT is not a finite number");
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j) S.eqsys.icoupl(j, i) = rebuf_int();
    S.symet.ISYM = rebuf_int();
    S.data.NRELEM = get_int_in(0, kMaxElements, "NRELEM");
    S.data.nrelin = get_int_in(0, kMaxIel, "nrelin");
    S.data.NRNODE = get_int_in(0, kMaxNodes, "NRNODE");
    S.data.nrdof = get_int_in(0, kMaxDofs, "nrdof");
    S.data.NRFAM = get_int_in(0, kMaxTre, "NRFAM");
    const int nrelin = S.data.nrelin;
    // Family f has the sons nrelin + 2f - 1 and nrelin + 2f, so this is the highest element number
    // the tables can name. With nrelin = 4, family 2 has the sons 7 and 8.
    const int last_element = nrelin + 2 * kMaxTre;
    for (int k = 1; k <= nrelin; ++k) S.tree.nrson(k) = get_int_in(0, last_element, "a first-born son");

    // Part 8: the families; those beyond the file's table are chained as free.
    S.tree.family = {};
    for (int f = 1; f <= H4; ++f) {
        S.tree.family(1, f) = get_int_in(0, last_element, "the father of a family");
        S.tree.family(2, f) = get_int_in(0, last_element, "word 2 of a family");
        S.tree.family(3, f) = get_int_in(0, last_element, "word 3 of a family");
        S.tree.family(4, f) = get_int_in(0, 2, "a split type");
        S.tree.family(5, f) = rebuf_int();
    }
    if (H4 < kMaxTre) {
        // In a free family word 2 is the link to the next free one; the last family of the table
        // gets 0, which ends the chain.
        for (int f = H4 + 1; f < kMaxTre; ++f) S.tree.family(2, f) = f + 1;
        S.tree.family(2, kMaxTre) = 0;
    }

    // Parts 9 to 11.
    for (int e = 1; e <= nrelin; ++e)
        for (int s = 1; s <= 4; ++s) S.neig.NEIG(s, e) = get_int_in(-kMaxBoundaries, nrelin, "a neighbour");
    S.point.NPDOF = get_int_in(0, kMaxDofs, "NPDOF");
    S.point.NPNOD = get_int_in(0, kMaxNodes, "NPNOD");
    S.point.NPFAM = get_int_in(0, kMaxTre, "NPFAM");
    // NADRES has two uses: for a node in use it is the first location of its values, for a free
    // node it is the next free node.
    for (int n = 1; n <= H6; ++n) S.node.NADRES(n) = get_int_in(0, kMaxDofs, "a first location");
    if (H6 < kMaxNodes) {
        for (int n = H6 + 1; n < kMaxNodes; ++n) S.node.NADRES(n) = n + 1;
        S.node.NADRES(kMaxNodes) = 0;
    }

    // Part 12: the active elements and their nodes, each node's values at the locations it
    // had; a location belongs to one node only.
    std::vector<int> order, rows;
    // The element data in the file follow the order of this walk, so the tree has to be complete
    // and checked before the first nickname is read.
    walk_stored_tree(S.data.nrelin, S.data.NRELEM, S.tree, order, rows);
    const int locations = std::min(ICOLU, kMaxDofs);
    std::vector<char> in_use(kMaxDofs + 1, 0);
    // Marks location L as taken. A second meeting means that two nodes share it or that a chain
    // runs back into itself, so this check also makes the loop over a node's locations end.
    auto take_location = [&](int L, int node) {
        if (L > locations)
            throw DumpError("node " + num(node) + " has location " + num(L) + ", beyond the " + num(locations) +
                            " of the solution arrays");
        if (in_use[static_cast<std::size_t>(L)]) throw DumpError("location " + num(L) + " is met twice");
        in_use[static_cast<std::size_t>(L)] = 1;
    };
    const std::size_t ld = static_cast<std::size_t>(ICOLU);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int row = rows[i];
        for (int k = 1; k <= 9; ++k) S.elem.nick(k, row) = rebuf_int();
        for (int k = 1; k <= 9; ++k) {
            // A nickname is the node number times 100 plus two more digits: 1234 names node 12.
            // Values below 100, negative ones included, name no node here.
            const int node = S.elem.nick(k, row) / 100;
            if (node <= 0) continue;
            if (node > kMaxNodes) throw DumpError("element " + num(order[i]) + " names node " + num(node));
            int L = S.node.NADRES(node);
            // Neighbouring elements share nodes, but the file gives a node's values at the first
            // meeting only. A negative NADRES says they have been read, and nothing may be taken
            // from the file for it again.
            if (L < 0) continue;
            S.node.XNODE(1, node) = get_finite("a node coordinate");
            S.node.XNODE(2, node) = get_finite("a node coordinate");
            while (L != 0) {
                take_location(L, node);
                for (int c = 1; c <= M; ++c) {
                    // With ICOLU = 100, location 3 of component 2 is at 2 + 100 = 102. The old and
                    // the new value alternate in the file.
                    const std::size_t at = static_cast<std::size_t>(L - 1) + ld * static_cast<std::size_t>(c - 1);
                    S.uold[at] = rebuf_real();
                    S.unew[at] = rebuf_real();
                }
                // The link follows the values of its location and replaces the staged one; the
                // next turn checks it before it is used as an index.
                S.nu.NU(L) = get_int_in(0, kMaxDofs, "a next location");
                L = S.nu.NU(L);
            }
            // A nonzero first location is turned negative as the mark that this node has been
            // read.
            S.node.NADRES(node) = -S.node.NADRES(node);
        }
    }
    // The free nodes must form a chain that ends and holds no node met in the walk.
    int steps = 0;
    // A chain without a repeat has at most kMaxNodes members, so one step more proves a circle.
    // The test for nodes in use relies on the negative marks, which therefore must still be there.
    for (int n = S.point.NPNOD; n != 0; n = S.node.NADRES(n)) {
        if (++steps > kMaxNodes) throw DumpError("the chain of free nodes does not end");
        if (S.node.NADRES(n) < 0) throw DumpError("node " + num(n) + " is both free and in use");
    }
    // The marks are taken off again, so that the staged table holds plain locations when it is
    // committed.
    for (int n = 1; n <= kMaxNodes; ++n)
        if (S.node.NADRES(n) < 0) S.node.NADRES(n) = -S.node.NADRES(n);
    steps = 0;
    // Word 2 links the free families, and the same count of steps finds a circle among them.
    for (int f = S.point.NPFAM; f != 0; f = S.tree.family(2, f))
        if (++steps > kMaxTre || f > kMaxTre) throw DumpError("the chain of free families does not end");

    // Parts 13 to 17.
    for (int b = 1; b <= H10; ++b) S.bound.IBOUND(b) = rebuf_int();
    // The free locations: none when NPDOF is 0 (every location in use, or a data base that
    // never had any); else NPDOF first, then the others in increasing order.
    if (S.point.NPDOF != 0) {
        if (in_use[static_cast<std::size_t>(S.point.NPDOF)])
            throw DumpError("the first free location NPDOF = " + num(S.point.NPDOF) + " is in use");
        // With locations 1, 2 and 4 in use, NPDOF = 5 and a table of six, the chain becomes 5, 3,
        // 6 and then 0.
        int last = S.point.NPDOF;
        for (int L = 1; L <= kMaxDofs; ++L)
            if (!in_use[static_cast<std::size_t>(L)] && L != S.point.NPDOF) {
                S.nu.NU(last) = L;
                last = L;
            }
        S.nu.NU(last) = 0;
    } else {
        // With no free chain, the links of unused locations are cleared, or those copied from the
        // current data base would stay.
        for (int L = 1; L <= kMaxDofs; ++L)
            if (!in_use[static_cast<std::size_t>(L)]) S.nu.NU(L) = 0;
    }
    // The flags come before the optional parts because they say which of them the file holds. For
    // a part that is absent nothing may be read, and the staged copy keeps the current values.
    for (int f = 1; f <= 6; ++f) S.flags.IFLAG(f) = rebuf_int();
    if (S.flags.IFLAG(5) == 1)
        for (int i = 1; i <= 10; ++i) {
            S.slvdefs.ISLV(i) = rebuf_int();
            S.slvdefs.RSLV(i) = rebuf_real();
        }
    if (S.flags.IFLAG(4) != 0)
        for (int i = 1; i <= 10; ++i) S.estdefs.IDEF(i) = rebuf_int();
    // In the file the five global values come before the element values, though they lie behind
    // them in the array. Value l of the element at position i goes to word i + kMaxElements (l -
    // 1).
    if (S.flags.IFLAG(2) == 1) {
        S.erresi.IRESI = rebuf_int();
        for (int w = 1; w <= 5; ++w) S.errest.ERREST(kErrorGlobalWords + w) = rebuf_real();
        for (int i = 1; i <= S.data.NRELEM; ++i)
            for (int l = 1; l <= 4; ++l) S.errest.ERREST(i + kMaxElements * (l - 1)) = rebuf_real();
    }
    // This also takes in a closing record without items, so it must follow the last read of an
    // item.
    rebuf_end();
}

// Called only after read_dump has returned without an exception, so a refused dump does not reach
// the live blocks.
void commit(const Stage& S, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU) {
    ceqsys = S.eqsys;
    csymet = S.symet;
    ctime_.TIME = S.TIME;
    ctime_.DT = S.DT;
    cdata = S.data;
    ctree = S.tree;
    cneig = S.neig;
    cpoint = S.point;
    cnode = S.node;
    cnu = S.nu;
    celem = S.elem;
    cbound = S.bound;
    cflags = S.flags;
    cslvdefs = S.slvdefs;
    cestdefs = S.estdefs;
    cerresi = S.erresi;
    cerrest = S.errest;
    const std::size_t ld = static_cast<std::size_t>(ICOLU);
    // Columns beyond MAXNREQNS are not touched. Rows the file gave no values for get back what
    // dumpin copied from them at the start.
    for (int c = 1; c <= S.eqsys.MAXNREQNS; ++c)
        for (int L = 1; L <= ICOLU; ++L) {
            const std::size_t at = static_cast<std::size_t>(L - 1) + ld * static_cast<std::size_t>(c - 1);
            UOLD(L, c) = S.uold[at];
            UNEW(L, c) = S.unew[at];
        }
}

// Whether the file PATH begins as a direct-access dump does (its first item the mark), read on
// UNIT: a text RECOVER of it meets a control character on its first line.
bool direct_dump(int unit, const std::string& path) {
    // The open must be for direct access whatever form the user asked for, since that is the form
    // being tested. UNIT has to be closed before the call.
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    spec.form = rt::Form::unformatted;
    spec.access = rt::Access::direct;
    spec.recl = kDumpRecordBytes;
    if (!rt::units().open(unit, spec)) return false;
    double first = 0;
    const bool read = rt::units().read_record(unit, 1, std::as_writable_bytes(std::span<double>(&first, 1))) == rt::IoStat::ok;
    rt::units().close(unit);
    // The size is tested before rounding, because lround has no defined result for a NaN or a
    // value beyond its range; a NaN fails the comparison.
    return read && std::fabs(first) <= kDumpMark + 1 && std::lround(first) == kDumpMark;
}

// Reports the failed file first, then the reason. The hint is for refusals where the header was
// not accepted, as a wrong form shows itself there.
void refuse(const std::string& path, const std::string& why, bool form_hint) {
    ffld::file_failed(0, " ** RECOVER REFUSED: " + path + " **");
    ffld::ffldou(0, 2, " ** " + why + "; NOTHING HAS BEEN CHANGED **");
    if (form_hint)
        ffld::ffldou(0, 2, " ** IS IT A DUMP? UNFORM MUST BE GIVEN IF AND ONLY IF THE SAVE GAVE IT **");
}

}  // namespace

// Goes through the tree depth first with its own stack. For each active element, order gets its
// number and rows, at the same index, the row of its nicknames. If families is given, it comes
// back with a 1 at each family met. A tree that contradicts itself or NRELEM throws DumpError, and
// the lists are then incomplete.
void walk_stored_tree(int nrelin, int NRELEM, const Ctree& TREE, std::vector<int>& order, std::vector<int>& rows,
                      std::vector<char>* families) {
    const long last_element = nrelin + 2L * kMaxTre;
    std::vector<char> own_families, row_used(kMaxElements + 1, 0);
    std::vector<char>& seen_family = families ? *families : own_families;
    seen_family.assign(kMaxTre + 1, 0);
    std::vector<int> stack;
    order.clear();
    rows.clear();
    // Pushed from the last to the first, so that element 1 is taken off the stack first.
    for (int k = nrelin; k >= 1; --k) stack.push_back(k);
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        int fs = 0;
        if (e <= nrelin) {
            fs = TREE.nrson(e);
        } else {
            // Turns an element number back into its family and its place there: with nrelin = 4,
            // element 7 is son 1 of family 2. Words 2 and 3 of the family hold the first-born sons
            // of its two sons.
            const int F = (e - nrelin - 1) / 2 + 1, son = e - nrelin - 2 * (F - 1);
            fs = TREE.family(son + 1, F);
        }
        // No first-born son means that the element is not divided, which makes it active.
        if (fs == 0) {
            if (static_cast<int>(order.size()) == NRELEM)
                throw DumpError("the tree holds more than NRELEM = " + std::to_string(NRELEM) + " active elements");
            // A first son takes over the row of its father, a second son has row nrelin + F. With
            // nrelin = 4, element 8 has row 6; element 7 with father 6 climbs to 6, the second son
            // of family 1, and gets row 5. The climb ends because the father words it follows were
            // checked on the way down.
            int row = e, up = e;
            while (up > nrelin) {
                const int F = (up - nrelin - 1) / 2 + 1, son = up - nrelin - 2 * (F - 1);
                if (son == 2) {
                    row = nrelin + F;
                    break;
                }
                up = TREE.family(1, F);
                row = up;
            }
            if (row < 1 || row > kMaxElements) throw DumpError("element " + std::to_string(e) + " has no nickname row");
            // Two elements on one row would overwrite each other's nicknames when part 12 is read.
            if (row_used[static_cast<std::size_t>(row)]) throw DumpError("two elements share nickname row " + std::to_string(row));
            row_used[static_cast<std::size_t>(row)] = 1;
            order.push_back(e);
            rows.push_back(row);
            continue;
        }
        const long off = static_cast<long>(fs) - nrelin;
        // First-born sons lie at odd distances from nrelin. With nrelin = 4, son 7 gives 3 and so
        // family 2, while 8 gives 4 and is refused, being a second son.
        if (off < 1 || fs > last_element || off % 2 != 1)
            throw DumpError("element " + std::to_string(e) + " names " + std::to_string(fs) + " as its first-born son");
        const int F = static_cast<int>((off - 1) / 2 + 1);
        // Letting a family in only once also makes the walk end when the links form a circle.
        if (seen_family[static_cast<std::size_t>(F)]) throw DumpError("family " + std::to_string(F) + " is met twice in the tree");
        seen_family[static_cast<std::size_t>(F)] = 1;
        if (TREE.family(1, F) != e) throw DumpError("family " + std::to_string(F) + " does not name element " + std::to_string(e) + " as its father");
        // The second son goes on the stack first, so the first son and all its descendants are
        // walked before it.
        stack.push_back(fs + 1);
        stack.push_back(fs);
    }
    // Too many elements were refused during the walk, so this catches a tree with too few.
    if (static_cast<int>(order.size()) != NRELEM)
        throw DumpError("the tree holds " + std::to_string(static_cast<long>(order.size())) + " active elements, not NRELEM = " +
                        std::to_string(NRELEM));
}


bool dumpin(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, std::string_view NAME) {
    const std::string path(rt::trim(NAME));
    const int unit = ffld::cinout.IDUMP;
    // ICOLU is the number of rows copied out of and back into both arrays, so neither may have
    // fewer.
    if (ICOLU < 1 || ICOLU > kMaxDofs || ICOLU > UOLD.ld() || ICOLU > UNEW.ld()) {
        refuse(path, "ICOLU = " + num(ICOLU) + " does not fit the solution arrays", false);
        return false;
    }
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    // Without UNFORM the file is opened for records of fixed length, which must match what the
    // record layer reads.
    if (ciunfor.IUNFOR != 1) {
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.recl = kDumpRecordBytes;
    }
    std::string err;
    if (!rt::units().open(unit, spec, &err)) {
        refuse(path, "CANNOT OPEN " + err, false);
        return false;
    }
    // A negative ncol() is taken as kMaxEquations columns; otherwise the narrower of the two
    // arrays decides.
    const int ncol = static_cast<int>(std::min(UOLD.ncol() < 0 ? kMaxEquations : UOLD.ncol(),
                                               UNEW.ncol() < 0 ? kMaxEquations : UNEW.ncol()));
    // The copy holds whole tables and so is kept on the heap.
    auto S = std::make_unique<Stage>();
    const std::size_t ld = static_cast<std::size_t>(ICOLU);
    const int copied = std::min(ncol, kMaxEquations);
    S->uold.resize(ld * static_cast<std::size_t>(copied));
    S->unew.resize(ld * static_cast<std::size_t>(copied));
    for (int c = 1; c <= copied; ++c)
        for (int L = 1; L <= ICOLU; ++L) {
            const std::size_t at = static_cast<std::size_t>(L - 1) + ld * static_cast<std::size_t>(c - 1);
            // The current values go in first, so that locations the file does not mention come
            // through the commit unchanged.
            S->uold[at] = UOLD(L, c);
            S->unew[at] = UNEW(L, c);
        }
    std::string why;
    bool too_big = false, form_known = false, refused_line = false;
    try {
        // Passing the number of staged columns keeps the dump's MAXNREQNS within them.
        read_dump(*S, ICOLU, copied, form_known);
    } catch (const TooBig&) {
        too_big = true;
    } catch (const DumpEnd& e) {
        why = e.what();
        form_known = true;  // a file cut short: its form is not in question
    } catch (const DumpRefusedLine& e) {
        why = e.what();
        refused_line = true;
    } catch (const DumpError& e) {
        why = e.what();
    }
    // Closed on success and on refusal alike, and before direct_dump opens the same unit again.
    rt::units().close(unit);
    // A line with a control character is a fault of a text file, the form asked for, unless
    // the file is a direct-access dump.
    if (refused_line && !form_known) form_known = !direct_dump(unit, path);
    if (too_big) {
        ffld::file_failed(0, "TOO BIG DATA FOR YOUR SYSTEM");
        return false;
    }
    // An empty reason means that no fault was caught; only then is the staged copy put in place.
    if (!why.empty()) {
        refuse(path, why, !form_known);
        return false;
    }
    commit(*S, UOLD, UNEW, ICOLU);
    return true;
}

}  // namespace bostra
