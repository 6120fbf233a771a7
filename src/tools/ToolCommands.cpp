#include "ToolCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "framework/classes/Exceptions.h"
#include "framework/controls/Dialogs.h"
#include "framework/graphics/Bitmap.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"

namespace {

namespace fs = std::filesystem;

// A failure of one file: shown as "quenlix: MESSAGE", exit code 1.
class TToolFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string LowerExtension(const std::string& Path) {
    std::string ext = fs::path(Path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Loads the picture into a control, as the demo does; the picture ends as a bitmap.
std::unique_ptr<TQuenlix> LoadPicture(const std::string& Path, const TToolRequest& Request) {
    auto control = std::make_unique<TQuenlix>(nullptr);
    control->SetScaleRatio(static_cast<Interval100>(Request.ScaleRatio));
    control->SetBlockSmoothing(Request.BlockSmoothing);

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

// Writes through a temporary file in the output's folder, renamed over the
// output only once complete.
void WriteAtomically(const std::string& Output, const std::function<void(TStream&)>& Write) {
    const fs::path target(Output);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw TToolFailure(Output + ": cannot write (" + std::strerror(errno) + ")");
    // mkstemp makes the file private; give it the mode a new file (or the replaced one) would have.
    struct stat existing{};
    if (::stat(Output.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    try {
        {
            TFileStream stream(pattern, fmCreate);
            Write(stream);
        }
        if (std::rename(pattern.c_str(), Output.c_str()) != 0)
            throw TToolFailure(Output + ": cannot write (" + std::strerror(errno) + ")");
    } catch (const Exception& e) {
        std::remove(pattern.c_str());
        throw TToolFailure(Output + ": " + e.Message());
    } catch (...) {
        std::remove(pattern.c_str());
        throw;
    }
}

void WritePicture(TBitmap& Bitmap, const std::string& Output) {
    const std::string ext = LowerExtension(Output);
    WriteAtomically(Output, [&](TStream& stream) {
        if (ext == ".jpg" || ext == ".jpeg") {
            TJPEGBitmap jpeg;
            jpeg.Assign(&Bitmap);
            jpeg.SaveToStream(stream);
        } else {
            TBitmap bmp;
            bmp.Assign(&Bitmap);
            bmp.SetPixelFormat(pf24bit);
            bmp.SaveToStream(stream);
        }
    });
}

std::string OutputFor(const TToolRequest& Request, const std::string& Input) {
    if (Request.OutDir.empty()) return Request.Output;
    std::string format = Request.Format;
    if (format.empty()) {
        const std::string ext = LowerExtension(Input);
        format = ext == ".jpg" || ext == ".jpeg" ? "jpg" : "bmp";
    }
    if (Request.Command == TToolCommand::Histogram) format = "bmp";
    return (fs::path(Request.OutDir) / (fs::path(Input).stem().string() + "." + format)).string();
}

void ProcessFile(const TToolRequest& Request, const std::string& Input, std::ostream& Out) {
    std::unique_ptr<TQuenlix> control = LoadPicture(Input, Request);
    switch (Request.Command) {
        case TToolCommand::Adjust:
            control->AdjustImage(Request.SaturationValue, Request.ContrastValue, Request.BrightnessValue);
            break;
        case TToolCommand::Effect:
            for (const std::string& name : Request.Effects) ApplyEffect(*control, name);
            break;
        case TToolCommand::Fit: Fit(*control, Input); break;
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
            WritePicture(box, OutputFor(Request, Input));
            return;
        }
        case TToolCommand::Convert:
        case TToolCommand::Help: break;
    }
    WritePicture(*control->Picture()->Bitmap(), OutputFor(Request, Input));
}

}  // namespace

int RunToolRequest(const TToolRequest& Request, std::ostream& Out, std::ostream& Err, bool ShowProgress) {
    if (!Request.OutDir.empty() && !fs::is_directory(Request.OutDir)) {
        Err << "quenlix: " << Request.OutDir << ": not a folder\n";
        return 1;
    }
    int status = 0;
    const size_t count = Request.Inputs.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& input = Request.Inputs[i];
        if (ShowProgress && count > 1) Err << "[" << i + 1 << "/" << count << "] " << input << '\n';
        try {
            ProcessFile(Request, input, Out);
        } catch (const TToolFailure& e) {
            Err << "quenlix: " << e.what() << '\n';
            status = 1;
        } catch (const Exception& e) {
            Err << "quenlix: " << input << ": " << e.Message() << '\n';
            status = 1;
        }
    }
    return status;
}
