// dumpin3, dumpin4: the flow dump readers. The file is read into a staging copy of every block
// it replaces and checked as it is read (table sizes, counts and table words within their
// tables and in agreement with what was read, the nicknames and the nodes they name, the walk
// of the stored tree, the free chains, TIME, DT and every value finite, the densities at the
// vertices those of a gas, the end of the file, a DT that gives a finite rate of change, the
// initial mesh of the data base); only a file read whole and sound is put in place. Locations
// are handed out afresh in walk order, so two dumps of one mesh read into one numbering.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/dump_places.hpp"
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

// Two coordinates are one place to the digits a dump keeps: 14 significant digits of the text
// form (half a unit of the 14th digit is at most 5E-14 of the value).
bool dumpin3_same_place(double a, double b) {
    return a == b || std::fabs(a - b) <= kDumpPlaceDigits * std::max(std::fabs(a), std::fabs(b));
}

// The node at vertex J (1 to 4) of element NEL of the tree TREE with the nickname rows ELEM, of
// an active element or not: an element holds each vertex of its father at the same position,
// and the vertex lies in the son on its side of the cut (split type 2 cuts across xi, into the
// sons of vertices 1, 4 and 2, 3; the others across eta, into those of 1, 2 and 3, 4). 0 when
// the vertex names no node.
int dumpin3_vertex(int nrelin, const Ctree& TREE, const Celem& ELEM, int NEL, int J) {
    int row = NEL;
    for (int depth = 0; depth <= kMaxTre; ++depth) {
        int first = 0;
        if (NEL <= nrelin) {
            first = TREE.nrson(NEL);
        } else {
            const int F = (NEL - nrelin - 1) / 2 + 1, son = NEL - nrelin - 2 * (F - 1);
            if (F < 1 || F > kMaxTre) return 0;
            first = TREE.family(son + 1, F);
            if (son == 2) row = nrelin + F;
        }
        if (first == 0) return row >= 1 && row <= kMaxElements ? std::max(0, ELEM.nick(J, row) / 100) : 0;
        const int F = (first - nrelin - 1) / 2 + 1;
        if (F < 1 || F > kMaxTre) return 0;
        const bool second = TREE.family(4, F) == 2 ? (J == 2 || J == 3) : J >= 3;
        NEL = first + (second ? 1 : 0);
    }
    return 0;
}

// A node of the stage lies where the data base has it, to the dump's digits. Empty when it does,
// else the difference.
std::string dumpin3_moved(const Dumpin3Stage& S, int node) {
    const double x = S.node.XNODE(1, node), y = S.node.XNODE(2, node);
    const double X = cnode.XNODE(1, node), Y = cnode.XNODE(2, node);
    if (dumpin3_same_place(x, X) && dumpin3_same_place(y, Y)) return {};
    return "node " + dumpin3_num(node) + " lies at " + rt::fmt::real(x) + " " + rt::fmt::real(y) + ", in the mesh in memory at " +
           rt::fmt::real(X) + " " + rt::fmt::real(Y);
}

// The mesh of the stage is built on the initial mesh of the data base: the same nodes at the
// corners of each initial element, at the same places. Empty when it is, else the first
// difference.
std::string dumpin3_other_initial_mesh(const Dumpin3Stage& S) {
    for (int k = 1; k <= cdata.nrelin; ++k)
        for (int j = 1; j <= 4; ++j) {
            const int stored = dumpin3_vertex(S.data.nrelin, S.tree, S.elem, k, j);
            const int held = dumpin3_vertex(cdata.nrelin, ctree, celem, k, j);
            if (stored != held)
                return "initial element " + dumpin3_num(k) + " has node " + dumpin3_num(stored) + " at vertex " + dumpin3_num(j) +
                       ", the mesh in memory node " + dumpin3_num(held);
            if (held < 1 || held > kMaxNodes) continue;
            if (std::string why = dumpin3_moved(S, held); !why.empty()) return why;
        }
    return {};
}

// DT gives a finite rate of change: that of a unit change and that of the change between the
// two stored solutions, which a restart's first test measures (DIFFMAX).
void dumpin3_rate(const Dumpin3Stage& S) {
    double DIFFMAX = 0;
    for (const auto& v : S.values)
        for (std::size_t n = 0; n < static_cast<std::size_t>(S.eqsys.NREQNS); ++n)
            DIFFMAX = std::max(DIFFMAX, std::fabs(v[2 * n] - v[2 * n + 1]));
    if (!std::isfinite(DIFFMAX)) throw Dumpin3Content("the change between its two solutions is not a finite number");
    if (S.DT > 0 && (!std::isfinite(1 / S.DT) || !std::isfinite(DIFFMAX / S.DT)))
        throw Dumpin3Content("DT = " + rt::fmt::real(S.DT) + " is too small to give a finite rate of change (DIFFMAX = " +
                             rt::fmt::real(DIFFMAX) + ")");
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
    dumpin3_rate(S);
    // With a mesh in the data base the dump must be of it: a restart keeps its neighbours, and
    // every node lies where the refinement of that mesh puts it.
    if (cdata.nrelin > 0) {
        if (const std::string why = dumpin3_other_initial_mesh(S); !why.empty()) throw Dumpin3Content(why);
        if (const std::string why = misplaced_dump_node({D.nrelin, S.tree, S.elem, S.node}, S.order, S.rows); !why.empty())
            throw Dumpin3Content(why);
    }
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
            if (std::string why = dumpin3_moved(S, n / 100); !why.empty()) return why;
        }
    if (S.point.NPDOF != cpoint.NPDOF) return "its nodes hold another number of locations";
    return {};
}

