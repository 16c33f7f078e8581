// The answers of the flow run's tools whose cards carry more than the answer: the answer that
// shows a display carries the display's options, the set card of an artificial layout the
// options the plot asking for it reads from it, the set card of an exclusion nothing more. Each
// is declared here with what its card carries and how a deck reaches it; the tools read them
// through read_tool_answer, and the session generator draws cards from tool_answers().
#pragma once

#include <span>
#include <string_view>

#include "bostra/display/window/plot_cards.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"

namespace bostra {

struct ToolAnswer {
    std::string_view PROMPT;  // the line that asks it
    std::string_view NAME;    // the name it is answered under
    ffld::Declared D;         // its value
    std::span<const ffld::Option> CARRIES;  // the other options its card may hold
    std::string_view REACH;   // the cards that lead a deck to it
};

inline constexpr ffld::Declared kToolDisplayAnswer{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, true};
inline constexpr ffld::Declared kToolSetAnswer{ffld::ValueKind::word, {}, ffld::Empty::blank, {}, false};

// adaptb's display of its candidates (diserr1).
inline constexpr ToolAnswer kAdaptbCandidates{
    "DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)", "IWS", kToolDisplayAnswer, plotcards::kDiserr1Options,
    "EXECUTE restarted from a dump (IANS=1), IREFIN=0, END, IADAPT=2, END, TAUREF=, HFLUXREF=, IWD=, IWS=0, A1=, "
    "A2=, B31=, B32="};
// adaptb's exclusion set.
inline constexpr ToolAnswer kAdaptbExclusion{
    "EXCLUDE REFINEMENTS IN ELSET=?", "ELSET", kToolSetAnswer, {},
    "as kAdaptbCandidates, then IWS=0 there and IWS=2 at \"MODIFY A1,A2 or REFINE, IWS=1/2\""};
// The set of an artificial layout (artcoord): of a display that draws it (its file name), of
// the error display (its file name, RESET, NO-RESET), of the refinement in a box (nothing more).
inline constexpr ToolAnswer kArtcoordOfAPlot{
    "SET ELSET=?", "ELSET", kToolSetAnswer, plotcards::kArtcoordSetCard,
    "ART on the card of a display of the candidates (kAdaptbCandidates, IWS=1,ART), or on a PLOT line of the "
    "flow mesh menu (post-processor's MESH, then PLOT,ART)"};
inline constexpr ToolAnswer kArtcoordOfTheErrorDisplay{
    "SET ELSET=?", "ELSET", kToolSetAnswer, plotcards::kDiserrSetCard,
    "ART on the card of an error display: the flow run's adaptation restarted from a dump (IANS=1, IREFIN=0, END, "
    "IADAPT=1), \"DISPLAY ERRORS ? 0/1\" answered 1,ART"};
inline constexpr ToolAnswer kArtcoordOfTheBox{
    "SET ELSET=?", "ELSET", kToolSetAnswer, {},
    "EXECUTE on a fresh start, INIREF=1, END (the post-processor); again before each action of the box (IACT=1, "
    "2, 5, 6)"};
// The displays of the h-adaptation step (adapth) and of the two-grid indicators (postproc),
// and the subdomains' display (diserr2): no command of the run reaches adapth, the indicator
// step is switched off, and diserr2 is asked only by submesh0 when it is asked to display.
inline constexpr ToolAnswer kAdapthErrors{"DISPLAY ERRORS ? (IWS = 0/1", "IWS", kToolDisplayAnswer,
                                          plotcards::kDiserrOptions, "no command reaches it"};
inline constexpr ToolAnswer kAdapthLists{"DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)", "IWS",
                                         kToolDisplayAnswer, plotcards::kDiserr1Options, "no command reaches it"};
inline constexpr ToolAnswer kPostprocIndicators{"DISPLAY INDICATORS, IWS= ?", "IWS", kToolDisplayAnswer,
                                                plotcards::kDiserrOptions, "no command reaches it (switched off)"};
inline constexpr ToolAnswer kDiserr2Shrink{
    "DISERR2: PRC=?", "PRC", ffld::Declared{ffld::ValueKind::real, {}, ffld::Empty::refused, {}, true},
    plotcards::kDiserr2Options, "\"CALLING DISERR2...? IWS=0/1\" of the subdomains answered IWS=1"};

// Every one of them.
std::span<const ToolAnswer> tool_answers();

// Reads the answer A: its value, and its card taken against it and what it carries.
inline ffld::Answer read_tool_answer(const ToolAnswer& A) { return ffld::read_declared(A.NAME, A.D, A.CARRIES); }

}  // namespace bostra
