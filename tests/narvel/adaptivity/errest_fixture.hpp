// Test support for the error estimator: meshes of the hp fixture, the reading of a local
// problem back out of its block after the solve (the right-hand side before the forward
// elimination, the local solution), counts by the closed formulas of the element spaces, and
// the one-dimensional side functions evaluated independently.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "narvel/solve/solve_fixture.hpp"
#include "narvel/adaptivity/estimator.hpp"
#include "narvel/constraints/crrr.hpp"

namespace etest {

using stest::HpMesh;
using stest::Pt;
using stest::zc;

// Counts of an element at orders O (4 entries for a triangle, 5 for a quadrilateral).
struct Counts {
    int ne = 0, np = 0;
    int n() const { return ne + np; }
};
inline Counts counts(const std::vector<int>& o) {
    if (o.size() == 4) {
        const int b = o[0] + o[1] + o[2], p = o[3];
        return {b + p * p + 2, b + 3 + p * (p - 1) / 2};
    }
    const int c = o[0] + o[1] + o[2] + o[3], h = o[4] / 10, v = o[4] % 10;
    return {c + 4 + h * (v + 1) + v * (h + 1), c + 4 + h * v};
}

// The orders of active element NEL.
inline std::vector<int> orders_of(int nel) {
    std::array<int, 5> o{};
    narvel::findap(nel, o);
    return std::vector<int>(o.begin(), o.begin() + HpMesh::nsides(nel) + 1);
}

// The enriched orders of the estimator: every side whose flag is not 1 and the middle raised.
inline std::vector<int> enriched(int nel) {
    std::vector<int> o = orders_of(nel);
    int flags = HpMesh::E(nel).bcond;
    const int n = HpMesh::nsides(nel);
    for (int s = 0; s < n; ++s, flags /= 10)
        if (flags % 10 != 1) ++o[static_cast<std::size_t>(s)];
    o.back() += n == 3 ? 1 : 11;
    return o;
}

// The factors and forward-eliminated right-hand side that gausse_m leaves in a block, read
// back: the right-hand side before the elimination (B(i) = B'(i) + sum_{j<i} A(i,j)/A(j,j)
// B'(j)) and the solution (back substitution).
template <int LD>
std::vector<zc> rhs_before_solve(const narvel::CerrestBlock<LD>& B, int n) {
    auto a = [&](int i, int j) { return B.ARMOD[static_cast<std::size_t>((i - 1) + (j - 1) * LD)]; };
    std::vector<zc> r(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        zc s = B.ZRHS[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j < i; ++j) s += a(i, j) / a(j, j) * B.ZRHS[static_cast<std::size_t>(j - 1)];
        r[static_cast<std::size_t>(i - 1)] = s;
    }
    return r;
}
template <int LD>
std::vector<zc> local_solution(const narvel::CerrestBlock<LD>& B, int n) {
    auto a = [&](int i, int j) { return B.ARMOD[static_cast<std::size_t>((i - 1) + (j - 1) * LD)]; };
    std::vector<zc> x(static_cast<std::size_t>(n));
    for (int i = n; i >= 1; --i) {
        zc s = B.ZRHS[static_cast<std::size_t>(i - 1)];
        for (int k = i + 1; k <= n; ++k) s -= a(i, k) * x[static_cast<std::size_t>(k - 1)];
        x[static_cast<std::size_t>(i - 1)] = s / a(i, i);
    }
    return x;
}

// The one-dimensional functions of order p on [0, 1]: 1 - x, x, x(1 - x)(x - 1/2)^(k-1).
inline std::vector<double> side_functions(int p, double x) {
    std::vector<double> v = {1.0 - x, x};
    for (int k = 1; k <= p - 1; ++k) v.push_back(x * (1.0 - x) * std::pow(x - 0.5, k - 1));
    return v;
}

class Estimator : public stest::Solve {
protected:
    void SetUp() override {
        Solve::SetUp();
        narvel::cerrest = {};
    }
    void TearDown() override {
        narvel::cerrest = {};
        Solve::TearDown();
    }

    // errest with the terminal captured; the stop status (-1 when it returned).
    int estimate(int nel, double& error, std::string* out = nullptr, const std::string& terminal = "") {
        rt::TerminalRedirect term(terminal);
        const int status = test::stop_status([&] { narvel::errest(nel, error); });
        if (out) *out = term.output();
        return status;
    }
};

}  // namespace etest
