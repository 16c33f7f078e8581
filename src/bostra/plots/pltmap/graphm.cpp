// graphm: the generator's grid (its elements, nodes, boundary lines and labels); graphn: the
// generator's nodes with their labels.
#include <algorithm>
#include <span>
#include <string>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kGraphmLineMenu = 61;
constexpr int kGraphmMarkSize = 15;
constexpr int kGraphnMarkSize = 10;
constexpr double kGraphmMargin = 1.149999976158142;  // 1.15 in single precision

// The colour of the node marks: 8 on a colour display, black on a monochrome one.
int graphm_mark_colour() { return machine.MACHINE == 1 ? 8 : 0; }

double graphm_x(int N) { return N >= 1 && N <= kMaxGeneratorNodes ? cnodet.XNOD(N) : 0; }
double graphm_y(int N) { return N >= 1 && N <= kMaxGeneratorNodes ? cnodet.YNOD(N) : 0; }

// Whether generated element E belongs to the current set. The generated elements are the
// initial elements of the mesh to come, looked for by their own number in the set's chain.
bool graphm_in_set(int E) {
    const int set = csetf.ISETC;
    if (set == 1) return true;
    if (set < 1 || set > kMaxSets) return false;
    int e = csetf.ISHEAD(set);
    for (int step = 0; e >= 1 && e <= kMaxSetEntries && step < kMaxSetEntries; ++step) {
        if (e == csetf.ISTAIL(set)) return false;  // the chain's empty last entry
        if (csetf.ISELEM(e) == E) return true;
        e = csetf.ISNEXT(e);
    }
    return false;
}

// The nine nodes of generated element E and their coordinates (a missing node at (0, 0)).
void graphm_nodes(int E, rt::fvec<int> NODE, rt::fmat<double> XY) {
    for (int k = 1; k <= 9; ++k) {
        NODE(k) = celem.nick(k, E);
        XY(1, k) = graphm_x(NODE(k));
        XY(2, k) = graphm_y(NODE(k));
    }
}

// Calls F(E) for each generated element of the current set.
template <class Fn>
void graphm_each(Fn&& F) {
    const int n = std::min(ccon.NGELEM, kMaxElements);
    for (int E = 1; E <= n; ++E)
        if (graphm_in_set(E)) F(E);
}

// Sets the window cxmin to the area widened by 1.15 about its centre.
void graphm_window(double XMIN, double XMAX, double YMIN, double YMAX) {
    map_widen(XMIN, XMAX, kGraphmMargin);
    map_widen(YMIN, YMAX, kGraphmMargin);
    cxmin = {XMIN, XMAX, YMIN, YMAX};
}

// The (i, j) text of a node: I in two places (three above 99), a comma, J in one, two or
// three places.
std::string graphm_ij(int I, int J) {
    const int wi = I > 99 ? 3 : 2;
    const int wj = J > 99 ? 3 : (J > 9 ? 2 : 1);
    return rt::fmt::I(I, wi) + "," + rt::fmt::I(J, wj);
}

// The labels of label mode MODE (1 the (i, j) indices, 2 the region) at every generated node
// with an odd index.
void graphm_labels(int MODE) {
    for (int n = 1; n <= std::min(ccon.NGNOD, kMaxGeneratorNodes); ++n) {
        mmovet(graphm_x(n), graphm_y(n));
        int I = 0, J = 0, IREG = 0, KC = 0;
        fnref(n, I, J, IREG, KC);
        if (I % 2 == 0 && J % 2 == 0) continue;
        if (MODE == 1) {
            const std::string t = graphm_ij(I, J);
            mtext(t, static_cast<int>(t.size()));
        } else if (MODE == 2) {
            mnum(IREG);
        }
    }
}

// The markers of the nodes of boundary line L in its region.
void graphm_boundary_line(int L) {
    const auto& b = cbcons;
    const bool along_j = b.IBMIN(L) == b.IBMAX(L);
    const int from = along_j ? b.JBMIN(L) : b.IBMIN(L);
    const int to = along_j ? b.JBMAX(L) : b.IBMAX(L);
    for (int t = from; t <= to; ++t) {
        int NODE = 0;
        fref(along_j ? b.IBMIN(L) : t, along_j ? t : b.JBMIN(L), b.IBREG(L), NODE, 1);
        // A point without a node is not marked.
        if (NODE > 0) mmark(graphm_x(NODE), graphm_y(NODE), kGraphmMarkSize, 0);
    }
}

