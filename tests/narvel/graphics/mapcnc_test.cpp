// The contour map's options on the current card, the settings it keeps between pictures and
// the mends of its level count, on a two-element mesh with a linear field set directly
// (the evaluation of the solution is installed as a fake).
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/graphics_fixture.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "support/text_search.hpp"

namespace {

class Mapcnc : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
        narvel::cmapcnc = {};
        narvel::cmeshdisp = {};
        // The unit square as two quadrilaterals of order 2, side by side.
        left = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        right = mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
        for (int nel : {left, right}) {
            auto& e = meshfix::TestMesh::E(nel);
            for (int k = 5; k <= 8; ++k) e.nodes(k) = -2;
            e.nodes(9) = -22;
        }
        narvel::constraint_services().nodcor = [this](int NEL, rt::fmat<double> XNOD) {
            for (int k = 1; k <= XNOD.ncol(); ++k) XNOD(1, k) = XNOD(2, k) = XNOD(3, k) = 0.0;
            const auto& v = mesh.vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        narvel::display_services().solelmem = [](int, rt::fvec<std::complex<double>>) {};
        // The field u = x + 2 y (component 1), its negative for any other component.
        narvel::display_services().interp = [this](int NEL, int& ICOMP, const std::array<double, 2>& XI,
                                                   rt::fvec<const int>, rt::fmat<const double>,
                                                   rt::fvec<const std::complex<double>>, std::array<double, 2>& XY,
                                                   double& VALUE) {
            const auto& v = mesh.vertices(NEL);
            XY = {v[0].x + XI[0] * (v[1].x - v[0].x), v[0].y + XI[1] * (v[3].y - v[0].y)};
            VALUE = (ICOMP == 1 ? 1.0 : -1.0) * (XY[0] + 2 * XY[1]);
            ++calls;
        };
    }
    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::display_services() = {};
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        GraphicsTest::TearDown();
    }
    // Draws the picture of CARD and returns what the terminal got.
    std::string twodim(const std::string& text) {
        card(text);
        out();
        narvel::mapcnc();
        return out();
    }

    meshfix::TestMesh mesh;
    int left = 0, right = 0, calls = 0;
    std::string saved_display;
};

TEST_F(Mapcnc, DefaultsAndReports) {
    const std::string o = twodim("TWODIM");
    EXPECT_TRUE(test::in_order(o, {" COMPONENT = 1", " FMIN,FMAX= 0.0 4.0", " MAPCNC:", " FMIN,FMAX= 0.0 4.0"})) << o;
    // 4 by 4 cells: 25 lattice points per element, each evaluated in both walks.
    EXPECT_EQ(calls, 2 * 2 * 25);
    EXPECT_EQ(narvel::cmapcnc.NLEVEL, 14);
    EXPECT_EQ(narvel::cmapcnc.NDIV, 2);
    EXPECT_EQ(narvel::cframe.FN(1), 0.0);
    EXPECT_DOUBLE_EQ(narvel::cframe.FN(15), 4.0);
}

