// identify: the stamp of a plot heading: the local date, the user's surname from UNAME and
// the host name.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/window.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The first blank-delimited word of the first line of TEXT, kept as a 16-character text.
rt::FText<16> first_word(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    const std::size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const std::size_t e = text.find_first_of(" \t\r", b);
    return rt::FText<16>(text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

// Today's local date as year-month-day; blank when the clock or the time zone fails.
rt::FText<16> local_date() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return {};
    std::tm t{};
    if (localtime_r(&now, &t) == nullptr) return {};
    std::array<char, 32> s{};
    if (std::strftime(s.data(), s.size(), "%Y-%m-%d", &t) == 0) return {};
    return first_word(s.data());
}

rt::FText<16> host_name() {
    std::array<char, 256> s{};
    if (gethostname(s.data(), s.size() - 1) != 0) return {};
    return first_word(s.data());
}

// The user's surname from UNAME; blank (and false) when UNAME is unset or blank.
bool user_name(rt::FText<16>& name) {
    const char* v = std::getenv("UNAME");
    name = first_word(v != nullptr ? v : "");
    return !name.blank();
}

}  // namespace

void identify() {
    const rt::FText<16> date = local_date();
    if (cident.IREAD != 1) {
        if (user_name(cident.UNAME)) {
            cident.IREAD = 1;
        } else {
            // Without a name the stamp goes on blank; the request is repeated at the next
            // stamp until UNAME is set.
            rt::term_write(rt::fmt::free("-------------------------------------------"));
            rt::term_write(rt::fmt::free("| please, type: export UNAME=your_surname |"));
            rt::term_write(rt::fmt::free("| and:    restart program                 |"));
            rt::term_write(rt::fmt::free("-------------------------------------------"));
        }
    }
    const rt::FText<16> host = host_name();
    rt::FText<48> stamp;
    stamp.put(1, date.sub(1, 12));
    stamp.put(13, cident.UNAME.sub(1, 12));
    stamp.put(25, host.sub(1, 12));
    mmovt(20, 90);
    mtext(stamp.view(), 36);
}

}  // namespace bostra
