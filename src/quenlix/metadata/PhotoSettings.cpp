#include "quenlix/metadata/PhotoSettings.h"

#include <atomic>

namespace quenlix {

namespace {
std::atomic<bool> OrientationApplied{false};
std::atomic<bool> ProfileApplied{false};
}  // namespace

bool TPhotoSettings::ApplyOrientation() { return OrientationApplied; }
void TPhotoSettings::SetApplyOrientation(bool Value) { OrientationApplied = Value; }
bool TPhotoSettings::ApplyColorProfile() { return ProfileApplied; }
void TPhotoSettings::SetApplyColorProfile(bool Value) { ProfileApplied = Value; }

}  // namespace quenlix
