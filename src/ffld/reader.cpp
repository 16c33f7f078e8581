// bostra's card reader (ffldin), include files, the command log and replay (outcom, history).
#include "ffld/reader.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ffld/eval_store.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

namespace {

void set_input(int& IN, int unit) {
    IN = unit;
    cinout.IN = unit;
}

// The last non-blank column of a physical line of any length.
std::size_t last_text_column(std::string_view raw) {
    const std::size_t k = raw.find_last_not_of(' ');
    return k == std::string_view::npos ? 0 : k + 1;
}

// One physical line as read: its 80 columns, and the true last columns of the whole line
// (by the card rules, and of its text), which may lie beyond column 80.
struct Physical {
    rt::Text80 line;
    std::string raw;  // the whole line, tabs as blanks
    std::size_t card_last = 0;
    std::size_t text_last = 0;
    int control = -1;  // a line typed at the terminal that is refused: its control character
};

// unreadable: the input cannot be read on (a line too long to read, or read errors that
// persist); refused: a line of a file that holds a control character.
enum class Got { line, end, unreadable, refused };

// Step 4 of the reader: one line of 80 columns from the current input.
Got read_line(int& IN, int IOUT, int MENU, Physical& got) {
    std::string raw;
    if (IN == cinout.IREPLAY) {
        const auto& kept = cbinrec.REPLAYED;
        if (cbinrec.IREAD > cbinrec.LASTREC || cbinrec.IREAD < 1 || static_cast<std::size_t>(cbinrec.IREAD) > kept.size())
            return Got::end;
        raw = kept[static_cast<std::size_t>(cbinrec.IREAD - 1)].str();
        ++cbinrec.IREAD;
    } else if (IN == cinout.ITERM && window_services().menu_mode()) {
        int pick = 0;
        window_services().getcom(MENU, pick);
        raw = window_services().typed_line();
    } else {
        for (int errors = 0;;) {
            rt::IoStat s = (IN == cinout.ITERM) ? (rt::units().flush_all(), rt::units().read_line(IN, raw))
                                                : rt::units().read_line(IN, raw);
            if (s == rt::IoStat::ok) {
                // A typed line is refused as a line of a file is: the log, a deck, could not
                // hold it.
                if (IN == cinout.ITERM) got.control = rt::control_character(raw);
                if (got.control >= 0) return Got::refused;
                break;
            }
            if (s == rt::IoStat::eof) return Got::end;
            if (s == rt::IoStat::refused) return Got::refused;
            rt::units().write_line(IOUT, "          ***ERROR READING INPUT FILE");
            // A file that cannot be read on is given up rather than read for ever.
            if (rt::units().unreadable(IN) || ++errors >= 3) return Got::unreadable;
        }
    }
    for (char& c : raw)
        if (c == '\t') c = ' ';
    got.card_last = useful_length(raw);
    got.text_last = last_text_column(raw);
    got.line = raw;
    got.raw = std::move(raw);
    return Got::line;
}

bool is_comment(const rt::Text80& line) { return line(1) == '#' || line(1) == '$'; }

// Evaluates the expression fields of the card; false when the card must be refused.
bool evaluate_expressions() {
    auto& c = clac1c;
    bool ok = true;
    for (int i = 1; i <= iodati.NFIELD; ++i) {
        int t = iodati.ITYPE(i);
        if (t != kExpression && t != kNegExpression) continue;
        c.nusrfl += 1;
        if (c.nusrfl > kMaxStored) {
            ffldou(0, 2, " UNABLE TO EVALUATE MORE THAN " + rt::fmt::I(kMaxStored, 4) + " EXPRESSIONS");
            ok = false;
            continue;
        }
        int k = c.nusrfl;
        calc1a.TEXT(k) = iodatc.WORD(i).view();
        double v = eval_services().eval(0, calc1a.TEXT(k), &calc1b.IRPN(1, k), calc1b.NRPN(k));
        if (evstat.IREFUS == 1) {
            // The evaluator refused the text and said why: the card is refused and the
            // store slot is given back.
            c.nusrfl -= 1;
            ok = false;
            continue;
        }
        iodata.VALUE(i) = t == kNegExpression ? -v : v;
        iodati.ITYPE(i) = kNumber;
        c.IEVAL = 1;
    }
    return ok;
}

// The "?" command: help for the menus named on the card, then for the calling menu. This is
// the one answer of a "?": the level that gets the card back only goes on.
void question(int MENU) {
    if (iodati.ITYPE(2) == kWord) {
        take_field(2);
        const std::string want = iodatc.WORD(2).str() + "  ";
        for (int m = window_services().menu_named(want, 0); m != 0; m = window_services().menu_named(want, m)) {
            help(m);
            chelp.ITOPIC = -1;
        }
    }
    help(MENU);
    chelp.ITOPIC = -1;
}

// The number of the line just read from unit IN: its line in the file or in the terminal's
// input, the record of the history being replayed, 0 for the menu window.
long line_number(int IN) {
    if (IN == cinout.IREPLAY) return cbinrec.IREAD - 1;
    if (IN == cinout.ITERM && window_services().menu_mode()) return 0;
    return rt::units().lines_read(IN);
}

bool file_unit(int IN) { return IN == kDeckUnit || IN == cinout.IINC || IN == cinout.IREPLAY; }

// Whether the card being read from unit IN is an answer (ANSWER) that a standard input that is
// not a terminal gives: a script's answer, placed by its line of that input.
bool piped_answer(int IN, bool ANSWER) {
    return ANSWER && IN == cinout.ITERM && !rt::units().terminal_typed() && !window_services().menu_mode();
}

// Whether a card of unit IN read for an answer (ANSWER) comes from a script.
bool script_answer(int IN, bool ANSWER) { return ANSWER && (file_unit(IN) || piped_answer(IN, ANSWER)); }

// Where the line just read from unit IN lies, in card_place's form (" LINE 3 OF decks/case1.com:
// CFL=2.0"); empty for the terminal and the menu window, except for the line of a script's answer
// (ANSWER) piped in (" LINE 5 OF THE TERMINAL INPUT: CFL=1E999").
std::string line_place(int IN, const rt::Text80& line, bool ANSWER = false) {
    if (piped_answer(IN, ANSWER))
        return " LINE " + std::to_string(line_number(IN)) + " OF THE TERMINAL INPUT: " + std::string(line.trimmed());
    if (!file_unit(IN)) return {};
    const std::string of = IN == cinout.IREPLAY ? std::string("THE HISTORY") : rt::units().path(IN);
    return " LINE " + std::to_string(line_number(IN)) + " OF " + of + ": " + std::string(line.trimmed());
}

// A '%' in column 1 switches EVAL mode (ON: to on) and the rest of its line is not read: a
// card or a continuation line written from column 1 with a '%' field (%0.,0,1 for 0.,0,1) would
// be lost, and the lines after it read in the other mode. When the line (RAW) holds more than
// the '%' and a comment, that text is refused with its place (PLACE, empty at the terminal):
// from a file the run fails, and the switch stays, as the mode's lines that follow expect.
void eval_switch_leaves(std::string_view RAW, bool ON, std::string_view PLACE) {
    std::string rest(RAW.substr(1));
    if (const std::size_t c = rest.find(rt::profile().cards.comment); c != std::string::npos) rest.resize(c);
    rest = std::string(rt::trim(rest));
    if (rest.empty()) return;
    upper(rest);
    refuse_field(0,
                 std::string("** '%' IN COLUMN 1 SWITCHES EVAL MODE ") + (ON ? "ON" : "OFF") +
                     " AND LEAVES THE REST OF ITS LINE UNREAD: " + rest,
                 PLACE);
}

// A '/' ends a line and continues its card on the next one: text after it on the line would
// be lost unread (IJ=1,1,5,1/ 7), and behind an expression field it was meant as part of the
// expression (CFL=%4./2.). The text after the '/' (up to a comment), empty when there is none.
std::string text_after_slash(const rt::Text80& line, int LAST) {
    // A '/' inside a quoted word is no continuation of the card's own: the quoted word's rule
    // answers it.
    const auto& rules = rt::profile().cards;
    bool start = true, quoted = false;
    for (int col = 1; col < LAST; ++col) {
        const char c = line(col);
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == ' ') continue;
        if (start && c == '"' && rules.quoted_words) {
            quoted = true;
            start = false;
            continue;
        }
        start = c == ',' || c == '=';
    }
    if (quoted) return {};
    std::string after;
    for (int col = LAST + 1; col <= kCardColumns; ++col) {
        const char c = line(col);
        if (c == rt::profile().cards.comment) break;
        if (c != ' ') after += c;
    }
    return after;
}

