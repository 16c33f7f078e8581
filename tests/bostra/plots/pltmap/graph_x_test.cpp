// The mesh plot on a real X server and in its file at once: the colours of the orders on the
// screen and their greys on the rendered page agree at the same points.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/plots/pltmap/graph_blocks.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/plots/pltmap/pltmap.hpp"
#include "support/declared_card.hpp"
#include "support/bostra_mesh.hpp"
#include "support/plot_file.hpp"
#include "bostra/display/window/window_x_fixture.hpp"

namespace graph_x_test {

class GraphX : public test::MenuWindowX {
protected:
    void SetUp() override {
        MenuWindowX::SetUp();
        setenv("UNAME", "tester", 1);
        bostra::csets();
        bostra::cgraph1 = {};
    }
    void TearDown() override {
        unsetenv("UNAME");
        bostra::cgraph1 = {};
        MenuWindowX::TearDown();
    }
};

// Element 1 of order 2, element 2 of order 3, element 3 with sides of order 2 round a core of
// order 4: at each probe the screen shows the order's colour of map 1 and the page its grey.
TEST_F(GraphX, OrderColoursOnTheScreenAndInTheFile) {
    std::filesystem::create_directory("print");
    auto mesh = test::BostraMesh::rectangle(3, 1, {2, 2});
    mesh.hand_over();
    const int row2 = mesh.row(2), row3 = mesh.row(3);
    for (int k = 5; k <= 9; ++k) bostra::celem.nick(k, row2) = bostra::celem.nick(k, row2) / 100 * 100 + 3;
    bostra::celem.nick(9, row3) = bostra::celem.nick(9, row3) / 100 * 100 + 4;
    ASSERT_TRUE(test::take_declared("PLOT,LASER=BOTH", bostra::plotcards::kGraphOptions));
    int icomp = 0;
    bostra::graph(1, 0, 0, std::as_const(bostra::cunew).UNEW.view(), bostra::kMaxDofs, icomp);
    ASSERT_TRUE(test::renders("print/both"));
    const test::Page page = test::gs_render("print/both");
    ASSERT_GT(page.width, 0);

    const std::array<std::array<int, 3>, 5> colour{{{0, 0, 0}, {255, 255, 255}, {255, 255, 0}, {255, 162, 0}, {255, 0, 0}}};
    struct Probe {
        double x, y;
        int order;
    };
    const double W = bostra::wsize.WSIZE;
    for (const Probe& p : std::vector<Probe>{{0.5, 0.5, 2}, {1.5, 0.5, 3}, {1.1, 0.2, 3}, {2.5, 0.5, 4},
                                             {2.5, 0.1, 2}, {2.9, 0.6, 2}}) {
        SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
        const double X = bostra::iscaler.XOFF + p.x * bostra::iscaler.SX;
        const double Y = bostra::iscaler.YOFF + p.y * bostra::iscaler.SY;
        EXPECT_EQ(rgb(static_cast<int>(X), static_cast<int>(W - Y)), colour[static_cast<std::size_t>(p.order)]);
        EXPECT_NEAR(test::grey_at(page, test::page_of_pixel(X, Y, W)), 255 * (1 - (p.order - 1) / 7.0), 2);
    }
}

}  // namespace graph_x_test
