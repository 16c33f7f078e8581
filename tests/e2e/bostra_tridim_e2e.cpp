// The shipped flow example drawing its perspective surfaces from the post-processing menu into
// files of the print folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/examples.hpp"
#include "support/plot_file.hpp"
#include "support/ps_paths.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace bostra_tridim_e2e {

namespace fs = std::filesystem;

// A few steps of the example, then TRIDIM at its first options and again with four cells per
// element seen from another side: both files render and mark the page, the second with four
// times the white cells of the first, and the run ends with status 0.
TEST(BostraTridim, ShippedExampleDrawsItsSurfacesIntoFiles) {
    test::TempDir dir;
    std::string deck = test::flow_example();
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=3\n");
    test::replace_first(deck, "IAVE=0\nEND\n", "IAVE=0\nTRIDIM,LASER=C\nTRIDIM,DIVISION=1,EYE=1,-1,1,LASER=D\nEND\n");
    test::write_file("decks/flow.com", deck);
    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"), {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    int cells[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const std::string name = k == 0 ? "print/c" : "print/d";
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::renders(name));
        const test::Page page = test::gs_render(name);
        ASSERT_GT(page.width, 0);
        int dark = 0;
        for (int py = 0; py < page.height; ++py)
            for (int px = 0; px < page.width; ++px) dark += page.pixel(px, py)[0] < 128;
        EXPECT_GT(dark, 1000);
        for (const auto& p : test::ps_path_records(name).fills) cells[k] += p.points.size() == 4 && p.grey == 1.0;
    }
    EXPECT_GT(cells[0], 10);
    EXPECT_EQ(cells[1], 4 * cells[0]);
}

}  // namespace bostra_tridim_e2e
