// Helpers of the estimator tests: fresh blocks and the problem hooks per test, the element
// library's own functions, fields written into the solution arrays on the mapped mesh, and one
// element's local problem assembled routine by routine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/estimator_hooks.hpp"
#include "support/mapped_field.hpp"
#include "support/project.hpp"

namespace test {

struct EstimatorTest : ::testing::Test {
    void SetUp() override {
        reset_ffld_blocks();
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::coeff_services() = {};
        bostra::cboint = {};
        fill_crrr();
        problem.install();
    }
    LibraryBubbles library;  // the element library's tables and functions
    EstimatorProblem problem;
};

// The local problem of one element, routine by routine.
struct LocalProblem {
    int NEL = 0;
    std::array<int, 9> NORD{};
    rt::Arr2<double, 2, 9> XYEL;
    rt::Arr2<double, bostra::kLocalDim, bostra::kLocalDim> A;
    rt::Arr1<double, bostra::kLocalDim> RHS;
    int NB = 0;

    rt::fvec<const int> nord() const { return rt::fvec<const int>(NORD.data(), 9); }
    int n() const { return bostra::ceqsys.NREQNS * NB; }

    // Loads NEL as the estimator does and clears the system.
    void load(int nel) {
        NEL = nel;
        bostra::estimator_orders(NEL, rt::fvec<int>(NORD.data(), 9));
        bostra::estimator_load(NEL, std::as_const(bostra::cuold.UOLD).view(), std::as_const(bostra::cunew.UNEW).view(),
                               XYEL.view());
        NB = bostra::nrdofb(NORD[8]);
        A.fill(0);
        RHS.fill(0);
    }
    // One of the four routines (1 melemb, 2 belemb, 3 delemb1, 4 delemb2).
    void add(int which) {
        const auto X = std::as_const(XYEL).view();
        const auto UO = std::as_const(bostra::cuold.UOLD).view();
        const auto UN = std::as_const(bostra::cunew.UNEW).view();
        switch (which) {
            case 1: bostra::melemb(nord(), X, bostra::kLocalDim, A.view(), RHS.view()); break;
            case 2: bostra::belemb(NEL, nord(), X, bostra::kLocalDim, A.view(), RHS.view()); break;
            case 3: bostra::delemb1(NEL, nord(), X, bostra::kLocalDim, A.view(), RHS.view(), UO, UN, 8000); break;
            default: bostra::delemb2(NEL, nord(), X, bostra::kLocalDim, A.view(), RHS.view(), UO, UN, 8000); break;
        }
    }
    void assemble() {
        for (int w = 1; w <= 4; ++w) add(w);
    }
    double max_rhs() const {
        double m = 0;
        for (int i = 1; i <= n(); ++i) m = std::max(m, std::fabs(RHS(i)));
        return m;
    }
};

}  // namespace test