// Walks a card line as prelin and pfield read it: a field whose first column (right after a
// separator) holds '"' is a quoted word up to the next '"', separators, blanks and a '/'
// included; elsewhere the comment character ends the line and a '/' is its last character.
// Returns the line's text for the log (blanks outside quoted words dropped; a field that began
// with blanks before a '"' keeps one, so that its '"' stays a character of its word) and, in
// OPEN, the column of a quoted word that the comment character leaves open (0 when none does).
std::string card_text_logged(std::string_view raw, std::size_t& OPEN) {
    const auto& rules = rt::profile().cards;
    std::string out;
    OPEN = 0;
    bool start = true, blank_first = false, quoted = false;
    std::size_t quote_col = 0;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (quoted) {
            if (c == rules.comment) {
                OPEN = quote_col;
                return out;
            }
            out += c;
            quoted = c != '"';
            continue;
        }
        if (c == rules.comment) break;
        if (c == ' ') {
            blank_first = blank_first || start;
            continue;
        }
        if (start && c == '"' && rules.quoted_words) {
            if (blank_first) {
                out += ' ';
            } else {
                quoted = true;
                quote_col = k + 1;
            }
            out += c;
            start = blank_first = false;
            continue;
        }
        out += c;
        blank_first = false;
        if (c == '/') break;
        start = c == ',' || c == '=';
    }
    return out;
}

