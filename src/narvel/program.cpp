// narvel: time-harmonic Maxwell problems on hp meshes.
#include "narvel/blocks/profile.hpp"
#include "narvel/driver/startup.hpp"
#include "runtime/stop.hpp"

int main() {
    return rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
}