// The legend line of the boundary selected last, when one is.
void graphm_boundary_legend() {
    const int B = cbcons2.NBLAST;
    if (B < 1 || B > kMaxBoundaries) return;
    const rt::Text8& name = cbcons1.BNAME(B);
    if (name == rt::Text8())
        flegen("BOUNDARY=", B);
    else
        flegen("BOUNDARY=" + std::string(name.view()), kNoLegendValue);
}

// The plot's own line of options (IMODE 0): "?" and H as every level answers them, any other
// line taken against the grid plot's options.
constexpr ffld::CardShape kGraphmLine{
    .OPTIONS = plotcards::kGraphmOptions, .NAME = "THE PLOT'S LINE", .TOPIC = kGraphmLineMenu};
constexpr ffld::CardShape kGraphmLineCards[] = {ffld::kHelpCard, ffld::kHistoryCard, kGraphmLine};

// Reads the plot's line: one the reader refuses is typed again. From a file the refusal names
// its line (the run will fail) and nothing is drawn: the file's next card is its level's. False
// when nothing is drawn, or when a replay of the history was started there.
bool graphm_line() {
    for (;;) {
        menu::read(kGraphmLineMenu);
        const ffld::CardShape* card = ffld::which(kGraphmLineCards);
        const menu::Common c = menu::help_or_history(card);
        if (c == menu::Common::replay) return false;
        if (c != menu::Common::other) continue;
        if (ffld::take_card(card ? *card : kGraphmLine)) return true;
        if (menu::unwinding() || ffld::card_from_file()) return false;
    }
}

}  // namespace

std::span<const ffld::CardShape> graphm_line_cards() { return kGraphmLineCards; }

