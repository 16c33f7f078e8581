// The error display against a recording plot layer: the colours of the passes, the outlines, the
// window, the options that persist, the artificial layout and the element sets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/menus/usertg0/usertg0_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace {

using Points = std::vector<std::array<double, 2>>;

// What the display drew: each element's painting (filled polygon or number, then outline).
struct Painting {
    int colour = -1;
    Points fill;     // the filled polygon (colour display)
    Points outline;  // the outline drawn after it
    std::array<double, 2> at{};  // where the number went (monochrome display)
};

struct RecordingPlot {
    std::vector<Painting> paintings;
    std::vector<std::string> calls;  // start1, endpl, quaint, artcoord in order
    std::array<double, 2> pen{};
    // The layout artcoord gives: the elements and their corners 1, 2, 3, 4.
    std::vector<int> art_list;
    std::vector<std::array<std::array<double, 2>, 4>> art_corners;

    static Points points(int N, rt::fmat<const double> XY) {
        Points p;
        for (int i = 1; i <= N; ++i) p.push_back({XY(1, i), XY(2, i)});
        return p;
    }

    void install() {
        auto& s = bostra::estimator_plot_services();
        s.start1 = [this] { calls.push_back("start1"); };
        s.endpl = [this] { calls.push_back("endpl"); };
        s.mfill = [this](int N, rt::fmat<const double> XY, int IC) {
            paintings.push_back({IC, points(N, XY), {}, {}});
        };
        s.mmove = [this](double X, double Y) { pen = {X, Y}; };
        s.mnum = [this](int N) { paintings.push_back({N, {}, {}, pen}); };
        s.mpline = [this](int N, rt::fmat<const double> XY, int& IC) {
            EXPECT_EQ(IC, 0);
            paintings.back().outline = points(N, XY);
        };
        // A curved side: its first vertex, its mid-side node, its second vertex.
        s.quaint = [this](int IS, rt::fmat<const double> XY, int& NP, int& NQ, double DIR, rt::fmat<double> POLY,
                          rt::fmat<double> EDGE) {
            calls.push_back("quaint");
            EXPECT_EQ(DIR, 1.0);
            for (int v : {IS, 4 + IS, IS % 4 + 1}) {
                ++NP;
                POLY(1, NP) = XY(1, v);
                POLY(2, NP) = XY(2, v);
                if (NP == 1) continue;
                EDGE(1, NQ) = XY(1, v);
                EDGE(2, NQ) = XY(2, v);
                ++NQ;
            }
        };
        s.artcoord = [this](rt::fvec<double>, int N1, rt::fvec<double> W2, int N2, rt::fvec<int> LIST, int& NART,
                            std::span<const ffld::Option>) {
            calls.push_back("artcoord");
            EXPECT_EQ(N1, 1500);
            EXPECT_EQ(N2, 1500);
            NART = static_cast<int>(art_list.size());
            for (int k = 1; k <= NART; ++k) {
                LIST(k) = art_list[static_cast<std::size_t>(k - 1)];
                const auto& c = art_corners[static_cast<std::size_t>(k - 1)];
                const int order[4] = {0, 1, 3, 2};
                for (int j = 0; j < 4; ++j) {
                    W2(8 * (k - 1) + 2 * j + 1) = c[static_cast<std::size_t>(order[j])][0];
                    W2(8 * (k - 1) + 2 * j + 2) = c[static_cast<std::size_t>(order[j])][1];
                }
            }
        };
    }

    std::vector<int> colours() const {
        std::vector<int> c;
        for (const auto& p : paintings) c.push_back(p.colour);
        return c;
    }
};

struct Diserr1 : ::testing::Test {
    void SetUp() override {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
        bostra::cdiserr1 = {};
        bostra::estimator_plot_services() = {};
        bostra::machine.MACHINE = 1;
        plot.install();
    }
    RecordingPlot plot;

    // Displays the lists with the options of CARD.
    void show(const std::string& card, const std::vector<int>& LISTRUN, const std::vector<int>& LISTRE) {
        EXPECT_TRUE(test::take_declared(card.empty() ? "DISPLAY" : card, bostra::plotcards::kDiserr1Options)) << card;
        plot.paintings.clear();
        plot.calls.clear();
        rt::TerminalRedirect term;
        bostra::diserr1(rt::fvec<const int>(LISTRUN.data(), static_cast<long>(LISTRUN.size())),
                        static_cast<int>(LISTRUN.size()),
                        rt::fvec<const int>(LISTRE.data(), static_cast<long>(LISTRE.size())),
                        static_cast<int>(LISTRE.size()));
        out = term.output();
    }
    std::string out;

