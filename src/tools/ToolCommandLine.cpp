/*
 * Turns the argument list into one checked TToolRequest, or throws TUsageError with the text to
 * show. The command word is settled first, then one pass over the arguments sets options and
 * collects the other words. Effect names, a histogram mode or a crop rectangle are taken from the
 * front of those words, and what remains has to match the files the command takes. Checks that
 * involve several options wait until the pass is over, so options can come in any order. The help
 * texts are written by hand beside the parser and have to be changed along with it.
 */
#include "tools/ToolCommandLine.h"

#include "quenlix/framework/graphics/PictureLimits.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "tools/OutputFormat.h"

using namespace quenlix;

namespace {

// The command word is matched exactly, case included. Help and version words are handled before
// this lookup, so they have no entry.
const std::map<std::string, TToolCommand> kCommands = {
    {"convert", TToolCommand::Convert}, {"adjust", TToolCommand::Adjust}, {"effect", TToolCommand::Effect},
    {"fit", TToolCommand::Fit},         {"bins", TToolCommand::Bins},     {"histogram", TToolCommand::Histogram},
    {"frames", TToolCommand::Frames},   {"thumbnail", TToolCommand::Thumbnail}, {"resize", TToolCommand::Resize},
    {"crop", TToolCommand::Crop},
};

// The words effect accepts. The usage texts and the error for a missing effect spell out the same
// names, so a new one has to be added there too.
const char* const kEffects[] = {"gray", "invert", "flip-horizontal", "flip-vertical", "rotate-right", "rotate-left"};

// Reads a whole number strictly and reports the option by name with its range. Low and High are
// both allowed values.
int ParseInt(const std::string& Option, const std::string& Text, int Low, int High) {
    int value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // from_chars skips no spaces and takes no plus sign, and it stops quietly at the first foreign
    // character. The end check is what refuses "12px"; empty text and numbers too large for an int
    // come back as an error code.
    if (error != std::errc() || end != Text.data() + Text.size() || value < Low || value > High)
        throw TUsageError(Option + " takes a whole number from " + std::to_string(Low) + " to " +
                          std::to_string(High) + ", not '" + Text + "'");
    return value;
}

// The largest side the size options take (the framework's widest picture).
constexpr int MaxSide = 1 << 20;

// "WxH", or "W" alone when Square (H = W); Option names the option in messages.
void ParseSize(const std::string& Option, const std::string& Text, bool Square, int& Width, int& Height) {
    // The first x splits the text. With none, substr(0, npos) is the whole text, so "200" gives
    // 200 x 200 when Square. "200x" leaves an empty height, which ParseInt refuses.
    const auto x = Text.find('x');
    if (x == std::string::npos && !Square)
        throw TUsageError(Option + " takes WxH, for example 1920x1080, not '" + Text + "'");
    Width = ParseInt(Option + " width", Text.substr(0, x), 1, MaxSide);
    Height = x == std::string::npos ? Width : ParseInt(Option + " height", Text.substr(x + 1), 1, MaxSide);
}

// "P%" or "P": a scale in per cent above 0, decimals allowed.
double ParseScale(const std::string& Text) {
    // The percent sign is removed from a copy, so the message can still quote what was typed.
    std::string number = Text;
    if (!number.empty() && number.back() == '%') number.pop_back();
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars also accepts "nan" and "inf". Writing !(value > 0) refuses NaN, for which value
    // <= 0 would be false, and the upper limit refuses infinity. A lone "%" is empty by now and
    // fails as well.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !(value > 0) ||
        value > 100000)
        throw TUsageError("--scale takes a percentage above 0, for example 50%, not '" + Text + "'");
    return value;
}

