// The generator's grid and node plots on small hand-made grids: element colours and outlines,
// node marks, labels, boundary lines and the legend, as asked of the plot layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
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
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/plot_file.hpp"
#include "support/plot_fixture.hpp"
#include "support/project.hpp"

namespace graphm_test {

std::vector<bostra::PlotCall> graphm_calls(const std::string& name) { return test::plot_calls(name); }

// The (i, j) labels drawn (texts with a comma).
std::vector<std::string> index_labels() {
    std::vector<std::string> out;
    for (const auto& c : graphm_calls("mtext"))
        if (c.text.find(',') != std::string::npos) out.push_back(c.text);
    return out;
}

// The marks of SIZE and colour ICOL, as points.
std::multiset<std::pair<double, double>> graphm_marks(int SIZE, int ICOL) {
    std::multiset<std::pair<double, double>> out;
    for (const auto& c : graphm_calls("mmark"))
        if (c.args[2] == SIZE && c.args[3] == ICOL) out.insert({c.args[0], c.args[1]});
    return out;
}

class GeneratorPlots : public test::BostraPlots {
protected:
    void SetUp() override {
        BostraPlots::SetUp();
        bostra::cnodix = {};
        bostra::init_node_store();
        bostra::cregion();
        bostra::cgraphm = {};
        bostra::cgraphn = {};
        bostra::cbcons2 = {};
    }
    // Node NODE at (I, J) of region 1, placed at (X, Y).
    static void node(int NODE, int I, int J, double X, double Y) {
        bostra::fref(I, J, 1, NODE, 2);
        bostra::cnodet.XNOD(NODE) = X;
        bostra::cnodet.YNOD(NODE) = Y;
        bostra::ccon.NGNOD = std::max(bostra::ccon.NGNOD, NODE);
    }
    // The lattice of nodes (i, j), i = 1 .. NI, j = 1 .. NJ, at (i, j), numbered row by row;
    // SKIP is left out of the store.
    static int lattice_node(int NI, int i, int j) { return (j - 1) * NI + i; }
    static void lattice(int NI, int NJ, std::pair<int, int> SKIP = {0, 0}) {
        for (int j = 1; j <= NJ; ++j)
            for (int i = 1; i <= NI; ++i) {
                const int n = lattice_node(NI, i, j);
                if (std::pair{i, j} == SKIP) {
                    bostra::cnodet.XNOD(n) = i;
                    bostra::cnodet.YNOD(n) = j;
                    continue;
                }
                node(n, i, j, i, j);
            }
        bostra::ccon.NGNOD = NI * NJ;
    }
    // Generated element E with the nodes ROW (0 where none).
    static void element(int E, std::vector<int> ROW) {
        ROW.resize(9, 0);
        for (int k = 1; k <= 9; ++k) bostra::celem.nick(k, E) = ROW[static_cast<std::size_t>(k - 1)];
        bostra::ccon.NGELEM = std::max(bostra::ccon.NGELEM, E);
    }
    static void grid(int IMODE, const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kGraphmOptions)) << line;
        bostra::graphm(IMODE);
    }
    static void nodes(int ILAB, const std::string& line) {
        bostra::cplotrec.calls.clear();
        EXPECT_TRUE(test::take_declared(line, bostra::plotcards::kGraphnOptions)) << line;
        bostra::graphn(ILAB);
    }
    // A quadratic element on (1..3, 1..3) and a linear one on (3..5, 1..3) of a 5 x 3 lattice.
    static void two_elements() {
        lattice(5, 3);
        const auto n = [](int i, int j) { return lattice_node(5, i, j); };
        element(1, {n(1, 1), n(3, 1), n(3, 3), n(1, 3), n(2, 1), n(3, 2), n(2, 3), n(1, 2), n(2, 2)});
        element(2, {n(3, 1), n(5, 1), n(5, 3), n(3, 3)});
    }
};

