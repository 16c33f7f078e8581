// The dump of the whole mesh to "files/dump" and its restore.
#include <filesystem>
#include <sstream>
#include <string>

#include "gen_fixture.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/blocks/reader.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace dumps_test {

using gentest::E;
using gentest::has;
using gentest::N;
using gentest::Section;

namespace {

// The square and the triangle (1,1), (1,0), (2,0.5) sharing curve 2; the outer sides of the
// triangle are Dirichlet sides, so that the mesh carries non-zero solution values.
geomtest::Model square_and_triangle() {
    // Curves 1 to 4 close the square by joining point k to point k % 4 + 1, so curve 4 runs from 4
    // back to 1. Point 5 must be added before curves 5 and 6, which end there.
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_point({2.0, 0.5});
    // The centre (1.375, 0.5) is 0.625 from all three points: for (1,0), the root of 0.375² + 0.5²
    // = 0.390625. Moving one point means moving the centre too.
    m.add_curve(2, 5, -2, {1.375, 0.5});  // arcs of the circle through (1,0), (2,0.5), (1,1)
    m.add_curve(5, 3, -2, {1.375, 0.5});
    m.add_rectangle({1, 2, 3, 4});
    // Curve 2 runs from point 2 to point 3, so the minus sign takes it backwards and the loop
    // closes as 3-2, 2-5, 5-3. The shared curve is thus side 1 here and side 2 of the square.
    m.add_triangle({-2, 5, 6}, 2);
    return m;
}

Section mixed_section(int maxnods, int maxeles) {
    Section s;
    // Read from the units digit, as check_structure reads element flags, 110 leaves side 1 at 0
    // and marks sides 2 and 3. In 2002 of the rectangle, side 2 is 0. The shared curve must stay
    // unflagged in both figures, because an inner side may carry no flag.
    s.tri = {{2, 3, 110}};
    s.rect = {{2, 2, 23, 2002}};
    s.maxnods = maxnods;
    s.maxeles = maxeles;
    return s;
}

// Everything the mesh holds, in a text of our own.
std::string snapshot() {
    const auto& ds = narvel::data_structure2D;
    std::ostringstream o;
    // 17 significant digits tell any two different doubles apart, so equal texts mean equal
    // values, not merely close ones.
    o.precision(17);
    o << ds.NDIMEN << " " << ds.NRELIS << " " << ds.NRELES << " " << ds.NRNODS << " " << ds.NRFMT4S << " "
      << ds.MAXNODS << " " << ds.MAXELES << " " << ds.MAXEQNS << " " << ds.NREQNS << " " << ds.NPNODS << " "
      << ds.NPELES << "\n";
    // The loop goes to MAXNODS rather than NRNODS, so the free slots and the links of their chain
    // are compared as well.
    for (int n = 1; n <= ds.MAXNODS; ++n) {
        const narvel::Node& node = ds.NODES(n);
        o << "[" << node.type.view() << "] " << node.order << " " << node.bcond << " " << node.coord.rows() << "x"
          << node.coord.cols() << ":";
        for (int j = 1; j <= node.coord.cols(); ++j)
            for (int i = 1; i <= node.coord.rows(); ++i) o << " " << node.coord(i, j);
        // The array shape is printed with the values, so that an empty array and one of another
        // shape cannot give the same text.
        o << " / " << node.zdofs.rows() << "x" << node.zdofs.cols() << ":";
        for (int j = 1; j <= node.zdofs.cols(); ++j)
            for (int k = 1; k <= node.zdofs.rows(); ++k) o << " " << node.zdofs(k, j);
        o << "\n";
    }
    for (int e = 1; e <= ds.MAXELES; ++e) {
        const narvel::Element& el = ds.ELEMS(e);
        o << "[" << el.type.view() << "]";
        // Nine nodes, four neighbours and four sons are printed for either type; a triangle uses
        // only seven nodes and three neighbours, and the rest must survive the restore too.
        for (int i = 1; i <= 9; ++i) o << " " << el.nodes(i);
        for (int i = 1; i <= 4; ++i) o << " " << el.neig(i);
        o << " " << el.bcond << " " << el.nfather;
        for (int i = 1; i <= 4; ++i) o << " " << el.sons(i);
        o << " " << el.kindrf << "\n";
    }
    return o.str();
}

// Keyword answers (IWS=...) come from the terminal.
void answers_from_terminal() {
    narvel::install_profile();
    // Each gentest::run resets cdebug to its defaults, so this choice has to be made again before
    // every dump or restore.
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
}

struct Result {
    // Stays -1 when the routine returns normally; a stop gives its own status, 1 in the failing
    // cases below.
    int status = -1;
    std::string term;
};
Result dump(const std::string& answer = "IWS=0\n") {
    answers_from_terminal();
    // The redirect must exist before the routine asks its question, and its output must be taken
    // before it goes out of scope.
    rt::TerminalRedirect term(answer);
    Result r;
    r.status = test::stop_status(narvel::dumpsout);
    r.term = term.output();
    return r;
}
// Works on the tables left by the last generate or other_mesh; their sizes decide whether the dump
// fits.
Result restore(const std::string& answer = "IWS=0\n") {
    answers_from_terminal();
    rt::TerminalRedirect term(answer);
    Result r;
    r.status = test::stop_status(narvel::dumpsin);
    r.term = term.output();
    return r;
}

// Makes a mesh with tables of the given sizes.
void generate(int maxnods, int maxeles) {
    auto o = gentest::run(square_and_triangle(), mixed_section(maxnods, maxeles));
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
    // whatever mesh is there.
    ASSERT_EQ(o.status, -1) << o.term;
}

// Replaces the tables by a different mesh of the given sizes (the state a restore starts from).
void other_mesh(int maxnods, int maxeles) {
    Section s;
    s.tri = {{1, 1, 0}};
    s.maxnods = maxnods;
    s.maxeles = maxeles;
    auto o = gentest::run(projtest::straight_triangle(), s);
    ASSERT_EQ(o.status, -1) << o.term;
}

TEST(Dump, RestoreGivesTheSameMeshAndTheSameFile) {
    for (const char* iws : {"IWS=0\n", "IWS=1\n"}) {
        SCOPED_TRACE(iws);
        // A new directory for each answer keeps the dump of the first round from standing in for
        // that of the second.
        test::TempDir dir;
        generate(80, 12);
        // Non-zero solution values on the Dirichlet sides, exercised through the restore.
        bool nonzero = false;
        // Without a non-zero value, a restore that lost the solution and left zeros would still
        // pass the comparison below.
        for (int n = 1; n <= narvel::data_structure2D.NRNODS; ++n)
            for (int j = 1; j <= N(n).zdofs.cols(); ++j) nonzero = nonzero || N(n).zdofs(1, j) != 0.0;
        ASSERT_TRUE(nonzero);
        const std::string before = snapshot();
        auto w = dump(iws);
        ASSERT_EQ(w.status, -1) << w.term;
        EXPECT_TRUE(has(w.term, "*******************************\nOLD or NEW DUMPSOUT, IWS=0/1 !!!\n"
                                "*******************************\n"))
            << w.term;
        const std::string file = test::read_file("files/dump");
        // Overwriting the mesh proves that the restored data comes from the file. The sizes must
        // equal those of generate, since the snapshot includes MAXNODS, MAXELES and the free
        // slots.
        other_mesh(80, 12);
        auto r = restore(iws);
        ASSERT_EQ(r.status, -1) << r.term;
        EXPECT_TRUE(has(r.term, "OLD or NEW DUMPSIN, IWS=0/1 !!!\n")) << r.term;
        EXPECT_EQ(snapshot(), before);
        ASSERT_EQ(dump(iws).status, -1);
        EXPECT_EQ(test::read_file("files/dump"), file);
        // Two subdivisions give 4 triangles, and the 2 by 2 rectangle gives 4 elements.
        gentest::check_structure(4 + 4);
    }
}

TEST(Dump, LayoutOfASmallMesh) {
    test::TempDir dir;
    Section s;
    s.tri = {{1, 1, 0}};
    // One linear triangle has 3 vertices, 3 mid-side nodes and 1 middle node, so 8 and 2 leave
    // exactly one free slot in each table.
    s.maxnods = 8;
    s.maxeles = 2;
    auto o = gentest::run(projtest::straight_triangle(), s);
    ASSERT_EQ(o.status, -1) << o.term;
    ASSERT_EQ(dump().status, -1);
    // The header has the order used in snapshot: 7 nodes in use, table sizes 8 and 2, and at the
    // end the free chain heads, node slot 8 and element slot 2.
    std::string expected = " 2 1 1 7 0 8 2 1 1 8 2\n";
    const char* xy[] = {"0.0 0.0", "2.0 0.5", "0.5 1.5"};
    for (const char* p : xy) expected += " vert\n 1\n 0\n " + std::string(p) + "\n (0.0,0.0)\n";
    // A mid-side node of order 1: no geometry (an empty write), three solution values.
    for (int k = 0; k < 3; ++k) expected += " msid\n 1\n 0\n\n (0.0,0.0) (0.0,0.0) (0.0,0.0)\n";
    // A middle node of order 1 has no coefficients; the free slot 8 ends the node chain.
    expected += " mdlt\n 1\n 0\n none\n 0\n 0\n";
    // After the type come nine nodes (two unused), four neighbours, bcond, nfather, four sons and
    // kindrf. The father of an initial element is negative.
    expected += " trian 1 2 3 4 5 6 7 0 0 0 0 0 0 0 -10001 0 0 0 0 0\n";
    // In a free element slot nfather holds the next free slot; 0 ends the chain.
    expected += " nonee 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(test::read_file("files/dump"), expected);

    // Restored, the free slots have blank types.
    other_mesh(8, 2);
    ASSERT_EQ(restore().status, -1);
    EXPECT_TRUE(N(8).type.blank());
    EXPECT_TRUE(E(2).type.blank());
    EXPECT_EQ(N(7).type, "mdlt");
    EXPECT_EQ(N(7).coord.cols(), 0);
    EXPECT_EQ(N(7).zdofs.cols(), 0);
    // The empty line in the file has to be consumed as this node's geometry, or every later read
    // would be one line off.
    EXPECT_EQ(N(4).coord.cols(), 0);
    EXPECT_EQ(N(4).zdofs.cols(), 3);
}

TEST(Dump, LongWritesContinueOnNextLines) {
    test::TempDir dir;
    generate(80, 12);
    ASSERT_EQ(dump().status, -1);
    std::istringstream in(test::read_file("files/dump"));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        ++lines;
    }
    // An empty file would pass the loop without a single check.
    EXPECT_GT(lines, 0);
}

