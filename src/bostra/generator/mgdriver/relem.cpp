// relem: the ELEMENT level, which turns the nodes of a region's (i, j) lattice into blocks of
// quadrilaterals; direct: the orientation test of a generated element.
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kElementMenu = 5;
constexpr std::string_view kElementFormat = " FORMAT  \"LINEAR\",IMIN,JMIN,{STEP=ISTEP,JSTEP} ";
constexpr int kLatticeMax = 100;
// The words of the level's cards.
constexpr menu::Word kElementWords[] = {
    {"ILOOP"}, {"JLOOP"}, {"IENDLOOP"}, {"JENDLOOP"}, {"ENDLOOPS"}, {"LINEAR"}, {"QUADR"},
    {"REGION", menu::Takes::word}, {"STEP"}};

enum class RelemOrder { none, i_outer, j_outer };

// The state of one ELEMENT command.
struct RelemState {
    int ILOOP = 1;
    int JLOOP = 1;
    RelemOrder order = RelemOrder::none;
};

void relem_refuse(int TOPIC, std::string_view TEXT) {
    menu::refuse(TOPIC, TEXT);
    ffld::ffldou(0, 5, kElementFormat);
}

// ILOOP or JLOOP: the count in field 2 opens a loop.
void relem_loop(int& COUNT, RelemOrder OWN, RelemState& S, int TOPIC, std::string_view NAME) {
    if (!frame::number(2)) {
        menu::refuse(TOPIC, "*** NO INDICE AFTER " + std::string(NAME));
        ffld::ffldou(0, 5, "*** FORMAT  " + std::string(NAME) + "=N");
        return;
    }
    COUNT = menu::int_value(2);
    if (S.order == RelemOrder::none) S.order = OWN;
    menu::log();
    ffld::iodati.INDENT += 3;
}

// The node at (I, J) of the current region, 0 when there is none.
int relem_node(long long I, long long J) {
    constexpr long long kLow = -2147483647LL, kHigh = 2147483647LL;
    if (I < kLow || I > kHigh || J < kLow || J > kHigh) return 0;
    int node = 0;
    fref(static_cast<int>(I), static_cast<int>(J), cregio.IREG, node, 1);
    return node;
}

