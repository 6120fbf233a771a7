// Pictures that no control shows are loaded, adjusted and saved on many threads
// at once, in every format, while the main thread changes the class-wide
// settings and registers formats; decodes on different threads run at the same
// time; a load off the main thread leaves the cursor alone; a picture loaded on
// a worker is handed to a control on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/CodecFixtures.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/JpegLimits.h"
#include "quenlix/jpeg/JpegTestSupport.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

namespace {

constexpr int Workers = 8;
constexpr int Rounds = 3;
constexpr std::chrono::seconds Bound(60);

std::vector<uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

// A 32-bit bitmap of W x H whose every pixel differs from its neighbours.
void FillOpaque(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    auto image = std::make_shared<TBitmapImage>(Width, Height, pfDevice);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = image->ScanLine(y) + 4 * x;
            p[0] = uint8_t(x * 13 + y * 3);
            p[1] = uint8_t(y * 23 + 40);
            p[2] = uint8_t(220 - x * 5);
            p[3] = 255;
        }
    Bitmap.SetImage(std::move(image));
}

template <typename Graphic>
std::vector<uint8_t> Saved(int32_t Width, int32_t Height) {
    Graphic graphic;
    FillOpaque(graphic, Width, Height);
    TMemoryStream stream;
    graphic.SaveToStream(stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return {data, data + stream.Size()};
}

void PutLE(std::vector<uint8_t>& Out, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Out.push_back(uint8_t(Value >> (8 * i)));
}

// An icon file with one 32-bit W x W image (a BMP header of twice the height, the
// pixels bottom-up, then an all-clear AND mask).
std::vector<uint8_t> MakeIcon(int32_t Width) {
    const uint32_t maskRow = ((uint32_t(Width) + 31) / 32) * 4;
    const uint32_t imageSize = 40 + uint32_t(Width * Width) * 4 + maskRow * uint32_t(Width);
    std::vector<uint8_t> out;
    PutLE(out, 0, 2), PutLE(out, 1, 2), PutLE(out, 1, 2);  // reserved, icon, one image
    out.push_back(uint8_t(Width)), out.push_back(uint8_t(Width)), out.push_back(0), out.push_back(0);
    PutLE(out, 1, 2), PutLE(out, 32, 2), PutLE(out, imageSize, 4), PutLE(out, 22, 4);
    PutLE(out, 40, 4), PutLE(out, uint32_t(Width), 4), PutLE(out, uint32_t(2 * Width), 4);
    PutLE(out, 1, 2), PutLE(out, 32, 2);
    for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
    for (int32_t y = 0; y < Width; ++y)
        for (int32_t x = 0; x < Width; ++x) PutLE(out, 0xFF000000u | uint32_t(x * 9) << 16 | uint32_t(y * 7) << 8 | 77, 4);
    out.insert(out.end(), maskRow * uint32_t(Width), 0);
    return out;
}

// One file to load, adjust and save, and how.
struct TJob {
    std::string Name;  // the input file's name in the test's folder
    std::vector<uint8_t> Input;
    // Loads the input, changes it, saves it to the output file.
    std::function<void(const std::string& Input, const std::string& Output)> Run;
};

// The control's own way: a control with no owner and no parent holds the
// picture; its pixel operations change it; the picture saves its own format.
void ThroughControl(const std::string& Input, const std::string& Output) {
    TQuenlix control(nullptr);
    if (!control.LoadFromFile(Input)) throw std::runtime_error("cannot open " + Input);
    control.AdjustImage(20, 15, 10);
    control.FlipHorizontal();
    control.Picture()->SaveToFile(Output);
}

// A read-only format: adjusted by the control, written as PNG.
void ThroughControlToPng(const std::string& Input, const std::string& Output) {
    TQuenlix control(nullptr);
    control.LoadFromFile(Input);
    control.Brightness(-25);
    control.ToGray();
    TPNGBitmap png;
    png.Assign(control.Picture()->Graphic());
    png.SaveToFile(Output);
}

// An icon is no bitmap: loaded by the picture and saved in its own format
// (the picture itself writes no .ico, a format registered for reading only).
void ThroughPicture(const std::string& Input, const std::string& Output) {
    TPicture picture;
    picture.LoadFromFile(Input);
    picture.Graphic()->SaveToFile(Output);
}

std::vector<TJob> EveryFormat() {
    TPngKind rgb{"rgb8", 2 /* PNG_COLOR_TYPE_RGB */, 8, false, false};
    return {
        {"in.bmp", Saved<TBitmap>(23, 17), ThroughControl},
        {"in.jpg", Saved<TJPEGBitmap>(24, 16), ThroughControl},
        {"in.png", Bytes(MakePng(rgb, 19, 11).Bytes), ThroughControl},
        {"in.gif", Bytes(MakeGif(true, true, 21, 13).Bytes), ThroughControlToPng},
        {"in.webp", Bytes(MakeLosslessWebP(18, 12).Bytes), ThroughControl},
        {"in.tif", Bytes(MakeTiff(8, false, 17, 9).Bytes), ThroughControl},
        {"in.ico", MakeIcon(16), ThroughPicture},
    };
}

// Decodes that wait, once done, until another decode has started. Were a lock
// held across a load, the other could not start, and the wait would run out.
class TOverlapProbe {
public:
    void Started() {
        const std::lock_guard lock(FMutex);
        ++FStarted;
        FChanged.notify_all();
    }
    // Whether another decode started while this one had not yet returned.
    bool AwaitAnother() {
        std::unique_lock lock(FMutex);
        const bool seen = FChanged.wait_for(lock, std::chrono::seconds(20), [this] { return FStarted >= 2; });
        if (seen) ++FOverlapped;
        return seen;
    }
    int Overlapped() {
        const std::lock_guard lock(FMutex);
        return FOverlapped;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FStarted = 0;
    int FOverlapped = 0;
};

TOverlapProbe* Probe = nullptr;

class TProbedPNG : public TPNGBitmap {
public:
    void LoadFromStream(TStream& Stream) override {
        Probe->Started();
        TPNGBitmap::LoadFromStream(Stream);
        Probe->AwaitAnother();
    }
    std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TProbedPNG>(); }
};

// Counts the cursor's changes while it lives (the main thread's only).
class TCursorChanges {
public:
    TCursorChanges() {
        Screen->OnCursorChange = [this](TCursor) { ++FCount; };
    }
    ~TCursorChanges() { Screen->OnCursorChange = nullptr; }
    int Count() const { return FCount; }

private:
    int FCount = 0;
};

class ThreadedLoadTest : public testing::Test {
protected:
    std::string Write(const std::string& Name, const std::vector<uint8_t>& Content) {
        const std::string path = FDir.Path(Name);
        WriteFile(path, Content);
        return path;
    }
    std::string Path(const std::string& Name) const { return FDir.Path(Name); }

private:
    TTempDir FDir;
};

}  // namespace

