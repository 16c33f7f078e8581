// The error of narvel's scattering example against the exact scattered field, under h, p and
// the radial order of the infinite elements, at two radii of the ring: examples/narvel-scatter
// (a plane wave of wave number 2 from 180 degrees, the cylinder r = 0.5 on which H_z vanishes,
// the annulus up to the ring closed by infinite elements, exterior material 1, 1) with other
// cells per quadrant, orders of the cells, radial orders and ring radii, each solved by the
// program's own routines in this process. The error is the relative L2 error of E over the
// annulus (the finite elements), against the exact field that TWODIM draws as COMP 4 and 5.
// Prints:
//   1. per ring radius (1.5 and 2.5), radial order 4: the error by the cells per quadrant
//      (1 x 1, 2 x 2, 4 x 4) and the order of the cells (2, 3, 4);
//   2. on 2 x 2 cells of order 4: the error by the radial order (0, 1, 2, 3, 4, 6, 8), per
//      ring radius;
//   3. at radial order 1, cells of order 4: 2 x 2 and 4 x 4 cells at both radii;
//   4. the example's own mesh (1 x 1 cells of order 3, radius 1.5, radial order 4), in per cent.
// A run whose output a page shows (a block marked "bench: narvel_scatter_bench") finds the
// block's lines in what it printed and ends with status 1 when one is missing (bench_docs.hpp);
// "narvel_scatter_bench docs-check LOG" checks them against a saved output.
//
//   narvel_scatter_bench
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_docs.hpp"
#include "narvel/infinite/scatter_case.hpp"

namespace {

// The error of one case, or -1 (printed as a failure) when the run did not end as it should;
// the solver's reports on standard error are left out.
double error_of(const std::string& order, const std::string& ring, const std::string& cells, const std::string& radius) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
        ::dup2(::fileno(null), 2);
        std::fclose(null);
    }
    const scattercase::Measures m = scattercase::run(order, ring, 0, cells, radius);
    ::dup2(saved, 2);
    ::close(saved);
    if (m.status != 0) {
        std::printf("the run of cells %s, order %s, ring %s, radius %s ended with status %d:\n%s\n", cells.c_str(), order.c_str(),
                    ring.c_str(), radius.c_str(), m.status, m.output.substr(m.output.size() > 600 ? m.output.size() - 600 : 0).c_str());
        return -1;
    }
    return m.error;
}

std::string cell(double e) {
    char b[32];
    if (e < 0) return "failed";
    std::snprintf(b, sizeof b, "%.1e", e);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (int status = 0; bench_docs::docs_check_command("narvel_scatter_bench", argc, argv, status)) return status;
    bench_docs::DocsTee docs(bench_docs::run_name("narvel_scatter_bench", argc, argv));
    const auto start = std::chrono::steady_clock::now();
    int runs = 0, failed = 0;
    const auto count = [&runs, &failed](double e) {
        ++runs;
        failed += e < 0;
        return e;
    };
    std::printf("the scattering example: relative L2 error of E over the annulus against the exact scattered field\n");
    const char* radii[] = {"1.5", "2.5"};
    for (const char* R : radii) {
        std::printf("\nring radius %s, N = 4: cells per quadrant by the order of the cells\n", R);
        std::printf("%-8s %9s %9s %9s\n", "cells", "order 2", "order 3", "order 4");
        for (const char* cells : {"1 1", "2 2", "4 4"}) {
            std::printf("%c x %-4c", cells[0], cells[2]);
            for (const char* order : {"22", "33", "44"}) std::printf(" %9s", cell(count(error_of(order, "4 1 1", cells, R))).c_str());
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::printf("\n2 x 2 cells of order 4 by the radial order N\n");
    std::printf("%-12s", "ring radius");
    for (const char* n : {"0", "1", "2", "3", "4", "6", "8"}) std::printf("   N = %s", n);
    std::printf("\n");
    for (const char* R : radii) {
        std::printf("%-12s", R);
        for (const char* ninf : {"0 1 1", "1 1 1", "2 1 1", "3 1 1", "4 1 1", "6 1 1", "8 1 1"})
            std::printf(" %7s", cell(count(error_of("44", ninf, "2 2", R))).c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("\nradial order 1, cells of order 4\n");
    for (const char* cells : {"2 2", "4 4"})
        for (const char* R : radii)
            std::printf("%c x %c cells, ring radius %s: %s\n", cells[0], cells[2], R, cell(count(error_of("44", "1 1 1", cells, R))).c_str());
    const double example = count(error_of("33", "4 1 1", "1 1", "1.5"));
    std::printf("\nthe example's mesh (1 x 1 cells of order 3, ring radius 1.5, N = 4): %.1f per cent\n", 100 * example);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d of %d runs failed\n", failed, runs);
    std::printf("wall clock: %.1f s\n", seconds);
    return (failed > 0 ? 1 : 0) | docs.check();
}