// Where a card read from unit IN (its file PATH) lies: its first and last line and its text
// as read.
std::string place_text(int IN, const std::string& PATH, long FIRST, long LAST, const std::string& TEXT) {
    std::string where = FIRST == LAST ? "LINE " + std::to_string(FIRST)
                                      : "LINES " + std::to_string(FIRST) + " TO " + std::to_string(LAST);
    where += IN == cinout.IREPLAY ? std::string(" OF THE HISTORY") : " OF " + PATH;
    return " " + where + ": " + TEXT;
}

// Field 1 of the current card as it was written (blanks dropped), for a message.
std::string first_field_text() {
    std::string out;
    for (char c : ccard.TEXT) {
        if (c == ',' || c == '=' || c == '/' || c == '#') break;
        if (c != ' ') out += c;
    }
    return out;
}

}  // namespace

void log_line(std::string_view line) {
    int nline = iodati.NLINE;
    rt::Text80 first = iodati.CLINE(1);
    const rt::Text80 first_read = crawcard.LINE(1);
    const bool first_card = crawcard.CARD(1);
    const bool logged = ccard.LOGGED;
    iodati.CLINE(1) = line;
    crawcard.CARD(1) = false;
    iodati.NLINE = 1;
    ccard.LOGGED = false;
    outcom(cinout.ILOG);
    iodati.CLINE(1) = first;
    crawcard.LINE(1) = first_read;
    crawcard.CARD(1) = first_card;
    iodati.NLINE = nline;
    ccard.LOGGED = logged;
}

void log_card() {
    if (!ccard.LOGGED && cunlogged.DEPTH == 0) outcom(cinout.ILOG);
}

void log_command(std::string_view TEXT) {
    iodati.CLINE(1) = TEXT;
    crawcard.CARD(1) = false;
    iodati.NLINE = 1;
    ccard.LOGGED = false;
    outcom(cinout.ILOG);
}

bool card_from_file() { return ccard.FROM_FILE; }

bool card_refused() { return cerrcount.COUNT != ccard.ERRORS; }

std::string card_place() { return place_text(ccard.UNIT, ccard.PATH, ccard.FIRST, ccard.LAST, ccard.TEXT); }

std::string any_card_place() {
    if (card_from_file()) return card_place();
    return " LINE " + std::to_string(ccard.LAST) + " OF THE TERMINAL INPUT: " + ccard.TEXT;
}

std::string script_card_place() {
    return card_from_file() || !rt::units().terminal_typed() ? any_card_place() : std::string();
}

void refuse_reader_card(std::string_view TEXT) {
    rt::note_failure();
    if (card_from_file())
        ffldou_at(0, TEXT, card_place());
    else
        ffldou(0, 2, TEXT);
}

void refuse_card(int NUM, std::string_view TEXT) {
    if (!card_from_file()) {
        ffldou(NUM, 2, TEXT);
        return;
    }
    rt::note_failure();
    if (!card_refused()) {
        check_card_names();
        if (!card_refused()) {
            ffldou_at(NUM, TEXT, card_place());
            return;
        }
    }
    ffldou(NUM, 2, TEXT);
}

std::string unnamed_file_message(std::string_view COMMAND, std::string_view PATTERN) {
    return std::string(kUnableToOpenInclude) + " NO FILE NAME (" + std::string(COMMAND) + ",NAME READS " +
           std::string(PATTERN) + ")";
}

