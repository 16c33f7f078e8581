// A run and the replay of its command log take the same road: the log keeps each card as it was
// read (quoted words with their blanks, commas and '='), a '#' that would leave a quoted word
// open refuses its line, and a typed card that the run took with a word nothing takes fails the
// run as its replay does. Generated sessions (tests/support/session_generator.hpp) prove it for
// the class: each is run in bostra and quenby, then its log is replayed as the project's deck
// with the main menu's END after it, and every file the run wrote and the status must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/session_generator.hpp"
#include "support/text_search.hpp"

namespace log_replay_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

std::string go_lines(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "go\n";
    return s;
}

// What a run left: its status, terminal, logs and the files it wrote (the deck folders, the
// solver's scratch files and the configuration aside).
struct Left {
    int status = -1;
    std::string out, log, second_log;
    std::map<std::string, std::string> files;
};

bool written_file(const fs::path& rel) {
    const std::string top = rel.begin()->string();
    if (top == "decks" || top == "DECKS" || rel == "config.sys" || rel == "for50") return false;
    return !(rel.parent_path() == "data" && (rel.filename() == "front" || rel.filename() == "help"));
}

// Runs EXE in a fresh folder holding FILES, the project PROJECT's deck DECK (none when empty)
// and the terminal TERMINAL, piped or (TYPED) typed at a pseudo-terminal; SECOND names a
// second project whose log is kept too.
Left run(const std::string& exe, const std::string& project, const std::vector<std::pair<std::string, std::string>>& files,
         const std::string& TERMINAL, bool TYPED = false, const std::string& SECOND = "") {
    // The run's folder is a/b of a fresh folder: no name it is given writes a file beside it.
    test::NestedBostraDir dir;
    fs::create_directories("print");
    for (const auto& [path, text] : files) test::write_file(path, text);
    const auto r = TYPED ? test::run_program_typed(exe, TERMINAL, {}, 60) : test::run_program(exe, TERMINAL, {}, 60);
    EXPECT_EQ(dir.outside(), std::vector<std::string>{}) << "written outside the run's folder";
    Left l{r.status, r.out, test::read_file("decks/" + project + ".out"), "", {}};
    if (!SECOND.empty() && fs::exists("decks/" + SECOND + ".out")) l.second_log = test::read_file("decks/" + SECOND + ".out");
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const fs::path rel = fs::relative(e.path(), ".");
        if (e.is_regular_file() && written_file(rel)) l.files[rel.string()] = test::read_file(e.path());
    }
    return l;
}

// The replay of run L: its log as the deck with END after it, FILES beside it (the include and
// EVAL files), HALTS help halts answered.
Left replay(const std::string& exe, const std::string& project, std::vector<std::pair<std::string, std::string>> files,
            const Left& L, int HALTS) {
    std::erase_if(files, [&](const auto& f) { return f.first == "decks/" + project + ".com"; });
    files.push_back({"decks/" + project + ".com", L.log + "END\n"});
    return run(exe, project, files, project + "\n" + go_lines(HALTS));
}

std::string names(const std::map<std::string, std::string>& files) {
    std::string s;
    for (const auto& [name, text] : files) s += name + " ";
    return s;
}

}  // namespace

