// The routines kept beside the solve: the in-core tape twin's bookkeeping and files, the
// scalar element assembly with its empty element routine, the retired gather, and the dof
// numbers of a structured grid.
#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/retired/retired.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "runtime/units.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"
#include "surfs/control.hpp"

namespace {

using zc = std::complex<double>;

class Zdiriodum : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::czdirio1 = {};
        narvel::czdirio2 = {};
        surfs::surfc1 = {};
        surfs::surfc1.ISYM = 2;
        surfs::surfc1.NFSOUT = rt::kTerminalOut;
    }
    void TearDown() override {
        rt::units().close_all();
        narvel::czdirio1 = {};
        narvel::czdirio2 = {};
        surfs::surfc1 = {};
    }
    static int call(const char* name, const char* cmd, int& irec, int& len) {
        int ierr = -9;
        narvel::zdiriodum(name, cmd, irec, len, rt::fvec<zc>(), ierr);
        return ierr;
    }
    test::TempDir dir;
};

// The record length of the open: below 10000 bytes one physical record of LEN*16 + 16 bytes
// per logical record, from there records of 10000 bytes, NBUF of them.
TEST_F(Zdiriodum, OpenChoosesTheRecordLength) {
    struct Case {
        int len;
        std::size_t recl;
        int nbuf, lenf;
    };
    for (const Case c : {Case{623, 9984, 1, 623}, Case{624, 10000, 2, 624}, Case{1300, 10000, 3, 624}, Case{0, 16, 1, 0}}) {
        SCOPED_TRACE(c.len);
        int irec = 0, len = c.len;
        rt::TerminalRedirect term;
        ASSERT_EQ(call("U", "OPEN", irec, len), 0) << term.output();
        EXPECT_EQ(narvel::czdirio1.NBUF(1), c.nbuf);
        EXPECT_EQ(narvel::czdirio1.LENF(1), c.lenf);
        EXPECT_EQ(narvel::czdirio1.IRSAVE(1), 0);
        EXPECT_TRUE(rt::units().is_open(19));
        EXPECT_EQ(rt::units().record_length(19), c.recl);
        EXPECT_TRUE(std::filesystem::exists("tape19"));
        EXPECT_EQ(term.output(), "");
    }
}

// WRITEs keep the highest record and the last length; a READ of record -1 gives both; no data
// reaches the file. CLOSE keeps the file and clears the tape's entry. The tape set follows ISYM.
TEST_F(Zdiriodum, WritesAndReadsKeepOnlyTheBookkeeping) {
    struct Case {
        int isym;
        const char* name;
        int tape, unit;
    };
    for (const Case c : {Case{2, "B", 2, 18}, Case{3, "L", 6, 23}, Case{4, "U", 7, 24}}) {
        SCOPED_TRACE(c.name);
        surfs::surfc1.ISYM = c.isym;
        int irec = 0, len = 50;
        ASSERT_EQ(call(c.name, "OPEN", irec, len), 0);
        std::vector<zc> data(60, zc(1.5, -2.0));
        for (auto [r, l] : {std::pair{1, 40}, std::pair{3, 7}, std::pair{2, 25}}) {
            int ierr = -9;
            narvel::zdiriodum(c.name, "WRITE", r, l, rt::fvec<zc>(data), ierr);
            ASSERT_EQ(ierr, 0);
        }
        EXPECT_EQ(narvel::czdirio1.IRSAVE(c.tape), 3);
        EXPECT_EQ(narvel::czdirio2.ZLEN(c.unit), zc(25.0, 0.0));
        irec = -1;
        len = 0;
        ASSERT_EQ(call(c.name, "READ", irec, len), 0);
        EXPECT_EQ(irec, 3);
        EXPECT_EQ(len, 25);  // the last WRITE's, whatever record it was
        irec = 1;
        ASSERT_EQ(call(c.name, "READ", irec, len), 0);
        EXPECT_EQ(irec, 1);
        EXPECT_EQ(len, 25);
        for (const zc& d : data) EXPECT_EQ(d, zc(1.5, -2.0));
        const std::string file = "tape" + std::to_string(c.unit);
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
        ASSERT_EQ(call(c.name, "CLOSE", irec, len), 0);
        EXPECT_FALSE(rt::units().is_open(c.unit));
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(narvel::czdirio1.IRSAVE(c.tape), 0);
        EXPECT_EQ(narvel::czdirio1.NBUF(c.tape), 0);
        EXPECT_EQ(narvel::czdirio1.LENF(c.tape), 0);
    }
}

