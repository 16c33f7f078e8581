// enrich2: the stand-in of an enrichment.
#include "bostra/flow/usertg1/flow_post.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

void enrich2() {
    rt::term_write(rt::fmt::free("FAKE ENRICH2"));
    ffld::pause_();
}

}  // namespace bostra
