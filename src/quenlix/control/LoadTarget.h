#pragma once
// The box a sized load (TPicture::LoadFromFile with TLoadOptions) fits the
// picture into, for the decoders that can decode reduced. The graphic classes'
// LoadFromStream takes no options, so the box rides on the loading thread for
// the load's duration; a decoder that reduces notes the picture's full size
// there, from which the load computes the exact size.
#include <cstdint>

namespace quenlix {

struct TLoadTarget {
    int32_t BoxWidth = 0;
    int32_t BoxHeight = 0;
    // Set by a decoder that reduced: the picture's full size, as it shows (upright).
    int32_t FullWidth = 0;
    int32_t FullHeight = 0;
    // The load's progress callback (TLoadOptions::Progress), or empty.
    std::function<void(double)> OnProgress{};
    // The fraction OnProgress was last given.
    double Reported = 0;

    // The largest reduction 1, 2, 4 or 8 whose decoded size (each side divided
    // and rounded up, as libjpeg's scaling gives) is not below the size the
    // stored Width x Height picture fits into the box with. Orientation: the
    // EXIF orientation the load turns the picture upright by (0: none); 5 to 8
    // turn it a quarter after decoding, so the box is turned too.
    int ReductionFor(int64_t Width, int64_t Height, int Orientation) const;
    // The same, noting the picture's full size as it shows (FullWidth, FullHeight).
    int Reduce(int64_t Width, int64_t Height, int Orientation);

    // Whether anybody listens to Progress.
    bool WantsProgress() const { return static_cast<bool>(OnProgress); }
    // Hands Fraction (clamped to 0..1) to OnProgress when it is at least
    // ProgressStep above the fraction reported last, or is 1 and 1 was not
    // reported yet: the reports rise and come at most 65 times a load.
    void Progress(double Fraction);
    static constexpr double ProgressStep = 1.0 / 64;
};

// The target of the sized load running on this thread, or nullptr.
TLoadTarget* CurrentLoadTarget();

// Makes Target the thread's current one until the scope ends.
class TLoadTargetScope {
public:
    explicit TLoadTargetScope(TLoadTarget& Target);
    ~TLoadTargetScope();
    TLoadTargetScope(const TLoadTargetScope&) = delete;
    TLoadTargetScope& operator=(const TLoadTargetScope&) = delete;

private:
    TLoadTarget* FPrevious;
};

}  // namespace quenlix
