// The subdomain display on a subdomain file the test writes item by item in the record layout:
// the outlines of the elements of the patches entered at their vertex 1, the shrunk patch
// boxes, the element set and the zoom, the prompt for PRC, the level check and an empty
// selection.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "bostra/iterative/submesh/submesh_fixture.hpp"

namespace diserr2_test {

using Points = std::vector<std::array<double, 2>>;

constexpr int kUnit = 14;

// One record: the eight side lists (empty), the nodes with their entries (10 x patch +
// vertex), the patches with their elements, no own subdomains.
std::vector<std::int32_t> record(const std::vector<std::vector<int>>& node_entries,
                                 const std::vector<std::vector<int>>& patches) {
    std::vector<std::int32_t> v(8, 0);
    const int n = static_cast<int>(node_entries.size());
    v.push_back(n);
    for (int i = 0; i < n; ++i) v.push_back(0);
    int pos = 1;
    for (const auto& e : node_entries) v.push_back(pos), pos += static_cast<int>(e.size());
    for (const auto& e : node_entries) v.push_back(static_cast<int>(e.size()));
    for (const auto& e : node_entries) v.insert(v.end(), e.begin(), e.end());
    v.push_back(static_cast<int>(patches.size()));
    pos = 1;
    for (const auto& p : patches) v.push_back(pos), pos += static_cast<int>(p.size());
    for (const auto& p : patches) v.push_back(static_cast<int>(p.size()));
    v.push_back(pos - 1);
    for (const auto& p : patches) v.insert(v.end(), p.begin(), p.end());
    for (int i = 1; i < pos; ++i) v.push_back(0);
    v.push_back(0);
    return v;
}

class Diserr2 : public ::testing::Test {
protected:
    std::unique_ptr<test::Project> project;
    std::vector<Points> lines;  // every mpline, in order
    std::vector<std::string> calls;

    void SetUp() override {
        bostra::reset_run_state();
        project = std::make_unique<test::Project>("case1", "");
        bostra::csets();
        auto& s = bostra::estimator_plot_services();
        s = {};
        s.start1 = [this] { calls.push_back("start1"); };
        s.endpl = [this] { calls.push_back("endpl"); };
        s.mpline = [this](int N, rt::fmat<const double> XY, int& IC) {
            IC = 0;
            Points p;
            for (int i = 1; i <= N; ++i) p.push_back({XY(1, i), XY(2, i)});
            lines.push_back(p);
        };
        s.quaint = bostra::quaint;
        // A row of two unit squares; record 1 holds patch 1 = {1} entered at vertex 1 of its
        // node and at vertex 2 of the same node; record 2 holds patch 1 = {2} and patch 2 =
        // {1, 2} (entered at vertex 1), and patch 1 once more at vertex 3.
        auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 1, .interior = 1});
        mesh.hand_over();
        rt::OpenSpec spec;
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.status = rt::Status::scratch;
        spec.recl = 60000;
        ASSERT_TRUE(rt::units().open(kUnit, spec));
        write(1, record({{11, 12}}, {{1}}));
        write(2, record({{11}, {21, 13}}, {{2}, {1, 2}}));
    }
    void TearDown() override {
        rt::units().close(kUnit);
        bostra::estimator_plot_services() = {};
        project.reset();
        bostra::reset_run_state();
    }
    static void write(int rec, const std::vector<std::int32_t>& v) {
        ASSERT_TRUE(rt::units().write_record(kUnit, rec, std::as_bytes(std::span<const std::int32_t>(v))));
    }
    // The display with the answer line TYPED; the terminal output.
    std::string show(const std::string& typed) {
        lines.clear();
        calls.clear();
        ffld::cinout.IN = ffld::cinout.ITERM;
        rt::TerminalRedirect term(typed);
        term.typed();
        bostra::diserr2(kUnit);
        return term.output();
    }
    static Points square(double x0, double x1, double y0, double y1) {
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    }
};

// Every kind-1 entry draws its patch's elements and the patch box shrunk by PRC times the
// window's height; entries of the other kinds draw nothing. The box of the elements is
// written; LEVEL= reaches the plot's level count.
TEST_F(Diserr2, PatchesAndBoxes) {
    const std::string out = show("PRC=0.1,LEVEL=7\n");
    EXPECT_TRUE(test::has(out, " DISERR2: PRC=?")) << out;
    EXPECT_TRUE(test::has(out, " DISERR2: XMIN... 0.0 2.0 0.0 1.0")) << out;
    EXPECT_EQ(calls, (std::vector<std::string>{"start1", "endpl"}));
    EXPECT_EQ(bostra::claser.IDEV(3), 7);
    const double F = static_cast<double>(1.1F);
    EXPECT_DOUBLE_EQ(bostra::cxmin.YMAX - bostra::cxmin.YMIN, F);
    const double D = 0.1 * (bostra::cxmin.YMAX - bostra::cxmin.YMIN);
    const std::vector<Points> want = {
        square(0, 1, 0, 1),                  // record 1, patch 1: element 1
        square(D, 1 - D, D, 1 - D),          // and its box
        square(1, 2, 0, 1),                  // record 2, patch 1: element 2
        square(1 + D, 2 - D, D, 1 - D),      //
        square(0, 1, 0, 1),                  // patch 2: elements 1 and 2
        square(1, 2, 0, 1),                  //
        square(D, 2 - D, D, 1 - D),          //
    };
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(lines[i][k][0], want[i][k][0], 1e-12) << i << " " << k;
            EXPECT_NEAR(lines[i][k][1], want[i][k][1], 1e-12) << i << " " << k;
        }
}

