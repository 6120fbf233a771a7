#include "tools/ToolCommands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/GraphicWriter.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/JpegFile.h"
#include "quenlix/jpeg/JpegFileMetadata.h"
#include "quenlix/jpeg/JpegToBmp.h"
#include "quenlix/metadata/PhotoSettings.h"
#include "tools/AnimationCommands.h"
#include "tools/HugePageHeap.h"
#include "tools/JobRunner.h"
#include "tools/OutputFormat.h"
#include "tools/SizeCommands.h"
#include "tools/ToolFailure.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// A batch of more files than this shows a progress line on a terminal.
constexpr size_t ProgressAbove = 4;

// A control with the request's loading settings.
std::unique_ptr<TQuenlix> ConfiguredControl(const TToolRequest& Request) {
    auto control = std::make_unique<TQuenlix>(nullptr);
    control->SetScaleRatio(static_cast<Interval100>(Request.ScaleRatio));
    control->SetBlockSmoothing(Request.BlockSmoothing);
    control->SetApplyOrientation(!Request.KeepOrientation);
    control->SetApplyColorProfile(!Request.KeepColors);
    return control;
}

// Loads the picture into a control, as the demo does; the picture ends as a bitmap.
std::unique_ptr<TQuenlix> LoadPicture(const std::string& Path, const TToolRequest& Request) {
    std::unique_ptr<TQuenlix> control = ConfiguredControl(Request);
    // Files the picture class loads (PNG, WebP, TIFF, JPEG under other names)
    // follow the same choice.
    TPhotoSettings::SetApplyOrientation(!Request.KeepOrientation);
    TPhotoSettings::SetApplyColorProfile(!Request.KeepColors);

    // The control reports a JPEG file it cannot open in a message box: here that is a failure.
    std::string message;
    const TMessageDlgHandler previous = SetMessageDlgHandler(
        [&message](const std::string& Msg, TMsgDlgType, TMsgDlgButtons, int) {
            message = Msg;
            return static_cast<int>(mrOk);
        });
    bool opened = false;
    try {
        opened = control->LoadFromFile(Path);
    } catch (const Exception& e) {
        SetMessageDlgHandler(previous);
        throw TToolFailure(Path + ": " + e.Message());
    }
    SetMessageDlgHandler(previous);
    if (!opened) throw TToolFailure(Path + ": cannot open (" + (message.empty() ? "unknown" : message) + ")");

    TGraphic* graphic = control->Picture()->Graphic();
    if (graphic != nullptr && dynamic_cast<TBitmap*>(graphic) == nullptr) {
        // An icon or a metafile: its drawing on white becomes the picture.
        if (graphic->Width() <= 0 || graphic->Height() <= 0) throw TToolFailure(Path + ": the picture has no pixels");
        TBitmap drawn;
        drawn.SetSize(graphic->Width(), graphic->Height());
        drawn.Canvas()->StretchDraw({0, 0, graphic->Width(), graphic->Height()}, graphic);
        control->Picture()->SetGraphic(&drawn);
    }
    if (control->Picture()->Width() <= 0 || control->Picture()->Height() <= 0)
        throw TToolFailure(Path + ": the picture has no pixels");
    return control;
}

void Fit(TQuenlix& Control, const std::string& Path) {
    TBitmap* source = Control.Picture()->Bitmap();
    const TPoint size = FittedSize(220, 165, source->Width(), source->Height());
    if (size.X <= 0 || size.Y <= 0) throw TToolFailure(Path + ": too narrow to fit into 220 x 165");
    TBitmap fitted;
    fitted.SetSize(size.X, size.Y);
    fitted.Canvas()->StretchDraw({0, 0, size.X, size.Y}, source);
    // A smaller copy of the same photo: its date and place go along.
    fitted.SetMetadata(source->Metadata());
    Control.Picture()->SetGraphic(&fitted);
}