// crop's rectangle: "X,Y,W,H", or ImageMagick's geometry "WxH+X+Y".
void ParseCropRect(const std::string& Text, TToolRequest& Request) {
    // A comma anywhere selects the X,Y,W,H form; otherwise the text is read as geometry.
    // 10,20,640,480 and 640x480+10+20 give the same rectangle.
    const bool geometry = Text.find(',') == std::string::npos;
    // The targets stand in the order the numbers are read, so one loop serves both forms: geometry
    // starts with the width and height, the comma form with the left and top.
    int* const fields[] = {geometry ? &Request.CropWidth : &Request.CropLeft,
                           geometry ? &Request.CropHeight : &Request.CropTop,
                           geometry ? &Request.CropLeft : &Request.CropWidth,
                           geometry ? &Request.CropTop : &Request.CropHeight};
    // These stay in X, Y, width, height order for both forms; the index is converted below.
    const char* const names[] = {"crop X", "crop Y", "crop width", "crop height"};
    const char separators[] = {geometry ? 'x' : ',', geometry ? '+' : ',', geometry ? '+' : ','};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at their separator and the fourth at the end of the text. A
        // missing separator gives npos, which is refused before it is used as a length.
        const size_t end = i < 3 ? Text.find(separators[i], start) : Text.size();
        // A separator left in the fourth part means too many numbers. Catching it here shows the
        // expected form instead of a complaint about the last number.
        const bool extra = i == 3 && Text.find_first_of(",x+", start) != std::string::npos;
        if (end == std::string::npos || extra)
            throw TUsageError("crop takes X,Y,W,H (or WxH+X+Y), for example 10,20,640,480, not '" + Text + "'");
        // Position to name: in geometry, positions 0 to 3 become 2, 3, 0, 1, that is width,
        // height, X, Y. Names below 2 are offsets and may be 0, while a width or height must be at
        // least 1.
        const int name = geometry ? (i + 2) % 4 : i;
        *fields[i] = ParseInt(names[name], Text.substr(start, end - start), name < 2 ? 0 : 1, MaxSide);
        // Steps over the one-character separator. After the fourth number the value is not used
        // again.
        start = end + 1;
    }
}

// The comparison is by content and case-sensitive, so "Gray" is no effect and ends the list of
// effects.
bool IsEffect(const std::string& Name) {
    return std::find(std::begin(kEffects), std::end(kEffects), Name) != std::end(kEffects);
}

}  // namespace