// The cards whose log used to lose their quotes, typed and from a deck: each run writes its
// files, and its log replays the same files with the same status.
TEST(LogReplay, QuotedWordsReplayAsTyped) {
    struct Case {
        const char* cards;   // in STORAGE of the standard heat problem
        const char* logged;  // the lines the log holds for them
        const char* file;    // a file the run writes
    };
    const Case cases[] = {
        {"SAVE,FILE=\"z,y\"\n", "      SAVE,FILE=\"Z,Y\"\n", "data/Z,Y"},
        {"SAVE,FILE=\"Z Y\"\n", "      SAVE,FILE=\"Z Y\"\n", "data/Z Y"},
        {"save , file =\"a=b\" ,unform # a note\n", "      SAVE,FILE=\"A=B\",UNFORM\n", "data/A=B"},
        // A blank before the quote: no quoted word, but a word holding a '"', logged so.
        {"save,file= \"ab\"\n", "      SAVE,FILE= \"AB\"\n", "data/\"AB\""},
        {"SAVE,/\nFILE=\"p q\"\n", "      SAVE,/\n      FILE=\"P Q\"\n", "data/P Q"},
        // A line that begins with a quoted word is logged from column 1, where its quote is one.
        {"\"save\",FILE=q\n", "\"SAVE\",FILE=Q\n", "data/Q"},
        {"SAVE,/\n\"FILE\"=\"p q\"\n", "      SAVE,/\n\"FILE\"=\"P Q\"\n", "data/P Q"},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            for (const bool typed : {false, true}) {
                SCOPED_TRACE(std::string(p.name) + (typed ? " typed: " : " deck: ") + c.cards);
                // Typed, H then lists the logged card.
                const std::string session =
                    std::string("STANDARD\nHEAT\nSTORAGE\n") + c.cards + (typed ? "H\n" : "") + "END\nEND\nEND\nEND\n";
                const std::vector<std::pair<std::string, std::string>> files =
                    typed ? std::vector<std::pair<std::string, std::string>>{}
                          : std::vector<std::pair<std::string, std::string>>{{"decks/q.com", session}};
                const Left first = run(p.exe, "q", files, typed ? "q\n" + session : "q\n");
                ASSERT_EQ(first.status, 0) << first.out;
                EXPECT_TRUE(first.files.contains(c.file)) << names(first.files);
                EXPECT_TRUE(has(first.log, std::string("   STORAGE\n") + c.logged + "   END\n")) << first.log;
                if (typed) {
                    const std::string logged = c.logged;
                    EXPECT_TRUE(has(first.out, " *   4 * " + logged.substr(0, logged.find('\n')))) << first.out;
                }
                const Left again = replay(p.exe, "q", files, first, 0);
                EXPECT_EQ(again.status, 0) << again.out;
                EXPECT_EQ(again.files, first.files) << names(again.files);
                EXPECT_EQ(again.log, first.log);
            }
        }
    }
}

// A quoted word that a '#' would leave open, and a typed card with a word nothing takes: the
// message, the line that places the card (a card of a file), the halts and the status, for the
// run and for the replay of its log.
TEST(LogReplay, OpenQuotesAndUnknownNamesTypedAndFromADeck) {
    struct Case {
        const char* card;     // in STORAGE
        bool typed;
        const char* message;  // the error message
        const char* place;    // the line that places it ("" for none)
        int halts;            // help halts of the run
        int status;
        bool logged;          // the card is in the log
    };
    const Case cases[] = {
        {"SAVE,FILE=\"a#b\"", false, "** '#' STARTS A COMMENT AND CANNOT STAND IN A QUOTED WORD: \"A#B\"",
         " LINE 4 OF decks/q.com: SAVE,FILE=\"A#B\"", 1, 1, false},
        {"SAVE,FILE=\"a#b\"", true, "** '#' STARTS A COMMENT AND CANNOT STAND IN A QUOTED WORD: \"A#B\"", "", 1, 0, false},
        {"SAVE,FILE=\"a #, b\"", false, "** '#' STARTS A COMMENT AND CANNOT STAND IN A QUOTED WORD: \"A #, B\"",
         " LINE 4 OF decks/q.com: SAVE,FILE=\"A #, B\"", 1, 1, false},
        // STORAGE reads its cards against their declarations: a card with a word nothing takes
        // is refused whole (it was taken, without the word, and logged, before), with the
        // halt of a refusal typed too, and is neither done nor logged.
        {"SAVE,FILE=Z,FIEL=Q", false, "*** UNKNOWN NAME FIEL ***", " LINE 4 OF decks/q.com: SAVE,FILE=Z,FIEL=Q", 1, 1, false},
        {"SAVE,FILE=Z,FIEL=Q", true, "*** UNKNOWN NAME FIEL ***", "", 1, 0, false},
        {"SAVE,FIEL=Q,FORM", true, "*** UNKNOWN NAMES FIEL, FORM ***", "", 1, 0, false},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + (c.typed ? " typed: " : " deck: ") + c.card);
            const std::string card = std::string(c.card) + "\n";
            const std::string session = "STANDARD\nHEAT\nSTORAGE\n" + card + (c.typed && c.halts ? "go\n" : "") +
                                        "SAVE,FILE=AFTER\nEND\nEND\nEND\nEND\n";
            const std::vector<std::pair<std::string, std::string>> files =
                c.typed ? std::vector<std::pair<std::string, std::string>>{}
                        : std::vector<std::pair<std::string, std::string>>{{"decks/q.com", session}};
            const Left first = run(p.exe, "q", files, c.typed ? "q\n" + session : "q\n" + go_lines(c.halts));
            EXPECT_EQ(first.status, c.status) << first.out;
            EXPECT_EQ(count_of(first.out, "HELP - type go"), c.halts) << first.out;
            EXPECT_TRUE(has(first.out, std::string(c.message) + "\n" + c.place)) << first.out;
            // The session goes on: the next SAVE is done.
            EXPECT_TRUE(first.files.contains("data/AFTER")) << first.out;
            EXPECT_FALSE(first.files.contains("data/A")) << names(first.files);
            EXPECT_EQ(count_of(first.log, "\n      SAVE,"), c.logged ? 2 : 1) << first.log;
            // The replay takes the logged card again: the same name, with its place and a halt.
            const Left again = replay(p.exe, "q", files, first, 1);
            EXPECT_EQ(again.status, c.logged ? 1 : 0) << again.out;
            EXPECT_EQ(again.files, first.files) << names(again.files);
            if (c.logged) {
                EXPECT_EQ(again.status, first.status);
                EXPECT_TRUE(has(again.out, std::string(c.message) + "\n LINE 4 OF decks/q.com: ")) << again.out;
            }
        }
    }
}

