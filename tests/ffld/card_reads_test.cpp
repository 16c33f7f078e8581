// Every field of a card that a level of the programs acts on is read through the declared reader
// (ffld/cards.hpp: which, take_card, taken()): no source of the programs' levels reads a card's
// field another way. The scan reads every file of src/bostra, src/quenby and src/narvel, and of
// the command input's own levels in src/gutil (the breakpoint loop) and src/evalexp (EVAL), and
// counts every mention of a way to read a field (the lookups, the field queries, the card blocks,
// the menu layer's and the frame's value helpers, the *_number helpers, the conversions of a
// text into a number), not only the spellings of a call it parses; a name of the card reader the
// scan does not know is counted too, so that a helper of a new name fails the scan until it is
// listed. The allow-list says why each file it names may still read fields itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace card_reads_test {

namespace {

namespace fs = std::filesystem;

// The folders of the levels: the programs', and the command input's own levels.
const std::vector<std::string> kTrees = {"src/bostra", "src/quenby", "src/narvel", "src/gutil", "src/evalexp"};

// The ways to read a field of a card, by their names wherever they stand: the lookups of a name
// on the card, the field queries and the card blocks, the values taken by hand (take_field marks
// a field read so), the menu layer's and the frame's value helpers, the plot's option readers,
// narvel's option readers, and the conversions of a text into a number.
const std::set<std::string> kReads = {
    // the card reader's lookups, field queries and blocks
    "findop", "chkfld", "note_searched", "card_value", "card_word", "card_type", "card_nfield", "card_written",
    "field_value", "card_view", "iodata", "iodatc", "iodati", "iodatr", "cfieldtext", "ccardtaken", "take_field",
    // the menu layer's
    "field1", "has_keyword", "int_value", "int_in_range", "number_text", "level_words", "level_word",
    "value_field", "non_finite_field",
    // GEOMETRY's frame and the breakpoint loop's
    "on_card",
    // the plots' old reader of the raw card, which handed back a field's position (its successors
    // map_has, map_real, map_value, map_option_is and map_elset read only what the reader took,
    // ffld::taken(), and are no reads: their own file, pltmap/maptools.cpp, is scanned as any
    // other, so a raw read put back inside them is counted there)
    "map_option",
    // narvel's
    "option_int", "option_real", "nothing_more", "rfldata",
    // conversions of a text into a number
    "read_numeral", "stod", "stof", "stold", "stoi", "stol", "stoll", "stoul", "stoull", "atof", "atoi", "atol", "atoll", "strtod",
    "strtof", "strtold", "strtol", "strtoll", "strtoul", "strtoull", "sscanf", "vsscanf", "from_chars", "istringstream"};
// Helpers that read fields under common names: counted where their scope is written
// (frame::value, menu::keyword; their own files read them unqualified, and are allowed).
const std::map<std::string, std::set<std::string>> kScopedReads = {
    {"frame", {"number", "word", "value", "lattice", "option", "on_card"}},
    {"menu", {"keyword"}},
};

// The card reader's names (ffld::NAME) that read no field: the reader and its refusals, the
// declared cards and the values they took, the questions' declared readers, the messages, the
// units and the blocks of the state that are no card. A name of ffld that is neither here nor
// among the reads is counted as a read: a new helper is looked at before it is used.
const std::set<std::string> kReaderNames = {
    // declared cards and what they took
    "CardShape", "Option", "Field", "Refusal", "CardFault", "Repeat", "Value", "Taken", "TakenOption", "which",
    "is_command", "take_card", "taken", "card_declared", "kHelpCard", "kHistoryCard", "bostra_card_words",
    "CardWords", "Declared", "ValueKind", "Empty", "Range", "Bound", "above", "at_least", "between", "Options",
    // the questions' declared readers
    "read_declared", "readi", "readr", "readc", "readi0", "readi_range", "readr_above", "readi_display",
    "readr_display", "Answer", "within_integers", "kBeyondIntegers",
    // reading a card, the history, the log
    "ffldin", "ffldin_answer", "prelin", "pfield", "history", "log_card", "log_command", "log_line", "Unlogged",
    "read_answer_card", "cbinrec", "kReadingSwitched", "CardLine", "kFieldSlots", "kMaxLineFields", "kCardColumns",
    "kNarvelLineFields", "kMaxCardFields", "kNumber", "kWord", "kEmpty", "kTakenName", "kFieldOk", "kFieldReadError",
    "kFieldWriteError", "kFieldExtraPoint", "kFieldPointInExponent", "kFieldDoubleE", "kFieldExtraExponentSign",
    "kFieldInvalidCharacter", "kFieldTextCut", "kLineRefused",
    // refusals and messages
    "ffldou", "ffldou_at", "pause_", "sstop", "sstop_done", "error_", "errout", "errcomc", "file_failed",
    "refuse_card", "refuse_reader_card", "unknown_command", "check_card_names", "skip_card_names", "card_from_file",
    "card_refused", "card_place", "script_card_place", "any_card_place", "report_stop", "report_failure",
    "list_reasons", "kTerminationIn", "kRunTerminated",
    // units, files and names
    "cinout", "ctitle", "cflnam", "cpname", "opfil", "unitno", "kDeckUnit", "kFrontUnit", "kDebugUnit",
    "project_answer_ok", "shown_name", "useful_length", "lenstr", "lower", "upper", "window_services", "narvel",
    "cdebug", "Cdebug",
    // the evaluator's store and its messages (the EVAL files and lines are its text, not a card's)
    "kMaxStored", "kMaxTokens", "ExprText", "Calc1a", "calc1a", "Calc1b", "calc1b", "Clac1c", "clac1c", "Evstat",
    "evstat", "eval_services", "Numeral", "NumeralFault", "numeral_refusal", "kUnableToOpenInclude", "name_fault",
    "report_long_line", "unnamed_file_message",
    // names and the project's card, declared lookups and displays' groups
    "folder_fault", "ffldin_project", "kNameRefused", "bostra_fault_line", "reader_cards", "stands",
    "ccardvalues",
    // no card at all (the input ended); what a refused card holds that nothing took
    "blank_card", "untaken_values"};

// The *_number names that read no card (a node's new number, a routine's number, a file's
// curve): any other *_number helper is counted as a read of a field.
const std::set<std::string> kNumbersOfNoCard = {
    "add_number",    "write_piece_number", "no_element_number", "element_number",       "routine_number",
    "new_number",    "menu_number",        "point_number",      "check_wave_number",    "fset_number",
    "curve_number",  "check_surface_number", "missing_number"};

// The files that still read fields themselves, what they may use, and why. IN_FLIGHT: a level
// being converted to declared cards, or a helper of such levels; the entry goes when the level
// lands (the test says when a file no longer makes a read its entry allows).
struct Allowed {
    std::string file;  // relative to the source folder
    std::set<std::string> reads;
    std::string why;
    bool in_flight = false;
};
const std::vector<Allowed> kAllowed = {
    {"src/bostra/database/restart/bufio.cpp", {"strtod"}, "the values of the text dump's own records, not a card", false},
    {"src/bostra/display/window/menu.hpp", {"iodata.VALUE", "iodati.ITYPE", "iodati.NFIELD", "non_finite_field"}, "the reader's refusal of a card holding a number that is not finite, for the levels whose numbers build a mesh, before any level sees the card"},
    {"src/bostra/iterative/bjutil/awrbuf.cpp", {"from_chars"}, "a single-precision value of the solver's buffer as the decimal it stands for, not a card", false},
    {"src/bostra/menus/run_state/profile.cpp", {"card_view", "cfieldtext", "iodata", "iodatc", "iodati"}, "bostra's program profile hands its card blocks to the shared readers", false},
    {"src/bostra/plots/pltools/keys.cpp", {"strtod"}, "a legend key's own formatted text, not a card", false},
    {"src/evalexp/parse.cpp", {"read_numeral"}, "the numerals of an expression's text, read by the one numeral reader", false},
    {"src/narvel/blocks/profile.cpp", {"card_view", "cfieldtext", "iodatc", "iodati", "iodatr"}, "narvel's program profile hands its card blocks to the shared readers", false},
    {"src/narvel/blocks/reader.cpp", {"cfieldtext", "iodatc.WORD", "iodati.ITYPE", "iodati.NFIELD", "iodati.NLINE", "iodatr.VALUE"}, "narvel's card reader itself: ffldin_narvel fills the fields, and its refusals say them as written"},
    {"src/narvel/blocks/reader.hpp", {"iodatc", "iodati", "iodatr"}, "narvel's card reader itself: the blocks its reader fills, named for it"},
};

// The text of a source without its comments and literals (they name the readers without
// calling them).
std::string code_of(const std::string& TEXT) {
    std::string out;
    out.reserve(TEXT.size());
    for (std::size_t i = 0; i < TEXT.size();) {
        if (TEXT.compare(i, 2, "//") == 0) {
            i = std::min(TEXT.find('\n', i), TEXT.size());
        } else if (TEXT.compare(i, 2, "/*") == 0) {
            i = std::min(TEXT.find("*/", i + 2), TEXT.size()) + 2;
            out += ' ';
        } else if (TEXT[i] == '"' || TEXT[i] == '\'') {
            // A raw string runs to its own end.
            if (TEXT[i] == '"' && i > 0 && TEXT[i - 1] == 'R') {
                const std::size_t open = TEXT.find('(', i);
                const std::string close = ")" + TEXT.substr(i + 1, open - i - 1) + "\"";
                i = std::min(TEXT.find(close, open), TEXT.size()) + close.size();
            } else {
                const char q = TEXT[i++];
                while (i < TEXT.size() && TEXT[i] != q) i += TEXT[i] == '\\' ? 2 : 1;
                ++i;
            }
            out += " 0 ";
        } else {
            out += TEXT[i++];
        }
    }
    return out;
}

std::string read_source(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return code_of(s.str());
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every read of a field that CODE mentions (a name of kReads however it is spelt around it, a
// frame helper, a *_number helper, a name of ffld the scan does not know, a way to hide ffld's
// names), except those ALLOWED.
std::vector<std::string> field_reads(const std::string& CODE, const std::set<std::string>& ALLOWED = {}) {
    std::vector<std::string> found;
    auto count = [&](const std::string& what, const std::string& name) {
        if (!ALLOWED.contains(name)) found.push_back(what + name);
    };
    // The names of the code in order, each with the namespaces written before it (a name followed
    // by "::" is the scope of the next) and the member written after it (".INDENT").
    std::vector<std::string> scope;  // the qualification of the name being read
    for (std::size_t i = 0; i < CODE.size();) {
        if (!ident_char(CODE[i]) || std::isdigit(static_cast<unsigned char>(CODE[i]))) {
            if (std::isdigit(static_cast<unsigned char>(CODE[i])))
                while (i < CODE.size() && ident_char(CODE[i])) ++i;
            else
                ++i;
            continue;
        }
        std::size_t end = i;
        while (end < CODE.size() && ident_char(CODE[end])) ++end;
        const std::string name = CODE.substr(i, end - i);
        // What follows: "::" (a scope), ".member", or "= ffld" after "namespace X".
        std::size_t after = end;
        while (after < CODE.size() && std::isspace(static_cast<unsigned char>(CODE[after]))) ++after;
        const bool qualifies = CODE.compare(after, 2, "::") == 0;
        std::string member;
        if (after < CODE.size() && CODE[after] == '.') {
            std::size_t m = after + 1;
            while (m < CODE.size() && std::isspace(static_cast<unsigned char>(CODE[m]))) ++m;
            std::size_t me = m;
            while (me < CODE.size() && ident_char(CODE[me])) ++me;
            member = CODE.substr(m, me - m);
        }
        // Whether this name is written right after "X::" (the scope collected so far).
        std::size_t before = i;
        while (before > 0 && std::isspace(static_cast<unsigned char>(CODE[before - 1]))) --before;
        const bool scoped = before >= 2 && CODE.compare(before - 2, 2, "::") == 0;
        if (!scoped) scope.clear();
        // A name of ffld: right after "ffld::" (or "ffld::narvel::", narvel's card blocks), not a
        // member of one of its types (ffld::CardLine::size).
        const bool in_ffld = (!scope.empty() && scope.back() == "ffld") ||
                             (scope.size() >= 2 && scope[scope.size() - 2] == "ffld" && scope.back() == "narvel");
        const auto scoped_reads = scope.empty() ? kScopedReads.end() : kScopedReads.find(scope.back());
        if (qualifies) {
            scope.push_back(name);
        } else {
            if (name == "iodati" && member == "INDENT") {
                // The log's indent is no field.
            } else if (kReads.contains(name)) {
                // A card block is named with its member (iodati.NFIELD).
                count("a read of a card's field: ", member.empty() || !name.starts_with("iodat") ? name : name + "." + member);
            } else if (scoped_reads != kScopedReads.end() && scoped_reads->second.contains(name)) {
                count("a read of a card's field: ", scoped_reads->first + "::" + name);
            } else if (name.size() > 7 && name.ends_with("_number") && !kNumbersOfNoCard.contains(name)) {
                count("a read of a card's field: ", name);
            } else if (in_ffld && !kReaderNames.contains(name)) {
                count("a name of the card reader the scan does not know: ", name);
            }
            scope.clear();
        }
        // Each scope of ffld's is a name of ffld too (ffld::narvel::iodatc: narvel, then iodatc).
        if (qualifies && in_ffld && !kReaderNames.contains(name) && !kReads.contains(name))
            count("a name of the card reader the scan does not know: ", name);
        if (qualifies && in_ffld && kReads.contains(name)) count("a read of a card's field: ", name);
        // "using namespace ffld", "namespace f = ffld": ffld's names written without their scope.
        if (name == "ffld" && !qualifies) {
            std::size_t b = before;
            while (b > 0 && std::isspace(static_cast<unsigned char>(CODE[b - 1]))) --b;
            const std::string head = CODE.substr(b >= 40 ? b - 40 : 0, b - (b >= 40 ? b - 40 : 0));
            static const std::regex hide(R"((\bnamespace|=)\s*(::)?\s*$)");
            if (std::regex_search(head, hide)) found.push_back("a read of a card's field: ffld's names without their scope");
        }
        i = end;
    }
    return found;
}

TEST(CardReads, TheLevelsReadTheirCardsThroughTheirDeclarations) {
    int files = 0;
    std::set<std::string> allowed_seen;
    std::map<std::string, std::vector<std::string>> reads;
    for (const std::string& tree : kTrees)
        for (const auto& e : fs::recursive_directory_iterator(fs::path(FE2D_SOURCE_DIR) / tree)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".hpp") continue;
            const std::string rel = fs::relative(e.path(), FE2D_SOURCE_DIR).generic_string();
            std::set<std::string> may;
            for (const Allowed& a : kAllowed)
                if (a.file == rel) may = a.reads, allowed_seen.insert(rel);
            const std::vector<std::string> found = field_reads(read_source(e.path()), may);
            if (!found.empty()) reads[rel] = found;
            ++files;
        }
    EXPECT_GT(files, 500);
    for (const auto& [file, found] : reads) {
        std::map<std::string, int> n;
        for (const std::string& f : found) ++n[f];
        std::string list;
        for (const auto& [f, k] : n) list += "\n    " + f + (k > 1 ? " (" + std::to_string(k) + " times)" : "");
        ADD_FAILURE() << file << ":" << list;
    }
    // An entry of the allow-list names a file that exists, and a read the file still makes.
    EXPECT_EQ(allowed_seen.size(), kAllowed.size());
    for (const Allowed& a : kAllowed) {
        const std::vector<std::string> found = field_reads(read_source(fs::path(FE2D_SOURCE_DIR) / a.file));
        for (const std::string& r : a.reads)
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& f) { return f.ends_with(": " + r) || f.ends_with("::" + r); }))
                << a.file << " no longer reads " << r << ": take it off the allow-list";
    }
}

