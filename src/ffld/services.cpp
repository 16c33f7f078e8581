/*
 * Hands callers references to shared objects, each built the first time its accessor runs.
 */
#include "ffld/services.hpp"

namespace ffld {

WindowServices& window_services() {
    static WindowServices s;
    return s;
}

EvalServices& eval_services() {
    static EvalServices s;
    return s;
}

}  // namespace ffld

namespace ffld {

NarvelReader& narvel_reader() {
    // Lives until program exit, so state set through one call is seen by later ones.
    static NarvelReader r;
    return r;
}

}  // namespace ffld
