// dumpin3, dumpin4: the flow dump readers. The file is read into a staging copy of every block
// it replaces and checked as it is read (table sizes, counts and table words within their
// tables and in agreement with what was read, the nicknames and the nodes they name, the walk
// of the stored tree, the free chains, TIME, DT and every value finite, the densities at the
// vertices those of a gas, the end of the file); only a file read whole and sound is put in
// place. Locations are handed out afresh in walk order, so two dumps of one mesh read into
// one numbering.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/flowdump.hpp"
#include "ffld/units.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Stored tables or counts beyond this program's.
struct Dumpin3TooLarge {};

// Content that no flow run writes: the file has the form of a flow dump, but what it holds is
// not a state the run could go on from.
class Dumpin3Content : public DumpError {
public:
    using DumpError::DumpError;
};

// A density below this is no gas: the state functions stop there (convert).
constexpr double kDumpin3LeastDensity = static_cast<double>(1.0E-30F);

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
    // The active elements in walk order and their nickname rows.
    std::vector<int> order, rows;
};

std::string dumpin3_num(long v) { return std::to_string(v); }

int dumpin3_in(int lo, int hi, const std::string& what) {
    const int v = rebuf_int();
    if (v < lo || v > hi)
        throw Dumpin3Content(what + " = " + dumpin3_num(v) + " lies outside " + dumpin3_num(lo) + ".." + dumpin3_num(hi));
    return v;
}

// TIME and DT: finite and not negative (a mesh stored before the first step has DT 0).
void dumpin3_time(const char* what, double v) {
    if (!std::isfinite(v)) throw Dumpin3Content(std::string(what) + " = " + rt::fmt::real(v) + " is not a finite number");
    if (v < 0) throw Dumpin3Content(std::string(what) + " = " + rt::fmt::real(v) + " is negative");
}

// The kinds of the nine positions of a nickname row.
enum class Dumpin3Kind { none, vertex, side, interior };

Dumpin3Kind dumpin3_kind(int j) { return j <= 4 ? Dumpin3Kind::vertex : j <= 8 ? Dumpin3Kind::side : Dumpin3Kind::interior; }

// The locations a node of kind K and order P has.
int dumpin3_chain_length(Dumpin3Kind K, int P) {
    if (K == Dumpin3Kind::vertex) return 1;
    return std::max(1, K == Dumpin3Kind::side ? P - 1 : (P - 1) * (P - 1));
}

