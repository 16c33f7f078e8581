// narvel: time-harmonic Maxwell problems on hp meshes.
#include "blas/gemm.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/driver/startup.hpp"
#include "runtime/stop.hpp"

int main(int, char** argv) {
    linalg::one_thread_pool(argv);
    return rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
}
