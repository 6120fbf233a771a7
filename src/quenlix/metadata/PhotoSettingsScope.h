#pragma once
// TPhotoSettingsScope: for the thread that makes it, and while it lives, loads
// through TPicture use its orientation and profile choices in place of the
// class-wide TPhotoSettings. A view that has its own switches (the Qt widget's
// autoTransform and colorManaged) loads its files under one, on the GUI thread
// and on its decoding worker alike, without changing what other code loads.
#include <optional>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

class QUENLIX_EXPORT TPhotoSettingsScope {
public:
    TPhotoSettingsScope(bool ApplyOrientation, bool ApplyColorProfile);
    /// Puts back the choices the thread had before (scopes nest).
    ~TPhotoSettingsScope();
    TPhotoSettingsScope(const TPhotoSettingsScope&) = delete;
    TPhotoSettingsScope& operator=(const TPhotoSettingsScope&) = delete;

private:
    std::optional<bool> FOuterOrientation;
    std::optional<bool> FOuterProfile;
};

}  // namespace quenlix