void ApplyEffect(TQuenlix& Control, const std::string& Name) {
    if (Name == "gray") Control.ToGray();
    else if (Name == "invert") Control.Invert();
    else if (Name == "flip-horizontal") Control.FlipHorizontal();
    else if (Name == "flip-vertical") Control.FlipVertical();
    else if (Name == "rotate-right") Control.RotateClockwise();
    else if (Name == "rotate-left") Control.RotateCounterClockwise();
}

// The options every output takes from the command line.
TSaveOptions SaveOptionsOf(const TToolRequest& Request) {
    TSaveOptions options;
    options.Quality = Request.Quality;
    options.Lossless = Request.Lossless;
    options.KeepMetadata = !Request.StripMetadata;
    return options;
}

// Writes the picture as TPicture::SaveToFile does: through the class the picture
// class registers for the output's extension (BMP for the histogram box's
// ".bmp"), whole or not at all. A JPEG output also gets Stored: the input's
// orientation tag and profile where its pixels and values were kept as stored.
void WritePicture(const TBitmap& Bitmap, const std::string& Output, const TToolRequest& Request,
                  const TJpegMetadata& Stored = {}) {
    const TGraphicFactory* factory = TPicture::FindWritableFileFormat(LowerExtension(Output));
    // An existing output is replaced only by a complete result.
    try {
        WriteFileAtomically(Output, [&](TStream& stream) {
            std::unique_ptr<TGraphic> writer = factory != nullptr ? (*factory)() : std::make_unique<TBitmap>();
            if (auto* jpeg = dynamic_cast<TJPEGBitmap*>(writer.get())) jpeg->SetSaveMetadata(Stored);
            WriteGraphicAs(stream, Bitmap, writer, SaveOptionsOf(Request));
        });
    } catch (const Exception& e) {
        throw TToolFailure(Output + ": " + e.Message());
    }
}

// The input's format when the tool writes it (by content, else by name), PNG
// otherwise, so that a GIF's or an icon's transparency is kept.
std::string DefaultFormatFor(const std::string& Input) {
    const std::string content = TPicture::ExtensionOfFileContent(Input);
    if (!content.empty() && OutputFormatNamed(content)) return content;
    if (content.empty()) {
        const std::string ext = LowerExtension(Input);
        if (OutputFormatNamed(ext)) return ext.substr(1);
    }
    return "png";
}

bool IsJpegName(const std::string& Path) {
    const std::string ext = LowerExtension(Path);
    return ext == ".jpg" || ext == ".jpeg";
}

// What a JPEG output carries beside the pixels: the input's orientation tag
// when its pixels were kept as stored, its profile when its values were.
TJpegMetadata KeptMetadata(const TToolRequest& Request, const std::string& Input) {
    TJpegMetadata kept;
    if (!(Request.KeepOrientation || Request.KeepColors) || !IsJpegName(Input)) return kept;
    const TJpegMetadata read = ReadJpegFileMetadata(Input);
    if (Request.KeepOrientation) kept.Orientation = read.Orientation;
    if (Request.KeepColors) kept.ICCProfile = read.ICCProfile;
    return kept;
}

std::string OutputFor(const TToolRequest& Request, const std::string& Input) {
    if (Request.OutDir.empty()) return Request.Output;
    std::string format = Request.Format.empty() ? DefaultFormatFor(Input) : Request.Format;
    if (Request.Command == TToolCommand::Histogram) format = "bmp";
    return (fs::path(Request.OutDir) / (fs::path(Input).stem().string() + "." + format)).string();
}

// The request's pixel operation (adjust, effect, fit) on the control's picture.
void ApplyOperation(const TToolRequest& Request, TQuenlix& Control, const std::string& Input) {
    switch (Request.Command) {
        case TToolCommand::Adjust:
            Control.AdjustImage(Request.SaturationValue, Request.ContrastValue, Request.BrightnessValue);
            break;
        case TToolCommand::Effect:
            for (const std::string& name : Request.Effects) ApplyEffect(Control, name);
            break;
        case TToolCommand::Fit: Fit(Control, Input); break;
        case TToolCommand::Resize: ResizePicture(Request, Control); break;
        case TToolCommand::Crop: CropPicture(Request, Control); break;
        default: break;
    }
}

