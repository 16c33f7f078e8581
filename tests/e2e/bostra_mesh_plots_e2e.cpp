// The mesh plots written to files from a command deck: the generator's node plot and grid plot
// (of the GEOMETRY and BOUNDARY levels) and the MESH level's plot of the data-base mesh, on
// the shipped ramp example (two regions of 8 x 4 linear elements).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/plot_file.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_mesh_plots_e2e {

namespace fs = std::filesystem;

// Inserts TEXT into the deck before the first occurrence of AT after position FROM.
void deck_insert(std::string& deck, const std::string& AT, const std::string& TEXT, std::size_t FROM = 0) {
    const auto p = deck.find(AT, FROM);
    ASSERT_NE(p, std::string::npos) << AT;
    deck.insert(p, TEXT);
}

// The areas of the element outlines of a plot file (monochrome: nothing filled): its closed
// paths that are not filled and do not repeat the filled path before them (the boxes of the
// frame and the key are filled, then outlined).
std::vector<double> outline_areas(const std::string& file) {
    std::vector<double> out;
    const auto paths = test::ps_paths(file);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& p = paths[i];
        if (!p.closed || p.grey >= 0 || p.pts.size() < 4) continue;
        if (i > 0 && paths[i - 1].grey >= 0 && paths[i - 1].pts == p.pts) continue;
        out.push_back(std::abs(test::ps_area(p.pts)));
    }
    return out;
}

TEST(BostraMeshPlots, GeometryAndMeshPlotsFromADeck) {
    test::TempDir dir;
    fs::copy(fs::path(FE2D_SOURCE_DIR) / "examples" / "bostra-ramp", fs::current_path(), fs::copy_options::recursive);
    for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(d);
    std::string deck = test::read_file("decks/ramp.com");
    // The node plot after the grid of nodes, the grid after the elements, the grid with the
    // boundaries in the BOUNDARY level, the data-base mesh in the MESH level.
    deck_insert(deck, "END\nELEMENT", "PLOT,IJ,LASER=NODES\n", deck.find("END\n") + 4);
    deck_insert(deck, "BOUNDARY\n", "PLOT\nNODE,LASER=GRID\n");
    deck_insert(deck, "END\nEND,GRID", "PLOT\nIJ,LASER=BOUND\n");
    deck_insert(deck, "END,GRID", "MESH\nPLOT\nNO-LABEL,LASER=MESH\nEND\n");
    test::write_file("decks/ramp.com", deck);

    const auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("NOT BUILT YET"), std::string::npos) << r.out;
    for (const char* f : {"print/nodes", "print/grid", "print/bound", "print/mesh"}) EXPECT_TRUE(test::renders(f));

    // Both grid plots and the mesh plot outline the 64 elements; those of region 1 come first,
    // each 2/32 of the domain's 3.5, so the outlines sum to 56 of the first.
    for (const char* f : {"print/grid", "print/bound", "print/mesh"}) {
        SCOPED_TRACE(f);
        const auto areas = outline_areas(f);
        ASSERT_EQ(areas.size(), 64u);
        double sum = 0;
        for (double a : areas) sum += a;
        EXPECT_NEAR(sum / areas.front(), 3.5 / (2.0 / 32), 0.5);
    }
    // The mesh plot's legend counts the degrees of freedom; the boundary plot names the last
    // boundary.
    EXPECT_TRUE(test::has(test::read_file("print/mesh"), "D.O.F="));
    EXPECT_TRUE(test::has(test::read_file("print/bound"), "BOUNDARY="));
}

}  // namespace bostra_mesh_plots_e2e