// A quadratic element filled in colour 2 with all nine nodes marked, a linear one in colour 1
// with straight sides and its four vertices marked; black marks on a monochrome display; the
// window is the grid widened by 1.15.
TEST_F(GeneratorPlots, LinearAndQuadraticElements) {
    two_elements();
    grid(1, "PLOT");
    const auto fills = graphm_calls("mfill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].args[1], 2);
    EXPECT_EQ(fills[1].args, (std::vector<double>{4, 1}));
    const auto outlines = graphm_calls("mpline");
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].args[0], 5);
    EXPECT_EQ(graphm_marks(15, 8).size(), 13u);
    EXPECT_EQ(graphm_marks(15, 8).count({2, 2}), 1u);  // the middle of the quadratic element
    EXPECT_EQ(graphm_marks(15, 8).count({4, 2}), 0u);  // none in the linear one
    const double f = 1.149999976158142;
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 3 - f * 2);
    EXPECT_DOUBLE_EQ(bostra::cxmin.YMAX, 2 + f * 1);
    EXPECT_EQ(bostra::claser.IDEV(3), 8);
    EXPECT_EQ(std::string(bostra::credraw.TITLE.trimmed()), "MESH");

    bostra::machine.MACHINE = 0;
    grid(1, "PLOT");
    EXPECT_EQ(graphm_marks(15, 0).size(), 13u);
}

// ELEMENT writes each element's number at its middle node, a linear element's between its
// vertices 1 and 3; NODE writes the node numbers and wins over IJ.
TEST_F(GeneratorPlots, ElementAndNodeNumbers) {
    two_elements();
    grid(1, "PLOT,ELEMENT");
    const auto& calls = bostra::cplotrec.calls;
    std::vector<std::pair<std::pair<double, double>, int>> at;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "mmovet" && calls[i + 1].name == "mnum")
            at.push_back({{calls[i].args[0], calls[i].args[1]}, static_cast<int>(calls[i + 1].args[0])});
    EXPECT_EQ(at, (std::vector<std::pair<std::pair<double, double>, int>>{{{2, 2}, 1}, {{4, 2}, 2}}));

    grid(1, "PLOT,NODE,IJ");
    EXPECT_TRUE(index_labels().empty());
    std::set<int> numbers;
    for (const auto& c : graphm_calls("mnum")) numbers.insert(static_cast<int>(c.args[0]));
    // The nine nodes of the quadratic element and the two the linear one adds.
    std::set<int> expect;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) expect.insert(lattice_node(5, i, j));
    expect.insert({lattice_node(5, 5, 1), lattice_node(5, 5, 3)});
    EXPECT_EQ(numbers, expect);
}

// The (i, j) labels: two places for I up to 99, three above; one, two or three for J; none for
// a node whose indices are both even. REGION writes the region number.
TEST_F(GeneratorPlots, IndexLabels) {
    struct Case {
        int i, j;
        std::string text;  // empty: no label
    };
    const std::vector<Case> cases{{5, 3, " 5,3"},     {12, 41, "12,41"},   {120, 7, "120,7"},     {2, 4, ""},
                                  {7, 250, " 7,250"}, {101, 12, "101,12"}, {100, 301, "100,301"}, {1, 10, " 1,10"},
                                  {12, 40, ""}};
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        node(n, c.i, c.j, n, 0);
    }
    node(++n, 1, 1, 0, 1);
    element(1, {1, 2, n, 3});
    grid(1, "PLOT");
    std::vector<std::string> texts;
    for (const auto& c : graphm_calls("mtext"))
        if (c.text.find(',') != std::string::npos) {
            texts.push_back(c.text);
            EXPECT_EQ(c.args[0], static_cast<double>(c.text.size()));
        }
    std::vector<std::string> expect;
    for (const Case& c : cases)
        if (!c.text.empty()) expect.push_back(c.text);
    expect.push_back(" 1,1");
    EXPECT_EQ(texts, expect);

    grid(1, "PLOT,REGION");
    EXPECT_EQ(graphm_calls("mnum").size(), expect.size());
    for (const auto& c : graphm_calls("mnum")) EXPECT_EQ(c.args[0], 1);
    // An ELSET without a value is refused by the reader; the grid drawn after it reads nothing
    // of that card and keeps the whole grid. (The plot used to take the card itself and keep the
    // whole grid for an ELSET it could not read.)
    bostra::cplotrec.calls.clear();
    EXPECT_FALSE(test::take_declared("PLOT,ELSET", bostra::plotcards::kGraphmOptions));
    bostra::graphm(1);
    EXPECT_EQ(graphm_calls("mpline").size(), 1u);
}