// The whole text is literal: nothing is filled in from kCommands, kEffects or the defaults in
// TToolRequest. A changed default, such as quality 85 or the 177x61 box, has to be changed here as
// well.
std::string ToolUsage() {
    return "usage: quenlix COMMAND [OPTIONS] IN... (OUT | --out-dir DIR)\n"
           "\n"
           "Applies the image control's operations to picture files. JPEG files named\n"
           "*.jpg, *.jpeg, *.jpe or *.jfif (any case) are decoded by the control itself;\n"
           "others by the picture loader (bmp, png, gif, webp, tif, ico, ...), which goes\n"
           "by the file's content when it is another format than its name says.\n"
           "Outputs by extension: .bmp (24-bit), .jpg/.jpeg (JPEG, quality 85), .png,\n"
           ".webp (quality 85, or --lossless), .tif/.tiff (deflate). PNG, WebP and TIFF\n"
           "keep transparency; BMP and JPEG show it over white. A photo's EXIF (date,\n"
           "camera, place; no thumbnail) and XMP go along to JPEG, PNG, WebP and TIFF.\n"
           "\n"
           "commands:\n"
           "  convert IN OUT                          load and write, nothing applied\n"
           "  adjust [--saturation S] [--contrast C] [--brightness B] IN OUT\n"
           "                                          each -100..100, default 0\n"
           "  effect NAME... IN OUT                   gray, invert, flip-horizontal, flip-vertical,\n"
           "                                          rotate-right, rotate-left (quarter turns)\n"
           "  fit IN OUT                              fit into 220 x 165, never enlarged\n"
           "  thumbnail --size W[xH] IN...            fit inside W x H (H = W when left out), never\n"
           "                                          enlarged; EXIF and XMP left out unless\n"
           "                                          --keep-metadata\n"
           "  resize (--width W | --height H | --size WxH [--crop] | --scale P%) IN OUT\n"
           "                                          the aspect kept unless both sides are given;\n"
           "                                          --crop fills W x H and cuts around the centre\n"
           "  crop X,Y,W,H IN OUT                     the W x H rectangle from X, Y (or WxH+X+Y)\n"
           "  bins brightness|saturation IN           the 256 histogram counts, level 0 first\n"
           "  frames IN                               an animation's frame count, size, loop count\n"
           "                                          (0: for ever) and each frame's delay in ms\n"
           "  histogram brightness|saturation [--plain] [--size WxH] IN OUT.bmp\n"
           "                                          draw the histogram box (default 177x61)\n"
           "\n"
           "options for JPEG input (before IN):\n"
           "  --scale-ratio N     decode reduced: 0-12 to 1/8, 13-25 to 1/4, 26-50 to 1/2\n"
           "  --block-smoothing   smooth blocks while decoding\n"
           "  --keep-orientation  the pixels as stored, not turned upright by the EXIF\n"
           "                      orientation (a .jpg OUT gets the orientation tag back)\n"
           "  --keep-colors       the decoded values, not converted from the embedded ICC\n"
           "                      profile to sRGB (a .jpg OUT gets the profile back)\n"
           "output options:\n"
           "  --quality N         1-100, for every lossy output (default 85)\n"
           "  --lossless          lossless WebP, JPEG XL, HEIC and AVIF output: the exact\n"
           "                      pixels back (HEIC and AVIF: 4:4:4, identity matrix)\n"
           "animated input (GIF, WebP): .webp OUT keeps every frame and delay, other\n"
           "  outputs take the first frame; the operations apply to every frame kept\n"
           "  --frame N           write frame N (from 0), composed\n"
           "  --first-frame       write only the first frame, to WebP too\n"
           "  --strip-metadata    write no EXIF or XMP\n"
           "options for any input:\n"
           "  --max-pixels N      refuse pictures of more than N pixels (default 268435456),\n"
           "                      before memory is taken for them\n"
           "several inputs: --out-dir DIR [--format F] writes DIR/NAME.F for each; F is one\n"
           "  of the output extensions (bmp, jpg, png, webp, tif, heic, avif, jxl, ...);\n"
           "  without it each output keeps its input's format where the tool writes it,\n"
           "  and PNG otherwise (gif, ico, ...)\n"
           "  (DIR is made if missing; two inputs writing one file, or an output replacing\n"
           "  an input, are refused before anything is written)\n"
           "  --jobs N            files worked on at once (default: one per core); the\n"
           "                      outputs are the same whatever N, a file that fails is\n"
           "                      reported and the others go on\n"
           "  --quiet             no progress line (shown on a terminal for more than 4 files)\n"
           "\n"
           "exit codes: 0 done, 1 a file could not be read or written, 2 bad usage\n"
           "'quenlix COMMAND --help' shows one command; 'quenlix --version' the version.\n";
}

