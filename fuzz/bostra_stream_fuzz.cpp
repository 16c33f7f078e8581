// A whole bostra run: the input is "config.sys", a form feed, then the project's deck (an input
// without a form feed is the deck alone, under a command-mode configuration with two
// customised problems). The deck is read through the card reader, the main menu, the problem
// menus and the module menu, with an include file and an EVAL file at hand (and INCLUDE of
// missing files), continuation lines, expressions and history commands. The terminal answers
// the project prompt and a few halts and pauses, then ends.
#include "bostra/menus/main/main_menu.hpp"
#include "support.hpp"

namespace {

constexpr std::string_view kConfig =
    "MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,2\n"
    "FLOW                                    compressible flow\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
    "DIFF                                    diffusion\n"
    "EQUATION=1,SYMMETRIC=1,COUPLE=1\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    const std::string_view input = fuzz::as_text(data, size);
    const std::size_t split = input.find('\f');
    fuzz::write_file("config.sys", split == std::string_view::npos ? kConfig : input.substr(0, split));
    fuzz::write_file("decks/fz.com", split == std::string_view::npos ? input : input.substr(split + 1));
    fuzz::write_file("DECKS/FOO.INC", "# included\nSTANDARD,A=%1+2\nH\n");
    fuzz::write_file("decks/abc.eva", "P=2.*3.\nQ=P+1.\n?Q\n");
    rt::TerminalRedirect term("FZ\n" + fuzz::go_lines(6));
    fuzz::run([] { bostra::main_program(); });
    return 0;
}
