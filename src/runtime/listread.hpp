// Reading values written as text: numbers (and words) separated by blanks or commas, as
// hand-written input files and terminal answers give them. Each read starts on a new line
// and may continue over as many lines as its values need; the rest of its last line is
// ignored. Accepted: integers; reals such as 1, -2.5, .5, 5., 1.5E3, 1.5d-3; complex
// numbers as (re,im); words, optionally quoted with ' or ". A reader of answers asks
// end_of_answer() after the answer's last value, so that nothing left on its line is dropped
// unread. Refused, with a message: two
// commas in a row (a missing value), '/', repeat counts such as 3*0, and anything that is
// not the kind of value asked for. A line of a file that holds a control character is refused,
// with the reason the unit table gives (ReadResult::stat refused).
//
// A reader may opt in to empty values (keep_empty_values()), for answers where an empty value
// keeps the value shown: then a comma with no value before it gives an empty value, a '/'
// ends the read and an empty line (nothing but blanks) ends it too; every value not given
// keeps its variable unchanged, and ReadResult::empty says so.
#pragma once

#include <complex>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/ftext.hpp"
#include "runtime/textlines.hpp"
#include "runtime/units.hpp"

namespace rt {

struct ReadResult {
    IoStat stat = IoStat::ok;
    std::string detail;  // what went wrong, for the message
    bool empty = false;  // an empty value (keep_empty_values): the variable is unchanged
    explicit operator bool() const { return stat == IoStat::ok; }
};

class ListIn {
public:
    // Reads from a unit.
    explicit ListIn(int unit);
    // Reads from lines given by a function (false at end of input).
    explicit ListIn(std::function<bool(std::string&)> next_line);

    // Empty values keep the variable's value from here on (see the top of this file).
    void keep_empty_values() { keep_empty_ = true; }
    // The line read last, as read (for a message that places a value).
    const std::string& line() const { return line_; }
    // After the last value of an answer: the rest of the line that completed it holds nothing
    // but blanks and commas. Otherwise an error naming what stands there ("the line holds more
    // than the answer needs: ',5'"): an answer's line holds no value, and no word, beyond the
    // answer's own. (A file's record, whose rest is a comment, is not asked this.)
    ReadResult end_of_answer() const;

    ReadResult get(int& v);
    ReadResult get(long& v);
    ReadResult get(double& v);
    ReadResult get(std::complex<double>& v);
    ReadResult get(std::string& v);
    template <std::size_t N>
    ReadResult get(FText<N>& v) {
        std::string s;
        ReadResult r = get(s);
        if (r && !r.empty) v = s;
        return r;
    }

private:
    ReadResult token(std::string& tok, bool& quoted);
    bool fill();
    std::function<IoStat(std::string&)> next_;
    int unit_ = -1;  // the unit read, -1 for lines given by a function
    std::string line_;
    std::size_t pos_ = 0;
    bool have_line_ = false;
    bool after_value_ = false;
    bool keep_empty_ = false;
    bool ended_ = false;  // a '/' or an empty line ended the read: the rest is empty
    IoStat last_stat_ = IoStat::ok;
};

// Reads the values VALS from UNIT in one read.
template <class... T>
ReadResult list_read(int unit, T&... vals) {
    ListIn in(unit);
    ReadResult r;
    ((r ? (r = in.get(vals), 0) : 0), ...);
    return r;
}

// Reads the values VALS from the text TEXT (cut into lines as a file is, textlines.hpp).
template <class... T>
ReadResult list_read_text(std::string_view text, T&... vals) {
    TextLineCursor lines(text);
    ListIn in([&lines](std::string& line) { return lines.next(line); });
    ReadResult r;
    ((r ? (r = in.get(vals), 0) : 0), ...);
    return r;
}

// Reads the values VALS from UNIT in one read in which an empty value keeps its variable's
// value (a terminal answer of ",,4" or an empty line keeps the values shown).
template <class... T>
ReadResult list_read_keeping(int unit, T&... vals) {
    ListIn in(unit);
    in.keep_empty_values();
    ReadResult r;
    ((r ? (r = in.get(vals), 0) : 0), ...);
    return r;
}

// The message for a failed read of WHAT from UNIT, naming the file (or the terminal).
std::string read_failure_message(int unit, std::string_view what, const ReadResult& r);

[[noreturn]] void fail_read(int unit, std::string_view what, const ReadResult& r);

// Reads the values VALS from UNIT; on failure writes the message on the terminal and ends
// the run with status 1.
template <class... T>
void read_or_stop(int unit, std::string_view what, T&... vals) {
    ReadResult r = list_read(unit, vals...);
    if (!r) fail_read(unit, what, r);
}

}  // namespace rt
