// The expression compiler and evaluator: each input line (cut as a file is) is taken once as
// an EVAL-mode line and once as the text of an expression field.
#include "evalexp/evalexp.hpp"
#include "runtime/textlines.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    rt::TerminalRedirect term(fuzz::go_lines(4));
    std::string_view text = fuzz::as_text(data, size);
    fuzz::run([&] {
        evalexp::initeval();
        evalexp::install_services();
        // Lines as an EVAL file's are read (a CR alone ends one too).
        rt::TextLineCursor cursor(text);
        std::string line;
        for (int lines = 0; lines < 120 && cursor.next(line); ++lines) {
            evalexp::evpack(rt::fpad(line, 80));
            if (evalexp::clac1c.nusrfl >= evalexp::kMaxStored) continue;
            int k = ++evalexp::clac1c.nusrfl;
            evalexp::calc1a.TEXT(k) = line;
            evalexp::eval(0, evalexp::calc1a.TEXT(k), &evalexp::calc1b.IRPN(1, k), evalexp::calc1b.NRPN(k));
        }
    });
    return 0;
}