// A flow run whose problem name is a quoted word with a blank, and whose box refinement's bounds
// line gives YMAX a quoted "1" (a word where a number is declared: the bounds card is refused
// whole and changes no bound; before the card was declared the word was named as unknown and
// the other bounds taken): the replay of its log meets the same words and writes the same dumps
// and grid file.
TEST(LogReplay, AFlowRunsQuotedWordsReplay) {
    std::string deck = test::read_file(test::kExamples / "bostra-flow" / "decks" / "flow.com");
    deck.replace(deck.find("PROBLEM=RAMP"), 12, "PROBLEM=\"my run\"");
    deck = deck.substr(0, deck.find("INIREF=")) +
           "INIREF=1\nEND\nELSET=MESH\nIACT=1\nXMIN=0,XMAX=4,YMIN=0,YMAX=\"1\"\nIXY=0\nELSET=MESH\nIACT=4\nTWODIM\nEND\n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"config.sys", test::read_file(test::kExamples / "bostra-flow" / "config.sys")}};
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        std::vector<std::pair<std::string, std::string>> with_deck = files;
        with_deck.push_back({"decks/box.com", deck + (std::string(p.name) == "quenby" ? "IWS=1\n" : "1\n")});
        const Left first = run(p.exe, "box", with_deck, "box\n" + go_lines(1));
        EXPECT_EQ(first.status, 1) << first.out;
        EXPECT_TRUE(has(first.out, "PROBLEM = MY RUN")) << first.out;
        EXPECT_TRUE(has(first.out, "YMAX = 1 IS NOT A NUMBER\n LINE 50 OF decks/box.com: XMIN=0,XMAX=4,YMIN=0,YMAX=\"1\"\n"))
            << first.out;
        EXPECT_TRUE(has(first.log, "\n   PROBLEM=\"MY RUN\"\n")) << first.log;
        ASSERT_TRUE(first.files.contains("TAPE1")) << names(first.files);
        const Left again = replay(p.exe, "box", with_deck, first, 1);
        EXPECT_EQ(again.status, 1) << again.out;
        EXPECT_TRUE(has(again.out, "PROBLEM = MY RUN")) << again.out;
        EXPECT_TRUE(again.files == first.files) << names(again.files);
    }
}

// EVAL alone in an include file stores the rest of that file as expressions (a line SAVE among
// them, the name of a variable there); the log holds them as EVAL-mode lines, so that its replay,
// which reads the include file's cards from the log, stores them again and never takes SAVE for
// a command.
TEST(LogReplay, TheRestOfAnIncludeFileStoredByEvalReplaysAsExpressions) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"DECKS/IN.INC", "SAVE,FILE=FIRST\nEVAL\nR = 5.\nSAVE\n"},
        {"decks/q.com", "STANDARD\nHEAT\nSTORAGE\nINCLUDE,IN\nSAVE,FILE=AFTER\nEND\nEND\nEND\nEND\n"}};
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        const Left first = run(p.exe, "q", files, "q\n");
        EXPECT_EQ(first.status, 0) << first.out;
        EXPECT_EQ(names(first.files), "data/AFTER data/FIRST ");
        EXPECT_TRUE(has(first.log, "$INCLUDE,IN\n      SAVE,FILE=FIRST\n%\n      R=5.\n      SAVE\n%\n# END OF INCLUDE\n"))
            << first.log;
        const Left again = replay(p.exe, "q", files, first, 1);
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(again.files, first.files) << names(again.files);
        EXPECT_EQ(again.log, first.log);
    }
}

