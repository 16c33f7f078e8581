// The gallery of the shipped flow example: its deck runs a few steps of the flow run and then
// draws, from the run's post-processing menu, a contour map, a 3-D surface, the momentum
// arrows, a profile along the wall, the curves of data/xyplot and the flow mesh, each into a
// file of the print folder. Every file must be there, render, and mark the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/ghostscript.hpp"
#include "support/plot_file.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_gallery_e2e {

namespace fs = std::filesystem;

TEST(BostraGallery, EveryPictureOfTheDeckRenders) {
    test::TempDir dir;
    std::string deck = test::flow_example("gallery.com");
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=3\n");
    test::write_file("decks/gallery.com", deck);

    // The project's name, and answers for the halts a plot may make after it draws.
    const auto r = test::run_program(test::bostra_exe(), "gallery\ngo\ngo\ngo\ngo\n", {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), 3) << r.out;
    for (const char* name : {"pressure", "mach", "vectors", "wall", "xyplot", "flowmesh"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("print/") + name;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_TRUE(test::renders(file));
        std::string err;
        const test::Page page = test::gs_render(file, 650, 800, 72, &err);
        ASSERT_GT(page.width, 0) << err;
        int dark = 0;
        for (int py = 0; py < page.height; ++py)
            for (int px = 0; px < page.width; ++px) dark += page.pixel(px, py)[0] < 128;
        EXPECT_GT(dark, 1000);
    }
}

}  // namespace bostra_gallery_e2e
