// quenlix: the image control's operations on files, without a window.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/OutputFormat.h"
#include "tools/ToolCommandLine.h"
#include "tools/ToolCommands.h"
#include "quenlix/Version.h"
#include "quenlix/jpeg/JpegErrorManager.h"
#include "quenlix/pixelops/SimdLevel.h"

using namespace quenlix;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TToolRequest request;
    try {
        // The library only warns about an unknown kernel level; here it is a
        // mistake on the command line like any other.
        if (const char* simd = SimdLevelOverride(); simd != nullptr && !ParseSimdLevel(simd))
            throw TUsageError(std::string("QUENLIX_SIMD takes scalar, avx2 or avx512, not '") + simd + "'");
        request = ParseToolCommandLine(args);
        if (request.Command == TToolCommand::Histogram && !request.Output.empty()) {
            std::string ext = request.Output.size() >= 4 ? request.Output.substr(request.Output.size() - 4) : "";
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".bmp") throw TUsageError("histogram writes a .bmp file");
        } else if (!request.Output.empty() && !OutputFormatOf(request.Output)) {
            throw TUsageError("OUT must end in one of " + OutputFormatNames() + ": " + request.Output);
        }
    } catch (const TUsageError& e) {
        std::cerr << "quenlix: " << e.what() << '\n';
        return 2;
    }
    if (request.Command == TToolCommand::Version) {
        std::cout << "quenlix " << QuenlixVersion() << '\n';
        return 0;
    }
    if (request.Command == TToolCommand::Help) {
        std::cout << (request.HelpTopic.empty() ? ToolUsage() : CommandUsage(request.HelpTopic));
        return 0;
    }
    // Standard output is data (bins prints counts): every diagnostic goes to
    // standard error, libjpeg's warnings and the profile notes included.
    SendJpegMessagesToStandardError();
    try {
        return RunToolRequest(request, std::cout, std::cerr, ::isatty(2) != 0);
    } catch (const std::exception& e) {
        // Past what the commands report per file: one line, not terminate.
        std::cerr << "quenlix: " << e.what() << '\n';
        return 1;
    }
}