bool unknown_command() {
    if (ccard.UNKNOWN) return true;
    if (!card_from_file() || card_refused() || ccard.READER) return false;
    ccard.CHECKED = true;
    ccard.UNKNOWN = true;
    const std::string word = first_field_text();
    rt::note_failure();
    ffldou_at(1, word.empty() ? std::string("*** NO COMMAND IN FIELD 1 ***") : "*** UNKNOWN COMMAND " + word + " ***",
              card_place());
    return true;
}

void skip_card_names() { ccard.CHECKED = true; }

void check_card_names() { (void)check_card_names(std::string_view{}); }

bool check_card_names(std::string_view DETAIL) {
    if (ccard.CHECKED) return false;
    ccard.CHECKED = true;
    // A typed card is checked when the run took it (it is in the log): its replay names the
    // word, so the run names it too, without a halt, and fails as the replay does.
    const bool typed = !card_from_file();
    if (card_refused() || (typed && (ccard.UNIT == 0 || !ccard.LOGGED))) return false;
    std::string names;
    int count = 0;
    const int n = iodati.NFIELD < kFieldSlots ? iodati.NFIELD : kFieldSlots;
    for (int i = 1; i <= n; ++i) {
        if (iodati.ITYPE(i) != kWord || ccardtaken.TAKEN(i) != 0) continue;
        // The value written after an unknown NAME= is no name of its own.
        if (i > 1 && iodati.ITYPE(i - 1) == kWord && ccardtaken.TAKEN(i - 1) == 0 && cfieldtext.SEP(i) == '=') continue;
        // A word is named whole, as it was typed.
        bool again = false;
        for (int k = 1; k < i; ++k)
            again = again ||
                    (iodati.ITYPE(k) == kWord && ccardtaken.TAKEN(k) == 0 && cfieldtext.TEXT(k) == cfieldtext.TEXT(i));
        if (again) continue;
        names += (count++ == 0 ? "" : ", ") + std::string(cfieldtext.TEXT(i).trimmed());
    }
    if (count == 0) return false;
    rt::note_failure();
    const std::string message = (count == 1 ? "*** UNKNOWN NAME " : "*** UNKNOWN NAMES ") + names + " ***";
    if (typed) {
        ffldou_unhalted(1, message);
        if (!DETAIL.empty()) rt::term_write(DETAIL);
    } else {
        ffldou_at(1, message, DETAIL, card_place());
    }
    return true;
}