void dumpin3_items(Dumpin3Stage& S, int ICU, const gutil::Trace& t) {
    int MAXTREL = 0;
    {
        double r = 0;
        rebuf(-1, MAXTREL, r);
    }
    const int MAXNODL = rebuf_int();
    t.value("ICU", ICU).value("MAXTRE", kMaxTre).value("MAXTREL", MAXTREL);
    t.value("MAXNOD", kMaxNodes).value("MAXNODL", MAXNODL);
    if (MAXTREL > kMaxTre || MAXNODL > kMaxNodes) throw Dumpin3TooLarge{};
    if (MAXTREL < 1 || MAXNODL < 1) throw DumpError("it does not begin as a flow dump does");
    S.eqsys.NREQNS = rebuf_int();
    const int MXEQNS = rebuf_int();
    t.value("NREQNS", S.eqsys.NREQNS).value("MXEQNS", kMaxEquations);
    if (S.eqsys.NREQNS < 1 || S.eqsys.NREQNS > kMaxEquations || MXEQNS < 1 || MXEQNS > kMaxEquations)
        throw DumpError("it does not begin as a flow dump does");
    S.TIME = rebuf_real();
    dumpin3_time("TIME", S.TIME);
    S.DT = rebuf_real();
    dumpin3_time("DT", S.DT);
    for (int i = 1; i <= kMaxEquations; ++i)
        for (int j = 1; j <= kMaxEquations; ++j) S.eqsys.icoupl(j, i) = rebuf_int();
    S.symet.ISYM = rebuf_int();
    Cdata& D = S.data;
    D.NRELEM = rebuf_int();
    D.nrelin = rebuf_int();
    const int NRNODE = rebuf_int(), nrdof = rebuf_int(), NRFAM = rebuf_int();
    if (D.NRELEM > kMaxElements || D.nrelin > kMaxIel) throw Dumpin3TooLarge{};
    if (D.NRELEM < 0 || D.nrelin < 0) throw DumpError("a count of elements is negative");
    if (D.nrelin < 1) throw Dumpin3Content("it holds no initial element");
    // The neighbours of the initial elements stay as the mesh in memory has them: the dump
    // must be of that mesh.
    if (cdata.nrelin > 0 && D.nrelin != cdata.nrelin)
        throw Dumpin3Content("it holds " + dumpin3_num(D.nrelin) + " initial elements, the mesh in memory " +
                             dumpin3_num(cdata.nrelin));
    auto count_in = [](int v, int hi, const char* what) {
        if (v < 0 || v > hi) throw Dumpin3Content(std::string(what) + " = " + dumpin3_num(v) + " lies outside 0.." + dumpin3_num(hi));
        return v;
    };
    D.NRNODE = count_in(NRNODE, kMaxNodes, "NRNODE");
    D.nrdof = count_in(nrdof, kMaxDofs, "nrdof");
    D.NRFAM = count_in(NRFAM, kMaxTre, "NRFAM");
    const int last_element = D.nrelin + 2 * kMaxTre;
    for (int k = 1; k <= D.nrelin; ++k) S.tree.nrson(k) = dumpin3_in(0, last_element, "the first-born son of element " + dumpin3_num(k));
    S.tree.family = {};
    for (int k = 1; k <= MAXTREL; ++k) {
        const std::string f = " of family " + dumpin3_num(k);
        S.tree.family(1, k) = dumpin3_in(0, last_element, "the father" + f);
        S.tree.family(2, k) = dumpin3_in(0, last_element, "word 2" + f);
        S.tree.family(3, k) = dumpin3_in(0, last_element, "word 3" + f);
        S.tree.family(4, k) = dumpin3_in(0, 2, "the split type" + f);
        S.tree.family(5, k) = rebuf_int();
    }
    // The neighbours of the initial elements in memory stay.
    for (int k = 1; k <= 4 * D.nrelin; ++k) rebuf_int();
    S.point.NPDOF = rebuf_int();
    S.point.NPNOD = rebuf_int();
    S.point.NPFAM = rebuf_int();
    for (int k = 1; k <= MAXNODL; ++k) S.node.NADRES(k) = dumpin3_in(0, kMaxDofs, "NADRES(" + dumpin3_num(k) + ")");
    for (int k = MAXNODL + 1; k <= kMaxNodes; ++k) S.node.NADRES(k) = 0;

    std::vector<char> families;
    walk_stored_tree(D.nrelin, D.NRELEM, S.tree, S.order, S.rows, &families);
    const int locations = std::min(ICU, kMaxDofs);
    int NPDOF = 1;
    S.values.clear();
    auto next_location = [&]() {
        if (NPDOF > locations) throw Dumpin3TooLarge{};
        S.values.emplace_back();
        return NPDOF++;
    };
    // What each node named by an element is: its kind and order, as its first element names it.
    std::vector<Dumpin3Kind> kind(kMaxNodes + 1, Dumpin3Kind::none);
    std::vector<int> order(kMaxNodes + 1, 0);
    int named = 0;
    for (std::size_t e = 0; e < S.order.size(); ++e) {
        const int row = S.rows[e], NEL = S.order[e];
        const std::string element = "element " + dumpin3_num(NEL);
        for (int k = 1; k <= 9; ++k) S.elem.nick(k, row) = rebuf_int();
        rebuf_int();  // reserved
        for (int k = 1; k <= 9; ++k) {
            const int n = S.elem.nick(k, row);
            const Dumpin3Kind K = dumpin3_kind(k);
            const std::string nickname = element + ": nickname " + dumpin3_num(n) + " at position " + dumpin3_num(k);
            // An empty slot or a constrained node: -1 at a vertex, 0 or -2..-8 at a mid-side
            // position, 0 in the middle.
            if (n <= 0) {
                const bool ok = (K == Dumpin3Kind::vertex && n == -1) || (K == Dumpin3Kind::side && (n == 0 || (n <= -2 && n >= -8))) ||
                                (K == Dumpin3Kind::interior && n == 0);
                if (!ok) throw Dumpin3Content(nickname + " names no node");
                continue;
            }
            const int node = n / 100, P = n % 100;
            if (node > kMaxNodes) throw Dumpin3TooLarge{};
            if (node < 1 || node > MAXNODL) throw DumpError(element + " names node " + dumpin3_num(node));
            if (P < 1 || P > 8 || (K == Dumpin3Kind::vertex && P != 1))
                throw Dumpin3Content(nickname + " gives its node an order that no node has");
            for (int j = 1; j < k; ++j)
                if (S.elem.nick(j, row) / 100 == node) throw Dumpin3Content(element + " names node " + dumpin3_num(node) + " twice");
            const auto u = static_cast<std::size_t>(node);
            if (kind[u] == Dumpin3Kind::none) {
                kind[u] = K;
                order[u] = P;
                ++named;
            } else if (kind[u] != K || order[u] != P || K == Dumpin3Kind::interior) {
                throw Dumpin3Content(nickname + " does not name node " + dumpin3_num(node) + " as the elements before it do");
            }
            if (S.node.NADRES(node) < 0) continue;
            if (S.node.NADRES(node) > 0) S.node.NADRES(node) = next_location();
            for (int c = 1; c <= 2; ++c) {
                const double x = rebuf_real();
                if (!std::isfinite(x)) throw DumpError("a coordinate of node " + dumpin3_num(node) + " is not a number");
                S.node.XNODE(c, node) = x;
            }
            int length = 0;
            for (int L = S.node.NADRES(node); L != 0;) {
                auto& v = S.values[static_cast<std::size_t>(L - 1)];
                for (double& x : v) {
                    x = rebuf_real();
                    if (!std::isfinite(x))
                        throw Dumpin3Content("a value of node " + dumpin3_num(node) + " is not a finite number: " + rt::fmt::real(x));
                }
                // The densities at a vertex (its first location): a state of gas.
                if (K == Dumpin3Kind::vertex && length == 0)
                    for (const double rho : {v[0], v[1]})
                        if (rho < kDumpin3LeastDensity)
                            throw Dumpin3Content("the density at node " + dumpin3_num(node) + " is " + rt::fmt::real(rho));
                ++length;
                if (rebuf_int() == 0) {
                    S.nu.NU(L) = 0;
                    L = 0;
                } else {
                    const int next = next_location();
                    S.nu.NU(L) = next;
                    L = next;
                }
            }
            if (length != 0 && length != dumpin3_chain_length(K, P))
                throw Dumpin3Content("node " + dumpin3_num(node) + " of order " + dumpin3_num(P) + " has " + dumpin3_num(length) +
                                     " locations, not " + dumpin3_num(dumpin3_chain_length(K, P)));
            S.node.NADRES(node) = -S.node.NADRES(node);
        }
    }
    // The counts agree with the tree and the nodes read.
    if (D.NRELEM != D.nrelin + D.NRFAM)
        throw Dumpin3Content("NRELEM = " + dumpin3_num(D.NRELEM) + " is not nrelin + NRFAM = " + dumpin3_num(D.nrelin + D.NRFAM));
    if (D.NRNODE != named)
        throw Dumpin3Content("NRNODE = " + dumpin3_num(D.NRNODE) + ", but the elements name " + dumpin3_num(named) + " nodes");
    if (D.nrdof != NPDOF - 1)
        throw Dumpin3Content("nrdof = " + dumpin3_num(D.nrdof) + ", but the nodes hold " + dumpin3_num(NPDOF - 1) + " locations");
    // Nodes and families beyond a smaller stored table join the tail of the stored free chains;
    // no entry that may be in use is overwritten.
    int tail = 0, steps = 0;
    for (int n = S.point.NPNOD; n != 0; n = S.node.NADRES(n)) {
        if (n < 0 || n > MAXNODL || ++steps > MAXNODL) throw DumpError("the chain of free nodes leaves the table");
        if (S.node.NADRES(n) < 0 || kind[static_cast<std::size_t>(n)] != Dumpin3Kind::none)
            throw DumpError("node " + dumpin3_num(n) + " is both free and in use");
        tail = n;
    }
    if (MAXNODL < kMaxNodes) {
        (tail == 0 ? S.point.NPNOD : S.node.NADRES(tail)) = MAXNODL + 1;
        for (int k = MAXNODL + 1; k < kMaxNodes; ++k) S.node.NADRES(k) = k + 1;
        S.node.NADRES(kMaxNodes) = 0;
    }
    for (int k = 1; k <= kMaxNodes; ++k) S.node.NADRES(k) = std::abs(S.node.NADRES(k));
    tail = 0, steps = 0;
    for (int f = S.point.NPFAM; f != 0; f = S.tree.family(2, f)) {
        if (f < 0 || f > MAXTREL || ++steps > MAXTREL) throw DumpError("the chain of free families leaves the table");
        if (families[static_cast<std::size_t>(f)]) throw DumpError("family " + dumpin3_num(f) + " is both free and in use");
        tail = f;
    }
    if (MAXTREL < kMaxTre) {
        (tail == 0 ? S.point.NPFAM : S.tree.family(2, tail)) = MAXTREL + 1;
        for (int k = MAXTREL + 1; k < kMaxTre; ++k) S.tree.family(2, k) = k + 1;
        S.tree.family(2, kMaxTre) = 0;
    }
    // The free locations: every one after the last handed out.
    if (NPDOF > kMaxDofs) {
        S.point.NPDOF = 0;
    } else {
        S.point.NPDOF = NPDOF;
        for (int k = NPDOF; k < kMaxDofs; ++k) S.nu.NU(k) = k + 1;
        S.nu.NU(kMaxDofs) = 0;
    }
    rebuf_end();
}