// An element outside the set ends its record; a zoomed element is not outlined and a patch box
// that leaves the zoom window is not drawn; nothing selected draws nothing; LEVEL outside
// 1..49 is reported and 13 taken.
TEST_F(Diserr2, SetZoomAndChecks) {
    test::reset_sets();
    const int s = test::create_set("RIGHT");
    test::add_to_set(s, 2);
    show("PRC=0.1,ELSET=RIGHT\n");
    EXPECT_EQ(lines.size(), 2u);  // patch 1 of record 2 and its box
    EXPECT_EQ(bostra::csetf.ISETC, s);

    std::string out = show("PRC=0,ZOO=0.9,2.1,-0.1,1.1,LEVEL=50\n");
    EXPECT_TRUE(test::has(out, "ZOOMING WITH:")) << out;
    EXPECT_TRUE(test::has(out, "DISERR2: LEVEL MUST LIE BETWEEN 1 AND 49: 13 LEVELS TAKEN")) << out;
    EXPECT_EQ(bostra::claser.IDEV(3), 13);
    // Element 2 with the box of patch 1 of record 2, and element 2 of patch 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], square(1, 2, 0, 1));
    EXPECT_EQ(lines[1], square(1, 2, 0, 1));
    EXPECT_EQ(lines[2], square(1, 2, 0, 1));

    out = show("PRC=0.1,ZOO=5,6,5,6\n");
    EXPECT_TRUE(test::has(out, "DISERR2: NO ELEMENT TO SHOW")) << out;
    EXPECT_TRUE(calls.empty());
}

// A missing PRC is asked for again from the terminal.
TEST_F(Diserr2, MissingPrcIsAskedFor) {
    const std::string out = show("LEVEL=3\nPRC=0.2\n");
    EXPECT_TRUE(test::has(out, "MISSING DATA, NAME: ")) << out;
    EXPECT_EQ(lines.size(), 7u);
}

// On the file of the subdomain generator, shown from its prompt: every line drawn is the
// outline of an element of the mesh or a patch box shrunk inside the mesh, and every element
// is outlined.
TEST(Diserr2Generated, TheGeneratorsFile) {
    test::reset_submesh();
    test::Project p("case1", "IWS=1\nPRC=0.05\nIWS=0\n");
    rt::TerminalRedirect term;
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    auto& s = bostra::estimator_plot_services();
    s = {};
    std::vector<Points> lines;
    s.start1 = [] {};
    s.endpl = [] {};
    s.quaint = bostra::quaint;
    s.mpline = [&](int N, rt::fmat<const double> XY, int& IC) {
        IC = 0;
        Points q;
        for (int i = 1; i <= N; ++i) q.push_back({XY(1, i), XY(2, i)});
        lines.push_back(q);
    };
    bostra::flow_services().diserr2 = bostra::diserr2;
    bostra::submesh0(1, 1);
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {" CALLING DISERR2...? IWS=0/1\n", " DISERR2: PRC=?\n", " CALL SUBMESH5...\n"}))
        << out;
    std::vector<int> outlined(3, 0);
    for (const Points& q : lines) {
        ASSERT_EQ(q.size(), 5u);
        bool element = false;
        for (int e = 0; e < 2; ++e)
            if (q == Points{{e + 0.0, 0}, {e + 1.0, 0}, {e + 1.0, 1}, {e + 0.0, 1}, {e + 0.0, 0}}) {
                element = true;
                ++outlined[static_cast<std::size_t>(e)];
            }
        if (element) continue;
        for (const auto& pt : q) {
            EXPECT_GT(pt[0], 0);
            EXPECT_LT(pt[0], 2);
            EXPECT_GT(pt[1], 0);
            EXPECT_LT(pt[1], 1);
        }
        ++outlined[2];
    }
    EXPECT_GE(outlined[0], 1);
    EXPECT_GE(outlined[1], 1);
    EXPECT_GE(outlined[2], 1);
    bostra::estimator_plot_services() = {};
    bostra::flow_services() = {};
    test::reset_submesh();
}

}  // namespace diserr2_test