namespace {

// Reads a card for ffldin, or for ffldin_answer (ANSWER: the card is an answer's).
void ffldin_read(int& IN, int IOUT, int MENU, int& IERR, bool ANSWER) {
    // The card read last is done with: a word on it that nothing took is named now.
    check_card_names();
    if (cbinrec.IUNWIND == 1) return;
    ccard.UNIT = 0;
    ccard.FROM_FILE = false;
    ccard.UNKNOWN = false;
    ccardvalues.TAKEN = Taken{};
    clasterr.MESSAGE.clear();
    rt::termlog_clear();
    auto& ev = clac1c;
    ev.IEVAL = 0;
    iodati.MAXFLD = 30;
    clear_fields(30);
    iodati.NLINE = 0;
    if (window_services().menu_mode()) window_services().drmenu(MENU);
    cinout.IN = IN;
    int eval_from = IN;  // the unit to return to when an EVAL file ends

    for (;;) {
        // Start of a card.
        IERR = 0;
        int faulty = 0;
        iodati.NFIELD = 0;
        iodati.NLINE = 0;
        bool card_done = false;
        bool discard = false;
        rt::Text80 line;
        ccardtaken.TAKEN.fill(0);
        // Where the card lies, for the messages that name it.
        long first_line = 0, last_line = 0, errors_before = 0;
        std::string card_text;
        // Makes the card of lines FIRST .. LAST of unit IN, TEXT, the current one.
        auto place_card = [&](long FIRST, long LAST, const std::string& TEXT, bool CHECKED, bool READER, bool LOGGED) {
            ccard.UNIT = IN;
            ccard.FROM_FILE = file_unit(IN);
            ccard.PATH = IN == cinout.IREPLAY ? std::string() : rt::units().path(IN);
            ccard.FIRST = FIRST;
            ccard.LAST = LAST;
            ccard.TEXT = TEXT;
            ccard.ERRORS = errors_before;
            ccard.CHECKED = CHECKED;
            ccard.UNKNOWN = false;
            ccard.READER = READER;
            ccard.LOGGED = LOGGED;
        };
        while (!card_done) {
            Physical got;
            const Got g = read_line(IN, IOUT, MENU, got);
            line = got.line;
            if (g == Got::unreadable) {
                const std::string path = rt::units().path(IN);
                const std::string what = IN == cinout.ITERM ? std::string("THE TERMINAL INPUT")
                                         : path.empty()     ? "THE INPUT ON UNIT " + std::to_string(IN)
                                                            : "FILE " + path;
                if (IN != cinout.IINC) {
                    // The deck, the terminal or the configuration file: the run cannot go on.
                    rt::units().write_line(rt::kTerminalOut, " *** " + what + " CANNOT BE READ - RUN ENDED");
                    sstop(0, "FFLDIN");
                }
                // An include or EVAL file is abandoned, as if it had ended here.
                rt::note_failure();
                rt::units().write_line(rt::kTerminalOut, " *** " + what + " CANNOT BE READ - FILE ABANDONED");
            }
            if (g == Got::refused) {
                if (IN == cinout.ICONF) {
                    // The configuration is faulty: its reader ends the run saying why.
                    iodati.NFIELD = 0;
                    iodatc.WORD(1).clear();
                    iodati.ITYPE(1) = 0;
                    IERR = kLineRefused;
                    return;
                }
                // The line is no card: the card it belongs to is refused, as a card too long
                // is, and the file, which was not read as written, fails the run. A line typed
                // at the terminal is typed again.
                if (got.control >= 0) {
                    ffldou(0, 2, "** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE " + std::to_string(got.control) + ")");
                } else {
                    rt::note_failure();
                    ffldou(0, 2, "** " + rt::units().refusal(IN));
                }
                discard = true;
                break;
            }
            if (g != Got::line) {
                if (IN == cinout.IINC) {
                    rt::units().write_line(rt::kTerminalOut, kEndOfInputFile);
                    rt::units().close(cinout.IINC);
                    if (ev.IEVAL == 0) {
                        log_line("# END OF INCLUDE");
                        set_input(IN, cinclude.IRETURN);
                    } else {
                        log_line(kEndOfEval);
                        ev.IEVAL = 0;
                        set_input(IN, eval_from);
                    }
                    discard = true;
                    break;
                }
                if (IN == cinout.ITERM) {
                    rt::units().write_line(rt::kTerminalOut, kEndOfInputFile);
                    rt::units().write_line(rt::kTerminalOut, rt::kEndOfTerminalInput);
                    sstop(0, "FFLDIN");
                }
                if (IN != cinout.IREPLAY) rt::units().write_line(rt::kTerminalOut, kEndOfInputFile);
                set_input(IN, cinout.ITERM);
                iodati.NFIELD = 0;
                iodatc.WORD(1).clear();
                iodati.ITYPE(1) = 0;
                IERR = 1;
                return;
            }
            upper(line);
            if (line.blank()) continue;
            if (is_comment(line)) {
                const bool marker = file_unit(IN) && line.trimmed() == kEndOfEval;
                if (line(2) != '>' && IN != cinout.ICONF && !marker) {
                    if (ev.IEVAL == 1) line(2) = '>';
                    log_line(line.view());
                }
                continue;
            }
            if (line(1) == '%') {
                ev.IEVAL = ev.IEVAL == 1 ? 0 : 1;
                log_line("%");
                if (IN != cinout.ICONF) eval_switch_leaves(got.raw, ev.IEVAL == 1, line_place(IN, line));
                continue;
            }
            if (ev.IEVAL == 1) {
                // An expression is never cut: a line beyond the 80 columns is refused.
                if (got.text_last > 80) {
                    report_long_line(80, got.text_last, line_place(IN, line));
                    continue;
                }
                evstat.PLACE = line_place(IN, line);
                eval_services().evpack(line.view());
                evstat.PLACE.clear();
                continue;
            }
            // A quoted word holds the whole of its text or the card is refused: a comment
            // character inside it would end the line and leave the word open.
            if (std::size_t open = 0; (void)card_text_logged(line.view(), open), open > 0) {
                const std::string word(rt::trim(line.view().substr(open - 1)));
                refuse_field(11, "** '" + std::string(1, rt::profile().cards.comment) +
                                     "' STARTS A COMMENT AND CANNOT STAND IN A QUOTED WORD: " + word,
                             line_place(IN, line, ANSWER));
                discard = true;
                break;
            }
            CardLine card(line.view());
            std::array<int, kMaxLineFields> ibeg{}, iend{};
            int nf = 0, last = 0;
            prelin(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, last);
            if (last == 0) continue;
            // LAST counts the ',' that closes the line; the message gives the line's own last
            // column, which may lie far beyond the 80 columns.
            if (last > 80 || got.card_last > 80) {
                report_long_line(79, got.card_last, line_place(IN, line, ANSWER));
                discard = true;
                break;
            }
            bool cont = card(static_cast<std::size_t>(last)) == '/';
            const std::string place = line_place(IN, line, ANSWER);
            int r = parse_line_fields(card, rt::fvec<int>(ibeg), rt::fvec<int>(iend), nf, true, place);
            if (r == kFieldsTooMany || r == kFieldsEcho) {
                discard = true;
                break;
            }
            if (r == kFieldsError) faulty = 1;
            if (cont && faulty == 0) {
                if (const std::string after = text_after_slash(line, last); !after.empty()) {
                    // The card is refused here: its next line is read as a card of its own.
                    const int t = iodati.NFIELD >= 1 && iodati.NFIELD <= kFieldSlots ? iodati.ITYPE(iodati.NFIELD) : 0;
                    std::string text;
                    if (t == kExpression || t == kNegExpression) {
                        std::string expr = t == kNegExpression ? "-%" : "%";
                        expr += iodatc.WORD(iodati.NFIELD).trimmed();
                        text = "** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN AN EXPRESSION FIELD: " + expr +
                               "/" + after;
                    } else {
                        text = "** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: " + after;
                    }
                    refuse_field(12, text, place);
                    discard = true;
                    break;
                }
            }
            if (iodati.NLINE >= 10) {
                rt::units().write_line(rt::kTerminalOut, " IN OUTCOM NLINE > 10");
                sstop(0, "OUTCOM");
            }
            iodati.NLINE += 1;
            iodati.CLINE(iodati.NLINE) = card.sub(1, 80);
            crawcard.LINE(iodati.NLINE) = line;
            crawcard.CARD(iodati.NLINE) = true;
            last_line = line_number(IN);
            if (iodati.NLINE == 1) {
                first_line = last_line;
                errors_before = cerrcount.COUNT;
            } else {
                card_text += ' ';
            }
            card_text += line.trimmed();
            if (!cont) card_done = true;
        }
        // A script's answer refused while it was read was the script's answer: the lines after
        // it are meant for later questions, and none of them is read. The card is the current
        // one, refused, so that the reader's caller places it and ends the run there.
        auto refused_answer = [&] {
            const long LAST = line_number(IN);
            place_card(first_line > 0 ? first_line : LAST, LAST, card_text.empty() ? std::string(line.trimmed()) : card_text,
                       true, false, true);
            iodati.NFIELD = 0;
            iodati.NLINE = 0;
            iodatc.WORD(1).clear();
            iodati.ITYPE(1) = 0;
            IERR = 1;
        };
        if (discard) {
            if (!script_answer(IN, ANSWER)) continue;
            refused_answer();
            return;
        }

        // A faulty card's expressions are not evaluated. Their evaluation marks the card as one
        // of EVAL mode for the window: a refused card leaves the mark off, or the lines after it
        // would be read as EVAL lines.
        // A field error of a card of a file (or of a script's answer piped in) has placed the
        // card in the listing by its line already; any other refused card is copied there.
        bool placed = faulty != 0 && (file_unit(IN) || piped_answer(IN, ANSWER));
        if (faulty == 0) {
            evstat.PLACE = file_unit(IN)              ? place_text(IN, rt::units().path(IN), first_line, last_line, card_text)
                           : piped_answer(IN, ANSWER) ? place_text(IN, "THE TERMINAL INPUT", first_line, last_line, card_text)
                                                      : std::string();
            if (!evaluate_expressions()) {
                faulty = 1;
                placed = evstat.PLACED;
            }
            evstat.PLACE.clear();
        }
        if (faulty) {
            ev.IEVAL = 0;
            if (!placed && rt::units().is_open(cinout.IERRL)) rt::units().write_line(cinout.IERRL, " " + line.str());
            if (!script_answer(IN, ANSWER)) continue;
            refused_answer();
            return;
        }

        const rt::Text8& w = iodatc.WORD(1);
        // The reader's own commands: their words, and the name of an INCLUDE or EVAL, are
        // taken here; such a card returned to the caller is no command of the caller's level.
        const bool reader_command = w == "INCLUDE" || w == "EVAL";
        // Where the card lies, before anything is done with it: the messages about it (a word
        // nothing takes, an include refused, the end of the run) name it.
        place_card(first_line, last_line, card_text, false, reader_command, false);
        if (w == "QUIT") {
            // The card that ends the run has its words checked as any other (sstop does).
            note_searched("QUIT");
            sstop(1, "FFLDIN");
        }
        if (reader_command || w == "?") note_searched(w.view());
        if (reader_command) take_field(2);
        if (w == "INCLUDE") {
            // The file's lines are read in this same call when it became the input; the
            // INCLUDE card is checked now, since it is never returned.
            const int before = IN;
            include(IN);
            if (IN == cinout.IINC && before != cinout.IINC) {
                check_card_names();
                continue;
            }
        } else if (w == "EVAL") {
            const int before = IN;
            eval_from = IN;
            eval_services().reval(IN);
            cinout.IN = IN;
            if (IN == cinout.IINC && before != cinout.IINC) {
                check_card_names();
                continue;
            }
        } else if (w == "?") {
            question(MENU);
        }
        synchk(MENU);
        IERR = 0;
        return;
    }
}

}  // namespace

