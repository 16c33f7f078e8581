// narvel: time-harmonic Maxwell problems on hp meshes.
#include "narvel/driver/startup.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

int main() {
    rt::program = rt::Program::narvel;
    return rt::run_main([] { narvel::MAIN(); });
}
