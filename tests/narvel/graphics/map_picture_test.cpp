// The mesh display and the contour map as pictures: drawn on the raster of the marker file
// "T4014" with their PostScript echo, the file rendered by Ghostscript at one pixel per
// device unit and compared pixel by pixel with the elements, their order colours and the
// level lines of a linear field; and the figures the file holds for small meshes.
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/graphics_fixture.hpp"
#include "narvel/graphics/map_picture.hpp"
#include "narvel/graphics/plot.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "support/text_search.hpp"

namespace {

using test::P2;
using test::Rgb;

// The colour number of an element of order P: order 1 colour 9 up to order 7 colour 15,
// then from colour 2 again.
int order_colour(int p) { return p <= 7 ? p + 8 : p - 6; }

// One element of a test mesh: its type, vertices and orders (mid-sides, middle).
struct El {
    const char* type;
    std::vector<meshfix::Pt> v;
    int side_order, middle;  // middle: triangle p, quadrilateral 10 ph + pv
    int bcond = 0;
};

// A figure of the PostScript file: a fill in a colour, or a stroke; its points in device units.
struct Figure {
    bool fill = false;
    Rgb colour{};
    std::vector<P2> pts;
};

class MapPicture : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
        narvel::cmapcnc = {};
        narvel::cmeshdisp = {};
        narvel::iscale = {};
        narvel::cplot = {};
        narvel::constraint_services().nodcor = [this](int NEL, rt::fmat<double> XNOD) {
            for (int k = 1; k <= XNOD.ncol(); ++k) XNOD(1, k) = XNOD(2, k) = XNOD(3, k) = 0.0;
            const auto& v = mesh->vertices(NEL);
            for (std::size_t k = 0; k < v.size(); ++k) {
                XNOD(1, static_cast<long>(k) + 1) = v[k].x;
                XNOD(2, static_cast<long>(k) + 1) = v[k].y;
            }
        };
        narvel::display_services().solelmem = [](int, rt::fvec<std::complex<double>>) {};
        // The field u: the element's straight map of the master point, u's value there.
        narvel::display_services().interp = [this](int NEL, int& ICOMP, const std::array<double, 2>& XI,
                                                   rt::fvec<const int>, rt::fmat<const double>,
                                                   rt::fvec<const std::complex<double>>, std::array<double, 2>& XY,
                                                   double& VALUE) {
            const auto& v = mesh->vertices(NEL);
            const double s = XI[0], t = XI[1];
            if (v.size() == 3) {
                XY = {v[0].x + s * (v[1].x - v[0].x) + t * (v[2].x - v[0].x),
                      v[0].y + s * (v[1].y - v[0].y) + t * (v[2].y - v[0].y)};
            } else {
                const double w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
                XY = {0, 0};
                for (int k = 0; k < 4; ++k) XY[0] += w[k] * v[k].x, XY[1] += w[k] * v[k].y;
            }
            VALUE = (ICOMP == 1 ? 1.0 : -1.0) * field.at({XY[0], XY[1]});
        };
    }
    void TearDown() override {
        narvel::constraint_services() = {};
        narvel::display_services() = {};
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        GraphicsTest::TearDown();
    }

    // A fresh mesh of ELS.
    void build(const std::vector<El>& els) {
        mesh = std::make_unique<meshfix::TestMesh>();
        shapes.clear();
        for (const El& e : els) {
            const int nel = mesh->add_initial(e.type, e.v);
            auto& r = meshfix::TestMesh::E(nel);
            const bool tri = std::string(e.type) == "trian";
            for (int k = tri ? 4 : 5; k <= (tri ? 6 : 8); ++k) r.nodes(k) = -e.side_order;
            r.nodes(tri ? 7 : 9) = -e.middle;
            r.bcond = e.bcond;
            test::Shape s;
            for (const auto& p : e.v) s.v.push_back({p.x, p.y});
            shapes.push_back(s);
        }
    }

    // The scene of the last picture, laid out from every vertex of the elements; the plot
    // layer used the same scale.
    test::Scene scene(int ncells) const {
        const test::Scene sc = test::Scene::of(shapes, ncells);
        EXPECT_EQ(sc.sc.ixof, narvel::iscale.IXOF);
        EXPECT_EQ(sc.sc.iyof, narvel::iscale.IYOF);
        EXPECT_EQ(sc.sc.s, narvel::cplot.scale);
        return sc;
    }

    // File NAME rendered at one pixel per device unit of the raster.
    test::Page rendered(const std::string& name) {
        rt::units().flush_all();
        const test::GsRun r = test::gs_nullpage(name);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::string err;
        test::Page p = test::gs_render(name, test::kEchoPageWidth, test::kEchoPageHeight, test::kEchoDpi, &err);
        EXPECT_GT(p.width, 0) << err;
        return p;
    }

    // The fills and strokes of file NAME after the window's clearing (the first fill).
    std::vector<Figure> figures(const std::string& name) {
        std::vector<Figure> out;
        Figure cur;
        bool cleared = false;
        for (const auto& l : test::lines_of(file(name))) {
            std::istringstream in(l);
            double a = 0, b = 0, c = 0;
            std::string w;
            if (l.size() > 2 && (l.back() == 'n' || l.back() == 'd' || l.back() == 'c') && l[l.size() - 2] == ' ' &&
                l.find('/') == std::string::npos && (in >> a >> b >> w)) {
                if (w == "n") cur = Figure{};
                cur.pts.push_back({a / 0.18, b / 0.18});
            } else if (l.size() > 3 && l.compare(l.size() - 3, 3, " rf") == 0 && (in >> a >> b >> c)) {
                cur.fill = true;
                cur.colour = {static_cast<int>(std::lround(a * 255)), static_cast<int>(std::lround(b * 255)),
                              static_cast<int>(std::lround(c * 255))};
                if (cleared) out.push_back(cur);
                cleared = true;
            } else if (l == "  s") {
                cur.fill = false;
                out.push_back(cur);
            }
        }
        return out;
    }

    std::unique_ptr<meshfix::TestMesh> mesh;
    std::vector<test::Shape> shapes;
    test::Linear field{0.3, 1.7, 2.9};
    std::string saved_display;
};

