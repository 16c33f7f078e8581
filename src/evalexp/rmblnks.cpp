// rmblnks and iclen: blanks removed from an expression text, its length.
#include "evalexp/compiler.hpp"

namespace evalexp {

// Closes up a text in place, the write position never passing the read position, and shortens LEN
// to the characters kept; a second routine finds the last used column of a text.
void rmblnks(ExprText& TEXT, int& LEN) {
    int to = 1;
    for (int k = 1; k <= LEN; ++k)
        if (TEXT(static_cast<std::size_t>(k)) != ' ') TEXT(static_cast<std::size_t>(to++)) = TEXT(static_cast<std::size_t>(k));
    for (int k = to; k <= LEN; ++k) TEXT(static_cast<std::size_t>(k)) = ' ';
    LEN = to - 1;
}

// Gives -1, not 0, for a text that is empty or holds just blanks and NULs.
int iclen(std::string_view TEXT, int LEN) {
    int n = LEN < static_cast<int>(TEXT.size()) ? LEN : static_cast<int>(TEXT.size());
    for (int k = n; k >= 1; --k) {
        char c = TEXT[static_cast<std::size_t>(k - 1)];
        if (c != ' ' && c != '\0') return k;
    }
    return -1;
}

}  // namespace evalexp