// Options: kept settings change only by their keywords; MIN, MAX and ZOO hold for one picture.
TEST_F(Mapcnc, OptionsAndKeptSettings) {
    struct Case {
        std::string card;
        int ICOMPO, NDIV, MONO, NLEVEL, IGRID;
        double FN1, FNlast;  // the levels of the picture
    } cases[] = {
        {"TWODIM,COMP=2,DIVISION=7", 2, 5, 0, 14, 1, -4, 0},
        {"TWODIM", 2, 5, 0, 14, 1, -4, 0},                        // kept
        {"TWODIM,COMP=1,DIVISION=-1,MONO", 1, 0, 1, 14, 1, 0, 4},
        {"TWODIM,LEVEL=20", 1, 0, 1, 20, 1, 0, 4},                // mono keeps 20
        {"TWODIM,COLOR,LEVEL=20", 1, 0, 0, 14, 1, 0, 4},          // colour lowers to 14
        {"TWODIM,MONO,COLOR,GRID,NOGRID", 1, 0, 0, 14, 0, 0, 4},  // colour, no grid
        {"TWODIM,MIN=1,MAX=2", 1, 0, 0, 14, 0, 1, 2},
        {"TWODIM,GRID", 1, 0, 0, 14, 1, 0, 4},                    // MIN and MAX gone
        {"TWODIM,COMP", 1, 0, 0, 14, 1, 0, 4},                    // refused, nothing drawn
    };
    for (const auto& c : cases) {
        twodim(c.card);
        const auto& s = narvel::cmapcnc;
        EXPECT_EQ(s.ICOMPO, c.ICOMPO) << c.card;
        EXPECT_EQ(s.NDIV, c.NDIV) << c.card;
        EXPECT_EQ(s.MONO, c.MONO) << c.card;
        EXPECT_EQ(s.NLEVEL, c.NLEVEL) << c.card;
        EXPECT_EQ(s.IGRID, c.IGRID) << c.card;
        EXPECT_DOUBLE_EQ(narvel::cframe.FN(1), c.FN1) << c.card;
        EXPECT_DOUBLE_EQ(narvel::cframe.FN(s.NLEVEL + 1), c.FNlast) << c.card;
    }
}

// A number of bands the level table does not hold is refused, as other values are: nothing is
// drawn and the kept settings stay. The table's ends are drawn.
TEST_F(Mapcnc, LevelOutsideTheTableIsRefused) {
    for (const char* card : {"TWODIM,LEVEL=0", "TWODIM,MONO,LEVEL=300"}) {
        SCOPED_TRACE(card);
        const std::string o = twodim(card);
        EXPECT_TRUE(test::has(o, "REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 259\n")) << o;
        EXPECT_FALSE(test::has(o, "TAKEN AS")) << o;
        EXPECT_FALSE(test::has(o, "MAPCNC:")) << o;
        EXPECT_EQ(narvel::cmapcnc.NLEVEL, 14);
        EXPECT_EQ(narvel::cmapcnc.MONO, 0);
    }
    std::string o = twodim("TWODIM,LEVEL=1");
    EXPECT_EQ(narvel::cmapcnc.NLEVEL, 1);
    EXPECT_DOUBLE_EQ(narvel::cframe.FN(2), 4.0);
    o = twodim("TWODIM,MONO,LEVEL=259");
    EXPECT_EQ(narvel::cmapcnc.NLEVEL, 259);
    EXPECT_DOUBLE_EQ(narvel::cframe.FN(260), 4.0);
}

TEST_F(Mapcnc, ZoomTakesWholeWordsAndElementsInside) {
    // ZOOM is no ZOO. The map takes its card against its declaration (narvel's
    // cards are read through the declared reader): a word no option is refuses the card, as
    // the keyword loop refuses it before the map runs, and nothing is drawn (the map ignored
    // the word and drew both elements before).
    std::string o = twodim("TWODIM,ZOOM=0,1,0,1");
    EXPECT_EQ(o.find("ZOOMING"), std::string::npos) << o;
    EXPECT_TRUE(test::has(o, " *** UNKNOWN OPTION ZOOM OF TWODIM ***\n")) << o;
    EXPECT_EQ(o.find("FMIN,FMAX="), std::string::npos) << o;
    // The left element only.
    o = twodim("TWODIM,ZOO=0,1,0,1");
    EXPECT_NE(o.find("ZOOMING WITH:"), std::string::npos) << o;
    EXPECT_NE(o.find(" FMIN,FMAX= 0.0 3.0"), std::string::npos) << o;  // x + 2y on [0,1]^2: 0..3
    EXPECT_TRUE(test::in_order(o, {"FMIN,FMAX=", "MAPCNC:"}));
    // Beside the mesh: the starting range, and nothing drawn (no window opened).
    o = twodim("TWODIM,ZOO=5,6,5,6");
    EXPECT_NE(o.find(" FMIN,FMAX= 1.0E+10 -1.0E+10"), std::string::npos) << o;
    EXPECT_EQ(o.find("MAPCNC:"), std::string::npos) << o;
    EXPECT_EQ(narvel::wvglob1.NSCRN, 0);
}

