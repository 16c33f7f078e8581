// The expression compiler and evaluator: each input line is taken once as an EVAL-mode line
// and once as the text of an expression field.
#include "evalexp/evalexp.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::reset_blocks(fuzz::Program::bostra);
    rt::TerminalRedirect term(fuzz::go_lines(4));
    std::string_view text = fuzz::as_text(data, size);
    fuzz::run([&] {
        evalexp::initeval();
        evalexp::install_services();
        std::size_t pos = 0;
        for (int lines = 0; pos < text.size() && lines < 120; ++lines) {
            std::size_t e = text.find('\n', pos);
            if (e == std::string_view::npos) e = text.size();
            std::string line(text.substr(pos, e - pos));
            pos = e + 1;
            evalexp::evpack(rt::fpad(line, 80));
            if (evalexp::clac1c.nusrfl >= evalexp::kMaxStored) continue;
            int k = ++evalexp::clac1c.nusrfl;
            evalexp::calc1a.TEXT(k) = line;
            evalexp::eval(0, evalexp::calc1a.TEXT(k), &evalexp::calc1b.IRPN(1, k), evalexp::calc1b.NRPN(k));
        }
    });
    return 0;
}
