// bostra: compressible flow on adaptive quadrilateral meshes.
#include "bostra/main/main_menu.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"

int main() {
    rt::program = rt::Program::bostra;
    return rt::run_main([] { bostra::main_program(); });
}
