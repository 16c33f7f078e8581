// mesh_call: the stand-alone driver of the refinement menu.
#include <new>
#include <string>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The kinds of the prompt are initwin's kinds 2 to 6: initwin's kind 1 is the hardware
// palette, which this prompt does not offer.
constexpr int kPromptKinds = 5;

// Creates V with N zeroes; the status of the creation (0, or 1 when it failed). WHICH numbers
// the array for the test hook.
template <class T>
int create(rt::Vec1<T>& V, long N, int WHICH) {
    if (mesh_call_hooks.fail_allocation == WHICH) return 1;
    try {
        V.assign(N, T{});
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

}  // namespace

void mesh_call() {
    rt::term_write("PLEASE SELECT KIND OF WINDOW FOR GRAPHICS");
    rt::term_write("1-B&W, 2-Gray16, 3-Gray256, 4-Color16, 5-Color256");
    const int KIND = ask_in_range("the kind of window", 1, kPromptKinds);
    initwin(KIND + 1);

    auto& g = graphmod;
    const int i1 = create(g.IGTRCU, kMaxPieces, 1), i2 = create(g.IGTRNO, kMaxPieces, 2),
              i3 = create(g.IGTR, kMaxPieces, 3), i4 = create(g.IGSTR, kMaxStrips, 4),
              i5 = create(g.RGTRZ, kMaxPieces, 5), i6 = create(g.RGTR, kMaxSlots, 6);
    if (i1 != 0 || i2 != 0 || i3 != 0 || i4 != 0 || i5 != 0 || i6 != 0) {
        free_graphmod();
        const std::string statuses = rt::fmt::free("sth NOT allocated i1-6 = ", i1, i2, i3, i4, i5, i6);
        rt::fail_run({"GRAPH:", statuses});
    }
    // Released also when the run stops inside the menu. (Freeing cannot fail here: the
    // message of a failed release has no cause to be written.)
    struct Release {
        ~Release() { free_graphmod(); }
    } release;
    if (mesh_call_hooks.before_menu) mesh_call_hooks.before_menu();
    mesh();
}

}  // namespace narvel