TEST_F(ThreadedLoadTest, EveryFormatLoadsAdjustsAndSavesOnEightThreadsWhileSettingsAndFormatsChange) {
    const std::vector<TJob> jobs = EveryFormat();
    // Each output as one thread alone makes it: the same settings hold throughout
    // (the fixtures carry no orientation or profile, and the limits stay above
    // their sizes), so every thread must write the same bytes.
    std::map<std::string, std::vector<uint8_t>> expected;
    for (const TJob& job : jobs) {
        const std::string output = Path("expected-" + job.Name);
        job.Run(Write(job.Name, job.Input), output);
        expected[job.Name] = ReadFile(output);
    }
    TOverlapProbe probe;
    Probe = &probe;
    TPicture::RegisterFileFormat(
        "probe", "PNG, decoded with a probe", [] { return std::make_unique<TProbedPNG>(); },
        [](const uint8_t* Head, size_t Size) { return Size >= 4 && std::memcmp(Head, "\x89PNG", 4) == 0; });
    const std::string probed = Write("in.probe", jobs[2].Input);

    TCursorChanges cursor;
    std::atomic<int> running = Workers;
    const TDeadline deadline = DeadlineIn(Bound);
    std::vector<std::future<std::vector<std::string>>> workers;
    for (int w = 0; w < Workers; ++w)
        workers.push_back(std::async(std::launch::async, [&, w] {
            std::vector<std::string> failures;
            const auto attempt = [&](const std::string& What, const std::function<void()>& Step) {
                try {
                    Step();
                } catch (const std::exception& e) {
                    failures.push_back(What + ": " + e.what());
                }
            };
            attempt("probed load", [&] {
                TPicture picture;
                picture.LoadFromFile(probed);
                if (picture.Width() != 19) throw std::runtime_error("wrong size");
            });
            // Each thread starts at another format, so different decoders run at once.
            for (int round = 0; round < Rounds; ++round)
                for (size_t j = 0; j < jobs.size(); ++j) {
                    const TJob& job = jobs[(j + size_t(w)) % jobs.size()];
                    const std::string output = Path(std::to_string(w) + "-" + std::to_string(round) + "-" + job.Name);
                    attempt(job.Name, [&] {
                        job.Run(Path(job.Name), output);
                        if (ReadFile(output) != expected.at(job.Name)) throw std::runtime_error("output differs");
                    });
                }
            --running;
            return failures;
        }));

    // Meanwhile the class-wide settings change back and forth, a format comes and
    // goes, and the registry is read.
    int changes = 0;
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        const bool on = changes % 2 == 0;
        TPhotoSettings::SetApplyOrientation(on);
        TJPEGBitmap::SetApplyColorProfile(on);
        TJpegLimits::SetMaxScans(on ? TJpegLimits::DefaultMaxScans + 1 : TJpegLimits::DefaultMaxScans);
        TPictureLimits::SetMaxPixels(on ? TPictureLimits::DefaultMaxPixels - 1 : TPictureLimits::DefaultMaxPixels);
        TPicture::RegisterFileFormat("tst", "Registered meanwhile", [] { return std::make_unique<TBitmap>(); });
        EXPECT_NE(TPicture::FindFileFormat("tst"), nullptr);
        EXPECT_FALSE(TPicture::FileFormatExtensions().empty());
        TPicture::UnregisterFileFormat("tst");
        ++changes;
        std::this_thread::yield();
    }
    for (auto& worker : workers)
        for (const std::string& failure : AwaitOrFail(worker, deadline, "a loading thread")) ADD_FAILURE() << failure;
    TPhotoSettings::SetApplyOrientation(false);
    TPhotoSettings::SetApplyColorProfile(false);
    TJpegLimits::SetMaxScans(TJpegLimits::DefaultMaxScans);
    TPictureLimits::SetMaxPixels(TPictureLimits::DefaultMaxPixels);
    TPicture::UnregisterFileFormat("probe");
    Probe = nullptr;

    EXPECT_GT(changes, 0);
    EXPECT_EQ(probe.Overlapped(), Workers) << "decodes on different threads did not run at the same time";
    EXPECT_EQ(cursor.Count(), 0) << "a load off the main thread set the cursor";
}