TEST(Dump, RestoreIntoLargerTables) {
    test::TempDir dir;
    generate(80, 12);
    const int nrnods = narvel::data_structure2D.NRNODS;
    ASSERT_EQ(dump().status, -1);
    other_mesh(100, 30);
    ASSERT_EQ(restore().status, -1);
    const auto& ds = narvel::data_structure2D;
    EXPECT_EQ(ds.MAXNODS, 100);
    EXPECT_EQ(ds.MAXELES, 30);
    EXPECT_EQ(ds.NPNODS, nrnods + 1);
    EXPECT_EQ(ds.NPELES, 9);
    // A free node keeps the number of the next free one in order. The old end of the chain, slot
    // 80, held 0 in the dump and must now lead on to 81, with 0 only in slot 100.
    for (int k = ds.NPNODS; k <= 100; ++k) EXPECT_EQ(N(k).order, k < 100 ? k + 1 : 0);
    for (int k = 9; k <= 30; ++k) EXPECT_EQ(E(k).nfather, k < 30 ? k + 1 : 0);
    gentest::check_structure(8);
}

TEST(Dump, ExactlyFullTablesAreKept) {
    test::TempDir dir;
    // This first run only serves to learn how many nodes the mesh needs; the second uses that
    // number as the table size.
    generate(80, 8);
    const int nrnods = narvel::data_structure2D.NRNODS;
    // The node table filled exactly as well.
    generate(nrnods, 8);
    // A chain head of 0 means that no slot is free.
    ASSERT_EQ(narvel::data_structure2D.NPNODS, 0);
    ASSERT_EQ(narvel::data_structure2D.NPELES, 0);
    const std::string before = snapshot();
    ASSERT_EQ(dump().status, -1);
    const std::string file = test::read_file("files/dump");
    other_mesh(nrnods, 8);
    ASSERT_EQ(restore().status, -1);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(dump().status, -1);
    EXPECT_EQ(test::read_file("files/dump"), file);
    gentest::check_structure(8);

    // Into larger tables the free slots follow the dumped ones.
    other_mesh(nrnods + 5, 10);
    ASSERT_EQ(restore().status, -1);
    // The dumped head was 0, so the restore has to start a new chain at the first added slot.
    EXPECT_EQ(narvel::data_structure2D.NPNODS, nrnods + 1);
    EXPECT_EQ(narvel::data_structure2D.NPELES, 9);
    EXPECT_EQ(N(nrnods + 5).order, 0);
    EXPECT_EQ(E(10).nfather, 0);
    gentest::check_structure(8);
}

