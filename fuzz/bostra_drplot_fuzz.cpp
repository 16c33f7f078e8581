// DRPLOT's data file data/xyplot, read from the flow run's post-processing menu. The input's
// first line is the DRPLOT card (its options: BSPLINE, FACTOR=, LEVELX=, LEVELY=, NOSCALE,
// LASER=; a line without DRPLOT gets it in front), the rest is the file. Every file must be
// refused with a message or drawn, never a fault.
#include "bostra_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t eol = std::min(text.find('\n'), text.size());
    std::string card(text.substr(0, eol));
    if (card.find("DRPLOT") == std::string::npos) card = "DRPLOT," + card;
    const std::string file(text.substr(std::min(eol + 1, text.size())));
    const auto [head, tail] = fuzz::flow_deck();
    fuzz::bostra_session({{"config.sys", fuzz::example_file("bostra-flow/config.sys")},
                          {"decks/flow.com", head + fuzz::without_lines(card, "MAXTIME") + tail},
                          {"data/xyplot", file}},
                         "flow\n" + fuzz::go_lines(12), 20);
    return 0;
}