    static std::array<double, 2> vertex1(int NEL) {
        rt::Arr2<double, 2, 9> X;
        bostra::nodcor(NEL, X.view());
        return {X(1, 1), X(2, 1)};
    }
    static std::array<int, 2> sons(int NEL) {
        int s = 0;
        bostra::findfs(NEL, s);
        return {s, s + 1};
    }
    // The elements painted, by the first point of their outlines.
    static std::vector<std::array<double, 2>> firsts(const std::vector<Painting>& p, std::size_t from, std::size_t n) {
        std::vector<std::array<double, 2>> f;
        for (std::size_t k = from; k < from + n && k < p.size(); ++k) f.push_back(p[k].outline.front());
        return f;
    }
};

// Pass 1 paints the set in 1; pass 2 the refinements by kind (1502: element 15 in 4; kinds 0, 1,
// 2 in 7, 2, 4, another kind in 0); pass 3 the four grandsons of a positive family in 12 and the
// two sons of a negative one in 16. Each painting is the closed outline filled but for its last
// point, then drawn. The window holds the mesh with a margin of a tenth; 13 levels.
TEST_F(Diserr1, ColoursAndPassesInOrder) {
    auto mesh = test::BostraMesh::rectangle(4, 4, {.side = 1, .interior = 1});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(6));
    ASSERT_TRUE(mesh.split(7, 1));
    const int n = static_cast<int>(mesh.active().size());
    show("", {6, -7}, {1502, 100, 201, 302, 405});

    EXPECT_EQ(plot.calls, (std::vector<std::string>{"start1", "endpl"}));
    std::vector<int> want(static_cast<std::size_t>(n), 1);
    for (int c : {4, 7, 2, 4, 0, 12, 12, 12, 12, 16, 16}) want.push_back(c);
    EXPECT_EQ(plot.colours(), want);
    // Which elements: 15, 1, 2, 3, 4, the grandsons of 6, the sons of 7.
    std::vector<std::array<double, 2>> expected = {vertex1(15), vertex1(1), vertex1(2), vertex1(3), vertex1(4)};
    for (int s : sons(6))
        for (int g : sons(s)) expected.push_back(vertex1(g));
    for (int s : sons(7)) expected.push_back(vertex1(s));
    EXPECT_EQ(firsts(plot.paintings, static_cast<std::size_t>(n), 11), expected);
    // Pass 1 in tree order.
    std::vector<std::array<double, 2>> tree;
    for (int NEL : mesh.active()) tree.push_back(vertex1(NEL));
    EXPECT_EQ(firsts(plot.paintings, 0, static_cast<std::size_t>(n)), tree);
    // A straight element: the four vertices and vertex 1 again; the fill leaves the last out.
    const Painting& p15 = plot.paintings[static_cast<std::size_t>(n)];
    EXPECT_EQ(p15.outline, (Points{{2, 3}, {3, 3}, {3, 4}, {2, 4}, {2, 3}}));
    EXPECT_EQ(p15.fill, (Points{{2, 3}, {3, 3}, {3, 4}, {2, 4}}));
    const double F = 1.100000023841858;
    EXPECT_EQ(bostra::cxmin.XMIN, 2 - 2 * F);
    EXPECT_EQ(bostra::cxmin.XMAX, 2 + 2 * F);
    EXPECT_EQ(bostra::cxmin.YMIN, 2 - 2 * F);
    EXPECT_EQ(bostra::cscale.MODE, 1);
    EXPECT_EQ(bostra::claser.IDEV(3), 13);
    EXPECT_EQ(bostra::csetf.ISETC, 1);

    // Empty lists: the mesh only; LEVEL= sets the levels.
    show("DISPLAY,LEVEL=5", {}, {});
    EXPECT_EQ(plot.colours(), std::vector<int>(static_cast<std::size_t>(n), 1));
    EXPECT_EQ(bostra::claser.IDEV(3), 5);
}

// A side of order above 1 is traced through quaint (the side's points after its first); the
// outline closes at vertex 1.
TEST_F(Diserr1, CurvedSidesThroughQuaint) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2});
    mesh.hand_over();
    show("", {}, {});
    EXPECT_EQ(plot.calls, (std::vector<std::string>{"start1", "quaint", "quaint", "quaint", "quaint", "endpl"}));
    ASSERT_EQ(plot.paintings.size(), 1u);
    const Points outline = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}, {0, 0}};
    EXPECT_EQ(plot.paintings[0].outline, outline);
    EXPECT_EQ(plot.paintings[0].fill.size(), 8u);
}

