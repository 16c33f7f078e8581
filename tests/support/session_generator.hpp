// Generated bostra sessions whose command log must replay them: walks over the main menu, the
// standard problem's menus, SOLVE, STORAGE and the GEOMETRY levels (NODES with a GRID block and a
// POINT block, ELEMENT, SETS, BOUNDARY, MESH), with quoted words holding blanks, commas and '=',
// blanks and lower case, continuation lines, trailing comments, EVAL mode and EVAL files, the
// rest of an include file stored by EVAL, expression fields, include files, '?' at each level,
// refused cards (numbers that cannot be read in card fields, '%' fields, EVAL lines and EVAL
// files; a POINT cut short; INCLUDE and EVAL naming no file that can be read), a SOLVE with
// nothing to solve, unknown commands and unknown names; the first part of a session comes from
// the project's deck (and its include files), the rest is typed, and the help halts it meets
// are answered. Each session says what its run and the replay of its log end with. The
// end-to-end test runs a fixed set of seeds; a fuzz target draws the choices from its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Where the generator's choices come from.
class Choices {
public:
    virtual ~Choices() = default;
    // A number in 0 .. N-1 (N >= 1).
    virtual unsigned pick(unsigned N) = 0;
    bool one_in(unsigned N) { return pick(N) == 0; }
};

// Choices from a seed (splitmix64).
class SeededChoices : public Choices {
public:
    explicit SeededChoices(std::uint64_t seed) : state_(seed) {}
    unsigned pick(unsigned N) override {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<unsigned>(z % N);
    }

private:
    std::uint64_t state_;
};

// Choices read from bytes (a fuzzer's input); 0 once they run out.
class ByteChoices : public Choices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned pick(unsigned N) override { return at_ < size_ ? data_[at_++] % N : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct GeneratedSession {
    std::string project;                                     // the project's name (its deck decks/<project>.com)
    std::vector<std::pair<std::string, std::string>> files;  // the deck, include and EVAL files
    std::string terminal;                                    // the name, the halts' answers, the typed cards
    int status = 0;                                          // the status the run ends with
    int replay_status = 0;                                   // and the replay of its log
    int replay_halts = 0;                                    // the help halts the replay meets
    std::string text() const {
        std::string t;
        for (const auto& [path, body] : files) t += "---- " + path + "\n" + body;
        return t + "---- typed\n" + terminal;
    }
};

namespace session_generator {

// One card of a session, as it is written, and what the reader and the levels make of it.
enum class Kind {
    taken,            // done and logged
    refused,          // refused by the reader: a halt; from a file it fails the run
    unknown_command,  // no option of its level: from a file a halt and a failure; typed, the options
    unknown_name,     // done and logged with a word nothing takes: named, and the run fails; from a
                      // file (and in the replay) with a halt
    comment,          // a comment line (logged)
    eval_block,       // '%', EVAL-mode lines, '%' (logged)
    help,             // '?': one help halt, typed or from a file; not logged
    refused_failing,  // refused wherever it comes from (INCLUDE or EVAL naming no file that can be
                      // read): a halt, and the run fails; not logged
    failing,          // done and logged, and fails with a halt wherever it comes from (an EVAL file
                      // holding a number that cannot be read, a SOLVE with nothing to solve): the
                      // replay meets the halt and fails too
};

struct Card {
    std::string text;  // its lines, each ending in '\n'
    Kind kind = Kind::taken;
    bool split_before = false;  // the deck may end before it (a level where a typed card is safe)
    bool in_include = false;    // may stand in an include file
};

class Generator {
public:
    explicit Generator(Choices& c) : c_(c) {}

