// The typed trace prints exactly the lines of dbgprint and zbgprint, and only when its switch
// is on.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ffld/units.hpp"
#include "gutil/dbg.hpp"
#include "gutil/kernel_services.hpp"
#include "gutil/trace.hpp"
#include "runtime/kernel.hpp"
#include "runtime/units.hpp"
#include "support/project.hpp"
#include "support/tempdir.hpp"

namespace {

using zc = std::complex<double>;

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_ffld_blocks();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    // What F writes on the terminal.
    static std::string printed(const std::function<void()>& f) {
        rt::TerminalRedirect term;
        f();
        return term.output();
    }

    // Six values of each kind, seen as vectors and as 3 x 2 or 2 x 3 matrices.
    const std::vector<int> iv = {7, 8, 9, 10, 11, 12};
    const std::vector<double> rv = {1.5, -2.0, 3.25, 4.0, 5.0, 6.0};
    const std::vector<zc> zv = {{1, 2}, {3, -4}, {0.5, 0}, {6, 7}, {8, 9}, {10, 11}};
    const rt::fvec<const int> I{iv.data(), 6};
    const rt::fvec<const double> R{rv.data(), 6};
    const rt::fvec<const zc> Z{zv.data(), 6};
    const rt::fmat<const int> IM{iv.data(), 3, 2};
    const rt::fmat<const double> RM{rv.data(), 2, 3};
    const rt::fmat<const zc> ZM{zv.data(), 3, 2};
};

TEST_F(TraceTest, EachMethodPrintsTheLinesOfDbgprint) {
    const auto t = gutil::Trace::when("ROUT", true);
    struct Case {
        const char* what;
        std::function<void()> typed, raw;
    };
    const std::array<int, 3> ia = {4, 5, 6};
    const int i5 = 5;
    const double r5 = 2.5;
    const zc z5(1, -1);
    const Case cases[] = {
        {"int value", [&] { t.value("N", 5); }, [&] { gutil::dbgprint(1, "ROUT", "N", &i5, nullptr, 1, 1, 1, 1, 1, 0); }},
        {"real value", [&] { t.value("X", 2.5); },
         [&] { gutil::dbgprint(2, "ROUT", "X", nullptr, &r5, 1, 1, 1, 1, 1, 0); }},
        {"complex value", [&] { t.value("Z", z5); },
         [&] { gutil::zbgprint(2, "ROUT", "Z", nullptr, &z5, 1, 1, 1, 1, 1, 0); }},
        {"int vector", [&] { t.array("NV", I, 2, 5); },
         [&] { gutil::dbgprint(1, "ROUT", "NV", iv.data(), nullptr, 6, 2, 5, 1, 1, 0); }},
        {"whole real vector", [&] { t.array("RV", R); },
         [&] { gutil::dbgprint(2, "ROUT", "RV", nullptr, rv.data(), 6, 1, 6, 1, 1, 0); }},
        {"complex vector", [&] { t.array("ZV", Z, 1, 3); },
         [&] { gutil::zbgprint(2, "ROUT", "ZV", nullptr, zv.data(), 6, 1, 3, 1, 1, 0); }},
        {"one element of a vector", [&] { t.array("RV", R, 4, 4); },
         [&] { gutil::dbgprint(2, "ROUT", "RV", nullptr, rv.data() + 3, 1, 1, 1, 1, 1, 0); }},
        {"int matrix", [&] { t.matrix("IM", IM, 1, 3, 1, 2); },
         [&] { gutil::dbgprint(1, "ROUT", "IM", iv.data(), nullptr, 3, 1, 3, 1, 2, 0); }},
        {"real matrix block", [&] { t.matrix("RM", RM, 1, 2, 2, 3); },
         [&] { gutil::dbgprint(2, "ROUT", "RM", nullptr, rv.data(), 2, 1, 2, 2, 3, 0); }},
        {"one row", [&] { t.matrix("RM", RM, 2, 2, 1, 3); },
         [&] { gutil::dbgprint(2, "ROUT", "RM", nullptr, rv.data(), 2, 2, 2, 1, 3, 0); }},
        {"one column", [&] { t.matrix("ZM", ZM, 1, 3, 2, 2); },
         [&] { gutil::zbgprint(2, "ROUT", "ZM", nullptr, zv.data(), 3, 1, 3, 2, 2, 0); }},
        {"one matrix element", [&] { t.matrix("ZM", ZM, 2, 2, 2, 2); },
         [&] { gutil::zbgprint(2, "ROUT", "ZM", nullptr, zv.data() + 4, 1, 1, 1, 1, 1, 0); }},
        {"a std::vector", [&] { t.array("RV", rv, 2, 4); },
         [&] { gutil::dbgprint(2, "ROUT", "RV", nullptr, rv.data(), 4, 2, 4, 1, 1, 0); }},
        {"a whole std::array", [&] { t.array("IA", ia); },
         [&] { gutil::dbgprint(1, "ROUT", "IA", ia.data(), nullptr, 1, 1, 1, 1, 3, 0); }},
        {"an empty range", [&] { t.array("RV", rv, 1, 0); },
         [&] { gutil::dbgprint(2, "ROUT", "RV", nullptr, rv.data(), 1, 1, 1, 1, 0, 0); }},
    };
    for (const auto& c : cases) {
        const std::string typed = printed(c.typed), raw = printed(c.raw);
        if (std::string_view(c.what) != "an empty range") {
            EXPECT_FALSE(typed.empty()) << c.what;
        }
        EXPECT_EQ(typed, raw) << c.what;
    }
    // A sample of the lines themselves.
    EXPECT_EQ(printed([&] { t.matrix("RM", RM, 1, 2, 3, 3); }),
              " ROUT    :RM      (   1)= 5.0\n ROUT    :RM      (   2)= 6.0\n");
}

