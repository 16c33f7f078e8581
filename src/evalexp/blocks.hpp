// The evaluator's store of expressions and its run flags, under the evaluator's names. The
// blocks live with the card reader (ffld/eval_store.hpp), which fills the store for an
// expression field and toggles EVAL mode.
#pragma once

#include "ffld/eval_store.hpp"

namespace evalexp {

using ffld::kMaxStored;
using ffld::kMaxTokens;
using ffld::ExprText;
using ffld::Calc1a;
using ffld::calc1a;
using ffld::Calc1b;
using ffld::calc1b;
using ffld::Clac1c;
using ffld::clac1c;
using ffld::Evstat;
using ffld::evstat;

}  // namespace evalexp