    GeneratedSession make() {
        GeneratedSession s;
        s.project = "gen";
        // A quarter of the sessions holds no card that fails the run: they end with status 0.
        clean_ = c_.one_in(4);
        // The variables an expression field may use: set by an EVAL file or EVAL mode first.
        if (c_.one_in(3)) {
            s.files.push_back({"decks/calc.eva", "A=2.\nB = A*3.\n"});
            add({"EVAL," + word_form("calc") + "\n", Kind::taken, true, false});
            variables_ = true;
        } else if (c_.one_in(2)) {
            add({"%\n", Kind::eval_block, true, false});
            bad_eval_line();
            add({"K = 2.\n", Kind::eval_block, false, false});
            bad_eval_line();
            add({"A=K\n", Kind::eval_block, false, false});
            bad_eval_line();
            add({"%\n", Kind::eval_block, false, false});
            variables_ = true;
        }
        const int visits = 1 + static_cast<int>(c_.pick(3));
        for (int v = 0; v < visits; ++v) main_menu();
        add({"END\n", Kind::taken, true, false});
        if (bad_eval_) s.files.push_back({"decks/bad.eva", "C=1.\nD=1..5\nE=3.\n"});
        assemble(s);
        return s;
    }

private:
    Choices& c_;
    std::vector<Card> cards_;
    std::vector<std::string> saved_;
    bool variables_ = false;
    bool bad_eval_ = false;
    bool clean_ = false;  // no card that fails the run

    // Now and then (one in N) a card that fails the run, never in a clean session.
    bool fault(unsigned N) { return !clean_ && c_.one_in(N); }  // an EVAL file holding a number that cannot be read is used
    int includes_ = 0;

    void add(Card card) { cards_.push_back(std::move(card)); }

    // A card written in one of the forms the reader takes alike: lower case, blanks beside the
    // separators, a trailing comment, a continuation after a comma. Quoted words stay as they
    // are (a blank before one would make its quote a character of a word).
    std::string form(const std::string& card) {
        std::string t = card;
        if (c_.one_in(3))
            for (char& ch : t)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        std::string out;
        bool quoted = false;
        int lines = 1;
        for (std::size_t k = 0; k < t.size(); ++k) {
            const char ch = t[k];
            if (ch == '"') quoted = !quoted;
            const bool sep = !quoted && (ch == ',' || ch == '=');
            const bool before_quote = k + 1 < t.size() && t[k + 1] == '"';
            // A line that begins with '%' switches EVAL mode: no continuation line begins so.
            const bool before_percent = k + 1 < t.size() && t[k + 1] == '%';
            if (sep && ch == ',' && !before_percent && lines < 3 && c_.one_in(5)) {
                out += c_.one_in(2) ? "/\n" : " /  \n";
                ++lines;
                continue;
            }
            if (sep && c_.one_in(4)) out += ' ';
            out += ch;
            if (sep && !before_quote && c_.one_in(4)) out += "  ";
        }
        if (c_.one_in(5)) out += c_.one_in(2) ? " # a note" : "#a, \"note\"";
        if (c_.one_in(6) || out[0] == '%') out = "  " + out;
        return out + "\n";
    }

    // A file name written as a plain word or quoted (with a blank, a comma or '=' inside).
    std::string word_form(const std::string& name) {
        switch (c_.pick(4)) {
            case 0: return "\"" + name + "\"";
            default: return name;
        }
    }

    std::string file_name() {
        static const char* const names[] = {"Z1", "\"z,y\"", "\"Z Y\"", "\"a=b\"", "longfilename", "\"q\"", "s2"};
        return names[c_.pick(7)];
    }

    // A card refused by the reader wherever it stands: an open quote, or a '#' inside one.
    // So is a card with a field holding a number that cannot be read, written as it is or in an
    // expression field.
    Card refused_card() {
        static const char* const texts[] = {"SAVE,FILE=\"a#b\"\n", "SAVE,FILE=\"ab\n", "END,\"X#\"\n", "X,\"open # ,\"\n",
                                            "END,1..5\n",           "IJ=1E2E3,1\n",    "SAVE,2.5.1\n", "X=%1.5X\n",
                                            "END,%1..5\n",          "X,%2*1E2E3\n"};
        return {texts[c_.pick(10)], Kind::refused, false, true};
    }