bool IsJpegExtensionOfControl(std::string Ext) {
    for (char& c : Ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Ext == ".jpg" || Ext == ".jpeg" || Ext == ".jpe" || Ext == ".jfif";
}

// A plain conversion of a JPEG file to BMP, done without the bitmap between
// them (TJpegToBmp) when the control would decode it itself and the rows need
// no turn or profile conversion: the same bytes, in less time and memory.
// False when the control must do it.
bool ConvertJpegToBmpDirectly(const TToolRequest& Request, const std::string& Input, const std::string& Output) {
    if (Request.Command != TToolCommand::Convert || LowerExtension(Output) != ".bmp") return false;
    // The control's own decoder takes files under a JPEG name whose content is JPEG.
    if (!IsJpegExtensionOfControl(LowerExtension(Input)) ||
        !IsJpegExtensionOfControl("." + TPicture::ExtensionOfFileContent(Input)))
        return false;
    // The library's BMP writer, not one a program put in its place.
    const TGraphicFactory* factory = TPicture::FindWritableFileFormat(".bmp");
    if (factory == nullptr || typeid(*(*factory)()) != typeid(TBitmap)) return false;
    const TJpegFile file(Input);
    if (!file) return false;

    const std::unique_ptr<TQuenlix> control = ConfiguredControl(Request);
    TJpegToBmpSettings settings;
    settings.ScaleRatio = control->ScaleRatio();
    settings.BlockSmoothing = control->BlockSmoothing();
    settings.Orientation = control->ApplyOrientation() ? TOrientationUse::Upright : TOrientationUse::AsStored;
    settings.Profile = control->ApplyColorProfile() ? TProfileUse::ConvertToSrgb : TProfileUse::Ignore;
    std::unique_ptr<TJpegToBmp> conversion;
    try {
        conversion = std::make_unique<TJpegToBmp>(file.get(), settings);
    } catch (const Exception& e) {
        throw TToolFailure(Input + ": " + e.Message());
    }
    if (!conversion->Direct()) return false;
    try {
        const THugePageHeap heap(conversion->CoefficientBytes());
        WriteFileAtomically(Output, [&](TStream& stream) { conversion->Write(stream); });
    } catch (const Exception& e) {
        throw TToolFailure((conversion->OutputFailed() ? Output : Input) + ": " + e.Message());
    }
    return true;
}

void ProcessFile(const TToolRequest& Request, const std::string& Input, std::ostream& Out, std::ostream& Err) {
    if (Request.Command == TToolCommand::Frames) {
        PrintFrames(Input, Out, Err);
        return;
    }
    if (Request.Command == TToolCommand::Thumbnail) {
        const std::unique_ptr<TBitmap> thumbnail = LoadThumbnail(Request, Input);
        WritePicture(*thumbnail, OutputFor(Request, Input), Request, KeptMetadata(Request, Input));
        return;
    }
    if (ConvertJpegToBmpDirectly(Request, Input, OutputFor(Request, Input))) return;
    std::unique_ptr<TQuenlix> control = LoadPicture(Input, Request);
    const bool writesPicture = Request.Command != TToolCommand::Bins && Request.Command != TToolCommand::Histogram;
    if (writesPicture && KeepsAnimation(Request, *control, OutputFor(Request, Input), Err)) {
        WriteAnimatedWebP(
            Request, *control, [&](TQuenlix& Control) { ApplyOperation(Request, Control, Input); },
            OutputFor(Request, Input));
        return;
    }
    ChooseFrame(Request, *control);
    switch (Request.Command) {
        case TToolCommand::Adjust:
        case TToolCommand::Effect:
        case TToolCommand::Fit:
        case TToolCommand::Resize:
        case TToolCommand::Crop: ApplyOperation(Request, *control, Input); break;
        case TToolCommand::Bins: {
            control->LockBits();
            const THistogramCounter::TBins bins = THistogramCounter::Count(control->Pixels(), Request.Mode);
            control->UnlockBits(nullptr);
            for (int32_t count : bins) Out << count << '\n';
            return;
        }
        case TToolCommand::Histogram: {
            TBitmap box;
            box.SetSize(Request.BoxWidth, Request.BoxHeight);
            control->DrawHistogram(Request.Mode, Request.Cumulative, box.Canvas(), 0, 0, Request.BoxWidth,
                                   Request.BoxHeight);
            WritePicture(box, OutputFor(Request, Input), Request);
            return;
        }
        case TToolCommand::Convert:
        case TToolCommand::Frames:
        case TToolCommand::Thumbnail:
        case TToolCommand::Help:
        case TToolCommand::Version: break;
    }
    WritePicture(*control->Picture()->Bitmap(), OutputFor(Request, Input), Request, KeptMetadata(Request, Input));
}

// The file a path names, for comparing paths written differently.
fs::path Identity(const std::string& Path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(Path), error);
    return error ? fs::absolute(Path).lexically_normal() : canonical;
}

