// The gallery of the shipped flow example: its deck runs a few steps of the flow run and then
// draws, from the run's post-processing menu, a contour map, a 3-D surface, the momentum
// arrows, a profile along the wall, the curves of data/xyplot and the flow mesh, each into a
// file of the print folder. Every file must be there, render, and mark the page; quenby's
// variant of the deck does the same. Both run through a pipe that gives the project's name
// and nothing more.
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

// The gallery deck, or quenby's variant of it, run by PROGRAM with three steps; every picture
// is then checked.
void gallery_run_and_check(const std::string& program, const std::string& project) {
    test::TempDir dir;
    std::string deck = test::flow_example(project + ".com");
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=3\n");
    test::write_file("decks/" + project + ".com", deck);

    // Through a pipe that says only the project's name, as `echo gallery | bostra` does: the
    // pause after each of DRPLOT's two curves finds the end of the input and goes on.
    const auto r = test::run_program(program, project + "\n", {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), 3) << r.out;
    EXPECT_EQ(test::count_of(r.out, "pause - type anything"), 2) << r.out;
    EXPECT_FALSE(test::has(r.out, "END OF TERMINAL INPUT")) << r.out;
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

TEST(BostraGallery, EveryPictureOfTheDeckRenders) { gallery_run_and_check(test::bostra_exe(), "gallery"); }

// quenby's flow mesh menu reads a label line after PLOT, and the plot's options with it: its
// variant of the deck differs in that line only.
TEST(BostraGallery, QuenbysVariantDrawsTheSamePictures) {
    std::string deck;
    {
        test::TempDir dir;
        deck = test::flow_example("gallery.com");
    }
    test::replace_first(deck, "\nPLOT,LASER=FLOWMESH\n", "\nPLOT\nNO-LABEL,LASER=FLOWMESH\n");
    EXPECT_EQ(test::read_file(test::kExamples / "bostra-flow/decks/qgallery.com"), deck);
    gallery_run_and_check(test::quenby_exe(), "qgallery");
}

}  // namespace bostra_gallery_e2e
