// narvel: time-harmonic Maxwell problems on hp meshes.
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

int main() {
    rt::program = rt::Program::narvel;
    return rt::run_main([] {
        rt::term_write(" narvel: the start-up sequence is not built yet");
        rt::stop_run(rt::kStatusError, "not built");
    });
}