// The busy cursor belongs to the main thread: its loads show it (and put the
// old one back), a worker's leave it alone.
TEST_F(ThreadedLoadTest, OnlyTheMainThreadsLoadsShowTheBusyCursor) {
    TPngKind rgb{"rgb8", 2, 8, false, false};
    const std::string input = Write("cursor.png", Bytes(MakePng(rgb, 5, 4).Bytes));
    const auto load = [&input] {
        TPicture picture;
        picture.LoadFromFile(input);
        return picture.Width();
    };
    {
        TCursorChanges cursor;
        auto worker = std::async(std::launch::async, load);
        EXPECT_EQ(AwaitOrFail(worker, DeadlineIn(Bound), "a loading thread"), 5);
        EXPECT_EQ(cursor.Count(), 0);
    }
    TCursorChanges cursor;
    EXPECT_EQ(load(), 5);
    EXPECT_EQ(cursor.Count(), 2);  // the hourglass, then the cursor before it
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// A worker loads; the control on the main thread takes a copy with SetPicture
// (sharing the worker's pixels until it changes them) and works on it.
TEST_F(ThreadedLoadTest, APictureLoadedOnAWorkerIsHandedToAControl) {
    const std::string input = Write("photo.bmp", Saved<TBitmap>(30, 20));
    auto worker = std::async(std::launch::async, [&input] {
        auto picture = std::make_unique<TPicture>();
        picture->LoadFromFile(input);
        return picture;
    });
    const std::unique_ptr<TPicture> loaded = AwaitOrFail(worker, DeadlineIn(Bound), "a loading thread");
    TQuenlix control(nullptr);
    control.SetAutoSize(true);
    control.SetPicture(loaded.get());
    EXPECT_EQ(control.Width(), 30);
    EXPECT_EQ(control.Height(), 20);

    TQuenlix alone(nullptr);
    alone.LoadFromFile(input);
    control.Invert();
    alone.Invert();
    TMemoryStream shown, reference;
    control.Picture()->Graphic()->SaveToStream(shown);
    alone.Picture()->Graphic()->SaveToStream(reference);
    ASSERT_EQ(shown.Size(), reference.Size());
    EXPECT_EQ(std::memcmp(shown.Memory(), reference.Memory(), size_t(shown.Size())), 0);
}