void graphm(int IMODE) {
    auto& s = cgraphm;
    const bool first = s.irout != 100;
    struct Indent {
        bool on;
        ~Indent() {
            if (on) ffld::iodati.INDENT -= 3;
        }
    } indent{IMODE == 0};
    if (IMODE == 0) {
        ffld::iodati.INDENT += 3;
        if (!graphm_line()) return;
    }

    // Options: those of the card taken last. BOUNDARY's redraw after a card the reader refused
    // (or after a line no declaration took: an unknown command) reads nothing of that card and
    // draws as a card without options does: the whole mesh, no labels but IMODE's, the window
    // kept, no file.
    int mode = IMODE;
    const bool options = ffld::card_declared();
    const bool nodes = options && map_has("NODE");
    const bool elements = options && map_has("ELEMENT");
    if (options && map_has("IJ")) mode = 1;
    if (options && map_has("REGION")) mode = 2;
    if (options) {
        map_elset();
        graph_zoom(first, s.izoom, s.xminl, s.yminl, s.xmaxl, s.ymaxl);
    } else {
        csetf.ISETC = 1;
        if (first) s.izoom = 0;
    }

    int nused = 0;
    graphm_each([&](int) { ++nused; });
    if (nused == 0) {
        ffld::ffldou(0, 2, "** NO ELEMENT TO DRAW: NO PLOT **");
        return;
    }

    rt::Arr1<int, 9> NODE;
    rt::Arr2<double, 2, 9> XY;
    if (s.izoom == 0) {
        s.xminl = s.yminl = 1.0E10;
        s.xmaxl = s.ymaxl = -1.0E10;
        graphm_each([&](int E) {
            graphm_nodes(E, NODE.view(), XY.view());
            for (int k = 1; k <= 9 && NODE(k) != 0; ++k) {
                s.xminl = std::min(s.xminl, XY(1, k)), s.xmaxl = std::max(s.xmaxl, XY(1, k));
                s.yminl = std::min(s.yminl, XY(2, k)), s.ymaxl = std::max(s.ymaxl, XY(2, k));
            }
        });
    }
    s.irout = 100;
    graphm_window(s.xminl, s.xmaxl, s.yminl, s.ymaxl);

    start1();
    colormap(1);
    claser.IDEV(3) = 8;
    ffld::ctitle.TITLE = "MESH";
    mdrtit();
    gdrsca();
    clipon();

    // The elements: filled in the colour of their kind, outlined.
    rt::Arr1<int, 9> NORD;
    rt::Arr2<double, 2, 50> R, Q;
    const auto xy = std::as_const(XY).view();
    graphm_each([&](int E) {
        graphm_nodes(E, NODE.view(), XY.view());
        decodn(xy, NORD.view());
        R(1, 1) = XY(1, 1);
        R(2, 1) = XY(2, 1);
        int K = 2, c = 1;
        for (int k = 1; k <= 4; ++k) {
            c = std::max(1, std::abs(NORD(4 + k)));
            if (c == 1) {
                R(1, K) = XY(1, k % 4 + 1);
                R(2, K) = XY(2, k % 4 + 1);
                ++K;
            } else {
                int NP = 0;
                quaint(k, xy, NP, K, 1.0, Q.view(), R.view());
            }
        }
        R(1, K - 1) = XY(1, 1);
        R(2, K - 1) = XY(2, 1);
        mfill(K - 2, std::as_const(R).view(), c);
        int ic = 0;
        mpline(K - 1, std::as_const(R).view(), ic);
    });

    // The node marks, once per element.
    graphm_each([&](int E) {
        graphm_nodes(E, NODE.view(), XY.view());
        decodn(xy, NORD.view());
        for (int k = 1; k <= 9; ++k)
            if (NORD(k) > 0) mmark(XY(1, k), XY(2, k), kGraphmMarkSize, graphm_mark_colour());
    });

    // The labels: node or element numbers, else those of the label mode.
    mfont(1);
    mtcolor(kColourBlack);
    if (nodes || elements) {
        graphm_each([&](int E) {
            graphm_nodes(E, NODE.view(), XY.view());
            decodn(xy, NORD.view());
            if (elements) {
                // A linear element has no middle node: its number stands between vertices 1 and 3.
                if (NORD(9) > 0)
                    mmovet(XY(1, 9), XY(2, 9));
                else
                    mmovet((XY(1, 1) + XY(1, 3)) / 2, (XY(2, 1) + XY(2, 3)) / 2);
                mnum(E);
            }
            if (nodes)
                for (int k = 1; k <= 9; ++k) {
                    if (NORD(k) <= 0) continue;
                    mmovet(XY(1, k), XY(2, k));
                    mnum(NODE(k));
                }
        });
    } else if (mode != 0) {
        graphm_labels(mode);
    }

    // The boundary lines defined so far.
    for (int l = 1; l <= std::min(cbcons.NBLINE, kMaxBoundaryLines); ++l) graphm_boundary_line(l);

    clipoff();
    map_set_legend();
    graphm_boundary_legend();
    legend();
    endpl();
}

void graphn(int ILAB) {
    auto& s = cgraphn;
    const bool first = s.irout != 100;
    if (first) s.inonum = ILAB;
    if (map_has("IJ")) s.inonum = 1;
    if (map_has("REGION")) s.inonum = 2;
    graph_zoom(first, s.izoom, s.xminl, s.yminl, s.xmaxl, s.ymaxl);

    const int nnodes = std::min(ccon.NGNOD, kMaxGeneratorNodes);
    if (nnodes < 1) {
        ffld::ffldou(0, 2, "** NO NODE TO DRAW: NO PLOT **");
        return;
    }
    if (s.izoom == 0) {
        s.xminl = s.yminl = 1.0E10;
        s.xmaxl = s.ymaxl = -1.0E10;
        for (int n = 1; n <= nnodes; ++n) {
            s.xminl = std::min(s.xminl, graphm_x(n)), s.xmaxl = std::max(s.xmaxl, graphm_x(n));
            s.yminl = std::min(s.yminl, graphm_y(n)), s.ymaxl = std::max(s.ymaxl, graphm_y(n));
        }
    }
    s.irout = 100;
    graphm_window(s.xminl, s.xmaxl, s.yminl, s.ymaxl);

    start1();
    colormap(1);
    ffld::ctitle.TITLE = "NODES";
    mdrtit();
    clipon();
    for (int n = 1; n <= nnodes; ++n) mmark(graphm_x(n), graphm_y(n), kGraphnMarkSize, graphm_mark_colour());
    if (s.inonum != 0) {
        mfont(1);
        mtcolor(kColourBlack);
        graphm_labels(s.inonum);
    }
    clipoff();
    endpl();
}

}  // namespace bostra
