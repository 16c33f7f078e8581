// bostra (and quenby, built from this same file): compressible flow on adaptive quadrilateral meshes.
#include "bostra/commons/profile.hpp"
#include "bostra/main/main_menu.hpp"
#include "runtime/stop.hpp"

int main() {
    return rt::run_main([] {
        bostra::install_profile();
        bostra::main_program();
    });
}