    // A line of EVAL mode that the evaluator refuses (its card is dropped, the mode goes on): a
    // number that cannot be read, a token neither number nor name, text after the expression.
    void bad_eval_line() {
        static const char* const texts[] = {"C=1..5\n", "C = 1E2E3\n", "C=2.5.1\n", "C=1.5X\n", "C=\"1\n", "C=1,5\n"};
        if (fault(8)) add({texts[c_.pick(6)], Kind::refused, false, false});
    }

    // The help of a level: one halt.
    void help(bool split) {
        static const char* const texts[] = {"?\n", "  ?\n", "? # help\n"};
        if (c_.one_in(8)) add({texts[c_.pick(3)], Kind::help, split, true});
    }

    // Now and then a comment line, a help card or a refused card between the cards of a level; at
    // a menu an unknown command, an INCLUDE or EVAL naming no file, and an EVAL file holding a
    // number that cannot be read too.
    void noise(bool menu) {
        if (c_.one_in(8)) add({c_.one_in(2) ? "# a comment, \"quoted\"\n" : "$ another\n", Kind::comment, false, true});
        if (fault(10)) add(refused_card());
        help(menu);
        if (menu && fault(10)) add({"NOSUCH\n", Kind::unknown_command, true, true});
        if (menu && c_.one_in(12)) add({"H\n", Kind::comment, true, true});
        if (menu && fault(14)) {
            static const char* const texts[] = {"INCLUDE\n", "include,\n", "INCLUDE,/\nGEO\n", "EVAL\n", "eval ,\n",
                                                "EVAL,NOSUCH\n", "INCLUDE,NOSUCH\n", "INCLUDE,\"a b\"\n"};
            add({texts[c_.pick(8)], Kind::refused_failing, true, false});
        }
        if (menu && fault(16)) {
            bad_eval_ = true;
            // Not from an include file: there an EVAL card is refused as a file opened within one.
            add({form("EVAL,BAD"), Kind::failing, true, false});
        }
    }

    void main_menu() {
        noise(true);
        add({form("STANDARD"), Kind::taken, true, true});
        noise(true);
        add({form("HEAT"), Kind::taken, true, true});
        // GEOMETRY once in a visit of the module menu (a second one would go on with its mesh).
        const int modules = 1 + static_cast<int>(c_.pick(3));
        bool meshed = false;
        for (int m = 0; m < modules; ++m) {
            noise(true);
            if (fault(5)) {
                solve();
            } else if (meshed || c_.one_in(2)) {
                storage();
            } else {
                geometry();
                meshed = true;
            }
        }
        noise(true);
        add({form("END"), Kind::taken, true, true});
        noise(true);
        add({form("END"), Kind::taken, true, true});
    }

    // The standard heat problem holds no flow state: SOLVE, with a mesh or without, solves nothing,
    // says so with a halt and fails the run. FRONTAL goes back to the module menu by itself.
    // The refusal comes as the solver's level is left: after FRONTAL, or ITERATIVE's END.
    void solve() {
        add({form("SOLVE"), Kind::taken, true, true});
        help(false);
        if (c_.one_in(2)) {
            add({form("FRONTAL"), Kind::failing, false, true});
        } else {
            add({form("ITERATIVE"), Kind::taken, false, true});
            help(false);
            add({form("END"), Kind::failing, false, true});
        }
    }

    void storage() {
        add({form("STORAGE"), Kind::taken, true, true});
        const int n = 1 + static_cast<int>(c_.pick(3));
        for (int k = 0; k < n; ++k) {
            noise(true);
            const std::string unform = c_.one_in(3) ? ",UNFORM" : "";
            switch (c_.pick(5)) {
                case 0: add({form("SAVE" + unform), Kind::taken, true, true}); break;
                case 1:
                    if (!saved_.empty()) {
                        add({form("RECOVER,FILE=" + saved_[c_.pick(static_cast<unsigned>(saved_.size()))]),
                             Kind::taken, true, true});
                        break;
                    }
                    [[fallthrough]];
                case 2:
                    if (clean_) {
                        add({form("SAVE"), Kind::taken, true, true});
                        break;
                    }
                    add({form("SAVE,FILE=Z,FIEL=Q"), Kind::unknown_name, true, true});
                    break;
                default: {
                    // RECOVER reads a file of the form SAVE wrote last under that name.
                    const std::string name = file_name();
                    std::erase(saved_, name);
                    if (unform.empty()) saved_.push_back(name);
                    add({form("SAVE" + unform + ",FILE=" + name), Kind::taken, true, true});
                }
            }
        }
        noise(true);
        add({form("END"), Kind::taken, true, true});
    }