TEST(Dump, TablesTooSmall) {
    struct Case {
        int nods, eles;
        const char* line;
    };
    // Each case is one slot short in one table only, so the message must name that table, with the
    // current size first and the dumped one second.
    const Case cases[] = {
        {80, 11, " DUMPSIN: MAXELES TOO SMALL 11 12\n"},
        {79, 12, " DUMPSIN: MAXNODS TOO SMALL 79 80\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        generate(80, 12);
        ASSERT_EQ(dump().status, -1);
        other_mesh(c.nods, c.eles);
        // Taken after other_mesh, so it shows the mesh that the refused restore must not touch.
        const std::string before = snapshot();
        auto r = restore();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.term, c.line)) << r.term;
        EXPECT_EQ(snapshot(), before);  // the current mesh is left as it was
    }
}

TEST(Dump, FaultyDumpFiles) {
    test::TempDir dir;
    generate(80, 12);
    ASSERT_EQ(dump().status, -1);
    const std::string good = test::read_file("files/dump");
    std::istringstream in(good);
    std::string header;
    std::getline(in, header);
    // The extra 1 skips the newline, so that a changed header can be put before the unchanged
    // body.
    const std::string rest = good.substr(header.size() + 1);
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Heads 81 and -1 lie just outside a table of 80 nodes and below any slot. The cut file is
    // matched by file name only, as the test does not fix where the cut falls. The huge order
    // comes after a valid slot 1 and has no data behind it, so it must be refused on its own
    // value.
    const Case cases[] = {
        {"empty", "", "the header of the dump"},
        {"header only", header + "\n", "node slot 1"},
        {"cut in the middle", good.substr(0, good.size() / 2), "files/dump"},
        {"a word for a number", " 2 1 1 7 0 8 2 1 1 X 2\n", "the header of the dump"},
        {"head past the table", " 2 8 8 40 0 80 12 1 1 81 9\n" + rest, "FREE CHAIN HEADS OUTSIDE THE TABLES"},
        {"negative head", " 2 8 8 40 0 80 12 1 1 41 -1\n" + rest, "FREE CHAIN HEADS OUTSIDE THE TABLES"},
        {"four equations", " 2 8 8 40 0 80 12 4 1 41 9\n" + rest, "MAXEQNS and NREQNS must be 1"},
        {"dimension 7", " 7 8 8 40 0 80 12 1 1 41 9\n" + rest, "NDIMEN = 7 (MUST BE 1 TO 3)"},
        {"huge order", header + "\n vert\n 1\n 0\n 0.0 0.0\n (0.0,0.0)\n msid\n 2000000000\n 0\n", "NODE 2: ORDER 2000000000 OUT OF RANGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file("files/dump", c.text);
        auto r = restore();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.term, "files/dump")) << r.term;
        EXPECT_TRUE(has(r.term, c.message)) << c.message << "\n" << r.term;
    }
    // A dump whose first line never ends is not read for ever.
    std::filesystem::remove("files/dump");
    // 70000 characters without a newline exceed the limit of 65536, so reading must stop there
    // instead of looking for the end of the line.
    test::write_file("files/dump", std::string(70000, 'x'));
    auto endless = restore();
    EXPECT_EQ(endless.status, 1);
    EXPECT_TRUE(has(endless.term, " *** UNABLE TO READ FILE files/dump: A LINE LONGER THAN 65536 CHARACTERS\n"))
        << endless.term;
    EXPECT_TRUE(has(endless.term, "*** ERROR READING files/dump (the header of the dump)")) << endless.term;
    // With the file gone, the failure moves from reading to opening, which has its own message.
    std::filesystem::remove("files/dump");
    auto r = restore();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.term, " dumpsin: CANNOT OPEN files/dump")) << r.term;
}

TEST(Dump, ResultIsNotInOperation) {
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { narvel::result(); }), 1);
    EXPECT_TRUE(has(term.output(), "NOT IN OPERATION"));
}

}  // namespace

}  // namespace dumps_test