// BOUNDARY redraws the grid after each card typed at the terminal, a refused one too, and after
// a line no declaration took: such a redraw reads nothing of the card (no label, no set, no
// window, no file it names) and draws as a card without options does, its labels IMODE's.
TEST_F(GeneratorPlots, ARedrawAfterARefusedCardReadsNothingOfIt) {
    two_elements();
    ASSERT_TRUE(test::take_declared("SET,RIGHT", {}, test::kOwnName));
    int mode = bostra::kSetCreate;
    bostra::fset(ffld::taken().value(""), mode);
    bostra::addset(2);
    const std::string options = "PLOT,ELEMENT,ELSET=RIGHT,LASER=REDRAW,REGION";
    // Taken, the card's options are drawn: the set's element alone, its number, the regions.
    grid(1, options);
    EXPECT_EQ(graphm_calls("mfill").size(), 1u);
    EXPECT_FALSE(graphm_calls("mnum").empty());  // the element's number, the regions
    ASSERT_TRUE(std::filesystem::remove("print/redraw"));
    grid(1, "PLOT");
    const std::size_t labels = index_labels().size();
    ASSERT_GT(labels, 0u);
    const auto redrawn = [&](const std::function<void()>& card) {
        card();
        bostra::cplotrec.calls.clear();
        bostra::graphm(1);
        EXPECT_EQ(graphm_calls("mfill").size(), 2u);    // the whole grid
        EXPECT_EQ(graphm_calls("mnum").size(), 0u);     // no element number, no region
        EXPECT_EQ(index_labels().size(), labels);       // IMODE 1: the (i, j) labels
        EXPECT_EQ(bostra::csetf.ISETC, 1);
        EXPECT_FALSE(std::filesystem::exists("print/redraw"));  // no file
    };
    // Refused: a word none of the options, a value more.
    redrawn([&] { EXPECT_FALSE(test::take_declared(options + ",FOO", bostra::plotcards::kGraphmOptions)); });
    redrawn([&] { EXPECT_FALSE(test::take_declared(options + ",7", bostra::plotcards::kGraphmOptions)); });
    // No card taken at all (a line whose command the level does not know).
    redrawn([&] { test::parse_card(options); });
}

// Boundary lines mark the nodes of their region along i or along j, in black; a point without
// a node is not marked.
TEST_F(GeneratorPlots, BoundaryLinesMarkTheirNodes) {
    lattice(9, 9, {3, 4});
    const auto n = [](int i, int j) { return lattice_node(9, i, j); };
    element(1, {n(1, 1), n(9, 1), n(9, 9), n(1, 9)});
    auto& b = bostra::cbcons;
    b.NBLINE = 2;
    b.IBMIN(1) = 3, b.IBMAX(1) = 3, b.JBMIN(1) = 1, b.JBMAX(1) = 9, b.IBREG(1) = 1;
    b.IBMIN(2) = 1, b.IBMAX(2) = 7, b.JBMIN(2) = 5, b.JBMAX(2) = 5, b.IBREG(2) = 1;
    grid(1, "PLOT");
    std::multiset<std::pair<double, double>> expect;
    for (int j = 1; j <= 9; ++j)
        if (j != 4) expect.insert({3, j});
    for (int i = 1; i <= 7; ++i) expect.insert({i, 5});
    EXPECT_EQ(graphm_marks(15, 0), expect);
}