// Opens the dump PATH on UNIT for reading, as text or in direct access.
bool dumpin3_open(int unit, const std::string& path, bool text, std::string& err) {
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    spec.caller_reports = true;
    if (!text) {
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.recl = kDumpRecordBytes;
    }
    return rt::units().open(unit, spec, &err);
}

// How a reading of a dump ended.
struct Dumpin3Outcome {
    bool too_large = false;
    bool content = false;       // the form was read, what it holds was refused
    bool refused_line = false;  // a line of the text form holds a control character
    std::string why;            // empty: read and sound
};

Dumpin3Outcome dumpin3_try(Dumpin3Stage& S, int ICU, const gutil::Trace& t, bool same_mesh) {
    Dumpin3Outcome o;
    try {
        dumpin3_items(S, ICU, t);
        if (same_mesh) {
            o.why = dumpin3_other_mesh(S);
            o.content = true;
        }
    } catch (const Dumpin3TooLarge&) {
        o.too_large = true;
    } catch (const Dumpin3Content& e) {
        o.why = e.what();
        o.content = true;
    } catch (const DumpRefusedLine& e) {
        o.why = e.what();
        o.refused_line = true;
    } catch (const DumpError& e) {
        o.why = e.what();
    }
    return o;
}

// Whether PATH reads as a flow dump of the other form than the one asked for (what it holds
// may still be refused): the hint of a dump that cannot be read.
bool dumpin3_other_form(int ICU, int unit, const std::string& path) {
    const int asked = ciunfor.IUNFOR;
    const bool text = asked != 1;
    std::string err;
    if (!dumpin3_open(unit, path, text, err)) return false;
    ciunfor.IUNFOR = text ? 1 : 0;
    auto S = std::make_unique<Dumpin3Stage>();
    const Dumpin3Outcome o = dumpin3_try(*S, ICU, gutil::Trace::when("DUMPIN3", false), false);
    ciunfor.IUNFOR = asked;
    rt::units().close(unit);
    return !o.too_large && (o.why.empty() || o.content);
}

// The lines that end a reading of PATH that failed in its form: the reason, then the form that
// was expected, or what the file is and what reads it. A text file with a line that holds a
// control character (REFUSED_LINE) is of the form that was expected: the line is all there is
// to say, unless the file is a dump of the other form.
[[noreturn]] void dumpin3_unreadable(int ICU, int unit, const std::string& path, const std::string& why,
                                     bool refused_line) {
    const bool text = ciunfor.IUNFOR == 1;
    std::vector<std::string> lines{" ** FLOW DUMP " + path + " CANNOT BE READ: " + why + " **"};
    if (!dumpin3_other_form(ICU, unit, path)) {
        if (!refused_line)
            lines.emplace_back(text ? " ** A TEXT FLOW DUMP WAS EXPECTED (IUNFOR=1) **"
                                    : " ** A DIRECT-ACCESS FLOW DUMP WAS EXPECTED **");
    } else if (text) {
        lines.emplace_back(" ** " + path + " IS A DIRECT-ACCESS FLOW DUMP; A TEXT ONE WAS EXPECTED (IUNFOR=1) **");
        lines.emplace_back(" ** A RESTART WITH IANS=1 AND IUNFOR=0 READS A DIRECT-ACCESS TAPE1 AS IT IS **");
        lines.emplace_back(" ** A RUN WITH IANS=1 AND IUNFOR=2 CONVERTS A DIRECT-ACCESS TAPE1 INTO A TEXT TAPE2 **");
    } else {
        lines.emplace_back(" ** " + path + " IS A TEXT FLOW DUMP; A DIRECT-ACCESS ONE WAS EXPECTED **");
        lines.emplace_back(" ** A RUN WITH IANS=1 AND IUNFOR=1 CONVERTS A TEXT TAPE1 INTO A DIRECT-ACCESS TAPE2 **");
    }
    rt::fail_run(std::span<const std::string>(lines));
}

// Reads NAME; on success puts the data base in place and returns the stored values. With
// SAME_MESH the dump must hold the mesh in memory.
std::vector<std::array<double, 8>> dumpin3_read(int ICU, long ld, std::string_view NAME, bool same_mesh = false) {
    const gutil::Trace t("dumpin3", "DUMPIN3");
    const std::string path(rt::trim(NAME));
    const int unit = ffld::cinout.IDUMP;
    rt::units().write_line(rt::kTerminalOut, "   *** WARNING ***  NEW VERSION OF DUMPIN !!!");
    if (ICU < 1 || ICU > ld) rt::fail_run(" ** FLOW DUMP " + path + ": ICU = " + dumpin3_num(ICU) + " does not fit the solution arrays **");
    std::string err;
    if (!dumpin3_open(unit, path, ciunfor.IUNFOR == 1, err)) rt::fail_run(" ** FLOW DUMP " + path + " CANNOT BE READ: " + err + " **");
    auto S = std::make_unique<Dumpin3Stage>();
    const Dumpin3Outcome o = dumpin3_try(*S, ICU, t, same_mesh);
    rt::units().close(unit);
    if (o.too_large) rt::fail_run(" THE STORED DATA TOO LARGE - STOP IN DUMPIN");
    if (!o.why.empty() && o.content) rt::fail_run(" ** FLOW DUMP " + path + " REFUSED: " + o.why + " **");
    if (!o.why.empty()) dumpin3_unreadable(ICU, unit, path, o.why, o.refused_line);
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
