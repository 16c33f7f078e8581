// postproc: the step constants of the adaptation step, and nothing else touched.
#include <gtest/gtest.h>

#include <vector>

#include "bostra/commons/elem_services.hpp"
#include "bostra/commons/flow_blocks.hpp"
#include "bostra/commons/flow_services.hpp"
#include "bostra/usertg0/flow_tools.hpp"
#include "bostra/usertg0/usertg0.hpp"
#include "runtime/units.hpp"

namespace postproc_test {

// Runs postproc on made-up step data and compares the constants it leaves in the shared blocks
// with values computed here. Each of the three cases fills the global time and Taylor-Galerkin
// blocks afresh, since postproc takes its inputs from them and writes its results back there.
// Every case runs twice, by direct call and through the installed service, under the same checks.
struct PostprocCase {
    double DT, BETA, ALPHA;
};

// Stale constants of an earlier step are replaced by those of DT, BETA and ALPHA; the arrays
// handed over keep every value and nothing is asked or written. The flow services hold the
// same routine once installed.
TEST(Postproc, RefreshesTheStepConstantsAndLeavesTheArrays) {
    constexpr int LDIM = 6;
    for (const bool through_services : {false, true}) {
        for (const PostprocCase c : {PostprocCase{0.3, 0.6, 0.7}, PostprocCase{1.0 / 3, 0.5, 0.5},
                                     PostprocCase{2.5e-3, 1.0, 0.0}}) {
            SCOPED_TRACE(testing::Message() << through_services << " " << c.DT << " " << c.BETA << " " << c.ALPHA);
            bostra::ctime_ = {};
            bostra::ctime_.TIME = 7;
            bostra::ctime_.DT = c.DT;
            bostra::ctime_.DTSQ2 = 99;
            // 99 marks the derived fields, here and in DTSQ2, TGA and TGA1; no case yields 99, so
            // a constant left stale fails its check.
            bostra::ctime2 = {99, c.BETA, 1 - c.BETA, 99, 99};
            bostra::ctgal2 = {c.ALPHA, 99, 99};

            std::vector<double> old_store(LDIM * 4), new_store(LDIM * 4), post(40);
            // Each entry differs from its neighbours, so a moved or overwritten value shows
            // against the copies.
            for (std::size_t i = 0; i < old_store.size(); ++i) old_store[i] = 1.5 + i, new_store[i] = -2.25 * i;
            for (std::size_t i = 0; i < post.size(); ++i) post[i] = 0.125 * i - 1;
            const auto old_copy = old_store, new_copy = new_store, post_copy = post;
            rt::fmat<double> UOLD(old_store.data(), LDIM, 4), UNEW(new_store.data(), LDIM, 4);
            rt::fvec<double> POST(post.data(), static_cast<long>(post.size()));

            rt::TerminalRedirect term;
            if (through_services) {
                // Emptied first, so the routine called below can come only from the install.
                bostra::flow_services() = {};
                bostra::install_usertg0_services();
                bostra::flow_services().postproc(UOLD, UNEW, POST);
            } else {
                bostra::postproc(UOLD, UNEW, POST);
            }
            EXPECT_EQ(term.output(), "");

            // For DT 0.3 and ALPHA 0.7 this is 0.045, which splits into TGA 0.0315 and TGA1
            // 0.0135.
            const double DTSQ2 = c.DT * c.DT / 2;
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTSTEP, c.DT);
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA, c.DT * c.BETA);
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA1, c.DT * (1 - c.BETA));
            EXPECT_DOUBLE_EQ(bostra::ctime_.DTSQ2, DTSQ2);
            EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA, DTSQ2 * c.ALPHA);
            EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA1, DTSQ2 * (1 - c.ALPHA));
            EXPECT_EQ(bostra::ctime_.TIME, 7);
            EXPECT_EQ(bostra::ctime_.DT, c.DT);
            EXPECT_EQ(old_store, old_copy);
            EXPECT_EQ(new_store, new_copy);
            EXPECT_EQ(post, post_copy);
        }
    }
}

}  // namespace postproc_test