void ffldin(int& IN, int IOUT, int MENU, int& IERR) { ffldin_read(IN, IOUT, MENU, IERR, false); }

void ffldin_answer(int& IN, int IOUT, int MENU, int& IERR) { ffldin_read(IN, IOUT, MENU, IERR, true); }

void include(int& IN) {
    const bool named = iodati.NFIELD >= 2 && iodati.ITYPE(2) == kWord;
    const std::string word(named ? iodatc.WORD(2).trimmed() : "");
    if (IN == cinout.IINC) {
        // The include file does not hold what its deck needs (an INCLUDE card, named or not):
        // the run fails, and the card is named where it lies.
        rt::note_failure();
        ffldou_at(0, "** INCLUDE INSIDE AN INCLUDE FILE IS NOT ALLOWED" + (named ? ": " + word : std::string()),
                  card_place());
        return;
    }
    if (!named) {
        refuse_reader_card(unnamed_file_message("INCLUDE", "DECKS/NAME.INC"));
        return;
    }
    if (const std::string fault = name_fault(word); !fault.empty()) {
        refuse_reader_card("** INCLUDE FILE NAME '" + shown_name(word) + "' REFUSED: " + fault);
        return;
    }
    const std::string path = "DECKS/" + word + ".INC";
    rt::OpenSpec spec{path, rt::Form::formatted, rt::Access::sequential, rt::Status::old, rt::Action::read};
    std::string err;
    if (rt::units().open(cinout.IINC, spec, &err)) {
        cinclude.IRETURN = IN;
        set_input(IN, cinout.IINC);
        log_line("$INCLUDE," + iodatc.WORD(2).str());
        return;
    }
    refuse_reader_card(std::string(kUnableToOpenInclude) + word + " (" + err + ")");
    std::error_code ec;
    if (!std::filesystem::is_directory("DECKS", ec)) ffldou(0, 2, "** THE FOLDER DECKS/ OF THE INCLUDE FILES IS MISSING");
}