    // A number written as it is or through an expression field.
    std::string number(int v) {
        if (variables_ && c_.one_in(3)) {
            // K = A = 2 (EVAL mode) or A = 2, B = 6 (the EVAL file).
            if (v == 2) return "%A";
            if (v == 1) return "%A-1.";
            if (v == 0) return "%A-2.";
        }
        return std::to_string(v);
    }

    void geometry() {
        add({form("GEOMETRY"), Kind::taken, true, true});
        const int n = 3 + static_cast<int>(c_.pick(2));  // nodes per side
        const std::string N = std::to_string(n);
        noise(false);
        add({form("NODES"), Kind::taken, false, true});
        help(false);
        add({form("GRID"), Kind::taken, false, true});
        help(false);
        add({form("POINT=4,IJ=1,1," + N + "," + N), Kind::taken, false, true});
        add({form(number(0) + ",0," + number(1) + ",0,1," + number(1) + ",0,1"), Kind::taken, false, true});
        add({form("END"), Kind::taken, false, true});
        help(false);
        if (fault(3)) {
            // A point whose list is cut short is refused; the block places no node.
            static const char* const cut[] = {"IJ=5,5,XY,2", "IJ=5,5,XY", "IJ=5,5,RT,2", "IJ=5,5,XY,1,1,XY,2"};
            add({form("POINT"), Kind::taken, false, true});
            help(false);
            add({form(cut[c_.pick(4)]), Kind::refused, false, true});
            add({form("END"), Kind::taken, false, true});
        }
        add({form("END"), Kind::taken, false, true});
        add({form("ELEMENT"), Kind::taken, false, true});
        help(false);
        add({form("ILOOP=" + std::to_string(n - 1)), Kind::taken, false, true});
        add({form("JLOOP=" + std::to_string(n - 1)), Kind::taken, false, true});
        add({form("LINEAR,1,1"), Kind::taken, false, true});
        add({form("END"), Kind::taken, false, true});
        if (c_.one_in(2)) {
            static const char* const sets[] = {"ELSET=S1", "ELSET=\"s 2\"", "PROFILE=P1", "PROFILE=\"p,2\""};
            const unsigned which = c_.pick(4);
            add({form("SETS"), Kind::taken, false, true});
            help(false);
            add({form(sets[which]), Kind::taken, false, true});
            add({form(which < 2 ? "ADD,1,LOOP=2" : "ADD,1,SIDE=1,LOOP=" + std::to_string(n - 1)), Kind::taken, false, true});
            add({form("END"), Kind::taken, false, true});
        }
        add({form("BOUNDARY"), Kind::taken, false, true});
        help(false);
        add({form("BOUNDARY=" + std::to_string(1 + c_.pick(3))), Kind::taken, false, true});
        add({form("IJ=1,1," + N + ",1"), Kind::taken, false, true});
        add({form("IJ=" + N + ",1," + N + "," + N), Kind::taken, false, true});
        add({form("IJ=1," + N + "," + N + "," + N), Kind::taken, false, true});
        add({form("IJ=1,1,1," + N), Kind::taken, false, true});
        add({form("END"), Kind::taken, false, true});
        if (c_.one_in(2)) {
            add({form("MESH"), Kind::taken, false, true});
            help(false);
            const int elements = (n - 1) * (n - 1);
            const int e = 1 + static_cast<int>(c_.pick(static_cast<unsigned>(elements)));
            add({form("REFINE," + (e == 2 ? number(2) : std::to_string(e))), Kind::taken, false, true});
            if (c_.one_in(2)) add({form("UNREFINE," + std::to_string(e)), Kind::taken, false, true});
            add({form("END"), Kind::taken, false, true});
        }
        noise(false);
        if (c_.one_in(2)) {
            static const char* const grids[] = {"G1", "\"g 2\"", "\"g,3\"", "gridname"};
            add({form("END,GRID=" + std::string(grids[c_.pick(4)])), Kind::taken, true, true});
        } else {
            add({form("END"), Kind::taken, true, true});
        }
    }