// A replay of the history (H,-1) runs an EVAL card again, which logs its file's lines once
// more: the history's later cards still run, and the log, whose copy of the file's lines and
// end is passed over when it is read back, replays to the same log and files.
TEST(LogReplay, AReplayOfTheHistoryThroughAnEvalFileKeepsTheHistory) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"decks/calc.eva", "A=2.\nB = A*3.\n"},
        {"decks/q.com", "EVAL,CALC\nSTANDARD\nHEAT\nSTORAGE\nSAVE,FILE=ONE\nEND\nEND\nEND\n# MARK\n"}};
    const std::string logged = "EVAL,CALC\n#>A=2.\n#>B = A*3.\n# END OF EVAL\nSTANDARD\nHEAT\n   STORAGE\n      SAVE,FILE=ONE\n"
                               "   END\nEND\nEND\n";
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        const Left first = run(p.exe, "q", files, "q\nH,-1\nSTANDARD\nHEAT\nSTORAGE\nSAVE,FILE=TWO\nEND\nEND\nEND\nEND\n");
        EXPECT_EQ(first.status, 0) << first.out;
        EXPECT_EQ(names(first.files), "data/ONE data/TWO ");
        EXPECT_EQ(first.log, logged + "STANDARD\nHEAT\n   STORAGE\n      SAVE,FILE=TWO\n   END\nEND\nEND\n");
        const Left again = replay(p.exe, "q", files, first, 0);
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(again.files, first.files) << names(again.files);
        EXPECT_EQ(again.log, first.log);
    }
}

// Cards of every level with values of four digits and more (an EVAL-mode variable, NODES' GRID
// and POINT, ELEMENT, SETS, BOUNDARY with IJ beyond 999 and BOUNDARY=n,IJ on one card, MESH's
// REFINE, ENRICH and UNREFINE of elements above 999, STORAGE, the flow run's answers, the flow
// mesh menu's changes): the log holds each card as it was read, never the fixed-width line the
// window shows for a change, and replays to the same files, log and status, from a deck (bostra
// and quenby) and typed (bostra).
TEST(LogReplay, CardsOfEveryLevelWithLongValuesReplay) {
    const std::string heat =
        "%\nE = 1102.\n%\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,1000.5,0,1000.5,2000,0,2000\n"
        "END\nEND\nELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1,REGION=1\nEND\nSETS\nPROFILE=TOP\nADD,13,SIDE=3,LOOP=4\nEND\n"
        "BOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,5\nBOUNDARY=3\nIJ=1,5,1000,5\nBOUNDARY=4,IJ=1,1,1,5\nEND\n"
        "MESH\nREFINE,GLOBAL\nREFINE,GLOBAL\nREFINE,GLOBAL\nENRICH,1100,ORDER=3\nREFINE,1101\nUNREFINE,1101\n"
        "ENRICH,%E,INCREMENT=1\nEND\nEND\nSTORAGE\nSAVE,FILE=BIG12345\nSAVE,UNFORM,FILE=\"w 1000\"\nEND\nEND\nEND\n";
    std::string flow = test::read_file(test::kExamples / "bostra-flow" / "decks" / "flow.com");
    test::replace_first(flow, "MAXTIME=30\n", "MAXTIME=2\n");
    test::replace_first(flow, "IAVE=0\nEND\n",
                        "IAVE=0\nMESH\nREFINE,GLOBAL\nREFINE,GLOBAL\nENRICH,1001,ORDER=23322\nREFINE,1002\nUNREFINE,1002\n"
                        "REFINEX,1000\nEND\nEND\n");
    struct Session {
        const char* name;
        std::string cards;
        std::vector<std::string> logged;  // lines the log must hold, as they were read
    };
    const Session sessions[] = {
        {"heat", heat,
         {"         IJ=1,5,1000,5\n", "         BOUNDARY=4,IJ=1,1,1,5\n", "            0,0,1000.5,0,1000.5,2000,0,2000\n",
          "         ENRICH,1100,ORDER=3\n         REFINE,1101\n         UNREFINE,1101\n         ENRICH,%E,INCREMENT=1\n",
          "      SAVE,FILE=BIG12345\n"}},
        {"flow", flow,
         {"   LENBUF=10000\n", "   REYNOLD=1E10\n",
          "      ENRICH,1001,ORDER=23322\n         REFINE,1002\n         UNREFINE,1002\n         REFINEX,1000\n"}},
    };
    const test::ScopedEnv display("DISPLAY", std::nullopt), user("UNAME", "tester");
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Session& s : sessions) {
            for (const bool typed : {false, true}) {
                if (typed && std::string(p.name) == "quenby") continue;
                SCOPED_TRACE(std::string(p.name) + " " + s.name + (typed ? " typed" : " from a deck"));
                std::vector<std::pair<std::string, std::string>> files;
                if (std::string(s.name) == "flow")
                    files.push_back({"config.sys", test::read_file(test::kExamples / "bostra-flow" / "config.sys")});
                if (!typed) files.push_back({"decks/q.com", s.cards});
                const Left first = run(p.exe, "q", files, typed ? "q\n" + s.cards + "END\n" : "q\nEND\n", typed);
                EXPECT_EQ(first.status, 0) << first.out;
                for (const std::string& l : s.logged) EXPECT_TRUE(has(first.log, l)) << l << "\n" << first.log;
                // No listing line of a change ("REFINE,  1101", "IJ,  1,  5,***,  5") is logged.
                EXPECT_FALSE(has(first.log, "*")) << first.log;
                EXPECT_FALSE(has(first.log, "IJ,")) << first.log;
                const Left again = replay(p.exe, "q", files, first, 0);
                EXPECT_EQ(again.status, 0) << again.out;
                EXPECT_EQ(names(again.files), names(first.files));
                EXPECT_TRUE(again.files == first.files) << "the files differ";
                EXPECT_EQ(again.log, first.log);
            }
        }
    }
}

