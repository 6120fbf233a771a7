#pragma once
/// \file
/// Where libjpeg's messages go: its fatal messages and the first warning of
/// each decode are written as single lines to standard output, unless a
/// program sends them to standard error.
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// Sends libjpeg's message lines (and the ignored-profile notes written beside
/// them) to standard error instead of standard output, for the rest of the
/// run: for a program whose standard output is data, such as the command-line
/// tool. Process-wide; safe from any thread.
QUENLIX_EXPORT void SendJpegMessagesToStandardError();

}  // namespace quenlix
