#pragma once
// The command line of the quenlix tool, parsed into one request. Bad usage
// raises TUsageError with the one line to show.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TToolCommand { Help, Version, Convert, Adjust, Effect, Fit, Bins, Histogram, Frames, Thumbnail, Resize, Crop };

struct TToolRequest {
    TToolCommand Command = TToolCommand::Help;
    std::string HelpTopic;  // the command whose help was asked for, or empty

    // Loading: pictures of more pixels are refused (0: the framework's default).
    int64_t MaxPixels = 0;
    // Loading (".JPG" input).
    int ScaleRatio = 100;
    bool BlockSmoothing = false;
    // JPEG input is brought upright and converted to sRGB unless these are set;
    // JPEG output then carries the input's orientation tag and profile.
    bool KeepOrientation = false;
    bool KeepColors = false;

    // adjust
    int SaturationValue = 0;
    int ContrastValue = 0;
    int BrightnessValue = 0;
    // effect, in order
    std::vector<std::string> Effects;
    // bins, histogram
    int Mode = 1;  // 1 brightness, 2 saturation
    bool Cumulative = true;
    int BoxWidth = 177;
    int BoxHeight = 61;

    // thumbnail: the box the picture is fitted inside, never enlarged.
    int ThumbnailWidth = 0;
    int ThumbnailHeight = 0;
    // resize: the sides given (0: not given), or a scale in per cent; with
    // ResizeCrop both sides are filled and the overflow cut around the centre.
    int ResizeWidth = 0;
    int ResizeHeight = 0;
    double ResizeScale = 0;
    bool ResizeCrop = false;
    // crop: left, top, width, height.
    int CropLeft = 0;
    int CropTop = 0;
    int CropWidth = 0;
    int CropHeight = 0;

    // Several inputs: how many files are worked on at once (0: one per core),
    // and whether the progress line is silenced.
    int Jobs = 0;
    bool Quiet = false;

    std::vector<std::string> Inputs;
    std::string Output;  // single input
    std::string OutDir;  // several inputs
    std::string Format;  // with --out-dir: an output format's name, as given
    // Output, in every format that takes them.
    bool Lossless = false;     // WebP
    int Quality = 85;          // lossy formats, 1 to 100
    bool StripMetadata = false;  // a loaded photo's EXIF and XMP are not written
    // Animated input: the frame written (-1: all where the output keeps them,
    // else the first); FirstFrame writes only the first to WebP too.
    int Frame = -1;
    bool FirstFrame = false;
};

TToolRequest ParseToolCommandLine(const std::vector<std::string>& Args);

std::string ToolUsage();
std::string CommandUsage(const std::string& Command);
