// Generated bostra and quenby sessions whose command logs must replay them. A session walks over
// the main menu, the standard heat problem's menus (SOLVE, STORAGE and the GEOMETRY levels: NODES
// with a GRID block and a POINT block, ELEMENT, SETS, BOUNDARY, MESH) and the customised problem
// FLOW (GEOMETRY, STORAGE and EXECUTE: the flow run's questions, one or two time steps, its text
// dumps). Its cards come in the forms the reader takes alike (lower case, blanks and tabs beside
// the separators, trailing comments, some reaching beyond column 80, continuation lines, quoted
// words holding blanks, commas and '=') and in the numeral forms a card field and an expression
// read (1-3 is 0.001 in a field, E4 is 1E4, a quoted "E1" is the word 1E1 and a quoted "%A" an
// expression; in an expression E5 is a name), with EVAL mode and EVAL files, include files and
// the rest of an include file stored by EVAL, expression fields, '?' and '?,NAME' at each level,
// H and H,-1 (a replay of the history), DATABASE opening a second project from the deck, and
// cards that are refused or fail the run: numbers that cannot be read or overflow (in card
// fields, '%' fields, EVAL lines and EVAL files), lines beyond column 80, lines holding a control
// byte, a '%' in column 1 with more on its line, a POINT cut short, INCLUDE and EVAL naming no
// file that can be read or inside an include file, SAVE and RECOVER whose FILE= names no file,
// RECOVER of a missing dump or one of the other form, a SOLVE with nothing to solve, unknown
// commands and unknown names, lines of the deck that DATABASE leaves unread, and answers refused
// and typed again. The first part of a session comes from the project's deck (and its include
// files), the rest is typed, through a pipe or at a pseudo-terminal, and the help halts it meets
// are answered. Each session says what its run and the replay of its log end with, and which
// files the run writes and which it must not. The end-to-end test runs a fixed set of seeds in
// both programs; the fuzz targets draw the choices from their input.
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
    // True once the choices have run out (a fuzzer's input ends): no optional card is added then.
    virtual bool exhausted() const { return false; }
    // An optional card, a rare form or a fault, one time in N; never once the choices have run
    // out, so that a short input makes a short session rather than one of every card.
    bool one_in(unsigned N) { return !exhausted() && pick(N) == 0; }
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
    bool exhausted() const override { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

using SessionFiles = std::vector<std::pair<std::string, std::string>>;

struct GeneratedSession {
    std::string project;       // the project's name (its deck decks/<project>.com)
    std::string second;        // the project DATABASE opens from the deck (empty: none)
    SessionFiles files;        // the configuration, the decks, include and EVAL files
    std::string terminal;      // the name, the halts' answers, the typed cards
    bool typed = false;        // the terminal's input is typed at a terminal, not piped
    int status = 0;            // the status the run ends with
    int replay_status = 0;     // and the replay of its logs
    int replay_halts = 0;      // the help halts the replay meets
    std::vector<std::string> written;    // files the run writes
    std::vector<std::string> unwritten;  // files it must not write
    std::string text() const {
        std::string t = typed ? "---- typed at a terminal\n" : "---- piped\n";
        for (const auto& [path, body] : files) t += "---- " + path + "\n" + body;
        return t + "---- terminal\n" + terminal;
    }
};

// The replay of a session's run: its logs as the decks of its projects (the first ending in
// DATABASE and the second project's name when the session opened one, the last in the main
// menu's END), beside the session's configuration, include and EVAL files; the terminal gives
// the project's name and answers the help halts.
struct SessionReplay {
    SessionFiles files;
    std::string terminal;
};

inline SessionReplay session_replay(const GeneratedSession& s, const std::string& log, const std::string& second_log) {
    SessionReplay r;
    const std::string first_deck = "decks/" + s.project + ".com";
    const std::string second_deck = s.second.empty() ? std::string() : "decks/" + s.second + ".com";
    for (const auto& f : s.files)
        if (f.first != first_deck && f.first != second_deck) r.files.push_back(f);
    if (s.second.empty()) {
        r.files.push_back({first_deck, log + "END\n"});
    } else {
        r.files.push_back({first_deck, log + "DATABASE\n" + s.second + "\n"});
        r.files.push_back({second_deck, second_log + "END\n"});
    }
    r.terminal = s.project + "\n";
    for (int h = 0; h <= s.replay_halts; ++h) r.terminal += "go\n";
    return r;
}

namespace session_generator {

// COMMAND mode, a monochrome display and the customised problem FLOW.
inline constexpr const char* kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\nFLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// One card of a session, as it is written, and what the reader and the levels make of it.
enum class Kind {
    taken,            // done and logged
    refused,          // refused by the reader or its level: halts; from a file it fails the run
    unknown_command,  // no option of its level: from a file a halt and a failure; typed, the options
    unknown_name,     // done and logged with a word nothing takes: named, and the run fails; from a
                      // file (and in the replay) with a halt
    comment,          // a comment line (logged)
    eval_block,       // '%', EVAL-mode lines, '%' (logged)
    help,             // '?' or '?,NAME': its halts, typed or from a file; not logged
    refused_failing,  // refused wherever it comes from (INCLUDE or EVAL naming no file that can be
                      // read, or inside an include file): a halt, and the run fails; not logged
    failing,          // done and logged, and fails with its halts wherever it comes from (an EVAL
                      // file holding a number that cannot be read, a SOLVE with nothing to solve, a
                      // RECOVER refused): the replay meets the halts and fails too
    unlogged,         // done, not logged, no halt (H, DATABASE and its answer, an answer refused at
                      // the terminal and asked again)
    history,          // H,-1: a replay of the history, which meets the halts of the logged cards
                      // that fail again
    lost,             // lines of the deck after DATABASE and its answer: never read, named with a
                      // halt when they hold a card, and the run fails
};

struct Card {
    std::string text;  // its lines, each ending in '\n'
    Kind kind = Kind::taken;
    bool split_before = false;  // the deck may end before it (a level where a typed card is safe)
    bool in_include = false;    // may stand in an include file
    int halts = 1;              // the halts of a card that halts
    bool typed_only = false;    // typed, never from a file: the deck ends before it
};

class Generator {
public:
    explicit Generator(Choices& c) : c_(c) {}

    GeneratedSession make() {
        GeneratedSession s;
        s.project = "gen";
        s.files.push_back({"config.sys", kConfig});
        s.typed = c_.one_in(3);
        typed_ = s.typed;
        project_ = s.project;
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
            // In an expression 4.5-2.5 is a difference, and E5 a name.
            add({c_.one_in(2) ? "K = 2.\n" : "K = 4.5-2.5\n", Kind::eval_block, false, false});
            bad_eval_line();
            add({"E5 = K\nA=E5\n", Kind::eval_block, false, false});
            bad_eval_line();
            add({"%\n", Kind::eval_block, false, false});
            variables_ = true;
        }
        // DATABASE from the deck between two visits, or a replay of the history typed after the
        // first, now and then (not both: the history holds the lines of every project). The
        // history replayed runs its cards again on the data base they left: a first visit of
        // STORAGE alone leaves it as they found it, so that their second run does what the first
        // did.
        const unsigned between = c_.pick(4);
        const int visits = 1 + static_cast<int>(c_.pick(3));
        for (int v = 0; v < visits; ++v) {
            if (v == 1 && between == 2) replay_history();
            if (v > 0 && between == 1 && second_.empty() && c_.one_in(2)) open_second_project(s);
            if (v == 0 && between == 2 && visits > 1)
                heat_visit(true);
            else if (c_.one_in(3))
                flow_visit();
            else
                heat_visit(false);
        }
        add({"END\n", Kind::taken, true, false});
        if (bad_eval_) s.files.push_back({"decks/bad.eva", c_.one_in(2) ? "C=1.\nD=1..5\nE=3.\n" : "C=1.\nD=1E999\n"});
        assemble(s);
        return s;
    }

private:
    Choices& c_;
    std::vector<Card> cards_;
    // The dumps saved so far: the card's name, whether in text (UNFORM), the problem saved.
    struct Saved {
        std::string name;
        bool text;
        bool flow;
    };
    std::vector<Saved> saved_;
    std::vector<std::string> written_, unwritten_;
    std::string project_, second_;
    bool variables_ = false;
    bool bad_eval_ = false;
    bool clean_ = false;  // no card that fails the run
    bool typed_ = false;
    bool executed_ = false;  // a flow run came before
    bool flow_ = false;  // the visit is one of the problem FLOW
    int includes_ = 0;

    // Now and then (one in N) a card that fails the run, never in a clean session.
    bool fault(unsigned N) { return !clean_ && c_.one_in(N); }

    void add(Card card) { cards_.push_back(std::move(card)); }

    // A card written in one of the forms the reader takes alike: lower case, blanks or tabs
    // beside the separators, a trailing comment (now and then reaching beyond column 80), a
    // continuation after a comma. Quoted words stay as they are (a blank before one would make
    // its quote a character of a word).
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
            if (sep && c_.one_in(4)) out += c_.one_in(3) ? "\t" : " ";
            out += ch;
            if (sep && !before_quote && c_.one_in(4)) out += c_.one_in(3) ? "\t " : "  ";
        }
        if (c_.one_in(5)) {
            switch (c_.pick(3)) {
                case 0: out += " # a note"; break;
                case 1: out += "#a, \"note\""; break;
                default: out += "   # a note that reaches beyond the 80 columns of a card, which the reader never reads";
            }
        }
        // Indented now and then; always when it begins with '%', never when with a quoted word.
        if ((c_.one_in(6) && out[0] != '"') || out[0] == '%') out = (c_.one_in(2) ? "\t" : "  ") + out;
        return out + "\n";
    }

    // A file name written as a plain word or quoted.
    std::string word_form(const std::string& name) { return c_.one_in(4) ? "\"" + name + "\"" : name; }

    // A name for SAVE's FILE=, and the file it names: quoted words keep blanks, commas and '='
    // (a tab is a blank), a word is cut to 8 characters, and a quoted word is read by the
    // leading-E rule too ("E1" is the word 1E1).
    std::pair<std::string, std::string> file_name() {
        static const char* const names[][2] = {
            {"Z1", "data/Z1"},         {"\"z,y\"", "data/Z,Y"}, {"\"Z Y\"", "data/Z Y"}, {"\"a=b\"", "data/A=B"},
            {"longfilename", "data/LONGFILE"}, {"\"q\"", "data/Q"}, {"s2", "data/S2"}, {"\"E1\"", "data/1E1"},
            {"\"e5\"", "data/1E5"},    {"\"t\tu\"", "data/T U"}};
        const auto& n = names[c_.pick(10)];
        return {n[0], n[1]};
    }

    // 0 and 1 as a card field may write them: 0-1 is 0E-1, 10-1 is 10E-1, E0 is 1E0.
    std::string zero() {
        static const char* const forms[] = {"0", "0.", "0-1", ".0E+3", "-0"};
        return c_.one_in(3) ? forms[c_.pick(5)] : "0";
    }
    std::string one() {
        static const char* const forms[] = {"1", "1.", "10-1", "E0", ".1+1", "1.0E0"};
        return c_.one_in(3) ? forms[c_.pick(6)] : "1";
    }

    // A card refused by the reader wherever it stands: an open quote, or a '#' inside one; a
    // field holding a number that cannot be read or that overflows, written as it is or in an
    // expression field; a line beyond column 80 (two messages); a line holding a control byte.
    Card refused_card() {
        static const char* const texts[] = {"SAVE,FILE=\"a#b\"\n", "SAVE,FILE=\"ab\n", "END,\"X#\"\n", "X,\"open # ,\"\n",
                                            "END,1..5\n",           "IJ=1E2E3,1\n",    "SAVE,2.5.1\n", "X=%1.5X\n",
                                            "END,%1..5\n",          "X,%2*1E2E3\n",    "END,1E999\n",  "END,-1E999\n",
                                            "X,%1E999\n",           "END,%2.E999\n",
                                            // A '/' inside quotes would end the line and continue the card.
                                            "SAVE,FILE=\"../../esc\"\n", "INCLUDE,\"../x\"\n"};
        const unsigned n = sizeof texts / sizeof texts[0];
        const unsigned k = c_.pick(n + 2);
        if (k < n) return {texts[k], Kind::refused, false, true};
        if (k == n) return {"END" + std::string(80, ' ') + "X\n", Kind::refused, false, true, 2};
        static const char* const control[] = {"END,\x01\n", "SAVE,FILE=A\x1b\n", "X\x7f\n", "# \x02 a comment\n"};
        return {control[c_.pick(4)], Kind::refused, false, true};
    }

    // A line of EVAL mode that the evaluator refuses (its card is dropped, the mode goes on): a
    // number that cannot be read or overflows, a token neither number nor name, text after the
    // expression, a line beyond column 80 (two messages).
    void bad_eval_line() {
        static const char* const texts[] = {"C=1..5\n", "C = 1E2E3\n", "C=2.5.1\n", "C=1.5X\n",
                                            "C=\"1\n",  "C=1,5\n",     "C=1E999\n", "C=-2.E+999\n"};
        if (!fault(8)) return;
        if (c_.one_in(9)) {
            add({"C=1." + std::string(80, ' ') + "+1.\n", Kind::refused, false, true, 2});
            return;
        }
        add({texts[c_.pick(8)], Kind::refused, false, true});
    }

    // A '%' in column 1 with more on its line switches EVAL mode all the same and leaves the
    // rest unread: the text is named, and from a file the run fails. The lines after it are
    // read in the mode it switched to, up to the next '%' line.
    void eval_switch_with_text() {
        if (c_.one_in(2)) {
            add({"%W=3.\n", Kind::refused, true, false});
            add({"W = 1.\n%\n", Kind::eval_block, false, false});
        } else {
            add({"%\nW = 1.\n", Kind::eval_block, true, false});
            add({"%W=2.\n", Kind::refused, false, false});
        }
    }

    // The help of a level: '?' halts once; '?,NAME' halts first for each menu that NAME heads.
    void help(bool split) {
        static const char* const texts[][2] = {{"?\n", "1"}, {"  ?\n", "1"}, {"? # help\n", "1"}, {"?,NOSUCH\n", "1"},
                                               {"?,SOLVE\n", "2"}, {"?, geometry\n", "2"}};
        if (!c_.one_in(8)) return;
        const auto& t = texts[c_.pick(6)];
        add({t[0], Kind::help, split, true, t[1][0] - '0'});
    }

    // Now and then a comment line, a help card or a refused card between the cards of a level; at
    // a menu an unknown command, H, a '%' in column 1 with more on its line, an INCLUDE or EVAL
    // naming no file, and an EVAL file holding a number that cannot be read too.
    void noise(bool menu) {
        if (c_.one_in(8)) {
            switch (c_.pick(3)) {
                case 0: add({"# a comment, \"quoted\"\n", Kind::comment, false, true}); break;
                case 1: add({"$ another\n", Kind::comment, false, true}); break;
                default:
                    add({"# a comment longer than a card: " + std::string(60, '-') + " its end\n", Kind::comment, false, true});
            }
        }
        if (fault(10)) add(refused_card());
        help(menu);
        if (menu && fault(10)) add({"NOSUCH\n", Kind::unknown_command, true, true});
        if (menu && c_.one_in(12)) add({c_.one_in(2) ? "H\n" : "H,0\n", Kind::unlogged, true, true});
        if (menu && fault(14)) eval_switch_with_text();
        if (menu && fault(14)) {
            static const char* const texts[] = {"INCLUDE\n",      "include,\n",    "INCLUDE,/\nGEO\n", "EVAL\n",
                                                "eval ,\n",       "EVAL,NOSUCH\n", "INCLUDE,NOSUCH\n", "INCLUDE,\"a b\"\n",
                                                "INCLUDE,a..b\n", "EVAL,\"..\\c\"\n"};
            const unsigned k = c_.pick(10);
            // INCLUDE,/ and GEO make one card whose GEO no field of INCLUDE takes: the reader
            // refuses it as any card with a word nothing takes.
            add({texts[k], k == 2 ? Kind::refused : Kind::refused_failing, true, false});
        }
        if (menu && fault(16)) {
            bad_eval_ = true;
            // Not from an include file: there an EVAL card is refused as a file opened within one.
            add({form("EVAL,BAD"), Kind::failing, true, false});
        }
    }

    // DATABASE and the second project's name, from the deck, between two visits of the main
    // menu: that project's deck goes on, and its log takes the cards after it. Lines after the
    // name in the first deck are never read: comments pass, a card is named and fails the run.
    void open_second_project(GeneratedSession& s) {
        second_ = "gen2";
        s.second = second_;
        add({"DATABASE\n" + word_form("gen2") + "\n", Kind::unlogged, true, false});
        if (fault(2)) {
            add({"# the first deck's last lines\nSTANDARD\nSAVE,FILE=LOST\n", Kind::lost, false, false});
            unwritten_.push_back("data/LOST");
        } else if (c_.one_in(2)) {
            add({"\n# the end of the first deck\n", Kind::lost, false, false, 0});
        }
        project_ = second_;
    }

    // A comment, then H,-1, typed: the history up to the comment is replayed from the main menu,
    // and the log is written again from it.
    void replay_history() {
        add({"# before the replay\n", Kind::comment, true, false, 1, true});
        add({"H,-1\n", Kind::history, false, false, 0, true});
    }

    // The standard heat problem: GEOMETRY, STORAGE, SOLVE (STORAGE alone when STORAGE_ONLY).
    void heat_visit(bool STORAGE_ONLY) {
        flow_ = false;
        noise(true);
        add({form("STANDARD"), Kind::taken, true, true});
        noise(true);
        add({form("HEAT"), Kind::taken, true, true});
        // GEOMETRY once in a visit of the module menu (a second one would go on with its mesh).
        const int modules = 1 + static_cast<int>(c_.pick(3));
        bool meshed = false;
        for (int m = 0; m < modules; ++m) {
            noise(true);
            // SOLVE solves nothing before a flow run; after one it takes the flow's state.
            if (!executed_ && !STORAGE_ONLY && fault(5)) {
                solve();
            } else if (STORAGE_ONLY || meshed || c_.one_in(2)) {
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

    // The customised problem FLOW: a mesh from GEOMETRY, now and then STORAGE, and EXECUTE.
    void flow_visit() {
        flow_ = true;
        noise(true);
        add({form("CUSTOM"), Kind::taken, true, true});
        noise(true);
        add({form("FLOW"), Kind::taken, true, true});
        noise(true);
        geometry();
        if (c_.one_in(3)) {
            noise(true);
            storage();
        }
        noise(true);
        execute();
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
            const bool text = c_.one_in(3);
            const std::string unform = text ? ",UNFORM" : "";
            switch (c_.pick(6)) {
                case 0:
                    add({form("SAVE" + unform), Kind::taken, true, true});
                    written_.push_back("data/" + project_ + ".sav");
                    break;
                case 1: {
                    // RECOVER of a dump of this problem saved in this run, in its own form.
                    std::vector<const Saved*> same;
                    for (const Saved& d : saved_)
                        if (d.flow == flow_) same.push_back(&d);
                    if (!same.empty()) {
                        const Saved& d = *same[c_.pick(static_cast<unsigned>(same.size()))];
                        add({form("RECOVER" + std::string(d.text ? ",UNFORM" : "") + ",FILE=" + d.name), Kind::taken, true, true});
                        break;
                    }
                    [[fallthrough]];
                }
                case 2:
                    if (clean_) {
                        add({form("SAVE"), Kind::taken, true, true});
                        written_.push_back("data/" + project_ + ".sav");
                        break;
                    }
                    // A word nothing takes refuses the card whole (STORAGE reads its cards
                    // against their declarations): nothing is written.
                    add({form("SAVE,FILE=Z,FIEL=Q"), Kind::refused, true, true});
                    unwritten_.push_back("data/Z");
                    break;
                case 3:
                    if (fault(2)) {
                        bad_storage();
                        break;
                    }
                    [[fallthrough]];
                default: {
                    const std::pair<std::string, std::string> named = file_name();
                    std::erase_if(saved_, [&named](const Saved& d) { return d.name == named.first; });
                    saved_.push_back({named.first, text, flow_});
                    written_.push_back(named.second);
                    add({form("SAVE" + unform + ",FILE=" + named.first), Kind::taken, true, true});
                }
            }
        }
        noise(true);
        add({form("END"), Kind::taken, true, true});
    }

    // A STORAGE card that saves or recovers nothing: FILE= naming no file (a number, an
    // expression, nothing, a name that would leave data/: refused); RECOVER of a missing dump, or
    // of a dump in the other form (done, logged and failing, in the replay too).
    void bad_storage() {
        static const char* const unnamed[] = {"SAVE,FILE=1",       "SAVE,FILE=1.5",      "SAVE,FILE=%1.",
                                              "SAVE,FILE=E1",      "SAVE,FILE=\"\"",     "RECOVER,FILE=-2",
                                              "SAVE,FILE=\"%1.\"", "SAVE,UNFORM,FILE",   "SAVE,FILE=\"..\"",
                                              "RECOVER,FILE=a..b", "SAVE,FILE=\"a\\b\"", "SAVE,FILE=\"x/y\""};
        switch (c_.pick(3)) {
            case 0: add({form(unnamed[c_.pick(12)]), Kind::refused, true, true}); break;
            case 1: add({form("RECOVER,FILE=NONE"), Kind::failing, true, true, 2}); break;
            default: {
                const Saved* other = nullptr;
                for (const Saved& d : saved_)
                    if (d.flow == flow_) other = &d;
                if (other == nullptr) {
                    add({form("RECOVER,UNFORM,FILE=NONE"), Kind::failing, true, true, 2});
                    break;
                }
                add({form("RECOVER" + std::string(other->text ? "" : ",UNFORM") + ",FILE=" + other->name), Kind::failing,
                     true, true, 3});
            }
        }
    }

    // A number written as it is or through an expression field (unquoted or quoted).
    std::string number(int v) {
        if (variables_ && c_.one_in(3)) {
            // K = A = 2 (EVAL mode) or A = 2, B = 6 (the EVAL file).
            std::string e = v == 2 ? "%A" : v == 1 ? "%A-1." : v == 0 ? "%A-2." : "";
            if (!e.empty()) return c_.one_in(3) ? "\"" + e + "\"" : e;
        }
        if (v == 0) return zero();
        if (v == 1) return one();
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
        add({form(number(0) + "," + zero() + "," + number(1) + "," + zero() + "," + one() + "," + number(1) + "," +
                  zero() + "," + one()),
             Kind::taken, false, true});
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
        add({form("LINEAR," + one() + "," + one()), Kind::taken, false, true});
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
        // A flow's boundaries are open (far field): the free stream stays as it is.
        add({form("BOUNDARY=" + (flow_ ? std::string("1") : std::to_string(1 + c_.pick(3)))), Kind::taken, false, true});
        add({form("IJ=1,1," + N + ",1"), Kind::taken, false, true});
        add({form("IJ=" + N + ",1," + N + "," + N), Kind::taken, false, true});
        add({form("IJ=1," + N + "," + N + "," + N), Kind::taken, false, true});
        add({form("IJ=1,1,1," + N), Kind::taken, false, true});
        add({form("END"), Kind::taken, false, true});
        if (c_.one_in(2) && !flow_) {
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
            // The grid file's name is the word, in lower case.
            static const char* const grids[][2] = {{"G1", "g1.grid"}, {"\"g 2\"", "g 2.grid"}, {"\"g,3\"", "g,3.grid"},
                                                   {"gridname", "gridname.grid"}};
            const auto& g = grids[c_.pick(4)];
            add({form("END,GRID=" + std::string(g[0])), Kind::taken, true, true});
            written_.push_back(g[1]);
        } else {
            add({form("END"), Kind::taken, true, true});
        }
    }

    // One answer of the flow run's questions, NAME=VALUE; typed, now and then a refused answer
    // first, and the question is asked again: a word or nothing where a number is asked ("IS
    // NOT A NUMBER"), or an overflowing numeral, which the reader refuses (with its halt).
    void answer(const std::string& NAME, const std::string& VALUE) {
        if (typed_ && c_.one_in(12)) {
            static const char* const bad[] = {"ABC", "", "1E999", "-1E999"};
            const unsigned k = c_.pick(4);
            add({NAME + "=" + bad[k] + "\n", k < 2 ? Kind::unlogged : Kind::refused, false, false, k < 2 ? 0 : 1, true});
        }
        add({form(NAME + "=" + VALUE), Kind::taken, false, true});
    }

    // A value in one of the forms a card field reads alike.
    std::string forms(std::initializer_list<const char*> F) {
        const unsigned k = c_.pick(static_cast<unsigned>(F.size()));
        return *(F.begin() + k);
    }

    // EXECUTE: the questions of a fresh start in their order, the post-processing menu left at
    // once, one block of one or two time steps (the first stored in TAPE2, the second in TAPE1),
    // then none.
    void execute() {
        executed_ = true;
        add({form("EXECUTE"), Kind::taken, true, true});
        answer("NRBREAKS", zero());
        answer("IUNFOR", one());
        answer("PROBLEM", forms({"RAMP", "\"my run\"", "box"}));
        answer("REYNOLD", forms({"1E10", "E10", "1.0+10", "10000000000"}));
        answer("RMACH", forms({"2", "2.", "20-1", ".2E1"}));
        answer("THETAINF", one());
        answer("THETABOD", one());
        answer("IMPSHOCK", zero());
        answer("ITIP", zero());
        answer("LENBUF", forms({"10000", "E4", "1.E4", "1+4"}));
        answer("IANS", zero());
        answer("INIREF", zero());
        answer("ALPHA", forms({"0.5", ".5", "5-1", "%1.-0.5"}));
        answer("BETA", forms({"0.5", "5.0-1"}));
        answer("IVISCFL", "312");
        answer("VISCOEFF", forms({"0.5", "50-2"}));
        answer("ISUPG", zero());
        answer("ASUPG", zero());
        answer("CFL", forms({"1.0", "1", "E0", "10-1"}));
        answer("NOPENAL", zero());
        answer("EPSPENAL", forms({"0.001", "1-3", "1.0-3", ".1-2", "1E-3"}));
        add({form("END"), Kind::taken, false, true});
        answer("MAXTIME", std::to_string(1 + c_.pick(2)));
        answer("EPSCON", forms({"1e-6", "1-6", "1.E-6"}));
        answer("ISOLVER", one());
        answer("GMRESEPS", forms({"1e-6", "1-6"}));
        answer("IAVE", zero());
        add({form("END"), Kind::taken, false, true});
        answer("MAXTIME", zero());
        written_.push_back("TAPE2");
    }

    // The deck takes the cards up to a point where a typed card is safe, some of them through
    // include files; DATABASE there hands the cards after it to the second project's deck; the
    // rest is typed.
    void assemble(GeneratedSession& s) {
        // The deck ends where a typed card is safe (a menu reads the next card): after DATABASE
        // and its lost lines, before the first card that must be typed. Cards that must be typed
        // give way when both cannot be.
        std::vector<std::size_t> splits;
        for (int attempt = 0; attempt < 2 && splits.empty(); ++attempt) {
            if (attempt == 1) std::erase_if(cards_, [](const Card& c) { return c.typed_only; });
            std::size_t lo = 0, hi = cards_.size();
            for (std::size_t k = 0; k < cards_.size(); ++k) {
                const Card& c = cards_[k];
                if (c.typed_only) hi = std::min(hi, k);
                if (c.kind == Kind::lost || is_database(c)) lo = k + 1;
            }
            for (std::size_t k = lo; k <= hi; ++k)
                if (k == 0 || k == cards_.size() || cards_[k].split_before) splits.push_back(k);
        }
        const std::size_t split = splits.empty() ? cards_.size() : splits[c_.pick(static_cast<unsigned>(splits.size()))];
        Tally t;
        // The first deck, up to DATABASE's lost lines (or the split), then the second.
        std::string deck1, deck2;
        std::size_t k = 0;
        std::string* deck = &deck1;
        for (; k < split; ++k) {
            const Card& card = cards_[k];
            if (card.kind == Kind::lost) {
                deck1 += card.text;
                t.add(card, true);
                deck = &deck2;
                continue;
            }
            if (is_database(card)) {
                deck1 += card.text;
                if (k + 1 >= split || cards_[k + 1].kind != Kind::lost) deck = &deck2;
                continue;
            }
            // A run of cards that may stand in an include file goes there now and then.
            if (card.in_include && c_.one_in(6)) {
                std::size_t end = k;
                while (end < split && cards_[end].in_include && end - k < 6) ++end;
                const std::string name = "INC" + std::to_string(++includes_);
                std::string body = "# included\n";
                for (std::size_t j = k; j < end; ++j) {
                    // Where a menu reads the next card, now and then an INCLUDE or an EVAL naming a
                    // file: refused inside an include file, named with its line.
                    if (cards_[j].split_before && fault(8)) {
                        static const char* const inner[] = {"INCLUDE,INNER\n", "EVAL,CALC\n", "include\n"};
                        const Card c{inner[c_.pick(3)], Kind::refused_failing, true, true};
                        body += c.text;
                        t.add(c, true);
                    }
                    body += cards_[j].text;
                    t.add(cards_[j], true);
                }
                // EVAL alone stores the rest of the file as expressions (SAVE among them, a
                // variable's name there); the EVAL card then goes back to its level, which a
                // menu passes over: only where a menu reads the next card.
                if ((end == cards_.size() || cards_[end].split_before) && c_.one_in(3))
                    body += c_.one_in(2) ? "EVAL\nR = 5.\nS=R*2.\nSAVE\n" : "eval # the rest\nSAVE\n";
                s.files.push_back({"DECKS/" + name + ".INC", body});
                *deck += (c_.one_in(2) ? "include," : "INCLUDE,") + name + "\n";
                k = end - 1;
                continue;
            }
            *deck += card.text;
            t.add(card, true);
        }
        const int deck_halts = t.halts;
        t.halts = 0;
        std::string typed;
        for (; k < cards_.size(); ++k) {
            const Card& card = cards_[k];
            typed += card.text;
            t.add(card, false);
            for (; t.halts > 0; --t.halts) typed += "go\n";
        }
        s.files.push_back({"decks/" + s.project + ".com", deck1});
        // The second project's deck; with nothing in it, now and then none (an empty one is made).
        if (!s.second.empty() && (!deck2.empty() || c_.one_in(2))) s.files.push_back({"decks/" + s.second + ".com", deck2});
        std::string answers;
        for (int h = 0; h < deck_halts; ++h) answers += "go\n";
        s.terminal = s.project + "\n" + answers + typed;
        s.status = t.failed ? 1 : 0;
        s.replay_status = t.replay_failed ? 1 : 0;
        s.replay_halts = t.replay_halts;
        s.written = written_;
        s.unwritten = unwritten_;
        for (const std::string& w : s.written) std::erase(s.unwritten, w);
    }

    static bool is_database(const Card& c) { return c.kind == Kind::unlogged && c.text.starts_with("DATABASE"); }

    // What the cards read so far do: the halts to answer, whether the run and the replay of its
    // log fail, and the halts that a replay of the history meets (those of the logged cards that
    // halt wherever they come from).
    struct Tally {
        int halts = 0;
        bool failed = false, replay_failed = false;
        int replay_halts = 0;
        int history_halts = 0;

        void add(const Card& card, bool from_file) {
            switch (card.kind) {
                case Kind::refused:
                    halts += card.halts;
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
                    ++replay_halts;
                    ++history_halts;
                    break;
                case Kind::help: halts += card.halts; break;
                case Kind::refused_failing:
                    ++halts;
                    failed = true;
                    break;
                case Kind::failing:
                    halts += card.halts;
                    failed = true;
                    replay_failed = true;
                    replay_halts += card.halts;
                    history_halts += card.halts;
                    break;
                case Kind::history: halts += history_halts; break;
                case Kind::lost:
                    if (card.halts > 0) {
                        halts += card.halts;
                        failed = true;
                    }
                    break;
                default: break;
            }
        }
    };
};

}  // namespace session_generator

inline GeneratedSession generate_session(Choices& c) { return session_generator::Generator(c).make(); }

}  // namespace test
