#pragma once
// Runs one parsed request of the quenlix tool: loads each input through the
// control, applies the operations and writes the result (an existing output is
// replaced only when the whole result is ready).
#include <ostream>

#include "tools/ToolCommandLine.h"

// Returns the exit code: 0 done, 1 a file could not be read or written, 2 a
// batch that would write one output twice or replace an input (nothing written).
int RunToolRequest(const TToolRequest& Request, std::ostream& Out, std::ostream& Err, bool ShowProgress);
