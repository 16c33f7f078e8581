// narvel's registry of its blocks: it knows every block that a header of narvel declares, and
// one call puts them all back to the values they have when the program starts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "narvel/blocks/blocks.hpp"
#include "narvel/driver/run_state.hpp"
#include "support/declared_blocks.hpp"

namespace {

const std::filesystem::path kSrc = std::filesystem::path(FE2D_SOURCE_DIR) / "src";

TEST(NarvelRunState, TheRegistryKnowsEveryBlockDeclared) {
    const std::vector<std::string> names = narvel::run_state().names();
    const std::set<std::string> registered(names.begin(), names.end());
    EXPECT_EQ(registered.size(), names.size()) << "a block is registered twice";

    // Every block of narvel but the service tables (wiring, installed at start-up).
    std::map<std::string, std::string> declared;
    for (const test::DeclaredBlock& b : test::declared_blocks(kSrc, "narvel"))
        if (!b.type.ends_with("Services")) declared[b.name] = b.header;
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

    narvel::reset_run_state();

    EXPECT_EQ(narvel::cinout.NIN, 10);  // a block's own start values, not zeros
    EXPECT_EQ(narvel::cinout.NCONTROL, 14);
    EXPECT_EQ(narvel::cnelcon.NFLAG, 0);
    EXPECT_EQ(narvel::cnelcon.NLIST(narvel::kMaxOrderList), 0);
}

}  // namespace