// One LINEAR (NODES 4) or QUADR (NODES 9) card.
void relem_card(int NODES, int& NBLOCK, RelemState& S, int ENTRY_COUNT) {
    if (!frame::number(2) || !frame::number(3)) {
        relem_refuse(100, " IMIN,JMIN NOT DEFINED");
        return;
    }
    const int imin = menu::int_value(2), jmin = menu::int_value(3);
    int istep = NODES == 4 ? 1 : 2, jstep = istep;
    const int at = frame::option("STEP");
    if (at != 0) {
        if (!frame::number(at) || !frame::number(at + 1)) {
            relem_refuse(101, " ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\"");
            return;
        }
        istep = menu::int_value(at);
        jstep = menu::int_value(at + 1);
    }
    const long long si = S.ILOOP < 0 ? -static_cast<long long>(istep) : istep;
    const long long sj = S.JLOOP < 0 ? -static_cast<long long>(jstep) : jstep;
    const long long ni = S.ILOOP < 0 ? -static_cast<long long>(S.ILOOP) : S.ILOOP;
    const long long nj = S.JLOOP < 0 ? -static_cast<long long>(S.JLOOP) : S.JLOOP;
    if (imin < 1 || imin > kLatticeMax || jmin < 1 || jmin > kLatticeMax) {
        relem_refuse(102, "ERROR IMIN OR JMIN OUT OF BOUNDS : " + rt::fmt::I(imin, 4) + rt::fmt::I(jmin, 4));
        return;
    }
    // A zero step gives elements of no area; half a step of QUADR must be a whole number.
    if (istep == 0 || jstep == 0 || (NODES == 9 && (istep % 2 != 0 || jstep % 2 != 0))) {
        relem_refuse(103, "***ERROR IMPROPER ISTEP OR JSTEP ****");
        return;
    }
    // The fixed stores: the rows of the generated elements and the block table.
    if (ni * nj > kMaxGeneratorElements - ccon.NGELEM) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxGeneratorElements, 5) +
                            " ELEMENTS MAY BE GENERATED ***");
        return;
    }
    if (NBLOCK >= kMaxElementBlocks) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxElementBlocks, 3) +
                            " ELEMENT BLOCKS MAY BE GENERATED ***");
        return;
    }
    for (long long a = 0; a < ni; ++a)
        for (long long b = 0; b < nj; ++b) {
            const long long i = imin + a * si, j = jmin + b * sj;
            const long long ci[4] = {i, i + istep, i + istep, i};
            const long long cj[4] = {j, j, j + jstep, j + jstep};
            for (int k = 0; k < 4; ++k)
                if (relem_node(ci[k], cj[k]) == 0) {
                    menu::refuse(104, " I,J NODE NUMBER NOT SPECIFIED :" + rt::fmt::I(ci[k], 4) + rt::fmt::I(cj[k], 4));
                    return;
                }
        }
    // What the card changes, so that a clockwise element can take it all back.
    const int nel0 = ccon.NGELEM, nblock0 = NBLOCK;
    const int count = static_cast<int>(ni * nj);
    std::vector<int> rows(static_cast<std::size_t>(count) * 9), kinds(static_cast<std::size_t>(count));
    for (int e = 1; e <= count; ++e) {
        for (int p = 1; p <= 9; ++p) rows[static_cast<std::size_t>((e - 1) * 9 + p - 1)] = celem.nick(p, nel0 + e);
        kinds[static_cast<std::size_t>(e - 1)] = ccon2.NPEL(nel0 + e);
    }
    const int first0 = elemij.IELBLK(1, NBLOCK + 1), last0 = elemij.IELBLK(2, NBLOCK + 1);

    ++NBLOCK;
    elemij.IELBLK(1, NBLOCK) = ccon.NGELEM + 1;
    if (S.order == RelemOrder::none) S.order = RelemOrder::i_outer;
    const long long nouter = S.order == RelemOrder::i_outer ? ni : nj;
    const long long ninner = S.order == RelemOrder::i_outer ? nj : ni;
    for (long long o = 0; o < nouter; ++o)
        for (long long n = 0; n < ninner; ++n) {
            const long long a = S.order == RelemOrder::i_outer ? o : n;
            const long long b = S.order == RelemOrder::i_outer ? n : o;
            const long long i = imin + a * si, j = jmin + b * sj;
            const int nel = ++ccon.NGELEM;
            ccon2.NPEL(nel) = NODES;
            celem.nick(1, nel) = relem_node(i, j);
            celem.nick(2, nel) = relem_node(i + istep, j);
            celem.nick(3, nel) = relem_node(i + istep, j + jstep);
            celem.nick(4, nel) = relem_node(i, j + jstep);
            int clockwise = 0;
            direct(nel, clockwise);
            if (clockwise == 1) {
                menu::refuse(0, "** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING");
                ffld::ffldou(105, 2,
                             "** DO HISTORY AND REDEFINE REGION#" + rt::fmt::I(cregio.IREG, 3) + " ALIAS: " +
                                 cregio.REGNAM(cregio.IREG).str());
                for (int e = 1; e <= count; ++e) {
                    for (int p = 1; p <= 9; ++p) celem.nick(p, nel0 + e) = rows[static_cast<std::size_t>((e - 1) * 9 + p - 1)];
                    ccon2.NPEL(nel0 + e) = kinds[static_cast<std::size_t>(e - 1)];
                }
                ccon.NGELEM = nel0;
                NBLOCK = nblock0;
                elemij.IELBLK(1, NBLOCK + 1) = first0;
                elemij.IELBLK(2, NBLOCK + 1) = last0;
                return;
            }
            if (NODES == 9) {
                const long long hi = istep / 2, hj = jstep / 2;
                celem.nick(5, nel) = relem_node(i + hi, j);
                celem.nick(6, nel) = relem_node(i + istep, j + hj);
                celem.nick(7, nel) = relem_node(i + hi, j + jstep);
                celem.nick(8, nel) = relem_node(i, j + hj);
                celem.nick(9, nel) = relem_node(i + hi, j + hj);
            }
        }
    elemij.IELBLK(2, NBLOCK) = ccon.NGELEM;
    ffld::ffldou(0, 5, "NUMBER OF ELEMENTS GENERATED = " + rt::fmt::I(ccon.NGELEM - ENTRY_COUNT, 4));
    menu::log();
}

}  // namespace