// A mixed mesh of triangles and quadrilaterals of orders 1 to 8 (a quadrilateral of middle
// orders 3 and 1 among them), and the skewed parallelogram whose fourth vertex lies left of
// the others' box: every element in the print colour of its order, its sides black, the
// legend of the eight orders from the bottom, nothing white inside, nothing outside.
TEST_F(MapPicture, MeshPictureShowsEveryElementInItsOrderColour) {
    struct Case {
        const char* name;
        std::vector<El> els;
    };
    const Case cases[] = {
        {"MIXED",
         {{"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 8, 88},
          {"trian", {{1, 0}, {2, 0}, {2, 1}}, 2, 2},
          {"trian", {{1, 0}, {2, 1}, {1, 1}}, 5, 5},
          {"quadr", {{2, 0}, {3, 0}, {3, 1}, {2, 1}}, 3, 31},
          {"quadr", {{0, 1}, {1, 1}, {1, 1.6}, {0, 1.6}}, 1, 11},
          {"trian", {{1, 1}, {3, 1}, {3, 1.6}}, 4, 4},
          {"trian", {{1, 1}, {3, 1.6}, {1, 1.6}}, 7, 7},
          {"quadr", {{3, 0}, {3.5, 0}, {3.5, 1.6}, {3, 1.6}}, 6, 66}}},
        {"SKEW", {{"quadr", {{1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2, 22}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.els);
        card(std::string("MESH,LASER=") + c.name);
        narvel::meshdisp();
        const test::Page page = rendered(c.name);
        ASSERT_GT(page.width, 0);
        const test::Picture pic = test::raster_echo_picture(page);
        test::Faults f;
        test::check_mesh_picture(
            pic, scene(8),
            [&](int e) {
                const El& el = c.els[static_cast<std::size_t>(e)];
                const int p = std::string(el.type) == "trian" ? el.middle : el.middle / 10;
                return test::print_colour(order_colour(p));
            },
            [](int i) { return test::print_colour(order_colour(i)); }, f);
        EXPECT_TRUE(f.empty()) << f.text();
    }
}

// The figures of small meshes: the fills of each piece in the order's colour, the sides as
// chains of lattice segments (boundary sides once more), the legend's eight cells.
TEST_F(MapPicture, MeshDisplayFigures) {
    struct Case {
        const char* name;
        const char* card;
        El el;
        int colour;       // of the element's pieces
        int strokes;      // element sides and legend lines
    };
    // Legend: 8 cells, two sides and 9 horizontal lines.
    const int legend_lines = 2 + 9;
    const Case cases[] = {
        // Order 2 with every side on the boundary: each side as two lattice segments, twice.
        {"TRI2", "MESH", {"trian", {{0, 0}, {1, 0}, {0, 1}}, 2, 2, 111}, 10, 3 * 2 * 2 + legend_lines},
        // No boundary side: each side once.
        {"TRI2IN", "MESH", {"trian", {{0, 0}, {1, 0}, {0, 1}}, 2, 2, 0}, 10, 3 * 2 + legend_lines},
        // Middle orders 3 and 1: order 3; the rest of the card changes nothing.
        {"Q31", "MESH,COMP=2", {"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3, 31, 1000}, 11, 4 * 2 + 2 + legend_lines},
        // Order 8: the colour of the eighth legend cell, the first fill colour.
        {"Q88", "MESH", {"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 8, 88, 0}, 2, 4 * 2 + legend_lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build({c.el});
        card(std::string(c.card) + ",LASER=" + c.name);
        narvel::meshdisp();
        const auto figs = figures(c.name);
        // The legend first: cells of orders 1 to 8 from the bottom, then the pieces.
        std::vector<Rgb> fills;
        int strokes = 0;
        for (const auto& fg : figs) {
            if (fg.fill)
                fills.push_back(fg.colour);
            else
                ++strokes;
        }
        ASSERT_EQ(fills.size(), 8u + 4u);
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(fills[static_cast<std::size_t>(i - 1)], test::print_colour(order_colour(i))) << i;
        for (std::size_t k = 8; k < fills.size(); ++k) EXPECT_EQ(fills[k], test::print_colour(c.colour));
        EXPECT_EQ(strokes, c.strokes);
    }
}

// The contour map of u = 0.3 + 1.7 x + 2.9 y: in colour, each pixel in the band of u there;
// in mono, black only along the thirteen interior levels' lines and the sides. With MIN
// above the smallest value, the part below it stays white in colour, and in mono the line of
// MIN itself is drawn.
TEST_F(MapPicture, ContourMapOfALinearField) {
    build({{"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 22},
           {"trian", {{1, 0}, {2, 0}, {2, 1}}, 2, 2},
           {"trian", {{1, 0}, {2, 1}, {1, 1}}, 3, 3}});
    // u from u(0, 0) to u(2, 1).
    const double umin = 0.3, umax = 0.3 + 1.7 * 2 + 2.9;
    struct Case {
        const char* name;
        const char* options;
        bool mono;
        double fmin;
    } cases[] = {
        {"COLOUR", "", false, umin},
        {"MONO", ",MONO", true, umin},
        {"CMIN", ",COLOR,MIN=2", false, 2},
        {"MMIN", ",MONO,MIN=2", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card(std::string("TWODIM") + c.options + ",LASER=" + c.name);
        out();
        narvel::mapcnc();
        const std::string o = out();
        EXPECT_TRUE(test::in_order(o, {" FMIN,FMAX= 0.3 6.6", "MAPCNC:"})) << o;
        // No fill of a band that a piece does not reach: a one-point polygon would still
        // paint a pixel in the band's colour.
        int degenerate = 0;
        for (const Figure& fg : figures(c.name)) degenerate += fg.fill && fg.pts.size() < 3 ? 1 : 0;
        EXPECT_EQ(degenerate, 0);
        const test::Page page = rendered(c.name);
        ASSERT_GT(page.width, 0);
        const test::Picture pic = test::raster_echo_picture(page);
        test::Faults f;
        if (c.mono)
            test::check_mono_map(pic, scene(0), field, c.fmin, umax, 14, f, c.fmin > umin ? 0 : 1);
        else
            test::check_colour_map(pic, scene(14), field, c.fmin, umax, 14,
                                   [](int k) { return test::print_colour(k + 1); }, f);
        EXPECT_TRUE(f.empty()) << f.text();
    }
}

// The traces of both displays under their breakpoint names (labels cut to eight
// characters): everything with the flag 1;
// with minus an element's number the mesh display traces that element's number and side
// digits only.
TEST_F(MapPicture, TracesUnderTheBreakpointNames) {
    build({{"quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 22, 1000}, {"trian", {{1, 0}, {2, 0}, {2, 1}}, 2, 2, 10}});
    auto traced = [this](const char* name, int flag, const char* text) {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = name;
        gutil::cdbg.IPRINT(13) = flag;
        card(text);
        out();
        if (std::string(name) == "DISERR")
            narvel::meshdisp();
        else
            narvel::mapcnc();
        const std::string o = out();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        return o;
    };
    auto labels = [](const char* rout, const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : names) out.push_back(std::string(rout) + n);
        return out;
    };
    std::string o = traced("DISERR", 1, "MESH");
    EXPECT_TRUE(test::in_order(
        o, labels("DISERR  :", {"NRELES", "NDIV", "BEFORE E", "XNOD", "XNOD", "XMINL", "XMAXL",
                                "YMINL", "YMAXL", "DX", "DY", "XMIN", "XMAX", "YMIN", "YMAX", "XBOX1", "XBOX2", "FN",
                                "NEL", "KIND", "NORDER", "XS", "YS", "X", "Y", "IP", "NEL", "KIND"})))
        << o;
    o = traced("DISERR", -2, "MESH");
    EXPECT_EQ(test::count_of(o, "DISERR  :NEL            = 2\n"), 1) << o;
    EXPECT_EQ(test::count_of(o, "DISERR  :NEL"), 1) << o;
    EXPECT_EQ(test::count_of(o, "DISERR  :KIND"), 3) << o;  // the triangle's three sides
    EXPECT_EQ(test::count_of(o, "DISERR  :X"), 0) << o;
    o = traced("MAPCNC", 1, "TWODIM");
    EXPECT_TRUE(test::in_order(
        o, labels("MAPCNC  :", {"NRELES", "NDIV", "BEFORE E", "NEL", "XNOD", "NRDOFE", "NORDER",
                                "ZSOL", "US", "XMINL", "XMAXL", "YMINL", "YMAXL", "FMIN", "FMAX", "DX", "DY", "XMIN",
                                "XMAX", "YMIN", "YMAX", "XBOX1", "XBOX2", "FN", "KIND", "XS", "YS", "X", "Y", "W", "IP",
                                "LEV", "IL", "XY", "XYL"})))
        << o;
    // No trace without the flag.
    o = traced("MAPCNC", 0, "TWODIM");
    EXPECT_EQ(test::count_of(o, "MAPCNC  :"), 0) << o;
}

}  // namespace
