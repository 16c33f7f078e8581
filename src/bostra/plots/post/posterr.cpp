// posterr: the ERROR choice of POST.
#include "bostra/plots/post/post.hpp"
#include "bostra/display/wrfake/wrfake.hpp"

namespace bostra {

void posterr(int& ICH, rt::fmat<double> /*UOLD*/, rt::fmat<double> UNEW) {
    ICH = 0;
    pickest(UNEW, static_cast<int>(UNEW.ld()));
}

}  // namespace bostra
