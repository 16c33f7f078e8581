// Reading, echoing and checking the geometry section of "files/input".
#include <gtest/gtest.h>

#include <string>

#include "geom_harness.hpp"
#include "narvel/geometry/geomio.hpp"
#include "support/tempdir.hpp"

using geomtest::has;
using geomtest::Model;
using geomtest::read_geometry;
using narvel::cgeom;
using narvel::cgeomr;

namespace {

// The directory comes from the macro NGEOM_FIXTURES, which the build must define as a string
// literal. Wrapping it in std::string makes the two plus signs join strings rather than add
// pointers.
std::string fixture(const std::string& name) { return test::read_file(std::string(NGEOM_FIXTURES) + "/" + name); }

constexpr const char* kPassed = "CONSISTENCY CHECK FOR GEOMETRY DATA PASSED!";
// The check prints this line first and the entities at fault directly after it. The tests on
// refused models match both together, so they pin the first finding and not just any later one.
constexpr const char* kInconsistent = "INCONSISTENCY IN GEOMETRY DATA !";

// The unit square of two straight triangles, built through the model writer.
Model two_triangles() {
    // Edge numbers are signed: a negative number means the triangle runs the curve from its second
    // endpoint to its first. Curve 5 is the diagonal from point 1 to 3, so {1, 2, -5} walks 1, 2,
    // 3, 1 and {5, 3, 4} walks 1, 3, 4, 1. Both run counter-clockwise. Many cases below break this
    // model in one place, so a change here shifts their expected numbers.
    Model m;
    m.add_point({0, 0});
    m.add_point({1, 0});
    m.add_point({1, 1});
    m.add_point({0, 1});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(3, 4);
    m.add_curve(4, 1);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -5});
    m.add_triangle({5, 3, 4});
    return m;
}

// A straight triangular prism (wedge) and the faces it needs, in three dimensions.
Model wedge() {
    // Points 1 to 3 are the base at z = 0 and 4 to 6 the one at z = 1, so point k + 3 lies above
    // point k. The curve loops depend on that numbering.
    Model m;
    m.ndim = m.mandim = 3;
    for (double z : {0.0, 1.0}) {
        m.add_point({0, 0, z});
        m.add_point({1, 0, z});
        m.add_point({0, 1, z});
    }
    // The term k % 3 + 1 closes the ring: k = 3 gives 1, so curve 3 runs from point 3 back to
    // point 1, and curve 6 from point 6 to point 4.
    for (int base : {0, 3})
        for (int k = 1; k <= 3; ++k) m.add_curve(base + k, base + k % 3 + 1);  // curves 1-3 and 4-6
    for (int k = 1; k <= 3; ++k) m.add_curve(k, k + 3);                        // curves 7-9 upwards
    m.add_triangle({1, 2, 3});
    m.add_triangle({4, 5, 6});
    // Lateral face k joins edge k of the first base to edge k of the second.
    m.add_rectangle({1, 8, -4, -7});
    // Each lateral face goes along the lower edge, up, back along the upper edge and down. For
    // this one, curves 2, 9, -5, -8 walk the points 2, 3, 6, 5, 2.
    m.add_rectangle({2, 9, -5, -8});
    m.add_rectangle({3, 7, -6, -9});
    // A nickname is ten times the number of the figure plus its kind, 1 for a triangle and 2 for a
    // rectangle. So 11 and 21 are the two bases, and 12, 22, 32 are rectangles 1 to 3. Both bases
    // come first, then the lateral faces in the order of the base edges; the "order" case below
    // shows that swapping two of them is refused.
    m.btria.push_back({1, {11, 21, 12, 22, 32}});
    return m;
}

// A straight rectangular prism (a box with a tilted top) in three dimensions.
Model box() {
    Model m;
    m.ndim = m.mandim = 3;
    m.add_point({0, 0, 0});
    m.add_point({1, 0, 0});
    m.add_point({1, 1, 0});
    m.add_point({0, 1, 0});
    m.add_point({0, 0, 1});
    // The second base is stretched to x = 2 and its corners differ in height, so the accepted
    // model is not just a unit cube. Point k + 4 still belongs above point k in the numbering.
    m.add_point({2, 0, 1.5});
    m.add_point({2, 1, 1});
    m.add_point({0, 1, 1});
    for (int base : {0, 4})
        for (int k = 1; k <= 4; ++k) m.add_curve(base + k, base + k % 4 + 1);  // curves 1-4 and 5-8
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k + 4);                        // curves 9-12 upwards
    m.add_rectangle({1, 2, 3, 4});
    m.add_rectangle({5, 6, 7, 8});
    m.add_rectangle({1, 10, -5, -9});
    m.add_rectangle({2, 11, -6, -10});
    m.add_rectangle({3, 12, -7, -11});
    m.add_rectangle({4, 9, -8, -12});
    // The sides are six rectangles: the two bases 12 and 22, then lateral faces 32 to 62, where
    // face k + 2 stands on edge k of the first base. Rectangle 6, for example, runs 4, 1, 5, 8, 4.
    m.brect.push_back({1, {12, 22, 32, 42, 52, 62}});
    return m;
}

}  // namespace

// ---- Models that are accepted ------------------------------------------------------------