void direct(int NEL, int& IFLAG) {
    const auto& c = cnodet;
    auto xy = [&](int node, int k) {
        if (node < 1 || node > kMaxGeneratorNodes) return 0.0;
        return k == 1 ? c.XNOD(node) : c.YNOD(node);
    };
    const int n1 = celem.nick(1, NEL), n2 = celem.nick(2, NEL), n3 = celem.nick(3, NEL);
    const double cross = (xy(n2, 1) - xy(n1, 1)) * (xy(n3, 2) - xy(n1, 2)) - (xy(n2, 2) - xy(n1, 2)) * (xy(n3, 1) - xy(n1, 1));
    IFLAG = cross < 0.0 ? 1 : 0;
}

void relem(int& NBLOCK) {
    const int entry_count = ccon.NGELEM;
    const int entry_indent = ffld::iodati.INDENT;
    RelemState s;
    menu::log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        (void)menu::read(kElementMenu, menu::Numbers::finite);
        menu::level_words(kElementWords);
        ccon.NODPEL = 0;
        if (menu::field1("?")) continue;  // answered by the reader
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) return;
            continue;
        }
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            if (ffld::iodati.INDENT != entry_indent) {
                ffld::iodati.INDENT = entry_indent;
                ffld::ffldou(0, 5, "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED");
            }
            ffld::ffldou(0, 5, "TOTAL NUMBER OF ELEMENTS DEFINED = " + rt::fmt::I(ccon.NGELEM, 4));
            menu::log();
            csetf.ISETC = 1;
            return;
        }
        // A card without fields (what the reader hands on when a command deck ends) does nothing.
        if (ffld::iodati.NFIELD == 0) continue;
        const int region_at = frame::option("REGION");
        if (region_at != 0) {
            int mode = kRegionCurrent;
            fregion(region_at, mode);
            if (mode != 0) continue;
        }
        if (menu::field1("ILOOP")) {
            relem_loop(s.ILOOP, RelemOrder::i_outer, s, 97, "ILOOP");
        } else if (menu::field1("JLOOP")) {
            relem_loop(s.JLOOP, RelemOrder::j_outer, s, 98, "JLOOP");
        } else if (menu::field1("IENDLOOP") || menu::field1("JENDLOOP")) {
            (menu::field1("IENDLOOP") ? s.ILOOP : s.JLOOP) = 1;
            s.order = RelemOrder::none;
            ffld::iodati.INDENT -= 3;
            menu::log();
        } else if (menu::field1("ENDLOOPS")) {
            for (int* count : {&s.ILOOP, &s.JLOOP}) {
                if (*count == 1) continue;
                *count = 1;
                s.order = RelemOrder::none;
                ffld::iodati.INDENT -= 3;
            }
            menu::log();
        } else if (menu::field1("LINEAR")) {
            ccon.NODPEL = 4;
            relem_card(4, NBLOCK, s, entry_count);
        } else if (menu::field1("QUADR")) {
            ccon.NODPEL = 9;
            relem_card(9, NBLOCK, s, entry_count);
        } else if (!menu::unknown_card()) {
            relem_refuse(99, "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC");
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
