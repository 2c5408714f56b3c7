// `lanesplit analytics tail`: the last analytics lines this installation recorded.
#pragma once

#include "app/Options.h"

namespace app {

// Prints the last `lineCount` lines of the analytics sink; 0 when printed, 1 when
// the sink cannot be read.
int AnalyticsTail(const GlobalOptions& options, int lineCount);

}  // namespace app
