/*
 * Keeps the two load choices at two levels: atomics shared by all threads, and optionals of each
 * thread that win while a scope lives. The setters write only the atomics, so a change made inside
 * a scope shows on that thread only after its outermost scope has ended.
 */
#include "quenlix/metadata/PhotoSettings.h"

#include <atomic>

#include "quenlix/metadata/PhotoSettingsScope.h"

namespace quenlix {

namespace {
std::atomic<bool> OrientationApplied{false};
std::atomic<bool> ProfileApplied{false};
// The innermost TPhotoSettingsScope of this thread.
thread_local std::optional<bool> ScopedOrientation;
thread_local std::optional<bool> ScopedProfile;
}  // namespace

bool TPhotoSettings::ApplyOrientation() { return ScopedOrientation.value_or(OrientationApplied); }
void TPhotoSettings::SetApplyOrientation(bool Value) { OrientationApplied = Value; }
bool TPhotoSettings::ApplyColorProfile() { return ScopedProfile.value_or(ProfileApplied); }
void TPhotoSettings::SetApplyColorProfile(bool Value) { ProfileApplied = Value; }

TPhotoSettingsScope::TPhotoSettingsScope(bool ApplyOrientation, bool ApplyColorProfile)
    : FOuterOrientation(ScopedOrientation), FOuterProfile(ScopedProfile) {
    ScopedOrientation = ApplyOrientation;
    ScopedProfile = ApplyColorProfile;
}

TPhotoSettingsScope::~TPhotoSettingsScope() {
    // Scopes have to end on their own thread and in reverse order, or a stale choice is put back.
    ScopedOrientation = FOuterOrientation;
    ScopedProfile = FOuterProfile;
}

}  // namespace quenlix