// The scan catches what it is there for, however the read is spelt.
TEST(CardReads, TheScanCatchesABypass) {
    for (const char* text : {
             "int n = 0, next = 0; ffld::findop(\"PRC\", n, next); PRC = ffld::card_value(next);",
             "using ffld::findop; findop (\"X\", n, k);", "auto v = ffld :: iodata . VALUE(2);",
             "const rt::Text8 w = ffld::iodatc.WORD(k);", "if (ffld::iodati.NFIELD > 2) x = 1;",
             "const int k = menu::int_value(3);", "const int n = frame::lattice(at);", "double a = frame :: value(at);",
             "const double x = std::stod(text);", "x = std::strtod(p, &end);", "std::sscanf(s, \"%d\", &k);",
             "std::from_chars(b, e, v);", "double d = map_number(\"MAX\", m);", "int k = graphwr_number(3, 0.);",
             "double c = ffld::number_on_card(\"CFLMAX\");", "using namespace ffld; x = 1;",
             "namespace f = ffld; f::readr(\"A\", a);", "auto r = &ffld::card_word;", "int i = ffld::narvel::iodatc.WORD(1);",
             "double q = plot_number(4);", "ok = option_int(\"NEL\", 1, 9, n);", "ffld::take_field(4);"})
        EXPECT_GE(field_reads(code_of(text)).size(), 1u) << text;
    // What a converted level writes reads no field by hand.
    EXPECT_TRUE(field_reads("const ffld::CardShape* card = ffld::which(cards); if (!ffld::take_card(*card)) return; "
                            "const int n = ffld::taken().integer(\"REFINE\"); ffld::iodati.INDENT += 3; "
                            "ffld::readi(\"MAXTIME\", m, ffld::at_least(0)); int e = meshops::element_number();")
                    .empty());
    // An allowed read is allowed only where the allow-list says.
    EXPECT_TRUE(field_reads("ffld::card_type(next)", {"card_type"}).empty());
    EXPECT_EQ(field_reads("ffld::card_value(next)", {"card_type"}).size(), 1u);
    // Comments and literals name readers without calling them.
    EXPECT_TRUE(field_reads(code_of("// findop(\"X\")\n/* stod */ msg = \"int_value\"; c = 'x';")).empty());
}

}  // namespace

}  // namespace card_reads_test
