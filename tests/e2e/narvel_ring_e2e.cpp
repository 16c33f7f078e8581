// narvel with a ring of infinite elements, headless: the start-up questions in the order the
// program reads them (frequency, problem, direction of the plane wave, radial order and
// exterior material), answers asked again, the ring's inconsistencies, SOLVE with the ring,
// and the cylinder-scattering example.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_ring_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;
using test::example;

// Replaces every line that starts with LINE_START.
void edit_input(const std::string& line_start, const std::string& replacement) {
    std::string input = test::read_file("files/input");
    std::size_t at = 0;
    int n = 0;
    while ((at = input.find("\n" + line_start, at)) != std::string::npos) {
        input.replace(at + 1, input.find('\n', at + 1) - at - 1, replacement);
        at += 1;
        ++n;
    }
    ASSERT_GT(n, 0) << line_start;
    test::write_file("files/input", input);
}

TEST(NarvelRing, ShippedExampleAsksInOrder) {
    test::TempDir dir;
    const std::string answers = example("narvel-ring");
    auto r = test::run_program(test::narvel_exe(), answers);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {"exinit: SET FREQUENCY OMEGA", "S E L E C T   P R O B L E M:",
                                       "set direction of propagation, 0<angle<360 deg",
                                       "morvik: generate infinite elements...", " ... NRINFELEM = 4  Arad = 2.0\n",
                                       "... Ninf,Xmiu,Epsilon = ? ", "DISPLAY MESH"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "set direction of propagation"), 1) << r.out;
    EXPECT_EQ(test::count_of(r.out, "Ninf,Xmiu,Epsilon"), 1) << r.out;
}

TEST(NarvelRing, Answers) {
    struct Case {
        const char* name;
        const char* answers;
        int status;
        std::vector<std::string> texts;  // in this order
        int prompts;
    };
    const Case cases[] = {
        // A script's refused answer ends the run there: its next lines are not read for it.
        {"a bad answer", "4.0\n4\n45\n-1 1 1\n2 1 1\nMESH\nEND\n", 1,
         {"THE RADIAL ORDER MUST BE 0 OR ABOVE", " LINE 4 OF THE TERMINAL INPUT: -1 1 1\n"
                                                " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
         1},
        {"too many local dofs", "4.0\n4\n45\n40 1 1\n1 1 1\nEND\n", 1,
         {">>infelemEM<< small declaration ", " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}, 1},
        {"end of input at the ring", "4.0\n4\n45\n", 1, {"*** END OF TERMINAL INPUT WHILE READING Ninf,Xmiu,Epsilon"},
         1},
        {"end of input at the direction", "4.0\n4\n", 1,
         {"set direction of propagation", "*** END OF TERMINAL INPUT WHILE READING the direction of propagation"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        example("narvel-ring");
        auto r = test::run_program(test::narvel_exe(), c.answers);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, c.texts)) << r.out;
        EXPECT_EQ(test::count_of(r.out, "... Ninf,Xmiu,Epsilon = ? "), c.prompts) << r.out;
    }
}

TEST(NarvelRing, InconsistentRings) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* message;
    };
    const Case cases[] = {
        {"an open ring: the first quarter without flag 9",
         [] {
             std::string input = test::read_file("files/input");
             const std::size_t at = input.find("\n1090 ");
             ASSERT_NE(at, std::string::npos);
             input.replace(at + 1, 4, "1000");
             test::write_file("files/input", input);
         },
         ">>INFELDAT<< 2*Pi /= sumtheta "},
        {"flag 9 on the inner arcs too: the ring side is the inner one, run clockwise",
         [] { edit_input("1090 ", "9090"); }, ">>INFELDAT<< wrong dtheta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string answers = example("narvel-ring");
        c.edit();
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Ninf,Xmiu,Epsilon"), std::string::npos) << r.out;
    }
}

// SOLVE walks the finite and infinite elements: the prefront takes the infinite elements'
// groups (of radial order 0 too, whose p groups are empty), the elimination takes their
// matrices, and a second SOLVE starts again from scratch.
TEST(NarvelRing, SolveWithTheRing) {
    for (const char* ninf : {"2, 1., 1.", "0 1 1"}) {
        SCOPED_TRACE(ninf);
        test::TempDir dir;
        example("narvel-ring");
        auto r = test::run_program(test::narvel_exe(), std::string("4.0\n4\n45\n") + ninf + "\nSOLVE\nSOLVE\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(test::count_of(r.err, "COMPLETED PREFRONT"), 2) << r.err;
        EXPECT_TRUE(test::in_order(r.out, {"... Ninf,Xmiu,Epsilon = ? ", "SOLVE the problem", "SOLVE the problem",
                                           "SOLVE the problem"}))
            << r.out;
    }
}

// The cylinder-scattering example as shipped: the frequency, the ring, then at the first
// SOLVE the problem menu and the direction of the incident wave; the natural data on the
// cylinder are scaled.
TEST(NarvelRing, ScatterExample) {
    test::TempDir dir;
    const std::string answers = example("narvel-scatter");
    auto r = test::run_program(test::narvel_exe(), answers);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {"exinit: SET FREQUENCY OMEGA", " ... NRINFELEM = 4  Arad = 1.5\n",
                                       "... Ninf,Xmiu,Epsilon = ? ", "S E L E C T   P R O B L E M:",
                                       "set direction of propagation, 0<angle<360 deg", " BCELEM: second eqn scaled !!!\n",
                                       "SOLVE the problem"}))
        << r.out;
    EXPECT_NE(r.err.find("COMPLETED PREFRONT"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("EXACTINF"), std::string::npos) << r.out;
}

}  // namespace

}  // namespace narvel_ring_e2e