TEST_F(Zdiriodum, UnknownRequestsLeaveTheTablesUnchanged) {
    int irec = 0, len = 100;
    ASSERT_EQ(call("U", "OPEN", irec, len), 0);
    irec = 4;
    ASSERT_EQ(call("U", "WRITE", irec, len), 0);
    const narvel::Czdirio1 before1 = narvel::czdirio1;
    const narvel::Czdirio2 before2 = narvel::czdirio2;
    for (auto [name, cmd] : {std::pair{"U", "REWIND"}, std::pair{"X", "READ"}, std::pair{"U", "writ"}}) {
        SCOPED_TRACE(std::string(name) + cmd);
        rt::TerminalRedirect term;
        irec = 2;
        len = 9;
        EXPECT_EQ(call(name, cmd, irec, len), 5);
        EXPECT_TRUE(test::has(term.output(), "IO PROBLEMS: UNKNOWN COMMAND")) << term.output();
        EXPECT_EQ(irec, 2);
        EXPECT_EQ(len, 9);
        for (int t = 1; t <= 9; ++t) {
            EXPECT_EQ(narvel::czdirio1.NBUF(t), before1.NBUF(t));
            EXPECT_EQ(narvel::czdirio1.LENF(t), before1.LENF(t));
            EXPECT_EQ(narvel::czdirio1.IRSAVE(t), before1.IRSAVE(t));
        }
        for (int u = 1; u <= 100; ++u) EXPECT_EQ(narvel::czdirio2.ZLEN(u), before2.ZLEN(u));
    }
}

// A directory in the place of the tape's file: the open fails and says so.
TEST_F(Zdiriodum, FailedOpenReportsAndReturnsOne) {
    std::filesystem::create_directory("tape20");
    rt::TerminalRedirect term;
    int irec = 0, len = 10;
    EXPECT_EQ(call("L", "OPEN", irec, len), 1);
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {"ERROR IN OPENING DIRECT ACCESS FILE", "L", "20"})) << out;
    EXPECT_FALSE(rt::units().is_open(20));
}

// The trace switch IPFSZD: a header and a line per request, with the last physical record that
// a real transfer would use (NBUF 3 and LENF 624 for the longest record of 1300 words: logical
// record 2 begins at physical record 4, and 700 words reach into record 5).
TEST_F(Zdiriodum, TraceShowsThePhysicalRecords) {
    surfs::surfc1.IPFSZD() = 1;
    rt::TerminalRedirect term;
    int irec = 0, len = 1300;
    ASSERT_EQ(call("U", "OPEN", irec, len), 0);
    irec = 2;
    len = 700;  // 624 in the first physical record, 76 in the next: records 4 and 5
    ASSERT_EQ(call("U", "WRITE", irec, len), 0);
    const std::string out = term.output();
    EXPECT_EQ(test::count_of(out, " ZDIRIO: Unname,Commnd,ntape,Irec,Len,irecp,nbuf(iunit),lenf(iunit)\n"), 2) << out;
    EXPECT_TRUE(test::has(out, " U WRITE      19       2     700       5       3     624\n")) << out;
}

// ---- celem, solelm, ngl -------------------------------------------------------------------

