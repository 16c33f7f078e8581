// The text form of SAVE against the reference formatter (printf's "%.*e" with a string per
// piece, as the dumps were written before): the text file of a data base is, byte for byte,
// the reference's lines of the items of its direct-access file; RECOVER of the text and a
// second SAVE write the same bytes again; and the value field matches the reference on random
// values of every magnitude.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/restart/restart.hpp"
#include "dump_fixture.hpp"
#include "dump_test_fixture.hpp"
#include "support/bostra_mesh.hpp"
#include "support/e_format_reference.hpp"
#include "support/tempdir.hpp"

namespace dump_text_test {

using namespace bostra;  // NOLINT: the blocks by their names

constexpr int kText = 1, kBinary = 0;

// The reals of a direct-access dump file, every record whole.
std::vector<double> raw_items(const std::string& path) {
    const std::string bytes = test::read_file(path);
    std::vector<double> v(bytes.size() / sizeof(double));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(double));
    return v;
}

struct DumpTextForm : test::DumpTest {
    static bool save(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
    static bool recover(const std::string& name, int form) {
        ciunfor.IUNFOR = form;
        return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
    }
};

TEST_F(DumpTextForm, ASaveInTextIsTheReferenceLinesOfItsItemsAndComesBackTheSame) {
    auto mesh = test::BostraMesh::lshape(2, {2, 2, 8, 3});
    mesh.hand_over();
    std::mt19937 rng(3);
    mesh.refine_randomly(rng, 20);
    test::fill_dump_values(rng);  // values of 61 decades, subnormal, -0, three-digit exponents
    ASSERT_TRUE(save("data/D", kBinary));
    ASSERT_TRUE(save("data/T", kText));
    const std::string text = test::read_file("data/T");
    EXPECT_EQ(text, test::reference::dump_text(raw_items("data/D")));
    ASSERT_TRUE(recover("data/T", kText));
    ASSERT_TRUE(save("data/T2", kText));
    EXPECT_TRUE(test::read_file("data/T2") == text);
}

TEST(DumpTextField, RandomValuesAsTheReferenceWritesThem) {
    std::mt19937_64 rng(7);
    long faults = 0;
    std::string first;
    for (long i = 0; i < 200000; ++i) {
        const double v = i % 2 ? std::bit_cast<double>(rng())
                               : std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 100) - 90);
        const std::string got = dump_e22(v), want = test::reference::dump_e22(v);
        if (got != want && faults++ == 0) first = got + " for " + want;
    }
    EXPECT_EQ(faults, 0) << first;
}

}  // namespace dump_text_test
