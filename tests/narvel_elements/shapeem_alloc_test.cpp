// shape2tem and shape2qem run at every quadrature point: they must not allocate. This test
// program counts every operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/shapeem.hpp"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n > 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(ShapeEm, EvaluationsDoNotAllocate) {
    const emtest::Orders tri = {5, 6, 7, 7}, quad = {2, 3, 4, 5, 45};
    emtest::Em r;
    const long before = allocations.load();
    for (int i = 0; i < 50; ++i) {
        emtest::em_into(r, tri, 0.01 * i, 0.3);
        emtest::em_into(r, quad, 0.02 * i, 0.7);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(r.nE, 14 + 4 + 5 * (4 + 1) + 4 * (5 + 1));
}

}  // namespace
