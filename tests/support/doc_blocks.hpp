// Test support: the pages (README.md and docs/*.md), their fenced blocks with the checking
// comment before each, the rule by which a block's shown lines are found in what a program
// wrote, and the figures a page quotes from a benchmark. Shared by the pages' end-to-end tests
// and by the benchmarks, which check the blocks that show their output against what they print.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.hpp"

namespace test::pages {

struct DocBlock {
    std::string page;    // the page, relative to the top folder
    int line = 0;        // the line of its opening fence
    std::string tag;     // the fence's language tag
    std::string marker;  // the checking comment before it, without <!-- -->
    std::string text;    // its lines
};

inline std::vector<std::filesystem::path> doc_pages(const std::filesystem::path& top) {
    std::vector<std::filesystem::path> pages{top / "README.md"};
    for (const auto& e : std::filesystem::directory_iterator(top / "docs"))
        if (e.path().extension() == ".md") pages.push_back(e.path());
    std::sort(pages.begin() + 1, pages.end());
    return pages;
}

inline std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The text of an HTML comment that is the whole of LINE ("" when it is none).
inline std::string comment_of(const std::string& line) {
    const std::string p = trim(line);
    if (p.rfind("<!--", 0) == 0 && p.size() >= 7 && p.compare(p.size() - 3, 3, "-->") == 0)
        return trim(p.substr(4, p.size() - 7));
    return "";
}

inline std::vector<DocBlock> doc_blocks(const std::filesystem::path& top) {
    std::vector<DocBlock> blocks;
    for (const auto& page : doc_pages(top)) {
        std::istringstream in(test::read_file(page));
        std::string line, previous;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            if (line.rfind("```", 0) == 0) {
                DocBlock b;
                b.page = std::filesystem::relative(page, top).string();
                b.line = n;
                b.tag = trim(line.substr(3));
                b.marker = comment_of(previous);
                while (std::getline(in, line) && line.rfind("```", 0) != 0) {
                    ++n;
                    b.text += line + "\n";
                }
                ++n;
                blocks.push_back(b);
                line.clear();
            }
            previous = line;
        }
    }
    return blocks;
}

inline std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

inline bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// One shown line against one written line: the same words, numbers to a relative 1e-6 (an
// absolute 1e-9 near zero).
inline bool same_line(const std::string& shown, const std::string& written) {
    const auto a = words(shown), b = words(written);
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        double x = 0, y = 0;
        if (number(a[k], x) && number(b[k], y)) {
            if (std::abs(x - y) > 1e-6 * std::max(std::abs(x), std::abs(y)) + 1e-9) return false;
        } else if (a[k] != b[k]) {
            return false;
        }
    }
    return true;
}

// The first shown line that is not found, in order, among the written lines ("" if all are);
// blank lines and "..." stand for lines left out.
inline std::string missing_line(const std::string& shown, const std::string& written) {
    std::vector<std::string> lines;
    std::istringstream w(written);
    for (std::string l; std::getline(w, l);) lines.push_back(l);
    std::size_t at = 0;
    std::istringstream s(shown);
    for (std::string l; std::getline(s, l);) {
        if (trim(l).empty() || trim(l) == "...") continue;
        while (at < lines.size() && !same_line(l, lines[at])) ++at;
        if (at == lines.size()) return l;
        ++at;
    }
    return "";
}

// A benchmark's output shown on a page: a block marked "bench: PROGRAM ARGS", whose lines are
// found, in order, in what build/bench/PROGRAM ARGS prints (the benchmark checks them when it
// runs with those arguments). The marker's words after "bench:", joined by single blanks.
inline std::string bench_marker_run(const DocBlock& b) {
    if (b.marker.rfind("bench:", 0) != 0) return "";
    std::string run;
    for (const auto& w : words(b.marker.substr(6))) run += (run.empty() ? "" : " ") + w;
    return run;
}

// What WRITTEN, the output of build/bench/RUN, leaves out of the pages' blocks that show that
// run: one message per block, naming the block and its first line not written; BLOCKS counts
// the blocks that show the run.
inline std::vector<std::string> bench_output_missing(const std::filesystem::path& top, const std::string& run,
                                                     const std::string& written, int& BLOCKS) {
    std::vector<std::string> out;
    BLOCKS = 0;
    for (const DocBlock& b : doc_blocks(top)) {
        if (bench_marker_run(b) != run) continue;
        ++BLOCKS;
        const std::string l = missing_line(b.text, written);
        if (!l.empty()) out.push_back(b.page + ":" + std::to_string(b.line) + " shows a line the run did not print: " + l);
    }
    return out;
}

// The decimal numbers of TEXT (digits, a point, digits, an exponent perhaps), each written
// without its sign and with its exponent as a plain integer ("3.46e-04" as "3.46e-4"), so that a
// figure quoted in a sentence matches the same figure printed by a benchmark.
inline std::vector<std::string> decimals(const std::string& text) {
    static const std::regex figure(R"((\d+\.\d+)(?:[eE]([-+]?\d+))?)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), figure); it != std::sregex_iterator(); ++it) {
        std::string f = (*it)[1];
        if ((*it)[2].matched) f += "e" + std::to_string(std::stoi((*it)[2]));
        out.push_back(f);
    }
    return out;
}

// A passage of a page that quotes a benchmark's figures: the paragraph, list item or table after
// a comment "figures: PROGRAM ARGS[; PROGRAM ARGS ...]" (up to the first blank line), with the
// runs it names.
struct FiguresPassage {
    std::string page;
    int line = 0;  // the comment's line
    std::vector<std::string> runs;
    std::string text;
};

inline std::vector<FiguresPassage> figures_passages(const std::filesystem::path& top) {
    std::vector<FiguresPassage> out;
    for (const auto& page : doc_pages(top)) {
        std::istringstream in(test::read_file(page));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string c = comment_of(lines[k]);
            if (c.rfind("figures:", 0) != 0) continue;
            FiguresPassage f;
            f.page = std::filesystem::relative(page, top).string();
            f.line = static_cast<int>(k) + 1;
            std::istringstream runs(c.substr(8));
            for (std::string r; std::getline(runs, r, ';');) {
                std::string run;
                for (const auto& w : words(r)) run += (run.empty() ? "" : " ") + w;
                if (!run.empty()) f.runs.push_back(run);
            }
            for (std::size_t j = k + 1; j < lines.size() && !trim(lines[j]).empty(); ++j) f.text += lines[j] + "\n";
            out.push_back(f);
        }
    }
    return out;
}

// What the figures check finds in a passage: the runs it names that no block shows, and the
// decimal numbers it quotes that no block of its runs holds.
struct FiguresFound {
    std::vector<std::string> unshown_runs;
    std::vector<std::string> missing;
};

inline FiguresFound figures_check(const FiguresPassage& f, const std::vector<DocBlock>& blocks) {
    FiguresFound found;
    std::vector<std::string> shown;
    for (const auto& run : f.runs) {
        int n = 0;
        for (const auto& b : blocks)
            if (bench_marker_run(b) == run) {
                const auto d = decimals(b.text);
                shown.insert(shown.end(), d.begin(), d.end());
                ++n;
            }
        if (n == 0) found.unshown_runs.push_back(run);
    }
    for (const auto& d : decimals(f.text))
        if (std::find(shown.begin(), shown.end(), d) == shown.end()) found.missing.push_back(d);
    return found;
}

}  // namespace test::pages