#ifdef FE2D_BOUNDS_CHECK
// A trace reads only inside the view it is handed.
TEST_F(TraceTest, RangesOutsideTheViewAreCaught) {
    const std::vector<double> rv = {1, 2, 3, 4, 5, 6};
    const auto t = gutil::Trace::when("ROUT", true);
    EXPECT_DEATH(t.array("RV", rv, 1, 7), "array bounds");
    EXPECT_DEATH(t.matrix("RM", rt::fmat<const double>(rv.data(), 2, 3), 1, 3, 1, 1), "array bounds");
    EXPECT_DEATH(t.matrix("RM", rt::fmat<const double>(rv.data(), 2, 3), 1, 2, 2, 4), "array bounds");
    // Off, it reads nothing.
    EXPECT_NO_FATAL_FAILURE(gutil::Trace::when("ROUT", false).array("RV", rv, 1, 70));
}
#endif

TEST_F(TraceTest, PrintsOnlyWhenTheSwitchIsOnOrNamesTheElement) {
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "SOLELM";
    (void)printed([] { (void)gutil::Trace(gutil::routine<"solelm">, "SOLELM"); });  // registers the slot
    struct Case {
        int sw, nel;
        bool on;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 4, true}, Case{-4, 4, true},
                         Case{-4, 3, false}, Case{0, -0, false}, Case{2, 2, false}, Case{5, -5, true},
                         Case{-5, -5, false}}) {
        gutil::cdbg.IPRINT(13) = c.sw;
        const gutil::Trace t(gutil::routine<"solelm">, "SOLELM", c.nel);
        EXPECT_EQ(t.on(), c.on) << c.sw << " " << c.nel;
        EXPECT_EQ(printed([&] { t.value("N", 1); }).empty(), !c.on) << c.sw << " " << c.nel;
    }
    // A named switch word (SOLOUT is word 12).
    gutil::cdbg.IPRINT(12) = -9;
    EXPECT_TRUE(gutil::Trace::word(12, "SOLOUT", 9).on());
    EXPECT_FALSE(gutil::Trace::word(12, "SOLOUT", 8).on());
    EXPECT_FALSE(gutil::Trace::word(11, "X", 9).on());
    gutil::cdbg.IPRINT(12) = 9;  // the infinite element keyed -9
    EXPECT_TRUE(gutil::Trace::word(12, "SOLOUT", -9).on());
}

// Text lines between the values: as they stand, or free-format (one leading blank, list-directed
// numbers), in order with the values, and nothing while the trace is off.
TEST_F(TraceTest, TextLinesGoBetweenTheValuesOnlyWhenOn) {
    const auto on = gutil::Trace::when("ROUT", true);
    const std::string value = printed([&] { on.value("N", 5); });
    ASSERT_FALSE(value.empty());
    EXPECT_EQ(printed([&] { on.line("ON THIS WALL:").value("N", 5).say("AFTER SIDE IS=", 3).say("DONE..."); }),
              "ON THIS WALL:\n" + value + " AFTER SIDE IS= 3\n DONE...\n");
    const auto off = gutil::Trace::when("ROUT", false);
    EXPECT_EQ(printed([&] { off.line("ON THIS WALL:").say("AFTER SIDE IS=", 3).value("N", 5); }), "");
}