// The mesh of the stage is the mesh in memory: the same active elements in the same order with
// the same nicknames, the same number of locations, and every node named at the same place (to
// the 14 digits of a text dump). Empty when it is, else what differs.
std::string dumpin3_other_mesh(const Dumpin3Stage& S) {
    if (S.data.NRELEM != cdata.NRELEM || S.data.nrelin != cdata.nrelin) return "it holds another number of elements";
    std::vector<int> order, rows;
    try {
        walk_stored_tree(cdata.nrelin, cdata.NRELEM, ctree, order, rows);
    } catch (const DumpError&) {
        return "the mesh in memory cannot be walked";
    }
    if (order != S.order) return "its elements are not those in memory";
    for (std::size_t e = 0; e < order.size(); ++e)
        for (int k = 1; k <= 9; ++k) {
            const int n = S.elem.nick(k, S.rows[e]);
            if (n != celem.nick(k, rows[e])) return "element " + dumpin3_num(order[e]) + " has other nodes";
            if (n < 100) continue;
            for (int c = 1; c <= 2; ++c) {
                const double a = S.node.XNODE(c, n / 100), b = cnode.XNODE(c, n / 100);
                if (std::fabs(a - b) > 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)}))
                    return "node " + dumpin3_num(n / 100) + " lies elsewhere";
            }
        }
    if (S.point.NPDOF != cpoint.NPDOF) return "its nodes hold another number of locations";
    return {};
}