// Help for one command, by the word the user typed. A name without a text of its own, the empty
// string included, gets the full usage, so a command added to kCommands still has help before it
// has an entry here.
std::string CommandUsage(const std::string& Command) {
    if (Command == "convert")
        return "usage: quenlix convert [--scale-ratio N] [--block-smoothing] [--keep-orientation] [--keep-colors]\n"
               "                       [--quality N] [--lossless] [--strip-metadata]\n"
               "                       [--frame N | --first-frame] IN OUT\n"
               "OUT's extension chooses the format: bmp, jpg, jpeg, png, webp, tif, tiff,\n"
               "heic, avif, jxl, ...\n"
               "An animation stays one in a .webp OUT; --frame N writes frame N alone.\n";
    if (Command == "frames")
        return "usage: quenlix frames IN\n"
               "Prints the frame count, the size, the loop count (0: for ever) and each\n"
               "frame's delay in milliseconds; a still picture has one frame.\n";
    if (Command == "adjust")
        return "usage: quenlix adjust [--saturation S] [--contrast C] [--brightness B] IN OUT\n"
               "Applies saturation, then contrast, then brightness, each -100..100 per cent.\n";
    if (Command == "effect")
        return "usage: quenlix effect NAME... IN OUT\n"
               "NAME: gray, invert, flip-horizontal, flip-vertical, rotate-right (a quarter\n"
               "turn clockwise), rotate-left (counter-clockwise); applied in the order given.\n";
    if (Command == "fit") return "usage: quenlix fit IN OUT\nFits the picture into 220 x 165, never enlarged.\n";
    if (Command == "thumbnail")
        return "usage: quenlix thumbnail --size W[xH] [--keep-metadata] [--jobs N] [--quiet]\n"
               "                         IN... (OUT | --out-dir DIR [--format F])\n"
               "Fits each picture inside W x H (a square when H is left out), never enlarged:\n"
               "the longer side meets the box, the other is rounded to the nearest pixel.\n"
               "Upright by the EXIF orientation and in sRGB (unless --keep-orientation or\n"
               "--keep-colors); a JPEG is decoded reduced by DCT scaling, then area-averaged.\n"
               "EXIF and XMP are left out unless --keep-metadata.\n";
    if (Command == "resize")
        return "usage: quenlix resize (--width W | --height H | --size WxH [--crop] | --scale P%) IN OUT\n"
               "Resamples the picture: area-averaged where it gets smaller, interpolated\n"
               "bilinearly where it gets larger. One side given keeps the aspect; --size\n"
               "(or --width with --height) gives both; --crop fills W x H and cuts the\n"
               "overflow around the centre; --scale takes a percentage of both sides.\n";
    if (Command == "crop")
        return "usage: quenlix crop X,Y,W,H IN OUT   (or ImageMagick's WxH+X+Y)\n"
               "Keeps the W x H rectangle whose top-left pixel is X, Y; a rectangle reaching\n"
               "outside the picture is a failure of that file.\n";
    if (Command == "bins")
        return "usage: quenlix bins brightness|saturation IN\n"
               "Prints the 256 counts of the histogram, one per line, level 0 first.\n";
    if (Command == "histogram")
        return "usage: quenlix histogram brightness|saturation [--plain] [--size WxH] IN OUT.bmp\n"
               "Draws the histogram box, cumulative unless --plain, 177 x 61 unless --size.\n";
    return ToolUsage();
}

