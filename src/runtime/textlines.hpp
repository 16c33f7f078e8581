// How text is cut into lines, the one rule of every reader of text (files of the unit table,
// the terminal, texts held in memory):
// - a line ends at a line feed (LF), at a carriage return followed by a line feed (CR LF, one
//   line end) and at a carriage return followed by anything else (CR, as old Mac files end
//   their lines), the end of the text included;
// - a UTF-8 byte order mark (EF BB BF) at the very start of the text is not part of its first
//   line; anywhere else its bytes are text like any other;
// - the last line needs no line end; a text that holds nothing (or only the byte order mark)
//   has no line.
// A CR is taken as a line end as soon as it is read: whether an LF follows is decided by the
// next byte, at the next read, so that a reader never waits for a byte after a line it has
// (the terminal).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace rt {

// The longest text line a read will take; a longer one makes its file unreadable.
inline constexpr std::size_t kMaxLine = 65536;

// The UTF-8 byte order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The state of one text being cut into lines: where in the text the reads are.
class TextLines {
public:
    enum class Got { line, end, too_long };

    // Reads the next line into LINE, without its line end; GETC returns the next byte
    // (0 to 255) or EOF. too_long: the line goes beyond kMaxLine characters (it is not read on).
    template <class GetC>
    Got next(GetC getc, std::string& line) {
        line.clear();
        bool mark_possible = at_start_;
        at_start_ = false;
        bool any = false;
        for (;;) {
            const int c = getc();
            if (c == EOF) break;
            if (after_cr_) {
                after_cr_ = false;
                if (c == '\n') continue;  // the LF of a CR LF
            }
            any = true;
            if (c == '\n') break;
            if (c == '\r') {
                after_cr_ = true;
                break;
            }
            if (line.size() == kMaxLine) return Got::too_long;
            line.push_back(static_cast<char>(c));
            if (mark_possible && line.size() == kByteOrderMark.size()) {
                mark_possible = false;
                if (line == kByteOrderMark) {
                    line.clear();
                    any = false;
                }
            }
        }
        return any ? Got::line : Got::end;
    }

    // The next byte read is the first of the text (an open, a rewind, another stream).
    void restart() { *this = TextLines(); }
    // The next byte read is not the first of the text and no CR was read before it (a write
    // moved the position).
    void moved() {
        at_start_ = false;
        after_cr_ = false;
    }

private:
    bool at_start_ = true;  // no byte of the text read yet
    bool after_cr_ = false;  // the last line ended at a CR: an LF next belongs to its line end
};

// The lines of TEXT, one by one, cut by the rule above.
class TextLineCursor {
public:
    explicit TextLineCursor(std::string_view text) : text_(text) {}
    // False when no line is left (or the next one is longer than kMaxLine).
    bool next(std::string& line) {
        return lines_.next(
                   [this] {
                       return pos_ < text_.size() ? static_cast<int>(static_cast<unsigned char>(text_[pos_++])) : EOF;
                   },
                   line) == TextLines::Got::line;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    TextLines lines_;
};

}  // namespace rt
