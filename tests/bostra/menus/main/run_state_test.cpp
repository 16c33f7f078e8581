// bostra's registry of its blocks: it knows every block that a header of bostra or of the
// shared components it runs on declares, and one call puts them all back to the values they
// have when the program starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/menus/main/run_state.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "support/declared_blocks.hpp"

namespace {

const std::filesystem::path kSrc = std::filesystem::path(FE2D_SOURCE_DIR) / "src";

TEST(BostraRunState, TheRegistryKnowsEveryBlockDeclared) {
    const std::vector<std::string> names = bostra::run_state().names();
    const std::set<std::string> registered(names.begin(), names.end());
    EXPECT_EQ(registered.size(), names.size()) << "a block is registered twice";

    // Every block of bostra and of the shared components it runs on, but the service tables
    // (wiring, installed at start-up), narvel's card blocks, and the process-wide state the
    // registry leaves alone.
    const std::set<std::string> left_alone = {"rt::cprofile", "rt::cunits", "linalg::dense_kernel", "xg::glue"};
    std::map<std::string, std::string> declared;
    for (const char* folder : {"bostra", "ffld", "gutil", "evalexp", "surfs", "runtime", "blas", "graph_interf"})
        for (const test::DeclaredBlock& b : test::declared_blocks(kSrc, folder))
            if (!b.type.ends_with("Services") && !left_alone.count(b.name) && !b.name.starts_with("ffld::narvel::"))
                declared[b.name] = b.header;
    ASSERT_GT(declared.size(), 200u) << "the headers were not read";
    for (const auto& [name, header] : declared)
        EXPECT_TRUE(registered.count(name)) << name << " (src/" << header << ") is not in bostra's registry";
    for (const std::string& name : registered)
        EXPECT_TRUE(declared.count(name)) << name << " is registered but no header declares it";
}

TEST(BostraRunState, ResetPutsEveryBlockBackToItsStart) {
    bostra::cmode.MODE = 1;
    bostra::cmode.NPROB = 7;
    bostra::cunew.UNEW(bostra::kMaxDofs, 2) = 3.5;
    bostra::erinfo.PIVMIN = 1;
    bostra::cbuff3.IPOS = 9;
    bostra::cbuff3.IREC = 4;
    ffld::cinout.IN = 69;
    ffld::cflnam.NAME(2) = "demo.err";
    rt::crunfail.FAILED = true;

    bostra::reset_run_state();

    EXPECT_EQ(bostra::cmode.MODE, 0);
    EXPECT_EQ(bostra::cmode.NPROB, 0);
    EXPECT_EQ(bostra::cunew.UNEW(bostra::kMaxDofs, 2), 0.0);
    EXPECT_EQ(bostra::erinfo.PIVMIN, 2.2e-25);  // a block's own start values, not zeros
    EXPECT_EQ(bostra::cbuff3.IPOS, 1);
    EXPECT_EQ(bostra::cbuff3.IREC, 1);
    EXPECT_EQ(ffld::cinout.IN, 5);
    EXPECT_EQ(ffld::cinout.ILOG, 77);
    EXPECT_EQ(ffld::cflnam.NAME(2), rt::Text80{});
    EXPECT_FALSE(rt::crunfail.FAILED);
}

}  // namespace