TEST(Celem, EmptyElementRoutineGivesZeroArrays) {
    narvel::setcnstr();
    meshfix::HpMesh hp(10, 100);
    const int nel = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    // Four vertices, four mid-side nodes of one dof each, a middle node of one: 9 equations.
    std::vector<double> AL(50, 7.0), BL(12, 7.0);
    rt::Arr1<int, narvel::kNodDim> NOD1, NOD2, NDOF2;
    int NVERT = 0, NMSID = 0, NOD3 = 0, NDOF3 = 0;
    narvel::celem(nel, NOD1.view(), NVERT, NOD2.view(), NDOF2.view(), NMSID, NOD3, NDOF3, rt::fvec<double>(AL),
                  rt::fvec<double>(BL));
    EXPECT_EQ(NVERT, 4);
    EXPECT_EQ(NMSID, 4);
    EXPECT_EQ(NDOF3, 1);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(NOD1(i), meshfix::HpMesh::E(nel).nodes(i));
        EXPECT_EQ(NOD2(i), meshfix::HpMesh::E(nel).nodes(4 + i));
        EXPECT_EQ(NDOF2(i), 1);
    }
    EXPECT_EQ(NOD3, meshfix::HpMesh::E(nel).nodes(9));
    for (std::size_t i = 0; i < AL.size(); ++i) EXPECT_EQ(AL[i], i < 45 ? 0.0 : 7.0) << i;
    for (std::size_t i = 0; i < BL.size(); ++i) EXPECT_EQ(BL[i], i < 9 ? 0.0 : 7.0) << i;

    // Arrays too short for the element: refused, nothing written past them.
    std::vector<double> small(44, 7.0);
    EXPECT_EQ(test::stop_status([&] {
                  rt::TerminalRedirect term;
                  narvel::celem(nel, NOD1.view(), NVERT, NOD2.view(), NDOF2.view(), NMSID, NOD3, NDOF3,
                                rt::fvec<double>(small), rt::fvec<double>(BL));
              }),
              1);
    narvel::data_structure2D = {};
}

TEST(Solelm, SpeaksAndPausesOnceARun) {
    test::NarvelDir dir;
    narvel::csolelm = {};
    rt::TerminalRedirect term("go on\n");
    std::vector<double> z(4, 3.0);
    for (int k = 0; k < 3; ++k) narvel::solelm(5, rt::fvec<double>(z));
    const std::string out = term.output();
    EXPECT_EQ(test::count_of(out, "SOLELM: inoperational-real*8 routine"), 1) << out;
    EXPECT_EQ(test::count_of(out, "PAUSE - type anything"), 1) << out;
    for (double v : z) EXPECT_EQ(v, 3.0);
    narvel::csolelm = {};
}

// The two cases of the grid of one quadrilateral of order parameter 1, and one case of every
// branch on a grid of three columns, order parameter 2, at row 2, column 3 (g = 5, s = 16,
// h = 19, l = 68, m = 87; local dofs 1-12 on the edges, 13-24 inside, then 4 vertices, 8
// edge and 12 interior dofs of the second kind).
TEST(Ngl, GlobalNumbersByBranch) {
    EXPECT_EQ(narvel::ngl(1, 0, 1, 1, 1, 13), 1);
    EXPECT_EQ(narvel::ngl(1, 0, 1, 1, 1, 1), 6);
    struct Case {
        int K, want;
        const char* branch;
    };
    const Case cases[] = {
        {1, 1 + 38 + 68 + 21 * 2, "first kind, edge 1 (case 5)"},
        {4, 1 + 3 + 10 + 174, "first kind, edge 2 (case 6)"},
        {8, 2 + 38 + 68 + 21 * 3, "first kind, edge 3 (case 7)"},
        {10, 1 + 3 + 10 + 87, "first kind, edge 4 (case 8)"},
        {15, 3 + 15 + 38 + 68 + 32, "first kind, interior (case 9)"},
        {25, 1 + 3 + 10 + 87 - 1, "second kind, vertex 1"},
        {26, 1 + 3 + 10 + 174 - 1, "second kind, vertex 2"},
        {27, 1 + 3 + 15 + 174, "second kind, vertex 3"},
        {28, 1 + 3 + 15 + 87, "second kind, vertex 4"},
        {33, 4 + 38 + 68 + 63, "second kind, edge 3 at its second dof"},
        {37, 13 + 15 + 38 + 68 + 32, "second kind, interior"},
    };
    for (const Case& c : cases) EXPECT_EQ(narvel::ngl(2, 99, 3, 2, 3, c.K), c.want) << c.branch;
}

}  // namespace
