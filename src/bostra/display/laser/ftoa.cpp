// ftoa, ichrlen, chrlbk: numbers as stripped texts for the PostScript records.
#include <cctype>
#include <cmath>
#include <string>

#include "bostra/display/laser/laser.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// X written with the edit descriptor FMT: "(Fw.d)", "(Ew.d)" or "(Iw)", in either case.
// Another descriptor writes nothing.
std::string ftoa_edit(double X, std::string_view FMT) {
    std::size_t k = 0;
    auto skip = [&] {
        while (k < FMT.size() && (FMT[k] == '(' || FMT[k] == ' ')) ++k;
    };
    // With no digit at K this gives 0, so a blank between letter and width, as in "(f 10.1)", ends
    // as width 0 and an empty text.
    auto number = [&] {
        int v = 0;
        while (k < FMT.size() && std::isdigit(static_cast<unsigned char>(FMT[k]))) v = 10 * v + (FMT[k++] - '0');
        return v;
    };
    skip();
    if (k >= FMT.size()) return {};
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(FMT[k++])));
    const int w = number();
    // Stays 0 when the descriptor has no ".d" part, as in "(i5)".
    int d = 0;
    if (k < FMT.size() && FMT[k] == '.') {
        ++k;
        d = number();
    }
    if (w <= 0) return {};
    switch (kind) {
        case 'F': return rt::fmt::F(X, w, d);
        case 'E': return rt::fmt::E(X, w, d);
        // The fraction is cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
        case 'I': return rt::fmt::I(static_cast<long long>(std::trunc(X)), w);
        default: return {};
    }
}

}  // namespace

int ichrlen(std::string_view STR, int N) {
    int n = N < static_cast<int>(STR.size()) ? N : static_cast<int>(STR.size());
    while (n > 0 && (STR[static_cast<std::size_t>(n - 1)] == ' ' || STR[static_cast<std::size_t>(n - 1)] == '\0')) --n;
    // A negative N skips the loop above and comes back as 0.
    return n > 0 ? n : 0;
}

void chrlbk(std::string_view STR, int& K) {
    // K counts from 1, so a smaller start would index before the text.
    if (K < 1) K = 1;
    const int n = static_cast<int>(STR.size());
    while (K <= n && STR[static_cast<std::size_t>(K - 1)] == ' ') ++K;
}

void ftoa(double X, rt::Text80& STR, int& LEN, std::string_view FMT) {
    const rt::Text80 s(ftoa_edit(X, FMT));
    int k = 1;
    chrlbk(s.view(), k);
    const int last = ichrlen(s.view(), 80);
    // For 12.5 with "(f10.1)" six blanks lead, so k = 7, last = 10 and LEN = 4. An all-blank text
    // gives last = 0, below k, hence LEN = 0 and a blank STR.
    LEN = last >= k ? last - k + 1 : 0;
    STR = LEN > 0 ? s.sub(static_cast<std::size_t>(k), static_cast<std::size_t>(last)) : std::string_view();
}

}  // namespace bostra