// Reads NAME; on success puts the data base in place and returns the stored values. With
// SAME_MESH the dump must hold the mesh in memory.
std::vector<std::array<double, 8>> dumpin3_read(int ICU, long ld, std::string_view NAME, bool same_mesh = false) {
    const gutil::Trace t("dumpin3", "DUMPIN3");
    const std::string path(rt::trim(NAME));
    const int unit = ffld::cinout.IDUMP;
    rt::units().write_line(rt::kTerminalOut, "   *** WARNING ***  NEW VERSION OF DUMPIN !!!");
    if (ICU < 1 || ICU > ld) rt::fail_run(" ** FLOW DUMP " + path + ": ICU = " + dumpin3_num(ICU) + " does not fit the solution arrays **");
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    spec.caller_reports = true;
    if (ciunfor.IUNFOR != 1) {
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.recl = kDumpRecordBytes;
    }
    std::string err;
    if (!rt::units().open(unit, spec, &err)) rt::fail_run(" ** FLOW DUMP " + path + " CANNOT BE READ: " + err + " **");
    auto S = std::make_unique<Dumpin3Stage>();
    std::string why;
    bool too_large = false, content = false;
    try {
        dumpin3_items(*S, ICU, t);
        if (same_mesh) {
            why = dumpin3_other_mesh(*S);
            content = true;
        }
    } catch (const Dumpin3TooLarge&) {
        too_large = true;
    } catch (const Dumpin3Content& e) {
        why = e.what();
        content = true;
    } catch (const DumpError& e) {
        why = e.what();
    }
    rt::units().close(unit);
    if (too_large) rt::fail_run(" THE STORED DATA TOO LARGE - STOP IN DUMPIN");
    if (!why.empty() && content) rt::fail_run(" ** FLOW DUMP " + path + " REFUSED: " + why + " **");
    if (!why.empty())
        rt::fail_run({" ** FLOW DUMP " + path + " CANNOT BE READ: " + why + " **",
                      std::string(" ** IS IT A FLOW DUMP OF THIS FORM? (IUNFOR = ") + (ciunfor.IUNFOR == 1 ? "1" : "2") +
                          ") **"});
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
    return std::move(S->values);
}

}  // namespace

void dumpin3(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICU, std::string_view NAME) {
    const auto values = dumpin3_read(ICU, std::min(UOLD.ld(), UNEW.ld()), NAME);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int L = static_cast<int>(k) + 1;
        for (int n = 1; n <= kMaxEquations; ++n) {
            UOLD(L, n) = values[k][static_cast<std::size_t>(2 * n - 2)];
            UNEW(L, n) = values[k][static_cast<std::size_t>(2 * n - 1)];
        }
    }
}

void dumpin4(rt::fmat<double> U, int ICU, std::string_view NAME, bool SAME_MESH) {
    const auto values = dumpin3_read(ICU, U.ld(), NAME, SAME_MESH);
    for (std::size_t k = 0; k < values.size(); ++k)
        for (int n = 1; n <= kMaxEquations; ++n)
            U(static_cast<int>(k) + 1, n) = values[k][static_cast<std::size_t>(2 * n - 1)];
}

}  // namespace bostra