void outcom(int IUNIT) {
    if (iodati.NLINE > 10) {
        rt::units().write_line(rt::kTerminalOut, " IN OUTCOM NLINE > 10");
        sstop(0, "OUTCOM");
    }
    ccard.LOGGED = true;
    for (int i = 1; i <= iodati.NLINE; ++i) {
        rt::Text80& stored = iodati.CLINE(i);
        std::size_t L = stored.len_trim();
        if (L > 0 && stored(L) == ',') stored(L) = ' ';
        std::string out;
        if (!crawcard.CARD(i) && (stored(1) == '#' || stored(1) == '$' || stored(1) == '%')) {
            // A comment starts in column 1 only: it is logged where it stands.
            out = stored.str();
        } else {
            // A card's own text as read; a line the program logs itself without its blanks.
            std::string packed;
            if (crawcard.CARD(i)) {
                std::size_t open = 0;
                packed = card_text_logged(crawcard.LINE(i).view(), open);
            } else {
                for (char c : stored.view())
                    if (c != ' ') packed += c;
            }
            // The command is indented by its menu level as far as the reader's 79 columns allow;
            // it is never cut (a line of 80 without a blank, which the reader took for its
            // closing '/', starts in column 1). A card whose first field is an expression (or a
            // word beginning with '$') keeps a blank before it: in column 1 it would be read as
            // the '%' line of EVAL mode (or a comment).
            constexpr std::size_t room = kCardColumns - 1;
            std::size_t indent = iodati.INDENT > 1 ? static_cast<std::size_t>(iodati.INDENT - 1) : 0;
            if (indent + packed.size() > room) indent = packed.size() >= room ? 0 : room - packed.size();
            if (indent == 0 && crawcard.CARD(i) && !packed.empty() && (packed[0] == '%' || packed[0] == '$') &&
                packed.size() < room)
                indent = 1;
            // A line that begins with a quoted word starts in column 1: a blank before its '"'
            // would make the quote a character of an ordinary word.
            if (crawcard.CARD(i) && !packed.empty() && packed[0] == '"') indent = 0;
            out = std::string(indent, ' ') + packed;
        }
        rt::Text80 result(out);
        if (cbinrec.IUNWIND != 1) {
            if (rt::units().is_open(IUNIT)) rt::units().write_line(IUNIT, result.trimmed());
            if (rt::units().is_open(cinout.IREPLAY)) {
                std::array<char, 256> rec{};
                std::memcpy(rec.data(), result.data(), 80);
                rt::units().write_record(cinout.IREPLAY, cbinrec.NEXT, std::as_bytes(std::span(rec)));
            }
            cbinrec.NEXT += 1;
            window_services().ring_add("----" + std::string(result.sub(1, 67)));
        }
        if (cinout.IN == cinout.ITERM && window_services().menu_mode()) window_services().show_logged(evaluating());
    }
}