// The legend: no boundary line before any BOUNDARY command; "BOUNDARY=" with the name of a
// named boundary, or with the number; the set line of a named set.
TEST_F(GeneratorPlots, BoundaryAndSetLegend) {
    two_elements();
    const auto legend = [] {
        std::vector<std::string> out;
        for (const auto& c : graphm_calls("mtext"))
            if (c.text.rfind("BOUNDARY=", 0) == 0 || c.text.rfind("SET=", 0) == 0) out.push_back(c.text);
        return out;
    };
    grid(1, "PLOT");
    EXPECT_TRUE(legend().empty());
    bostra::cbcons2.NBLAST = 2;
    bostra::cbcons1.BNAME(2) = rt::Text8("WALL");
    grid(1, "PLOT");
    ASSERT_EQ(legend().size(), 1u);
    EXPECT_EQ(legend()[0].rfind("BOUNDARY=WALL", 0), 0u);
    EXPECT_EQ(legend()[0].find_first_of("0123456789"), std::string::npos);
    bostra::cbcons1.BNAME(2) = rt::Text8();
    grid(1, "PLOT");
    ASSERT_EQ(legend().size(), 1u);
    EXPECT_NE(legend()[0].find('2'), std::string::npos);

    ASSERT_TRUE(test::take_declared("SET,RIGHT", {}, test::kOwnName));
    int mode = bostra::kSetCreate;
    bostra::fset(ffld::taken().value(""), mode);
    bostra::addset(2);
    grid(1, "PLOT,ELSET=RIGHT");
    EXPECT_EQ(graphm_calls("mpline").size(), 1u);
    EXPECT_EQ(graphm_calls("mfill").at(0).args[1], 1);
    ASSERT_EQ(legend().size(), 2u);
    EXPECT_EQ(legend()[0].rfind("SET=RIGHT", 0), 0u);
}

// IMODE 0 reads its own option line, indented in the command log, and the file of its LASER=
// renders.
TEST_F(GeneratorPlots, OwnOptionLineAndFile) {
    project.reset();
    project = std::make_unique<test::Project>("case1", "ELEMENT,LASER=GRID\n");
    std::filesystem::create_directories("print");
    two_elements();
    const int indent = ffld::iodati.INDENT;
    grid(0, "PLOT");
    EXPECT_EQ(ffld::iodati.INDENT, indent);
    EXPECT_EQ(graphm_calls("mnum").size(), 2u);
    EXPECT_TRUE(test::renders("print/grid"));
}

// The node plot: small marks; the label mode of the first call kept until IJ or REGION; the
// first call ignores ZOOM, a later one zooms and RESET ends it.
TEST_F(GeneratorPlots, NodePlotKeepsItsLabelModeAndZoom) {
    lattice(3, 2);
    nodes(0, "PLOT,ZOOM,1,1,2,2");
    EXPECT_EQ(graphm_marks(10, 8).size(), 6u);
    EXPECT_TRUE(index_labels().empty());
    EXPECT_TRUE(graphm_calls("mnum").empty());
    const double f = 1.149999976158142;
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 2 - f);
    nodes(0, "PLOT,IJ");
    EXPECT_EQ(index_labels().size(), 5u);  // all but (2, 2)
    nodes(0, "PLOT");
    EXPECT_EQ(index_labels().size(), 5u);
    nodes(0, "PLOT,REGION,ZOOM,1,1,2,2");
    EXPECT_EQ(graphm_calls("mnum").size(), 5u);
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 1.5 - f * 0.5);
    nodes(0, "PLOT,RESET");
    EXPECT_DOUBLE_EQ(bostra::cxmin.XMIN, 2 - f);
}

// Nothing generated yet: each plot says so and draws nothing.
TEST_F(GeneratorPlots, NothingGeneratedNothingDrawn) {
    term->feed("go\ngo\n");
    grid(1, "PLOT");
    EXPECT_NE(term->output().find("** NO ELEMENT TO DRAW: NO PLOT **"), std::string::npos);
    nodes(0, "PLOT");
    EXPECT_NE(term->output().find("** NO NODE TO DRAW: NO PLOT **"), std::string::npos);
    EXPECT_TRUE(bostra::cplotrec.calls.empty());
}

}  // namespace graphm_test
