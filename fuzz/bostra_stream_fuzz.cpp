// A whole bostra command stream: the input is the project's deck, read through the card reader
// and the main menu, with an include file and an EVAL file at hand (and INCLUDE of missing
// files), continuation lines, expressions and history commands. The terminal answers the
// project prompt and a few halts, then ends.
#include "bostra/main/main_menu.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    fuzz::write_file("decks/fz.com", fuzz::as_text(data, size));
    fuzz::write_file("DECKS/FOO.INC", "# included\nSTANDARD,A=%1+2\nH\n");
    fuzz::write_file("decks/abc.eva", "P=2.*3.\nQ=P+1.\n?Q\n");
    rt::TerminalRedirect term("FZ\n" + fuzz::go_lines(6));
    fuzz::run([] { bostra::main_program(); });
    return 0;
}