TToolRequest ParseToolCommandLine(const std::vector<std::string>& Args) {
    // Starts from the struct's defaults. Options overwrite their field, so when one is repeated
    // the last value counts.
    TToolRequest request;
    if (Args.empty()) throw TUsageError("no command given (try 'quenlix --help')");
    // Command is Help by default, so the untouched request already asks for the general help.
    // HelpTopic stays empty, and words after this one are not looked at.
    if (Args[0] == "--help" || Args[0] == "-h" || Args[0] == "help") return request;
    if (Args[0] == "--version") {
        request.Command = TToolCommand::Version;
        return request;
    }

    const auto command = kCommands.find(Args[0]);
    if (command == kCommands.end()) throw TUsageError("unknown command '" + Args[0] + "' (try 'quenlix --help')");
    request.Command = command->second;

    std::vector<std::string> positional;
    // Kept outside the request because thumbnail settles StripMetadata only after all options have
    // been read.
    bool keepMetadata = false;
    for (size_t i = 1; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        // Takes the next argument whatever it looks like, which lets "--brightness -20" work, and
        // advances i so that the loop does not read it again. arg stays bound to the option's own
        // element, so messages name the option even after i has moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= Args.size()) throw TUsageError(arg + " needs a value");
            return Args[++i];
        };
        // Help ends the parse at once, so "resize --help" needs no sides or files. Words before it
        // have already been checked, and a --help directly after an option that needs a value is
        // taken as that value.
        if (arg == "--help" || arg == "-h") {
            request.HelpTopic = Args[0];
            request.Command = TToolCommand::Help;
            return request;
        }
        // The branches are tried in order. Options that belong to one command test for it too, so
        // --width with crop falls through to the unknown option error. This is also how --size can
        // mean a box for thumbnail, both sides for resize and the drawing's size for histogram. A
        // new option has to stand before the final test for a leading dash.
        if (arg == "--scale-ratio") request.ScaleRatio = ParseInt(arg, value(), 0, 100);
        else if (arg == "--max-pixels")
            request.MaxPixels = ParseInt(arg, value(), 1, static_cast<int>(TPictureLimits::PixelCeiling));
        else if (arg == "--block-smoothing") request.BlockSmoothing = true;
        else if (arg == "--keep-orientation") request.KeepOrientation = true;
        else if (arg == "--keep-colors") request.KeepColors = true;
        else if (arg == "--out-dir") request.OutDir = value();
        else if (arg == "--format") {
            // The name is checked during parsing but stored as typed, so a leading dot or capitals
            // are still in it for whoever reads Format.
            request.Format = value();
            if (!OutputFormatNamed(request.Format))
                throw TUsageError(std::string("--format takes one of ") + OutputFormatNames());
        } else if (arg == "--lossless") request.Lossless = true;
        else if (arg == "--frame") request.Frame = ParseInt(arg, value(), 0, 1 << 30);
        else if (arg == "--first-frame") request.FirstFrame = true;
        else if (arg == "--quality") request.Quality = ParseInt(arg, value(), 1, 100);
        else if (arg == "--strip-metadata") request.StripMetadata = true;
        else if (request.Command == TToolCommand::Adjust && arg == "--saturation")
            request.SaturationValue = ParseInt(arg, value(), -100, 100);
        else if (request.Command == TToolCommand::Adjust && arg == "--contrast")
            request.ContrastValue = ParseInt(arg, value(), -100, 100);
        else if (request.Command == TToolCommand::Adjust && arg == "--brightness")
            request.BrightnessValue = ParseInt(arg, value(), -100, 100);
        else if (arg == "--jobs" || arg == "-j") request.Jobs = ParseInt(arg, value(), 1, 1024);
        else if (arg == "--quiet" || arg == "-q") request.Quiet = true;
        else if (request.Command == TToolCommand::Thumbnail && (arg == "--size" || arg == "-s"))
            ParseSize(arg, value(), true, request.ThumbnailWidth, request.ThumbnailHeight);
        else if (request.Command == TToolCommand::Thumbnail && arg == "--keep-metadata") keepMetadata = true;
        else if (request.Command == TToolCommand::Resize && arg == "--width")
            request.ResizeWidth = ParseInt(arg, value(), 1, MaxSide);
        else if (request.Command == TToolCommand::Resize && arg == "--height")
            request.ResizeHeight = ParseInt(arg, value(), 1, MaxSide);
        else if (request.Command == TToolCommand::Resize && arg == "--size")
            ParseSize(arg, value(), false, request.ResizeWidth, request.ResizeHeight);
        else if (request.Command == TToolCommand::Resize && arg == "--scale") request.ResizeScale = ParseScale(value());
        else if (request.Command == TToolCommand::Resize && arg == "--crop") request.ResizeCrop = true;
        else if (request.Command == TToolCommand::Histogram && arg == "--plain") request.Cumulative = false;
        else if (request.Command == TToolCommand::Histogram && arg == "--size") {
            // The value is held by reference because it is split in two; a second call to value()
            // would consume another argument. Unlike thumbnail's --size, this one needs both
            // numbers.
            const std::string& size = value();
            const auto x = size.find('x');
            if (x == std::string::npos) throw TUsageError("--size takes WxH, for example 177x61");
            request.BoxWidth = ParseInt("--size width", size.substr(0, x), 1, 10000);
            request.BoxHeight = ParseInt("--size height", size.substr(x + 1), 1, 10000);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-")
            throw TUsageError("unknown option '" + arg + "' for " + Args[0]);
        else positional.push_back(arg);
    }

    // From here positional holds the words that were not options, a lone "-" included, in the
    // order given. first counts those the command itself uses up.
    size_t first = 0;
    // Leading words are taken while they name effects: "gray invert a.jpg b.png" gives two effects
    // and leaves two files. Order and repeats are kept. An input file that is itself called gray
    // has to be written as a path, such as ./gray.
    if (request.Command == TToolCommand::Effect) {
        while (first < positional.size() && IsEffect(positional[first])) request.Effects.push_back(positional[first++]);
        if (request.Effects.empty()) throw TUsageError(
                "effect needs at least one of gray, invert, flip-horizontal, flip-vertical, rotate-right, rotate-left");
    }
    if (request.Command == TToolCommand::Bins || request.Command == TToolCommand::Histogram) {
        // Tested before indexing, since options alone leave positional empty.
        if (first >= positional.size()) throw TUsageError(Args[0] + " needs brightness or saturation");
        const std::string& mode = positional[first++];
        if (mode == "brightness") request.Mode = 1;
        else if (mode == "saturation") request.Mode = 2;
        else throw TUsageError("unknown histogram '" + mode + "': brightness or saturation");
    }
    // The rectangle is a plain word, not an option's value, so one that starts with a minus sign
    // has already been refused as an unknown option.
    if (request.Command == TToolCommand::Crop) {
        if (first >= positional.size()) throw TUsageError("crop needs X,Y,W,H before IN");
        ParseCropRect(positional[first++], request);
    }
    // Leaves just the file names, which the counts below rely on. For commands that use no words
    // of their own first is 0 and nothing is removed.
    positional.erase(positional.begin(), positional.begin() + static_cast<std::ptrdiff_t>(first));

    if (request.Command == TToolCommand::Thumbnail) {
        // ParseSize accepts nothing below 1 and sets both sides together, so a width of 0 means
        // that --size was not given. StripMetadata is then assigned outright, so --keep-metadata
        // prevails even when --strip-metadata was given too.
        if (request.ThumbnailWidth == 0) throw TUsageError("thumbnail needs --size W[xH]");
        // A thumbnail carries no EXIF or XMP unless asked to.
        request.StripMetadata = !keepMetadata;
    }
    if (request.Command == TToolCommand::Resize) {
        // The options take no value below 1, which leaves 0 free to mean not given. --width
        // together with --height counts the same as --size.
        const bool sides = request.ResizeWidth > 0 || request.ResizeHeight > 0;
        // The two are equal when neither or both were given, and both cases are refused: no option
        // at all is false == false, while --width 800 --scale 50% is true == true. PlanResize
        // relies on this, since its last branch divides the work by a height it takes as given.
        if (sides == (request.ResizeScale > 0))
            throw TUsageError("resize takes --width W, --height H, --size WxH or --scale P%, not several");
        // PlanResize looks at ResizeCrop only when both sides are set; with one side the option
        // would have no effect.
        if (request.ResizeCrop && (request.ResizeWidth == 0 || request.ResizeHeight == 0))
            throw TUsageError("--crop needs both sides (--size WxH)");
    }

    // Frame is -1 until --frame is given, so "--frame 0" counts as given and conflicts too.
    if (request.Frame >= 0 && request.FirstFrame) throw TUsageError("--frame and --first-frame exclude each other");
    // This command and bins name no output, so a single word has to remain and --out-dir is
    // refused. They return early because the checks below ask for an output.
    if (request.Command == TToolCommand::Frames) {
        if (positional.size() != 1 || !request.OutDir.empty()) throw TUsageError("frames takes one input file");
        request.Inputs = positional;
        return request;
    }
    if (request.Command == TToolCommand::Bins) {
        if (positional.size() != 1 || !request.OutDir.empty()) throw TUsageError("bins takes one input file");
        request.Inputs = positional;
        return request;
    }
    // With --out-dir the last word is an input like the others, and Output stays empty: "a.png
    // b.png --out-dir d" has two inputs.
    if (!request.OutDir.empty()) {
        if (positional.empty()) throw TUsageError("no input files given");
        request.Inputs = positional;
        return request;
    }
    // Without --out-dir exactly two words may remain. Too few and too many are told apart because
    // the remedy differs.
    if (positional.size() < 2) throw TUsageError(Args[0] + " needs IN and OUT (or several IN with --out-dir DIR)");
    if (positional.size() > 2) throw TUsageError("several input files need --out-dir DIR");
    request.Inputs = {positional[0]};
    request.Output = positional[1];
    return request;
}
