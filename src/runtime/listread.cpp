// Reading values written as text (list-directed input) from units and strings.
#include "runtime/listread.hpp"

#include <cctype>
#include <charconv>
#include <climits>

#include "runtime/stop.hpp"

namespace rt {

// Turns lines of text into typed values. Lines come from a unit or from a caller's function;
// fill() loads one, token() cuts the next item out of it, and the get() overloads convert that
// item or report why it does not fit. The position, the comma state and the ended state live in
// the reader, so successive get() calls on one ListIn continue the same line and move on to
// further lines as needed. keep_empty_values() affects only the calls after it, and
// end_of_answer() belongs after the last get().
ListIn::ListIn(int unit)
    : next_([unit](std::string& line) { return units().read_line(unit, line); }), unit_(unit) {
    // Output still held back, such as a prompt, has to appear before the read waits for an answer.
    if (unit == kTerminalIn) units().flush_all();
}

// The function can only say yes or no, so false becomes eof; a reader built this way never reports
// refused, and unit_ stays -1.
ListIn::ListIn(std::function<bool(std::string&)> next_line)
    : next_([f = std::move(next_line)](std::string& line) { return f(line) ? IoStat::ok : IoStat::eof; }) {}

bool ListIn::fill() {
    last_stat_ = next_(line_);
    pos_ = 0;
    have_line_ = last_stat_ == IoStat::ok;
    return have_line_;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// A '/' also ends a word: "1/2" gives 1 and leaves the '/' for the next token() call to judge.
bool ends_token(char c) { return is_blank(c) || c == ',' || c == '/'; }

// The token as a message shows it: at most 40 characters, control bytes (a binary file's,
// or an escape sequence that would act on the terminal) as '?'.
std::string shown(std::string_view t) {
    std::string s(t.substr(0, 40));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (t.size() > 40) s += "...";
    return "'" + s + "'";
}

ReadResult bad(std::string detail) { return ReadResult{IoStat::error, std::move(detail)}; }

// Parses a real written as [sign] digits [. digits] [E|D [sign] digits].
bool parse_real(std::string_view t, double& v) {
    // The text is rebuilt for from_chars, which takes no leading '+' and no D exponent: "+1.5d-3"
    // is parsed as "1.5E-3".
    std::string s;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') s += '-';
        ++i;
    }
    std::size_t mant_digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++mant_digits;
    if (i < t.size() && t[i] == '.') {
        s += t[i++];
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++mant_digits;
    }
    // At least one digit is needed on either side of the point, so ".5" and "5." pass while "."
    // and "E5" do not.
    if (mant_digits == 0) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        s += 'E';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
        std::size_t ed = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++ed;
        if (ed == 0) return false;
    }
    if (i != t.size()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number beyond the range of double, such as 1E400, is refused instead of becoming infinity.
    if (res.ec == std::errc::result_out_of_range) return false;
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parse_long(std::string_view t, long& v) {
    std::size_t i = 0;
    if (!t.empty() && t[0] == '+') i = 1;
    if (i >= t.size()) return false;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

}  // namespace

// Skips blanks, commas and used-up lines until a character starts a value, then cuts a quoted
// text, a complex number or a plain word. A result can be ok and still carry no value, so callers
// test r.empty before they use the token.
ReadResult ListIn::token(std::string& tok, bool& quoted) {
    tok.clear();
    quoted = false;
    auto empty_value = [] {
        ReadResult r;
        r.empty = true;
        return r;
    };
    // With kept values, "5/" read into three variables sets the first; the '/' ends the second,
    // and the third returns here without asking for another line.
    if (ended_) return empty_value();
    for (;;) {
        if (!have_line_ || pos_ >= line_.size()) {
            if (!fill()) {
                if (last_stat_ == IoStat::error) return bad("the input could not be read");
                if (last_stat_ == IoStat::refused) return ReadResult{IoStat::refused, units().refusal(unit_)};
                return ReadResult{IoStat::eof, "end of file"};
            }
            // Only a freshly loaded line is tested. Without kept values a blank line is simply
            // skipped by the loop.
            if (keep_empty_ && line_.find_first_not_of(" \t\r") == std::string::npos) {
                ended_ = true;
                return empty_value();
            }
            continue;
        }
        char c = line_[pos_];
        if (is_blank(c)) {
            ++pos_;
            continue;
        }
        if (c == ',') {
            ++pos_;
            // A comma directly after a value is just its separator. In ",,4" no value precedes
            // either comma, so two empty values come first and 4 goes to the third variable.
            if (!after_value_) {
                if (keep_empty_) return empty_value();
                return bad("a value is missing between commas");
            }
            after_value_ = false;
            continue;
        }
        if (c == '/') {
            if (!keep_empty_) return bad("unexpected '/'");
            // The position stays on the '/', where end_of_answer() expects to find it.
            ended_ = true;
            return empty_value();
        }
        break;
    }
    char c = line_[pos_];
    if (c == '\'' || c == '"') {
        quoted = true;
        ++pos_;
        for (;;) {
            if (pos_ >= line_.size()) return bad("a quoted text is not closed on its line");
            if (line_[pos_] == c) {
                // A doubled quote stands for one quote character: 'it''s' gives it's.
                if (pos_ + 1 < line_.size() && line_[pos_ + 1] == c) {
                    tok += c;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            tok += line_[pos_++];
        }
    } else if (c == '(') {
        // A complex number may continue on the next line.
        for (;;) {
            if (pos_ >= line_.size()) {
                // Input that ends inside the parentheses is an error, not eof, because a value had
                // already begun.
                if (!fill()) return bad("a complex number is not closed");
                continue;
            }
            char d = line_[pos_++];
            if (!is_blank(d)) tok += d;
            if (d == ')') break;
            // Keeps an unclosed '(' from swallowing the rest of the input.
            if (tok.size() > 200) return bad("a complex number is too long");
        }
    } else {
        while (pos_ < line_.size() && !ends_token(line_[pos_])) {
            // Characters past 256 are dropped but still consumed, so the next read starts after
            // the whole word.
            if (tok.size() < 256) tok += line_[pos_];
            ++pos_;
        }
    }
    after_value_ = true;
    // Quoted texts may hold a '*'; only a bare 3*0 is refused.
    if (!quoted && tok.find('*') != std::string::npos)
        return bad("repeat counts such as " + shown(tok) + " are not accepted");
    return ReadResult{};
}

ReadResult ListIn::end_of_answer() const {
    if (!have_line_) return {};
    std::size_t from = pos_;
    // A '/' that ended a read of kept values ends the answer: nothing may follow it either.
    if (ended_ && from < line_.size() && line_[from] == '/') ++from;
    for (std::size_t k = from; k < line_.size(); ++k) {
        if (is_blank(line_[k]) || line_[k] == ',') continue;
        // The message starts at the first unread character, commas included: after 4 is read from
        // "4,5" it shows ',5'.
        std::string_view rest(line_);
        rest.remove_prefix(from);
        while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
        return bad("the line holds more than the answer needs: " + shown(rest));
    }
    return {};
}

ReadResult ListIn::get(long& v) {
    std::string t;
    bool q = false;
    ReadResult r = token(t, q);
    if (!r || r.empty) return r;
    if (q || !parse_long(t, v)) return bad("expected an integer, found " + shown(t));
    return r;
}

ReadResult ListIn::get(int& v) {
    long l = 0;
    ReadResult r = get(l);
    if (!r || r.empty) return r;
    // Reading through long, where it is wider than int, lets 3000000000 be reported as out of
    // range and not as a non-integer.
    if (l < INT_MIN || l > INT_MAX) return bad("the integer " + std::to_string(l) + " is out of range");
    v = static_cast<int>(l);
    return r;
}

ReadResult ListIn::get(double& v) {
    std::string t;
    bool q = false;
    ReadResult r = token(t, q);
    if (!r || r.empty) return r;
    if (q || !parse_real(t, v)) return bad("expected a number, found " + shown(t));
    return r;
}

ReadResult ListIn::get(std::complex<double>& v) {
    std::string t;
    bool q = false;
    ReadResult r = token(t, q);
    if (!r || r.empty) return r;
    double re = 0, im = 0;
    // Five characters is the shortest complex number, as in "(1,2)"; token() has already removed
    // blanks inside the parentheses.
    if (q || t.size() < 5 || t.front() != '(' || t.back() != ')')
        return bad("expected a complex number (re,im), found " + shown(t));
    std::string_view in(t);
    in = in.substr(1, in.size() - 2);
    std::size_t comma = in.find(',');
    if (comma == std::string_view::npos || !parse_real(in.substr(0, comma), re) ||
        !parse_real(in.substr(comma + 1), im))
        return bad("expected a complex number (re,im), found " + shown(t));
    // Assigned only once both parts have parsed, so a bad imaginary part leaves the variable
    // unchanged.
    v = {re, im};
    return r;
}

ReadResult ListIn::get(std::string& v) {
    bool q = false;
    std::string t;
    ReadResult r = token(t, q);
    // A quoted '' is a real value and clears the variable, while an empty value leaves it as it
    // was.
    if (r && !r.empty) v = std::move(t);
    return r;
}

std::string read_failure_message(int unit, std::string_view what, const ReadResult& r) {
    std::string where = unit == kTerminalIn ? std::string("the terminal") : units().path(unit);
    // A unit without a path is named by its number, such as "unit 7".
    if (where.empty()) where = "unit " + std::to_string(unit);
    if (unit == kTerminalIn && r.stat == IoStat::eof)
        return "*** END OF TERMINAL INPUT WHILE READING " + std::string(what);
    return "*** ERROR READING " + where + " (" + std::string(what) + "): " + r.detail;
}

void fail_read(int unit, std::string_view what, const ReadResult& r) {
    fail_run(read_failure_message(unit, what, r));
}

}  // namespace rt