void history() {
    if (cbinrec.IUNWIND == 1) return;
    int count = cbinrec.NEXT - 1;
    if (count < 0) count = 0;
    cbinrec.LASTREC = count;
    // The count of H,n as the reader took it (a level whose cards are not declared yet leaves it
    // on the card).
    const bool declared = taken().SHAPE == &kHistoryCard;
    if (declared ? taken().number("") : iodati.ITYPE(2) == kNumber) {
        // Compared as reals: a huge count must neither overflow nor wrap.
        const double n = declared ? taken().real("") : iodata.VALUE(2);
        const double t = std::trunc(n);
        bool replay = false;
        if (n > 0 && t < count) {
            cbinrec.LASTREC = static_cast<int>(t);
            replay = true;
        } else if (n < 0) {
            const double last = count + t;
            cbinrec.LASTREC = last < 0 ? 0 : static_cast<int>(last);
            replay = true;
        }
        if (replay) {
            cbinrec.IUNWIND = 1;
            cbinrec.IREAD = 1;
            cbinrec.REPLAYED.clear();
            std::array<std::byte, 256> rec{};
            for (int k = 1; k <= cbinrec.LASTREC; ++k) {
                if (rt::units().read_record(cinout.IREPLAY, k, rec) != rt::IoStat::ok) break;
                std::string t(reinterpret_cast<const char*>(rec.data()), 80);
                for (char& c : t)
                    if (c == '\0') c = ' ';
                cbinrec.REPLAYED.emplace_back(t);
            }
            if (rt::units().is_open(cinout.ILOG)) rt::units().rewind(cinout.ILOG);
            cinout.IN = cinout.IREPLAY;
            return;
        }
    }
    std::array<std::byte, 256> rec{};
    auto text = [&rec] { return std::string(reinterpret_cast<const char*>(rec.data()), 80); };
    if (!window_services().menu_mode()) {
        for (int k = 1; k <= count; ++k) {
            if (rt::units().read_record(cinout.IREPLAY, k, rec) != rt::IoStat::ok) break;
            std::string t = text();
            for (char& c : t)
                if (c == '\0') c = ' ';
            rt::units().write_line(rt::kTerminalOut, " * " + rt::fmt::I(k, 3) + " * " + t);
        }
        return;
    }
    if (std::string err; !rt::units().open(kHelpUnit, rt::OpenSpec{"data/help", rt::Form::formatted,
                                                                   rt::Access::sequential, rt::Status::replace},
                                           &err)) {
        ffldou(0, 2, " *** UNABLE TO OPEN FILE " + err);
        return;
    }
    for (int k = 1; k <= count; ++k) {
        if (rt::units().read_record(cinout.IREPLAY, k, rec) != rt::IoStat::ok) break;
        std::string t = text().substr(0, 66);
        for (char& c : t)
            if (c == '\0') c = ' ';
        rt::units().write_line(kHelpUnit, rt::fmt::I(k, 3) + " * " + t);
    }
    rt::units().close(kHelpUnit);
    window_services().dsave();
    window_services().xghelp("HISTORY", 7);
}

}  // namespace ffld