TEST(Geomdat, FixturesReadEchoAndPass) {
    for (const char* name : {"unit_square_triangles.geom", "unit_square_rectangle.geom", "quarter_annulus.geom"}) {
        SCOPED_TRACE(name);
        const auto o = read_geometry(fixture(name));
        EXPECT_EQ(o.status, 0) << o.term;
        EXPECT_TRUE(has(o.term, kPassed)) << o.term;
        EXPECT_TRUE(has(o.echo, " INPUT ECHO.............................\n NDIM,MANDIM = 2 2\n NRSURF = 0\n"));
        EXPECT_TRUE(has(o.echo, " NRPOINT = 4\n ..........POINT NO = 1\n POINT LABEL = 1\n"));
        // The global tables keep the model that was read last, so the counts must be compared
        // inside the loop, before the next fixture replaces them.
        EXPECT_EQ(cgeom.NDIM, 2);
        EXPECT_EQ(cgeom.MANDIM, 2);
        EXPECT_EQ(cgeom.NRPOINT, 4);
        EXPECT_EQ(cgeom.NRBTRIA, 0);
        EXPECT_EQ(cgeom.NRBRECT, 0);
    }
}

TEST(Geomdat, TwoTrianglesStoredInFileOrder) {
    const auto o = read_geometry(fixture("unit_square_triangles.geom"));
    ASSERT_EQ(o.status, 0) << o.term;
    // Point 1 is an endpoint of curves 1, 4 and 5. Its record therefore takes 2 + 3 = 5 integers,
    // which is where the first step from 1 to 6 in the pointer table below comes from.
    EXPECT_TRUE(has(o.echo, " THE CURVES NUMBERS = 1 4 5\n COORDINATES: 0.0 0.0\n"));
    // The diagonal is shared: triangle 1 uses it as -5 and so appears as -11, triangle 2 uses it
    // as 5 and appears as 21. The sign in the curve's list repeats the sign of the edge in the
    // figure.
    EXPECT_TRUE(has(o.echo, " ..........CURVE NO = 5\n CURVE LABEL = 1\n ENDPOINTS = 1 3\n"
                            " NUMBER OF FIGURES MEETING ALONG THE CURVE = 2\n THE FIGURES NICKNAMES = -11 21\n"));
    EXPECT_TRUE(has(o.echo, " NRTRIAN = 2\n ..........TRIANGLE NO = 1\n TRIANGLE LABEL = 1\n TRIANGLE EDGES = 1 2 -5\n"));
    EXPECT_TRUE(has(o.echo, " NRRECTA= 0\n"));
    // Points: label, NC, the curves (5, 4, 5, 4 integers); 2 reals each.
    const int ipoint[] = {1, 6, 10, 15};
    // Row 1 of a pointer table is the start of the record in IGEOM and row 2 its start in RGEOM,
    // both counted from 1. With two coordinates per point, point j starts at real 2 * j - 1.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(cgeom.POINTPTR(1, j), ipoint[j - 1]);
        EXPECT_EQ(cgeom.POINTPTR(2, j), 2 * j - 1);
    }
    // Curves: label, two endpoints, NF, the nicknames; no reals (RGEOM index stays at 9).
    EXPECT_EQ(cgeom.CURVEPTR(1, 1), 19);
    // Curves 1 to 4 border one triangle each and take 3 + 1 + 1 = 5 integers, so curve 5 starts at
    // 19 + 20 = 39. Its count of figures is the fourth entry, 42, and its nicknames are in 43 and
    // 44. The triangles therefore begin at 45.
    EXPECT_EQ(cgeom.CURVEPTR(1, 5), 19 + 4 * 5);
    EXPECT_EQ(cgeom.CURVEPTR(2, 5), 9);
    EXPECT_EQ(cgeom.IGEOM(39 + 3), 2);
    EXPECT_EQ(cgeom.IGEOM(39 + 4), -11);
    EXPECT_EQ(cgeom.TRIANPTR(1, 1), 45);
    EXPECT_EQ(cgeom.TRIANPTR(1, 2), 49);
    // A triangle record is the label and three edges. Triangle 1 fills 45 to 48, so 48 is its
    // third edge, with the sign kept.
    EXPECT_EQ(cgeom.IGEOM(48), -5);
    // Reals 5 and 6 are the coordinates of point 3, the corner at (1, 1).
    EXPECT_EQ(cgeomr.RGEOM(5), 1.0);
    EXPECT_EQ(cgeomr.RGEOM(6), 1.0);
}

TEST(Geomdat, ThreeDimensionalPrismsPass) {
    for (Model m : {wedge(), box()}) {
        const auto o = m.load();
        EXPECT_EQ(o.status, 0) << o.term;
        EXPECT_TRUE(has(o.term, kPassed));
        EXPECT_TRUE(has(o.echo, " ADJACENT PRISMS NICKNAMES = "));
        EXPECT_TRUE(has(o.echo, " PRISM SIDES = "));
    }
    // After the loop the tables hold the box, the second model. The zero count of triangular
    // prisms shows that nothing of the wedge was carried over.
    EXPECT_EQ(cgeom.NRBRECT, 1);
    EXPECT_EQ(cgeom.NRBTRIA, 0);
}