TEST_F(TraceTest, StopEntersTheCommandLoopOnlyWhenOn) {
    test::Project p("case1", "G\n");
    gutil::cdbg.IPRINT(13) = 1;  // a switch on, so that G leaves the loop
    // The loop looks at the frontal solver's switches too.
    std::array<int, 12> frontal{};
    gutil::dbg_services().frontal_switches = [&frontal] { return frontal.data(); };
    struct Uninstall {
        ~Uninstall() { gutil::dbg_services() = {}; }
    } uninstall;
    const std::string off = printed([] { gutil::Trace::when("R", false).stop(); });
    EXPECT_EQ(off, "");
    // When on, the loop reads the deck's G and returns.
    EXPECT_NO_THROW(printed([] { gutil::Trace::when("R", true).value("N", 3).stop(); }));
}

// The numerical kernels' trace, as the programs install it, prints the lines of Trace (and so
// of dbgprint) for each of its methods, and asks the facility whether a routine's switch is on.
TEST_F(TraceTest, KernelTracesPrintTheLinesOfTrace) {
    gutil::install_kernel_services();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "ROUT";
    gutil::cdbg.IPRINT(13) = 1;
    const rt::KernelTrace k("rout", "ROUT");
    ASSERT_TRUE(k.on());
    EXPECT_EQ(gutil::cdbg1.registered.count("rout"), 1u);
    const auto t = gutil::Trace::when("ROUT", true);
    struct Case {
        const char* what;
        std::function<void()> kernel, typed;
    };
    const Case cases[] = {
        {"int value", [&] { k.value("N", 5); }, [&] { t.value("N", 5); }},
        {"real value", [&] { k.value("X", 2.5); }, [&] { t.value("X", 2.5); }},
        {"complex value", [&] { k.value("Z", zc(1, -1)); }, [&] { t.value("Z", zc(1, -1)); }},
        {"int vector", [&] { k.array("NV", I, 2, 5); }, [&] { t.array("NV", I, 2, 5); }},
        {"whole real vector", [&] { k.array("RV", R); }, [&] { t.array("RV", R); }},
        {"complex vector", [&] { k.array("ZV", Z, 1, 3); }, [&] { t.array("ZV", Z, 1, 3); }},
        {"one element of a vector", [&] { k.array("RV", R, 4, 4); }, [&] { t.array("RV", R, 4, 4); }},
        {"int matrix", [&] { k.matrix("IM", IM, 1, 3, 1, 2); }, [&] { t.matrix("IM", IM, 1, 3, 1, 2); }},
        {"real matrix block", [&] { k.matrix("RM", RM, 1, 2, 2, 3); }, [&] { t.matrix("RM", RM, 1, 2, 2, 3); }},
        {"one row", [&] { k.matrix("RM", RM, 2, 2, 1, 3); }, [&] { t.matrix("RM", RM, 2, 2, 1, 3); }},
        {"one column", [&] { k.matrix("ZM", ZM, 1, 3, 2, 2); }, [&] { t.matrix("ZM", ZM, 1, 3, 2, 2); }},
        {"one matrix element", [&] { k.matrix("ZM", ZM, 2, 2, 2, 2); }, [&] { t.matrix("ZM", ZM, 2, 2, 2, 2); }},
    };
    for (const auto& c : cases) {
        const std::string kernel = printed(c.kernel), typed = printed(c.typed);
        EXPECT_FALSE(kernel.empty()) << c.what;
        EXPECT_EQ(kernel, typed) << c.what;
    }
    // Nothing for an empty range, or while the switch is off (or -NEL for another element).
    EXPECT_EQ(printed([&] { k.array("RV", R, 3, 2); }), "");
    gutil::cdbg.IPRINT(13) = -4;
    EXPECT_TRUE(rt::KernelTrace("rout", "ROUT", 4).on());
    EXPECT_FALSE(rt::KernelTrace("rout", "ROUT", 3).on());
    gutil::cdbg.IPRINT(13) = 0;
    const rt::KernelTrace off("rout", "ROUT");
    EXPECT_EQ(printed([&] { off.value("N", 1).array("RV", R).stop(); }), "");
    // A trace made off asks nothing: its routine is not registered.
    (void)rt::KernelTrace::off("OTHER");
    EXPECT_EQ(gutil::cdbg1.registered.count("other"), 0u);
}

// The kernels' messages: a line on the terminal's output unit, and on the error listing only
// while it is open.
TEST_F(TraceTest, KernelMessagesGoToTheOutputAndTheErrorListing) {
    gutil::install_kernel_services();
    test::TempDir dir;
    auto& k = rt::kernel_services();
    {
        rt::TerminalRedirect term;
        k.message(" A LINE");
        k.error_line(" NOT WRITTEN");
        EXPECT_EQ(term.output(), " A LINE\n");
    }
    ASSERT_TRUE(rt::units().open(ffld::cinout.IERRL, {"err.lst"}));
    rt::TerminalRedirect term;
    k.error_line(" ON THE LISTING");
    rt::units().close(ffld::cinout.IERRL);
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(test::read_file("err.lst"), " ON THE LISTING\n");
}

}  // namespace