TEST_F(Mapcnc, AKeywordMoreThanTenTimesStops) {
    std::string text = "TWODIM";
    for (int i = 0; i < 11; ++i) text += ",MONO";
    card(text);
    EXPECT_EQ(test::stop_status([] { narvel::mapcnc(); }), 1);
    EXPECT_NE(out().find("findop: AN ITEM APPEARS MORE THAN 10 TIMES"), std::string::npos);
}

// The mesh display on the same fixture: its report, and the picture rectangle from every
// vertex of every element.
TEST_F(Mapcnc, MeshDisplayReportAndBox) {
    card("MESH,COMP=2");
    out();
    narvel::meshdisp();
    const std::string o = out();
    EXPECT_TRUE(test::in_order(o, {" ***IN ROUTINE MESHDISP***\n", "   NUMBER OF ELEMENTS= 2\n"})) << o;
    // Box x 0..2, y 0..1: DX = 2/0.78, the picture 0 - 0.05 DX to 2 + 0.17 DX wide.
    const double DX = 2 / static_cast<double>(0.78f), DY = 1 / static_cast<double>(0.9f);
    const double w = 2 + (static_cast<double>(0.17f) + static_cast<double>(0.05f)) * DX;
    const double h = 1 + 2 * static_cast<double>(0.05f) * DY;
    EXPECT_EQ(narvel::iscale.ISCALE, static_cast<int>(h / 480 > w / 600 ? 480 / h : 600 / w));
}

// A skewed quadrilateral whose fourth vertex lies left of the others, and a mesh 1000 units
// wide: the picture holds every vertex and spans the window.
TEST_F(Mapcnc, MeshBoxTakesEveryVertexAndWideMeshesFit) {
    struct Case {
        std::vector<meshfix::Pt> v;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {{{1, 0}, {2, 0}, {2, 1}, {0, 1}}, 0, 2, 0, 1},
        {{{0, 0}, {1000, 0}, {1000, 100}, {0, 100}}, 0, 1000, 0, 100},
    };
    for (const auto& c : cases) {
        meshfix::TestMesh m;
        const int nel = m.add_initial("quadr", c.v);
        for (int k = 5; k <= 9; ++k) meshfix::TestMesh::E(nel).nodes(k) = k == 9 ? -11 : -1;
        narvel::constraint_services().nodcor = [&m](int NEL, rt::fmat<double> XNOD) {
            const auto& v = m.vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        card("MESH");
        narvel::meshdisp();
        // The mesh box's corners land inside the window, left of the legend column.
        const double s = narvel::cplot.scale;
        const double DX = (c.xmax - c.xmin) / static_cast<double>(0.78f);
        const double xbox1 = c.xmax + static_cast<double>(0.05f) * DX;
        const double dev_xmin = narvel::iscale.IXOF + s * c.xmin, dev_xmax = narvel::iscale.IXOF + s * c.xmax;
        const double dev_box = narvel::iscale.IXOF + s * xbox1;
        EXPECT_GE(dev_xmin, 0) << c.xmax;
        EXPECT_LT(dev_xmax, dev_box) << c.xmax;
        EXPECT_LE(narvel::iscale.IXOF + s * (c.xmax + static_cast<double>(0.17f) * DX), 601) << c.xmax;
        // The picture spans the window's width, short of it by what truncating the scale to
        // an integer loses (under one device unit per world unit).
        const double world = c.xmax - c.xmin + (static_cast<double>(0.05f) + static_cast<double>(0.17f)) * DX;
        EXPECT_LE(s * world, 600.0 + 1e-9) << c.xmax;
        EXPECT_GT(s * world, 600.0 - (s >= 1 ? world : 1e-9)) << c.xmax;
        EXPECT_GE(narvel::iscale.IYOF + s * c.ymin, 0);
        EXPECT_LE(narvel::iscale.IYOF + s * c.ymax, 480);
    }
}

}  // namespace