// ZOOM draws the elements inside the box only and says so; a box with nothing in it draws
// nothing and leaves the window at the untouched extremes; a monochrome display writes the
// colour numbers at the middle nodes instead of filling.
TEST_F(Diserr1, ZoomNothingVisibleAndMonochrome) {
    auto mesh = test::BostraMesh::rectangle(4, 2, {.side = 1, .interior = 1});
    mesh.hand_over();
    show("DISPLAY,ZOOM=0,2,0,1", {}, {502, 102});
    EXPECT_TRUE(test::has(out, "ZOOMING WITH: ")) << out;
    EXPECT_EQ(plot.colours(), (std::vector<int>{1, 1, 4}));
    EXPECT_EQ(bostra::cxmin.XMIN, 1 - 1.100000023841858);

    show("DISPLAY,ZOOM=10,11,10,11", {}, {102});
    EXPECT_TRUE(plot.paintings.empty());
    EXPECT_EQ(bostra::cxmin.XMIN, 1.100000023841858e10);
    EXPECT_EQ(bostra::cxmin.XMAX, -1.100000023841858e10);

    bostra::machine.MACHINE = 0;
    show("", {}, {302});
    ASSERT_EQ(plot.colours(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 4}));
    for (const Painting& p : plot.paintings) EXPECT_TRUE(p.fill.empty());
    EXPECT_EQ(plot.paintings.back().at, (std::array<double, 2>{2.5, 0.5}));
    EXPECT_EQ(plot.paintings.back().outline.size(), 5u);
}

// YMULT and TG stretch this picture and the next one; NOART and ART switch the layout for this
// call and the next ones. With ART the elements are drawn on the layout's corners (an element
// of a list that is not laid out is skipped), and the errors in cwrksp stay as they were.
TEST_F(Diserr1, SettingsPersistAndTheArtificialLayout) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    for (const std::string card : {"DISPLAY,YMULT=2,TG=1", ""}) {
        SCOPED_TRACE(card);
        show(card, {}, {});
        ASSERT_EQ(plot.paintings.size(), 2u);
        // (x, y) -> ((3x - y)/2, (3y - x)/2) for a factor 2 across the diagonal.
        const Points& o = plot.paintings[0].outline;
        EXPECT_NEAR(o[1][0], 1.5, 1e-15);
        EXPECT_NEAR(o[1][1], -0.5, 1e-15);
        EXPECT_NEAR(o[2][0], 1, 1e-15);
        EXPECT_NEAR(o[2][1], 1, 1e-15);
    }
    show("DISPLAY,YMULT=1", {}, {});
    EXPECT_NEAR(plot.paintings[0].outline[1][0], 1, 1e-15);
    EXPECT_NEAR(plot.paintings[0].outline[1][1], 0, 1e-15);

    for (int i = 1; i <= bostra::cwrksp.WRKSP.view().size(); ++i) bostra::cwrksp.WRKSP(i) = 0.5 * i;
    plot.art_list = {2};
    plot.art_corners = {{{{10, 20}, {12, 20}, {12, 21}, {10, 21}}}};
    for (const std::string card : {"DISPLAY,ART", ""}) {
        SCOPED_TRACE(card);
        show(card, {}, {102, 202});
        EXPECT_EQ(plot.calls, (std::vector<std::string>{"artcoord", "start1", "endpl"}));
        ASSERT_EQ(plot.colours(), (std::vector<int>{1, 4}));
        // (The stretch of factor 1 is still on: equal to round-off.)
        const Points corners = {{10, 20}, {12, 20}, {12, 21}, {10, 21}, {10, 20}};
        for (const Painting& p : plot.paintings) {
            ASSERT_EQ(p.outline.size(), corners.size());
            for (std::size_t k = 0; k < corners.size(); ++k) {
                EXPECT_NEAR(p.outline[k][0], corners[k][0], 1e-13);
                EXPECT_NEAR(p.outline[k][1], corners[k][1], 1e-13);
            }
        }
    }
    for (int i = 1; i <= bostra::cwrksp.WRKSP.view().size(); ++i) ASSERT_EQ(bostra::cwrksp.WRKSP(i), 0.5 * i) << i;
    show("DISPLAY,NOART", {}, {});
    EXPECT_EQ(plot.calls, (std::vector<std::string>{"start1", "endpl"}));
    EXPECT_EQ(plot.paintings.size(), 2u);
}

// ELSET= shows one set: pass 1 and the lists keep to its elements, and the set stays current.
TEST_F(Diserr1, ElementSet) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    test::reset_sets();
    const int set = test::create_set("RIGHT");
    test::add_to_set(set, 3);
    test::add_to_set(set, 2);
    bostra::csetf.ISETC = 1;
    show("DISPLAY,ELSET=RIGHT", {}, {100, 300});
    EXPECT_EQ(plot.colours(), (std::vector<int>{1, 1, 7}));
    EXPECT_EQ(firsts(plot.paintings, 0, 3), (std::vector<std::array<double, 2>>{{1, 0}, {2, 0}, {2, 0}}));
    EXPECT_EQ(bostra::csetf.ISETC, set);
}

}  // namespace
