// bostra (and quenby, built from this same file): compressible flow on adaptive quadrilateral meshes.
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/menus/main/main_menu.hpp"
#include "runtime/stop.hpp"

int main() {
    return rt::run_main([] {
        bostra::install_profile();
        bostra::main_program();
    });
}