// Generated sessions (piped or typed at a pseudo-terminal): each run writes the files its
// session names and none of those it must not; its logs, replayed, write the same files, log the
// same lines and end with the session's status for a replay; neither the run nor the replay
// meets a halt it does not expect. The fixed seeds, a few seconds, draw between them sessions
// typed at a terminal and piped, H,-1, DATABASE with lines it leaves unread, flow runs,
// overflowing numerals, '%' in column 1 with more on its line, control bytes, RECOVER refused,
// FILE= naming no file and INCLUDE or EVAL inside an include file; FE2D_SESSION_SEEDS=n runs
// the seeds 1 to n instead.
TEST(LogReplay, GeneratedSessionsReplayFromTheirLogs) {
    std::vector<std::uint64_t> seeds = {3, 4, 6, 13, 19, 26, 55};
    if (const char* more = std::getenv("FE2D_SESSION_SEEDS"); more != nullptr && std::atoi(more) > 0) {
        seeds.clear();
        for (int k = 1; k <= std::atoi(more); ++k) seeds.push_back(static_cast<std::uint64_t>(k));
    }
    for (const std::uint64_t seed : seeds) {
        test::SeededChoices choices(seed);
        const test::GeneratedSession s = test::generate_session(choices);
        for (const test::Program& p : test::bostra_and_quenby()) {
            SCOPED_TRACE(std::string(p.name) + " seed " + std::to_string(seed) + "\n" + s.text());
            const Left first = run(p.exe, s.project, s.files, s.terminal, s.typed, s.second);
            ASSERT_EQ(first.status, s.status) << first.out;
            for (const char* never : {"THE HALT WAS ANSWERED", "END OF TERMINAL INPUT", "RUN TERMINATED"})
                EXPECT_FALSE(has(first.out, never)) << first.out;
            for (const std::string& f : s.written) EXPECT_TRUE(first.files.contains(f)) << f << ": " << names(first.files);
            for (const std::string& f : s.unwritten) EXPECT_FALSE(first.files.contains(f)) << f;
            const test::SessionReplay r = test::session_replay(s, first.log, first.second_log);
            const Left again = run(p.exe, s.project, r.files, r.terminal, false, s.second);
            EXPECT_EQ(again.status, s.replay_status) << again.out << "\n---- log\n" << first.log;
            EXPECT_EQ(count_of(again.out, "HELP - type go"), s.replay_halts) << again.out << "\n---- log\n" << first.log;
            EXPECT_EQ(names(again.files), names(first.files));
            EXPECT_TRUE(again.files == first.files) << "the files differ";
            EXPECT_EQ(again.log, first.log);
            EXPECT_EQ(again.second_log, first.second_log);
        }
    }
}

}  // namespace log_replay_e2e
