// narvel's registry of its blocks: it knows every block that a header of narvel or of the
// shared components it runs on declares, and one call puts them all back to the values they
// have when the program starts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "narvel/blocks/blocks.hpp"
#include "narvel/driver/run_state.hpp"
#include "runtime/stop.hpp"
#include "support/declared_blocks.hpp"
#include "surfs/control.hpp"

namespace {

TEST(NarvelRunState, TheRegistryKnowsEveryBlockDeclared) {
    const std::vector<std::string> names = narvel::run_state().names();
    const std::set<std::string> registered(names.begin(), names.end());
    EXPECT_EQ(registered.size(), names.size()) << "a block is registered twice";

    // Every block of narvel, its card blocks in ffld, and the blocks of the other shared
    // components it runs on, but the service tables (wiring, installed at start-up) and the
    // process-wide state the registry leaves alone. (ffld's other blocks and evalexp's are
    // bostra's.)
    const std::set<std::string> left_alone = {"rt::cprofile", "rt::cunits", "linalg::dense_kernel", "xg::glue"};
    const std::filesystem::path src = std::filesystem::path(FE2D_SOURCE_DIR) / "src";
    std::map<std::string, std::string> declared;
    for (const char* folder : {"narvel", "ffld", "gutil", "surfs", "runtime", "blas", "graph_interf"})
        for (const test::DeclaredBlock& b : test::declared_blocks(src, folder))
            if (!b.type.ends_with("Services") && !left_alone.count(b.name) &&
                (!b.name.starts_with("ffld::") || b.name.starts_with("ffld::narvel::")))
                declared[b.name] = b.header;
    ASSERT_GT(declared.size(), 120u) << "the headers were not read";
    for (const auto& [name, header] : declared)
        EXPECT_TRUE(registered.count(name)) << name << " (src/" << header << ") is not in narvel's registry";
    for (const std::string& name : registered)
        EXPECT_TRUE(declared.count(name)) << name << " is registered but no header declares it";
}

TEST(NarvelRunState, ResetPutsEveryBlockBackToItsStart) {
    narvel::cinout.NIN = 3;
    narvel::cnelcon.NFLAG = 1;
    narvel::cnelcon.NLIST(narvel::kMaxOrderList) = 12;
    surfs::surfc1.SWITCH.fill(1);
    rt::crunfail.FAILED = true;

    narvel::reset_run_state();

    EXPECT_EQ(narvel::cinout.NIN, 10);  // a block's own start values, not zeros
    EXPECT_EQ(narvel::cinout.NCONTROL, 14);
    EXPECT_EQ(narvel::cnelcon.NFLAG, 0);
    EXPECT_EQ(narvel::cnelcon.NLIST(narvel::kMaxOrderList), 0);
    for (int s : surfs::surfc1.SWITCH) EXPECT_EQ(s, 0);
    EXPECT_FALSE(rt::crunfail.FAILED);
}

}  // namespace
