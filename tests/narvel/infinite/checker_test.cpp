// The checker of the half-plane field, run on a card script as a user would: its lines of
// differences and residuals are of order DD^2 away from the edge and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/elements/elements.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/fresnel.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "support/narvel_dir.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using zc = std::complex<double>;

struct Line {
    std::string label;
    zc value;
    bool has_value = false;
};

std::vector<Line> parse(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string s;
    while (std::getline(in, s)) {
        Line l;
        const auto open = s.find(" (");
        if (open != std::string::npos && s.back() == ')') {
            const auto comma = s.find(',', open);
            l.label = s.substr(1, open - 1);
            l.value = zc(std::stod(s.substr(open + 2, comma - open - 2)), std::stod(s.substr(comma + 1)));
            l.has_value = true;
        } else {
            l.label = s.substr(s.empty() ? 0 : 1);
        }
        lines.push_back(l);
    }
    return lines;
}

// Element 1 in figure 1, whose material is given.
void one_element(zc mu, zc eps, double sigma) {
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.MAXELES = 1;
    narvel::allocds();
    ds.ELEMS(1).type = "trian";
    ds.ELEMS(1).nfather = -10001;
    ds.NRELIS = ds.NRELES = 1;
    narvel::cphysics = {};
    narvel::cphysics.ZMU(1, 1) = mu;
    narvel::cphysics.ZEPS(1, 1) = eps;
    narvel::cphysics.SIGMA(1, 1) = sigma;
}

struct CheckerRun {
    int status = -1;
    std::vector<Line> lines;
};

CheckerRun run_checker(const std::string& cards, double omega) {
    test::NarvelDir dir(cards);
    narvel::comega.OMEGA = omega;
    narvel::cdfren1 = {};
    rt::TerminalRedirect term;
    CheckerRun r;
    r.status = test::stop_status([] { narvel::test(); });
    r.lines = parse(term.output());
    narvel::comega = {};
    return r;
}

// The script: DD, then per loop the points, each loop ended by a value beyond its limit.
std::string script(double dd) {
    std::ostringstream s;
    s.precision(17);
    s << "DD=" << dd << "\n"
      << "X=0.8\nY=0.6\n"     // lit side
      << "X=-1.1\nY=0.9\n"    // shadow
      << "X=-0.7\nY=-0.4\n"   // below the screen: incident and reflected
      << "X=2e6\nY=5\n"
      << "R=1.3\nPHI=0.4\n"
      << "R=0.6\nPHI=-2.5\n"
      << "R=2e6\nPHI=0\n"
      << "R=0.9\nPHI=2.2\n"
      << "R=1000001\nPHI=0\n"
      << "U=0.7\nU=-2.6\nU=1500\nU=2e6\n"  // F
      << "U=1.1\nU=1500\nU=2e6\n"          // B
      << "U=-0.4\nU=1.7\nU=1500\n"         // C and S: 1500 ends the loop
      << "U=1500\nU=2.9\nU=-1.3\nU=2e6\n"; // f and g: 1500 does not
    return s.str();
}

const std::vector<std::string> kDifferenceLabels = {"ZSOLX=", "ZSOLY=", "ZRHS1=", "ZRHS2=", "DIV=", "HR=", "HF=",
                                                    "HRR=",   "HFF=",   "HRF=",   "ZHELM=", "AR=",  "AF=",  "ARR=",
                                                    "AFF=",   "ARF=",   "ZFU =",  "ZFUU=",  "CU =", "CUU=", "SU =",
                                                    "SUU=",   "FU =",   "FUU=",   "GU =",   "GUU="};

bool is_difference(const std::string& label) {
    return std::find(kDifferenceLabels.begin(), kDifferenceLabels.end(), label) != kDifferenceLabels.end();
}

