// The declared answers of the flow run's tools.
#include "bostra/menus/usertg0/tool_answers.hpp"

namespace bostra {

namespace {

constexpr ToolAnswer kToolAnswers[] = {
    kAdaptbCandidates, kAdaptbExclusion, kArtcoordOfAPlot, kArtcoordOfTheErrorDisplay, kArtcoordOfTheBox,
    kAdapthErrors,     kAdapthLists,     kPostprocIndicators, kDiserr2Shrink,
};

}  // namespace

std::span<const ToolAnswer> tool_answers() { return kToolAnswers; }

}  // namespace bostra
