// The generator's driver: its passes in order, the subdomain display as often as asked, and
// the meshes and ratios it refuses before the first pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bostra/iterative/submesh/flow_services.hpp"
#include "submesh_fixture.hpp"
#include "support/stop_status.hpp"

namespace {

// Fixture for runs of the whole driver. Unlike the pass-level tests, each test opens its own
// terminal redirect, since a test::Project with the scripted IWS answers is set up first.
class Submesh0 : public ::testing::Test {
protected:
    void SetUp() override { test::reset_submesh(); }
    void TearDown() override {
        // The services are global and the first test installs a lambda that captures its local
        // vector by reference, so the handler must be dropped before the next test runs.
        bostra::flow_services() = {};
        rt::units().close(bostra::kSubdomainUnit);
    }
};

// The positions of LINES in OUT, in order; npos for a line not found after the one before.
std::vector<std::size_t> in_order(const std::string& out, const std::vector<std::string>& lines) {
    std::vector<std::size_t> at;
    std::size_t p = 0;
    for (const auto& l : lines) {
        p = out.find(l, p);
        at.push_back(p);
        // A missing line ends the search with npos as the last entry, so callers must check both
        // the last entry and the count.
        if (p == std::string::npos) break;
        // Stepping past the match makes a repeated line, such as the second SUBMESH2 call, need
        // its own later occurrence.
        p += l.size();
    }
    return at;
}

TEST_F(Submesh0, PassesInOrderAndTheDisplayAsOftenAsAsked) {
    // Two answers of 1 and a final 0 give two displays but three prompts.
    test::Project p("case1", "IWS=1\nIWS=1\nIWS=0\n");
    rt::TerminalRedirect term;
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    test::refine_uniformly(mesh, 1);
    // The display reads the records of the fourth pass.
    std::vector<int> seen;
    bostra::flow_services().diserr2 = [&](int IUNIT) {
        auto r = std::make_unique<bostra::Subrec>();
        for (int e = 1; e <= bostra::cdata.nrelin; ++e) {
            bostra::subrec_get(IUNIT, e, *r);
            seen.push_back(r->NRELEMQ);
        }
    };
    bostra::submesh0(1, 1);
    const std::string out = term.output();
    const auto at = in_order(out, {" CALL SUBMESH1...\n", " CALL SUBMESH2...\n", " CALL SUBMESH3...\n",
                                   " CALL SUBMESH2...\n", " CALL SUBMESH4...\n", " CALLING DISERR2...? IWS=0/1\n",
                                   " CALLING DISERR2...? IWS=0/1\n", " CALLING DISERR2...? IWS=0/1\n",
                                   " CALL SUBMESH5...\n", " SUBMESH5: NRCORN,NBAND= 15"});
    EXPECT_EQ(at.back() != std::string::npos && at.size() == 10, true) << out;
    // Two displays over two initial elements, each with four subdomains, give four entries of 4.
    EXPECT_EQ(seen, (std::vector<int>{4, 4, 4, 4}));
    // Each element is split 2 x 2, so the 2 x 1 mesh has 4 x 2 subdomains and 5 x 3 = 15 corner
    // points.
    EXPECT_EQ(bostra::subm5.NRCORN, 15);
}

TEST_F(Submesh0, TheDisplayIsAServiceOfThePlottingLayer) {
    test::Project p("case1", "IWS=1\n");
    rt::TerminalRedirect term;
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    // No diserr2 is installed here, so the answer 1 ends the run with a message naming the
    // service.
    EXPECT_EQ(test::stop_status([] { bostra::submesh0(1, 1); }), 1);
    EXPECT_NE(term.output().find("bostra::flow_services().diserr2"), std::string::npos) << term.output();
}

TEST_F(Submesh0, RefusalsBeforeTheFirstPass) {
    struct Case {
        int K2, L2;
        test::MeshOrders orders;
        std::string message;
    };
    const std::string order2 = " SUBMESH0: ELEMENT 1 HAS A NODE OF ORDER 2 - SUBDOMAINS TAKE ELEMENTS OF ORDER 1 ONLY - STOP\n";
    const Case cases[] = {
        {0, 1, {1, 0}, " SUBMESH0: K2 AND L2 MUST BE AT LEAST 1, K2,L2= 0 1 - STOP\n"},
        {2, -1, {1, 0}, " SUBMESH0: K2 AND L2 MUST BE AT LEAST 1, K2,L2= 2 -1 - STOP\n"},
        {1, 1, {2, 0}, order2},  // mid-side nodes of order 2
        {1, 1, {1, 2}, order2},  // middle nodes of order 2
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the state is reset here.
        test::reset_submesh();
        test::Project p("case1", "IWS=0\n");
        rt::TerminalRedirect term;
        auto mesh = test::BostraMesh::rectangle(2, 1, c.orders);
        mesh.hand_over();
        EXPECT_EQ(test::stop_status([&] { bostra::submesh0(c.K2, c.L2); }), 1);
        // Comparing the whole output also proves that no pass announced itself before the stop.
        EXPECT_EQ(term.output(), c.message);
        EXPECT_FALSE(rt::units().is_open(bostra::kSubdomainUnit));
    }
}

}  // namespace
