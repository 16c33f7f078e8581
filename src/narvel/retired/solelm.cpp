// solelm: the retired scalar solution gather.
#include "ffld/messages.hpp"
#include "narvel/retired/retired.hpp"
#include "runtime/units.hpp"

namespace narvel {

void solelm(int, rt::fvec<double>) {
    if (csolelm.IROUT == 100) return;
    csolelm.IROUT = 100;
    rt::term_write("SOLELM: inoperational-real*8 routine");
    ffld::pause_();
}

}  // namespace narvel
