// Test support: how many times this program has called operator new. A test that uses it links
// test_alloc_count, which replaces the global operator new and delete by counting versions;
// give such a test a program of its own.
#pragma once

namespace test {

long allocations();

}  // namespace test