    // The deck takes the cards up to a point where a typed card is safe, some of them through an
    // include file; the rest is typed.
    void assemble(GeneratedSession& s) {
        std::vector<std::size_t> splits;
        for (std::size_t k = 0; k < cards_.size(); ++k)
            if (cards_[k].split_before) splits.push_back(k);
        splits.push_back(cards_.size());
        const std::size_t split = splits[c_.pick(static_cast<unsigned>(splits.size()))];
        std::string deck, typed;
        int deck_halts = 0;
        bool failed = false, replay_failed = false;
        for (std::size_t k = 0; k < split; ++k) {
            const Card& card = cards_[k];
            // A run of cards that may stand in an include file goes there now and then.
            if (card.in_include && c_.one_in(6)) {
                std::size_t end = k;
                while (end < split && cards_[end].in_include && end - k < 6) ++end;
                const std::string name = "INC" + std::to_string(++includes_);
                std::string body = "# included\n";
                for (std::size_t j = k; j < end; ++j) body += cards_[j].text;
                // EVAL alone stores the rest of the file as expressions (SAVE among them, a
                // variable's name there); the EVAL card then goes back to its level, which a
                // menu passes over: only where a menu reads the next card.
                if ((end == cards_.size() || cards_[end].split_before) && c_.one_in(3))
                    body += c_.one_in(2) ? "EVAL\nR = 5.\nS=R*2.\nSAVE\n" : "eval # the rest\nSAVE\n";
                s.files.push_back({"DECKS/" + name + ".INC", body});
                deck += (c_.one_in(2) ? "include," : "INCLUDE,") + name + "\n";
                for (std::size_t j = k; j < end; ++j) tally(cards_[j], true, deck_halts, failed, replay_failed, s);
                k = end - 1;
                continue;
            }
            deck += card.text;
            tally(card, true, deck_halts, failed, replay_failed, s);
        }
        std::string answers;
        for (int h = 0; h < deck_halts; ++h) answers += "go\n";
        for (std::size_t k = split; k < cards_.size(); ++k) {
            const Card& card = cards_[k];
            int halts = 0;
            typed += card.text;
            tally(card, false, halts, failed, replay_failed, s);
            for (int h = 0; h < halts; ++h) typed += "go\n";
        }
        s.files.insert(s.files.begin(), {"decks/" + s.project + ".com", deck});
        s.terminal = s.project + "\n" + answers + typed;
        s.status = failed ? 1 : 0;
        s.replay_status = replay_failed ? 1 : 0;
    }

    static void tally(const Card& card, bool from_file, int& halts, bool& failed, bool& replay_failed, GeneratedSession& s) {
        switch (card.kind) {
            case Kind::refused:
                ++halts;
                failed = failed || from_file;
                break;
            case Kind::unknown_command:
                if (from_file) {
                    ++halts;
                    failed = true;
                }
                break;
            case Kind::unknown_name:
                if (from_file) ++halts;
                failed = true;
                replay_failed = true;
                ++s.replay_halts;
                break;
            case Kind::help: ++halts; break;
            case Kind::refused_failing:
                ++halts;
                failed = true;
                break;
            case Kind::failing:
                ++halts;
                failed = true;
                replay_failed = true;
                ++s.replay_halts;
                break;
            default: break;
        }
    }
};

}  // namespace session_generator

inline GeneratedSession generate_session(Choices& c) { return session_generator::Generator(c).make(); }

}  // namespace test
