// The piece lists of a picture: allocated by the picture that uses them, freed when it ends.
#include <new>
#include <string>

#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

void allocate_graphmod() {
    auto& g = graphmod;
    try {
        g.IGTRCU.assign(kMaxPieces, 0);
        g.IGTRNO.assign(kMaxPieces, 0);
        g.IGTR.assign(kMaxPieces, 0);
        g.IGSTR.assign(kMaxStrips, 0);
        g.RGTRZ.assign(kMaxPieces, 0.0);
        g.RGTR.assign(kMaxSlots, 0.0);
    } catch (const std::bad_alloc&) {
        g = Graphmod{};
        rt::fail_run(rt::fmt::free("GRAPHMOD: NO MEMORY FOR THE PIECE LISTS"));
    }
}

void free_graphmod() { graphmod = Graphmod{}; }

void require_graphmod(const char* ROUTINE) {
    if (!graphmod.allocated()) rt::fail_run(rt::fmt::free(ROUTINE, ": THE PIECE LISTS ARE NOT ALLOCATED"));
}

}  // namespace narvel
