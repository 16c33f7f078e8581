// One card line through the splitting and the field conversion, in bostra's and in narvel's
// form. The first byte chooses the program; the rest is the line.
#include <array>

#include "ffld/card.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::enter_workdir();
    const bool narvel = (data[0] & 1) != 0;
    std::string line(fuzz::as_text(data + 1, size - 1));
    fuzz::reset_blocks(narvel ? fuzz::Program::narvel : fuzz::Program::bostra);
    rt::TerminalRedirect term(fuzz::go_lines(4));
    fuzz::run([&] {
        if (narvel) {
            // narvel's reader takes the line (and any following lines) from "files/debug",
            // through the asker, the one reader of that file.
            fuzz::write_file("files/debug", line);
            narvel::initffld();
            int ierr = 0;
            narvel::read_menu_card(ffld::narvel::cdebug.IN, ierr);
        } else {
            for (char& c : line)
                if (c == '\n' || c == '\r') c = ' ';
            ffld::CardLine card(line);
            ffld::upper(card);
            std::array<int, ffld::kMaxLineFields> ibeg{}, iend{};
            int nf = 0, last = 0;
            ffld::prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
            ffld::iodati.MAXFLD = 30;
            if (last <= 80) ffld::parse_line_fields(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf);
        }
    });
    return 0;
}
