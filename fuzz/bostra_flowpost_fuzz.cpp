// The flow run's post-processing menu: the shipped flow example (48 elements, a profile WALL
// along its lower wall, its x-y curve file) after the EXECUTE dialogue, whose first menu reads
// the input's lines: the plot commands with their options (NEL, COMP, OLDSOL, NEWSOL-OLDSOL,
// LEVEL, FILL, EYE, DIVISION, ZOOM, PROFILE=, DUMPPROF and its NFILE answer, LASER=, MESH and
// its own menu, SWITCH, ADAPTH and its dialogue). Lines that ask for time steps are left out,
// so that a session stays short. Every line must be drawn, answered or refused with a message.
#include "bostra_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [head, tail] = fuzz::flow_deck();
    const std::string lines = fuzz::without_lines(fuzz::as_text(data, size), "MAXTIME");
    fuzz::bostra_session({{"config.sys", fuzz::example_file("bostra-flow/config.sys")},
                          {"decks/flow.com", head + lines + tail},
                          {"data/xyplot", fuzz::example_file("bostra-flow/data/xyplot")}},
                         "flow\n" + fuzz::go_lines(12), 20);
    return 0;
}