TEST(Checker, DifferencesAreOfOrderDDSquared) {
    one_element(1.0, 1.0, 0.0);
    const double omega = 3.0;
    const CheckerRun coarse = run_checker(script(0.02), omega);
    const CheckerRun fine = run_checker(script(0.01), omega);
    ASSERT_EQ(coarse.status, -1);
    ASSERT_EQ(coarse.lines.size(), fine.lines.size());

    // The headings, prompts and labels in the order of the seven loops.
    // (the reader's echoes of the answers, "X = 0.8", aside)
    std::vector<std::string> labels;
    for (const auto& l : fine.lines)
        if (l.has_value || l.label.find(" = ") == std::string::npos) labels.push_back(l.label);
    const std::vector<std::string> start = {"TEST: SET DD=?", "TEST FRESNEL:", "SET X,Y=?", "ZSOLX=", "ZSOLX=", "ZSOLY=",
                                            "ZSOLY=",         "ZCOEF1=",       "ZCOEF2=",   "ZRHS1=", "ZRHS2=", "DIV="};
    for (std::size_t k = 0; k < start.size(); ++k) EXPECT_EQ(labels[k].find(start[k]), 0u) << k;
    auto count = [&](const std::string& label) { return std::count(labels.begin(), labels.end(), label); };
    EXPECT_EQ(count("TEST FRESNEL:"), 4);  // three points, then X = 2e6 ends the loop
    EXPECT_EQ(count("DIV="), 3);
    EXPECT_EQ(count("TEST HDERIVAT:"), 3);
    EXPECT_EQ(count("ZHELM="), 2);
    EXPECT_EQ(count("ADERIVAT:"), 2);
    EXPECT_EQ(count("ARF="), 1);
    EXPECT_EQ(count("TEST FDERIVAT:"), 4);  // 1500 is evaluated
    EXPECT_EQ(count("ZFUU="), 3);
    EXPECT_EQ(count("TEST BDERIVAT:"), 3);
    EXPECT_EQ(count("ZB  ="), 2);
    EXPECT_EQ(count("TEST C,S derivat"), 3);  // 1500 ends it
    EXPECT_EQ(count("SUU="), 2);
    EXPECT_EQ(count("TEST F,G derivat"), 4);  // 1500 is evaluated
    EXPECT_EQ(count("GUU="), 3);
    EXPECT_EQ(labels.back(), "SET U=?");

    // Element 1 carries the medium of the field.
    for (const auto& l : fine.lines) {
        if (l.label == "ZCOEF1=") {
            EXPECT_EQ(l.value, zc(1.0));
        }
        if (l.label == "ZCOEF2=") {
            EXPECT_EQ(l.value, zc(omega * omega));
        }
    }

    // Every difference and residual is small and shrinks like DD^2 when DD is halved. Lines
    // below 1e-8 are round-off (the exact identities, and the arguments of 1500).
    int checked = 0;
    for (std::size_t k = 0; k < fine.lines.size(); ++k) {
        const Line& f = fine.lines[k];
        const Line& c = coarse.lines[k];
        if (!is_difference(f.label)) continue;
        ASSERT_EQ(f.label, c.label);
        EXPECT_LE(std::abs(f.value), 200 * 0.01 * 0.01) << f.label << " line " << k;
        if (std::abs(f.value) < 1e-8 || std::abs(c.value) < 1e-8) continue;
        const double ratio = std::abs(c.value) / std::abs(f.value);
        EXPECT_GT(ratio, 3.0) << f.label << " line " << k << ": " << c.value << " -> " << f.value;
        EXPECT_LT(ratio, 5.0) << f.label << " line " << k << ": " << c.value << " -> " << f.value;
        ++checked;
    }
    EXPECT_GT(checked, 45);
}

TEST(Checker, APointStraddlingTheScreenShowsLargeDifferences) {
    one_element(1.0, 1.0, 0.0);
    const CheckerRun r = run_checker("DD=0.001\nX=-0.8\nY=0.0004\nX=3e6\nY=0\nR=2e6\nPHI=0\nR=2e6\nPHI=0\n"
                              "U=2e6\nU=2e6\nU=2000\nU=2e6\n",
                              2.0);
    EXPECT_EQ(r.status, -1);
    std::vector<double> zsoly, zsolx;
    for (const auto& l : r.lines) {
        if (l.label == "ZSOLY=") zsoly.push_back(std::abs(l.value));
        if (l.label == "ZSOLX=") zsolx.push_back(std::abs(l.value));
    }
    ASSERT_EQ(zsoly.size(), 2u);
    // The neighbours (X, Y -+ DD) lie on opposite faces: E jumps across the screen.
    EXPECT_GT(*std::max_element(zsoly.begin(), zsoly.end()), 10.0);
    EXPECT_LT(*std::max_element(zsolx.begin(), zsolx.end()), 1e-3);
}

// ZCOEF1 = 1/ZMU and ZCOEF2 = OMEGA (OMEGA ZEPS - i SIGMA) come from element 1's material.
TEST(Checker, CoefficientsOfElementOne) {
    one_element(zc(2, 0), zc(4, -1), 0.5);
    const CheckerRun r = run_checker("DD=0.01\nX=0.5\nY=0.5\nX=3e6\nY=0\nR=2e6\nPHI=0\nR=2e6\nPHI=0\n"
                                     "U=2e6\nU=2e6\nU=2000\nU=2e6\n",
                                     3.0);
    EXPECT_EQ(r.status, -1);
    int found = 0;
    for (const auto& l : r.lines) {
        if (l.label == "ZCOEF1=") {
            EXPECT_EQ(l.value, zc(0.5, 0));
            ++found;
        }
        if (l.label == "ZCOEF2=") {
            EXPECT_EQ(l.value, zc(36, -10.5));
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST(Checker, EndOfTheScriptEndsTheRun) {
    one_element(1.0, 1.0, 0.0);
    const CheckerRun r = run_checker("DD=0.01\nX=0.5\nY=0.5\n", 2.0);
    EXPECT_EQ(r.status, 1);
}

}  // namespace