// A batch in which one output would be written twice, or would replace an
// input: the line that says so, else "".
std::string BatchConflict(const TToolRequest& Request) {
    std::map<fs::path, std::string> inputs;
    for (const std::string& input : Request.Inputs) inputs.emplace(Identity(input), input);
    std::map<fs::path, std::string> writers;  // output -> the input that writes it
    for (const std::string& input : Request.Inputs) {
        const std::string output = OutputFor(Request, input);
        const fs::path target = Identity(output);
        const auto [previous, added] = writers.emplace(target, input);
        if (!added) return previous->second + " and " + input + " would both be written to " + output;
        const auto replaced = inputs.find(target);
        if (replaced != inputs.end())
            return output + " (from " + input + ") would replace the input " + replaced->second;
    }
    return {};
}

}  // namespace

int RunToolRequest(const TToolRequest& Request, std::ostream& Out, std::ostream& Err, bool ShowProgress) {
    if (Request.MaxPixels > 0) TPictureLimits::SetMaxPixels(Request.MaxPixels);
    if (!Request.OutDir.empty()) {
        if (const std::string conflict = BatchConflict(Request); !conflict.empty()) {
            Err << "quenlix: " << conflict << '\n';
            return 2;
        }
        std::error_code error;
        if (!fs::exists(Request.OutDir, error)) fs::create_directories(Request.OutDir, error);
        if (error) {
            Err << "quenlix: " << Request.OutDir << ": cannot make the folder (" << error.message() << ")\n";
            return 1;
        }
        if (!fs::is_directory(Request.OutDir)) {
            Err << "quenlix: " << Request.OutDir << ": not a folder\n";
            return 1;
        }
    }
    const size_t count = Request.Inputs.size();
    TJobRunnerSettings jobs;
    jobs.Jobs = Request.Jobs > 0 ? Request.Jobs : AvailableCores();
    jobs.Progress = ShowProgress && !Request.Quiet && count > ProgressAbove;
    // One file: reported by its name and the others go on when it fails.
    const auto runFile = [&Request](size_t Index, std::ostream& FileOut, std::ostream& FileErr) {
        const std::string& input = Request.Inputs[Index];
        try {
            ProcessFile(Request, input, FileOut, FileErr);
        } catch (const TToolFailure& e) {
            FileErr << "quenlix: " << e.what() << '\n';
            return false;
        } catch (const Exception& e) {
            FileErr << "quenlix: " << input << ": " << e.Message() << '\n';
            return false;
        } catch (const std::bad_alloc&) {
            // What one file asked for is given back as its objects unwind: the
            // next file starts afresh.
            FileErr << "quenlix: " << input << ": Out of memory\n";
            return false;
        } catch (const std::exception& e) {
            FileErr << "quenlix: " << input << ": " << e.what() << '\n';
            return false;
        }
        return true;
    };
    const bool done = RunJobs(count, jobs, runFile, [&Request](size_t Index) { return Request.Inputs[Index]; }, Out,
                              Err);
    return done ? 0 : 1;
}