TEST(Geomdat, CountsOfZeroReadNothing) {
    // With MANDIM = 2 there are five counts: surfaces, points, curves, triangles and rectangles.
    // The two prism counts are read for MANDIM = 3, as the limit cases below show. An empty model
    // passes the check.
    const auto o = read_geometry("2 2\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(o.status, 0) << o.term;
    EXPECT_TRUE(has(o.echo, " NRSURF = 0\n NRPOINT = 0\n"));
}

TEST(Geomdat, HundredSurfacesAreAccepted) {
    std::string text = "3 2\n100\n";
    for (int s = 0; s < 100; ++s) text += "1\n0 0 0\n0 0 1\n";
    text += "0\n0\n0\n0\n";
    const auto o = read_geometry(text);
    EXPECT_EQ(o.status, 0) << o.term;
    // A surface of label 1 stores a point and a normal, 6 reals. The 99 surfaces before the last
    // take 594, so surface 100 starts at 595. One surface more is refused, see the next test.
    EXPECT_EQ(cgeom.SURFPTR(2, 100), 99 * 6 + 1);
}

// ---- Limits and dimensions ---------------------------------------------------------------

TEST(Geomdat, DimensionsAndCountLimitsStop) {
    struct Case {
        std::string text, echoed, message;
    };
    // A count is echoed before it is tested, so the echo shows the refused value. Above the limit,
    // two messages appear: the TOO SMALL line and the range line. Below zero there is only the
    // range line. The smallest 32-bit integer must be reported unchanged as well. A wrong
    // dimension stops the run before anything is echoed.
    const Case cases[] = {
        {"1 2\n", "", " ERROR IN GEOMDAT !!!!\n WRONG DIMENSION OF THE PROBLEM. MUST BE 2 OR 3 !\n NDIM = 1\n"},
        {"3 5\n", "", " ERROR IN GEOMDAT !!!!\n WRONG DIMENSION OF THE MANIFOLD. MUST BE 2 OR 3 !\n MANDIM = 5\n"},
        {"2 2\n101\n", " NRSURF = 101\n",
         " TOO SMALL MAXNS =  100\n*** ERROR IN files/input (the number of surfaces): NRSURF = 101, MUST BE 0 TO 100\n"},
        {"2 2\n0\n201\n", " NRPOINT = 201\n",
         " TOO SMALL MAXNP =  200\n*** ERROR IN files/input (the number of points): NRPOINT = 201, MUST BE 0 TO 200\n"},
        {"2 2\n0\n0\n301\n", " NRCURVE = 301\n",
         " TOO SMALL MAXNC =  300\n*** ERROR IN files/input (the number of curves): NRCURVE = 301, MUST BE 0 TO 300\n"},
        {"2 2\n0\n0\n0\n101\n", " NRTRIAN = 101\n",
         " TOO SMALL MAXTR =  100\n*** ERROR IN files/input (the number of triangles): NRTRIAN = 101, MUST BE 0 TO 100\n"},
        {"2 2\n0\n0\n0\n0\n301\n", " NRRECTA= 301\n",
         " TOO SMALL MAXRE =  300\n*** ERROR IN files/input (the number of rectangles): NRRECTA = 301, MUST BE 0 TO 300\n"},
        {"3 3\n0\n0\n0\n0\n0\n101\n", " NRBTRIA = 101\n",
         " TOO SMALL MAXBT =  100\n"
         "*** ERROR IN files/input (the number of triangular prisms): NRBTRIA = 101, MUST BE 0 TO 100\n"},
        {"3 3\n0\n0\n0\n0\n0\n0\n101\n", " NRBRECT = 101\n",
         " TOO SMALL MAXBR =  100\n"
         "*** ERROR IN files/input (the number of rectangular prisms): NRBRECT = 101, MUST BE 0 TO 100\n"},
        // A negative count would read no entity and then break every loop over the kind.
        {"2 2\n-3\n", " NRSURF = -3\n", "*** ERROR IN files/input (the number of surfaces): NRSURF = -3, MUST BE 0 TO 100\n"},
        {"2 2\n0\n-1\n", " NRPOINT = -1\n",
         "*** ERROR IN files/input (the number of points): NRPOINT = -1, MUST BE 0 TO 200\n"},
        {"2 2\n0\n0\n-1\n", " NRCURVE = -1\n",
         "*** ERROR IN files/input (the number of curves): NRCURVE = -1, MUST BE 0 TO 300\n"},
        {"2 2\n0\n0\n0\n-1\n", " NRTRIAN = -1\n",
         "*** ERROR IN files/input (the number of triangles): NRTRIAN = -1, MUST BE 0 TO 100\n"},
        {"2 2\n0\n0\n0\n0\n-1\n", " NRRECTA= -1\n",
         "*** ERROR IN files/input (the number of rectangles): NRRECTA = -1, MUST BE 0 TO 300\n"},
        {"3 3\n0\n0\n0\n0\n0\n-2147483648\n", " NRBTRIA = -2147483648\n",
         "*** ERROR IN files/input (the number of triangular prisms): NRBTRIA = -2147483648, MUST BE 0 TO 100\n"},
        {"3 3\n0\n0\n0\n0\n0\n0\n-1\n", " NRBRECT = -1\n",
         "*** ERROR IN files/input (the number of rectangular prisms): NRBRECT = -1, MUST BE 0 TO 100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto o = read_geometry(c.text);
        EXPECT_EQ(o.status, 1);
        // The whole terminal text is compared, not a part of it, so a further message, such as the
        // line of a passed check, would fail the test.
        EXPECT_EQ(o.term, c.message);
        if (c.echoed.empty()) {
            EXPECT_EQ(o.echo, "");
        } else {
            EXPECT_TRUE(has(o.echo, c.echoed)) << o.echo;
        }
    }
}

// 200 points of ten curves each take 2400 integers; curves of ten figures take 14 each.
TEST(Geomdat, IntegerTableHoldsExactlyItsSize) {
    // The last curve alone decides the outcome: with 6 figures the table is exactly full, with 7
    // it needs entry 5001. The 200 points and 186 curves stay within their own count limits, so
    // the table size is what is tested.
    for (int last_nf : {6, 7}) {
        std::string text = "2 2\n0\n200\n";
        for (int p = 0; p < 200; ++p) text += "1\n10\n1 2 3 4 5 6 7 8 9 10\n0 0\n";
        text += "186\n";
        for (int c = 1; c <= 186; ++c) {
            const int nf = c < 186 ? 10 : last_nf;
            text += "1\n1 2\n" + std::to_string(nf) + "\n";
            for (int k = 0; k < nf; ++k) text += "11 ";
            text += "\n";
        }
        text += "0\n0\n";
        const auto o = read_geometry(text);
        SCOPED_TRACE(last_nf);
        // The status is 1 in both runs, because the made-up links do not agree with each other.
        // Only the message tells whether the reader stopped at the table limit or got as far as
        // the check.
        EXPECT_EQ(o.status, 1);
        // 2400 + 185 * 14 + 4 + 6 = 5000 entries fit; one more is refused by the curve reader.
        EXPECT_EQ(has(o.term, " TOO SMALL MAXIG !!\n"), last_nf == 7) << o.term;
        EXPECT_EQ(has(o.term, kInconsistent), last_nf == 6) << o.term;
    }
}

TEST(Geomdat, RealTableLimitStopsTheReader) {
    test::TempDir dir;
    rt::TerminalRedirect term;
    // The label is passed as an argument, so the input holds just the centre and the radius of the
    // surface.
    test::write_file("files/input", "1 0 0\n2\n");
    narvel::cinout = narvel::Cinout{};
    rt::units().open(10, rt::OpenSpec{.path = "files/input"});
    rt::units().open(11, rt::OpenSpec{.path = "files/output"});
    cgeom = narvel::Cgeom{};
    // The index counts the reals already used. Starting three below the limit leaves room for the
    // centre's three coordinates and none for the radius, which puts the stop between two reads of
    // one record.
    int ig = 0, rg = narvel::MAXRG - 3;
    EXPECT_THROW(narvel::readsu(3, ig, rg), rt::RunStop);
    EXPECT_EQ(term.output(), " TOO SMALL MAXRG !!\n");
    EXPECT_EQ(rg, narvel::MAXRG);  // the centre fitted, the radius did not
    // This test opened units 10 and 11 by itself, without the harness, so it must also close them.
    rt::units().close(10);
    rt::units().close(11);
}

// ---- The entity readers ------------------------------------------------------------------

TEST(Geomdat, ReaderRecordsAndEchoes) {
    struct Case {
        std::string body;  // after "NDIM MANDIM"
        int ndim;
        std::string echoed;
    };
    // The models must pass the check too, since status 0 is expected. That is why the surface of
    // label 6, defined through point number 1, comes with a point 1 of its own. The blank lines in
    // the input are needed: a point with no curves still has a record for its curve list, and
    // without the line the coordinates would be taken for it.
    const Case cases[] = {
        // A surface label outside 2..7 is read as a plane through a point with a normal.
        {"1\n9\n0 0 1\n0 0 2\n0\n0\n0\n0\n", 3,
         " SURFACE LABEL = 9\n COORDINATES OF THE POINT = 0.0 0.0 1.0\n COORDINATES OF THE NORMAL VECTOR = 0.0 0.0 2.0\n"},
        // Label 6 shows the number of its first point after the first point's text.
        {"1\n6\n1\n0 1 0\n0 0 1\n1\n1\n0\n\n2 3 4\n0\n0\n0\n", 3,
         " SURFACE LABEL = 6\n COORDINATES OF THE FIRST POINT = 1\n COORDINATES OF THE SECOND POINT = 0.0 1.0 0.0\n"},
        {"1\n7\n0 0 0\n0 0 1\n2 1\n0\n0\n0\n0\n", 3, " RADIUSES OF THE CONE = 2.0 1.0\n"},
        // A point where no curve meets: its curve record is the blank line.
        {"0\n1\n1\n0\n\n3.5 4.5\n0\n0\n0\n", 2,
         " NUMBER OF CURVES MEETING AT THE POINT = 0\n THE CURVES NUMBERS = \n COORDINATES: 3.5 4.5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto o = read_geometry(std::to_string(c.ndim) + " 2\n" + c.body);
        EXPECT_EQ(o.status, 0) << o.term;
        EXPECT_TRUE(has(o.echo, c.echoed)) << o.echo;
    }
}

TEST(Geomdat, TriangleOfLabelMinus2ReadsItsRealsWithoutEcho) {
    Model m;
    m.ndim = 3;
    m.add_point({0, 0, 0});
    m.add_point({1, 0, 0});
    m.add_point({0, 1, 0});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(3, 1);
    m.add_triangle({1, 2, 3}, -2);
    m.triangles[0].reals = {7, 8, 9};
    const auto o = m.load();
    EXPECT_EQ(o.status, 0) << o.term;
    // The echo goes straight from the edges to the next count, so the three reals were not shown.
    // That the count is read as 0 and not as 7 shows that they were still consumed.
    EXPECT_TRUE(has(o.echo, " TRIANGLE EDGES = 1 2 3\n NRRECTA= 0\n"));
    EXPECT_EQ(cgeomr.RGEOM(cgeom.TRIANPTR(2, 1) + 2), 9.0);
}

TEST(Geomdat, ReaderErrorsStop) {
    struct Case {
        std::string body;  // after "2 2"
        std::string echoed, message;
    };
    // The expected echo marks how far each reader gets. A bad count stops it before the list that
    // the count governs, since reading 11 items would go past the allowed 10. A bad label is
    // refused only after the integers of the record have been read and echoed. A count that is too
    // large also names the reader ahead of the range line.
    const Case cases[] = {
        {"0\n1\n1\n11\n", " NUMBER OF CURVES MEETING AT THE POINT = 11\n",
         " ERROR IN READPO\n*** ERROR IN files/input (the number of curves meeting at the point of POINT 1): NC = 11, "
         "MUST BE 0 TO 10\n"},
        {"0\n1\n1\n-1\n\n0 0\n", " NUMBER OF CURVES MEETING AT THE POINT = -1\n",
         "*** ERROR IN files/input (the number of curves meeting at the point of POINT 1): NC = -1, MUST BE 0 TO 10\n"},
        {"0\n1\n7\n0\n\n", " POINT LABEL = 7\n NUMBER OF CURVES MEETING AT THE POINT = 0\n THE CURVES NUMBERS = \n",
         " ERROR IN READPO ! LABEL = 7\n"},
        {"0\n0\n1\n2\n1 2\n1\n11\n", " CURVE LABEL = 2\n ENDPOINTS = 1 2\n"
                                       " NUMBER OF FIGURES MEETING ALONG THE CURVE = 1\n THE FIGURES NICKNAMES = 11\n",
         " ERROR IN READCU ! LABEL = 2\n"},
        {"0\n0\n1\n1\n1 2\n11\n", " NUMBER OF FIGURES MEETING ALONG THE CURVE = 11\n",
         " ERROR IN READCU\n*** ERROR IN files/input (the number of figures meeting along the curve of CURVE 1): NF = 11, "
         "MUST BE 0 TO 10\n"},
        {"0\n0\n2\n1\n1 2\n1\n11\n1\n2 1\n-5\n", " NUMBER OF FIGURES MEETING ALONG THE CURVE = -5\n",
         "*** ERROR IN files/input (the number of figures meeting along the curve of CURVE 2): NF = -5, MUST BE 0 TO 10\n"},
        // A curve of label 0 would be evaluated as a circle without a centre.
        {"0\n0\n1\n0\n1 2\n0\n\n1 2 3 4\n", " CURVE LABEL = 0\n", " ERROR IN READCU ! LABEL = 0\n"},
        {"0\n0\n0\n1\n5\n1 2 3\n", " TRIANGLE EDGES = 1 2 3\n", " ERROR IN READTR ! LABEL = 5\n"},
        {"0\n0\n0\n0\n1\n-2\n1 2 3 4\n", " RECTANGLE EDGES = 1 2 3 4\n", " ERROR IN READRE ! LABEL = -2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto o = read_geometry("2 2\n" + c.body);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.echo, c.echoed)) << o.echo;
        EXPECT_TRUE(has(o.term, c.message)) << o.term;
    }
    // The prism readers accept labels up to 1.
    const auto bt = read_geometry("2 3\n0\n0\n0\n0\n0\n1\n2\n11 21 12 22 32\n");
    EXPECT_EQ(bt.status, 1);
    EXPECT_TRUE(has(bt.term, " ERROR IN READBT ! LABEL = 2\n")) << bt.term;
    const auto br = read_geometry("2 3\n0\n0\n0\n0\n0\n0\n1\n3\n12 22 32 42 52 62\n");
    EXPECT_EQ(br.status, 1);
    EXPECT_TRUE(has(br.term, " ERROR IN READBR ! LABEL = 3\n")) << br.term;
}

TEST(Geomdat, QuarterCircleCentreIsChecked) {
    // Centre (0.5, 0.5) is equally far from both endpoints, but the radii (0.5, -0.5) and (-0.5,
    // 0.5) are opposite: a half turn. So equal radii are not enough for label -1; they must also
    // be perpendicular, as they are for centre (0, 0).
    for (double cx : {0.0, 0.5}) {
        Model m;
        m.add_point({1, 0});
        m.add_point({0, 1});
        m.add_curve(1, 2, -1, {cx, cx});
        const auto o = m.load();
        SCOPED_TRACE(cx);
        if (cx == 0.0) {
            EXPECT_EQ(o.status, 0) << o.term;
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(has(o.term, " ERROR IN READCU\n BAD COORDINATES OF CURVE LABEL=-1 \n ITS ENDPOINTS \n"
                                    " 1 1.0 0.0\n 2 0.0 1.0\n A B C"))
                << o.term;
        }
    }
}

TEST(Geomdat, ArcWithUnequalRadiiIsReportedAndKept) {
    // The two radii are 1 and 1 + rel. A difference of 1e-13 counts as rounding and goes
    // unreported, 1e-6 does not. Unlike a bad centre for label -1, this does not end the run.
    for (double rel : {1e-13, 1e-6}) {
        Model m;
        m.add_point({1, 0});
        m.add_point({0, 1 + rel});
        m.add_curve(1, 2, -2, {0, 0});
        const auto o = m.load();
        SCOPED_TRACE(rel);
        EXPECT_EQ(o.status, 0) << o.term;
        EXPECT_EQ(has(o.term, " ERROR IN READCU\n BAD COORDINATES OF CURVE LABEL=-2\n ITS ENDPOINTS 1 2\n"), rel > 1e-12)
            << o.term;
        EXPECT_EQ(has(o.term, " CENTRE 0.0 0.0\n BC "), rel > 1e-12);
        EXPECT_EQ(cgeom.NRCURVE, 1);
    }
}

TEST(Geomdat, RectangleOfLabelMinus1InThePlaneIsReportedAndKept) {
    Model m;
    m.add_point({1, 0});
    m.add_point({2, 0});
    m.add_point({0, 2});
    m.add_point({0, 1});
    m.add_curve(1, 2);
    m.add_curve(2, 3);
    m.add_curve(3, 4);
    m.add_curve(4, 1);
    // The corners run counter-clockwise and enclose an area of 1.5, so the label is the sole thing
    // to report and the later checks still pass.
    m.add_rectangle({1, 2, 3, 4}, -1);
    const auto o = m.load();
    EXPECT_EQ(o.status, 0) << o.term;
    EXPECT_TRUE(has(o.term, " ERROR IN READRE !!!! label,NDIM = -1 2\n")) << o.term;
    EXPECT_EQ(cgeom.NRRECTA, 1);
}

TEST(Geomdat, TruncatedOrMalformedInputEndsTheRun) {
    const std::string good = fixture("unit_square_rectangle.geom");
    struct Case {
        std::string text, message;
    };
    // The messages name the item being read and its entity, so they change if the order of the
    // reads does. In the second case the missing coordinate is looked for on the following line,
    // which is why the result is the end of the file. An empty field between commas is an error,
    // whereas Fortran list input would leave the variable unchanged.
    const Case cases[] = {
        {good.substr(0, good.find("0.0 1.0")),
         "*** ERROR READING files/input (the coordinates of POINT 4): end of file\n"},
        {"2 2\n0\n1\n1\n0\n\n1.0\n", "*** ERROR READING files/input (the coordinates of POINT 1): end of file\n"},
        {"2 2\n0\n1.5\n", "*** ERROR READING files/input (the number of points): expected an integer, found '1.5'\n"},
        {"2 2\n0\n1\n1\n2\n2,,3\n", "*** ERROR READING files/input (the curve numbers of POINT 1): a value is missing"},
        {"", "*** ERROR READING files/input (NDIM and MANDIM): end of file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto o = read_geometry(c.text);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, c.message)) << o.term;
    }
}

// ---- The checks of the links -------------------------------------------------------------

TEST(Geomdat, MirroredLinksAreChecked) {
    struct Case {
        const char* what;
        Model model;
        std::string lines;
    };
    // Links are stored twice, for example in a point's list of curves and in a curve's endpoints.
    // Most cases let link() fill in the mirrored side and then damage one entry. The vectors count
    // from 0 and the file from 1, so points[1] is POINT 2 in the message.
    std::vector<Case> cases;
    {  // a point that lists a curve not ending at it
        Model m = two_triangles();
        m.link();
        m.points[1].curves.push_back(4);
        cases.push_back({"point", m, " POINT,CURVE = 2 4\n"});
    }
    {  // a curve whose endpoint does not list it
        Model m = two_triangles();
        m.link();
        // Curves 2 and 3 do end at point 3, so the point's own list holds nothing wrong. The lost
        // link to curve 5 shows up only when the curves look up their endpoints.
        m.points[2].curves = {2, 3};
        cases.push_back({"curve endpoint", m, " CURVE,POINT = 5 3\n"});
    }
    {  // the curve lists triangle 1 with +11 while the triangle runs against it
        Model m = two_triangles();
        m.link();
        m.curves[4].nicks = {11, 21};
        cases.push_back({"curve sign", m, " CURVE,TRIANGLE = 5 1\n ISIGN,ISIGN1 = 1 -1\n"});
    }
    {  // a triangle whose edge does not list it
        Model m = two_triangles();
        m.link();
        // A curve with no figures is valid by itself. The fault is found from triangle 1, which
        // looks for its nickname 11 in curve 2 and finds 0.
        m.curves[1].nicks = {};
        cases.push_back({"triangle", m, " TRIANGLE,CURVE= 1 2\n NICK,NICK1 = 11 0\n"});
    }
    {  // a rectangle listed with the wrong sign
        Model m;
        m.add_point({0, 0});
        m.add_point({1, 0});
        m.add_point({1, 1});
        m.add_point({0, 1});
        m.add_curve(1, 2);
        m.add_curve(2, 3);
        m.add_curve(3, 4);
        // This curve runs from point 1 to 4, against the rectangle's direction, so link() lists
        // the rectangle as -12. The positive 12 set below has the wrong sign.
        m.add_curve(1, 4);
        m.add_rectangle({1, 2, 3, -4});
        m.link();
        m.curves[3].nicks = {12};
        cases.push_back({"rectangle", m, " CURVE,RECTANGLE = 4 1\n ISIGN,ISIGN1 = 1 -1\n"});
    }
    {  // a triangle listing a rectangular prism
        Model m = wedge();
        m.link();
        m.triangles[0].prisms = {12, 0};
        // The added prism makes nickname 12 refer to something that exists, so the refusal is
        // about its kind: a triangle can bound triangular prisms only.
        m.brect.push_back({1, {12, 22, 32, 12, 22, 32}});
        cases.push_back({"triangle on a rectangular prism", m, " TRIANGLE,RECT.PRISM  = 1 1\n"});
    }
    {  // a face listing a prism with the wrong sign
        Model m = wedge();
        m.link();
        m.rectangles[1].prisms = {-11, 0};
        cases.push_back({"prism side", m, " RECTANGLE,TRIANG.PRISM = 2 1\n ISIGN,ISIGN1 = -1 1\n"});
    }
    {  // lateral faces in the wrong order: every link is mirrored, face 2 holds edge 3
        Model m = wedge();
        // Here the change comes before link(), so the back references follow the swapped faces and
        // agree with them. What remains wrong is the order: the second lateral face should stand
        // on base edge 2, but rectangle 3 contains edge 3.
        m.btria[0].sides = {11, 21, 12, 32, 22};
        m.link();
        cases.push_back({"order", m,
                         " TRIAN.BLOCK,RECTANGLE = 1 2\n NICK,NICK1 = 11 0\n BAD ORDER OF CURVES\n"
                         " ORDER OF FIRST BASE 1 2 3\n ORDER OF SECOND BASE 4 5 6\n ITS SIDES 1 3 2\n"});
    }
    {  // a rectangular prism with a triangle among its sides
        Model m = box();
        m.add_point({5, 5, 5});
        m.add_curve(1, 9);
        m.add_curve(9, 2);
        m.add_triangle({1, 14, 13});
        m.brect[0].sides[5] = 11;
        m.link();
        // Triangle 1 must not name the rectangular prism itself, or the triangle's own check would
        // report it first, as in the case above. With its list cleared, the fault is found from
        // the sides of the prism.
        m.triangles[0].prisms = {0, 0};
        cases.push_back({"rectangular prism", m, " RECTAN.BLOCK,TRIANGLE = 1 1\n"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = read_geometry(c.model.text());
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, std::string(" ") + kInconsistent + "\n" + c.lines)) << o.term;
        EXPECT_FALSE(has(o.term, kPassed));
    }
}

// Data that the evaluation could not use is refused after the inconsistency line.
TEST(Geomdat, UnusableDataIsRefused) {
    struct Case {
        const char* what;
        Model model;
        std::string lines;
    };
    std::vector<Case> cases;
    // The square is returned already linked. Cases that damage a link use it as it is; a case that
    // changes edges calls link() again so that the mirrored lists match and a later check is
    // reached.
    auto square = [] {
        Model m = two_triangles();
        m.link();
        return m;
    };
    {
        Model m = square();
        m.points[0].curves.push_back(7);
        cases.push_back({"curve number", m, " POINT,CURVE = 1 7\n NO SUCH CURVE\n"});
    }
    {
        Model m = square();
        m.curves[2].p2 = 9;
        cases.push_back({"endpoint", m, " CURVE,POINT = 3 9\n NO SUCH POINT\n"});
    }
    {
        Model m = square();
        m.triangles[1].edges[0] = 0;
        cases.push_back({"edge 0", m, " TRIANGLE,CURVE= 2 0\n NO SUCH CURVE\n"});
    }
    {
        Model m = square();
        m.curves[0].nicks = {31};
        cases.push_back({"figure", m, " CURVE,NICK = 1 31\n NO SUCH FIGURE\n"});
    }
    {
        Model m = square();
        // Nickname 12 means rectangle 1, and this model has triangles only. The number 1 alone
        // would be in range for a triangle, so the kind has to be looked at before the range.
        m.curves[0].nicks = {12};
        cases.push_back({"rectangle nickname", m, " CURVE,NICK = 1 12\n NO SUCH FIGURE\n"});
    }
    {  // a point on a surface that does not exist
        Model m;
        m.ndim = 3;
        m.surfaces = {{1, "0 0 0\n1 0 0\n"}};
        // A point of label 50 is given by three surface numbers besides its coordinates. Surface 1
        // exists and number 4 does not.
        m.points.push_back({50, {0, 0, 0}, {1, 1, 4}, {}});
        m.link();
        cases.push_back({"surface number", m, " POINT,SURFACE = 1 4\n NO SUCH SURFACE\n"});
    }
    {
        Model m;
        m.ndim = 3;
        m.surfaces = {{5, "3\n1 0 0\n"}};
        m.add_point({0, 0, 0});
        m.link();
        cases.push_back({"point number", m, " SURFACE,POINT = 1 3\n NO SUCH POINT\n"});
    }
    {  // point 1 lies on a plane through point 1
        Model m;
        m.ndim = 3;
        m.surfaces = {{5, "1\n1 0 0\n"}, {1, "0 0 0\n0 1 0\n"}, {1, "0 0 0\n0 0 1\n"}};
        m.points.push_back({50, {1, 1, 1}, {1, 2, 3}, {}});
        m.link();
        cases.push_back({"point through itself", m,
                         " POINT,SURFACE = 1 1\n THE SURFACE IS DEFINED THROUGH A POINT THAT DEPENDS ON THE POINT ITSELF\n"});
    }
    {  // the same through a second point
        Model m;
        m.ndim = 3;
        // Point 1 lies on surface 1, which goes through point 2; point 2 lies on surface 4, which
        // goes through point 1. The report names point 2 and surface 4, the link that closes the
        // circle.
        m.surfaces = {{5, "2\n1 0 0\n"}, {1, "0 0 0\n0 1 0\n"}, {1, "0 0 0\n0 0 1\n"}, {5, "1\n0 1 0\n"}};
        m.points.push_back({50, {1, 1, 1}, {1, 2, 3}, {}});
        m.points.push_back({50, {1, 1, 1}, {4, 1, 3}, {}});
        m.link();
        cases.push_back({"two points through each other", m, " POINT,SURFACE = 2 4\n THE SURFACE IS DEFINED THROUGH A POINT"});
    }
    {
        Model m;
        m.ndim = 3;
        m.surfaces = {{1, "0 0 0\n0 0 0\n"}};
        cases.push_back({"zero normal", m, " SURFACE = 1\n ZERO NORMAL VECTOR\n"});
    }
    {
        Model m;
        m.ndim = 3;
        m.surfaces = {{2, "0 0 0\n1 1 1\n3 3 3\n"}};
        cases.push_back({"collinear points", m, " SURFACE = 1\n ITS THREE POINTS ARE ON ONE LINE\n"});
    }
    {
        Model m;
        m.ndim = 3;
        m.surfaces = {{3, "0 0 0\n0\n"}};
        cases.push_back({"sphere", m, " SURFACE = 1\n ZERO RADIUS\n"});
    }
    {
        Model m;
        m.ndim = 3;
        // One zero radius of the two is enough for a refusal; the cone with radii 2 and 1 in the
        // reader test is accepted.
        m.surfaces = {{7, "0 0 0\n0 0 1\n1 0\n"}};
        cases.push_back({"cone", m, " SURFACE = 1\n ZERO RADIUS\n"});
    }
    {  // a half circle as one arc
        Model m;
        m.add_point({1, 0});
        m.add_point({-1, 0});
        // The radii are equal, so the reader has nothing to report. They are also opposite, and
        // two opposite vectors do not fix the plane or the side on which the arc runs.
        m.add_curve(1, 2, -2, {0, 0});
        m.link();
        cases.push_back({"arc of angle pi", m, " CURVE = 1\n ARC OF ANGLE 0 OR PI"});
    }
    {  // an arc centred on its first endpoint
        Model m;
        m.add_point({1, 0});
        m.add_point({0, 1});
        // The radii are 0 and the square root of 2. The reader reports unequal radii but keeps the
        // curve, so it is the later check that ends the run.
        m.add_curve(1, 2, -2, {1, 0});
        m.link();
        cases.push_back({"zero radius", m, " CURVE = 1\n ZERO RADIUS\n"});
    }
    {  // two points at the same place
        Model m;
        m.add_point({1, 0});
        m.add_point({1, 0});
        m.add_curve(1, 2);
        m.link();
        cases.push_back({"zero length", m, " CURVE = 1\n ITS ENDPOINTS COINCIDE\n"});
    }
    {  // side 1 begins where side 2 begins: the sides do not join up
        Model m = square();
        // Curve 4 runs from point 4 to 1, so -4 begins at point 1, while side 1 ends at point 2.
        m.triangles[0].edges = {1, -4, -5};
        m.link();
        cases.push_back({"sides that do not join", m,
                         " TRIANGLE = 1\n SIDES 1 AND 2 DO NOT JOIN: SIDE 1 ENDS AT POINT 2, SIDE 2 BEGINS AT POINT 1\n"});
    }
    {  // an octant whose corners are on one line
        Model m;
        m.ndim = 3;
        m.add_point({0, 0, 0});
        m.add_point({1, 0, 0});
        m.add_point({2, 0, 0});
        m.add_curve(1, 2);
        m.add_curve(2, 3);
        m.add_curve(3, 1);
        m.add_triangle({1, 2, 3}, -1);
        m.link();
        cases.push_back({"octant", m, " TRIANGLE = 1\n ITS CORNERS ARE ON ONE LINE\n"});
    }
    {  // a spherical sector whose second side has no centre
        Model m;
        m.ndim = 3;
        m.add_point({0, 0, 1});
        m.add_point({1, 0, 0});
        m.add_point({0, 1, 0});
        m.add_curve(1, 2, -1, {0, 0, 0});
        // This side is a straight curve and so stores no centre, while the first and third sides
        // are quarter circles about the origin. The three sides join up, which leaves the second
        // one as the fault.
        m.add_curve(2, 3);
        m.add_curve(3, 1, -1, {0, 0, 0});
        m.add_triangle({1, 2, 3}, -3);
        m.link();
        cases.push_back({"sector", m, " TRIANGLE = 1\n THE CURVE OF ITS SECOND SIDE MUST BE A CIRCLE\n"});
    }
    {  // three corners on one line: every side has a length, the triangle no area
        Model m = two_triangles();
        m.points[2].x = {2, 0};
        m.link();
        cases.push_back({"zero area", m, " TRIANGLE = 1\n AREA = 0.0: THE FIGURE HAS NO AREA\n"});
    }
    {  // the square mirrored at the y axis: both triangles run clockwise, each of area 1/2
        Model m = two_triangles();
        // Triangle 1 becomes (0, 0), (-1, 0), (-1, 1) with its edges in the old order. Its signed
        // area is (-1 * 1 - 0) / 2 = -0.5.
        for (auto& p : m.points) p.x[0] = -p.x[0];
        m.link();
        cases.push_back({"mirrored triangle", m, " TRIANGLE = 1\n AREA = -0.5: ITS SIDES RUN CLOCKWISE (A MIRRORED FIGURE)\n"});
    }
    {  // a quarter annulus (area 3 pi / 4) whose sides are given clockwise
        Model m;
        m.add_point({1, 0});
        m.add_point({0, 1});
        m.add_point({0, 2});
        m.add_point({2, 0});
        m.add_curve(1, 2, -1, {0, 0});
        m.add_curve(2, 3);
        m.add_curve(4, 3, -1, {0, 0});
        m.add_curve(4, 1);
        // The area follows the arcs: -3 pi / 4 is about -2.356, while the straight quadrilateral
        // through the same corners would give -1.5.
        m.add_rectangle({1, 2, -3, 4}, 2);
        m.link();
        cases.push_back({"mirrored curved rectangle", m, " RECTANGLE = 1\n AREA = -2.35619449019"});
    }
    {  // in space: a rectangle whose corners are on one line
        Model m;
        m.ndim = 3;
        // The order 0, 1, 3, 2 gives sides of length 1, 2, 1 and 2. None is zero, so the check of
        // the curves passes and the area is what fails.
        for (double x : {0.0, 1.0, 3.0, 2.0}) m.add_point({x, 0, 0});
        for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
        m.add_rectangle({1, 2, 3, 4});
        m.link();
        cases.push_back({"zero area in space", m, " RECTANGLE = 1\n AREA = 0.0: THE FIGURE HAS NO AREA\n"});
    }
    {  // a triangular prism whose second base is a rectangle
        Model m = wedge();
        // The second place belongs to a base, and 12 puts rectangle 1 there. Calling link()
        // afterwards keeps the back references in step with the new list.
        m.btria[0].sides = {11, 12, 21, 22, 32};
        m.link();
        cases.push_back({"prism base", m, " TRIAN.BLOCK,NICK = 1 12\n THE BASES MUST BE TRIANGLES"});
    }
    for (const auto& c : cases) {
        if (c.lines.empty()) continue;
        SCOPED_TRACE(c.what);
        const auto o = read_geometry(c.model.text());
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.term, std::string(" ") + kInconsistent + "\n" + c.lines)) << o.term;
    }
}
