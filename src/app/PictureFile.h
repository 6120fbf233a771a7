#pragma once
// Saving the demo's picture: in the format its file name's extension names,
// among those the picture class can write, through TPicture::SaveToFile (the
// loaded photo's EXIF and XMP kept; a temporary file, so that a failure never
// leaves a partly written file in place of an existing one).
#include <string>

namespace quenlix {
class TBitmap;
}  // namespace quenlix

using namespace quenlix;

// Raises EInvalidGraphic for an extension no writable format has, and the
// writer's exception when the file cannot be written.
void SavePictureFile(const TBitmap& Bitmap, const std::string& FileName);

// The save dialog's filter: one entry per writable format with all its
// extensions in both cases ("JPEG|*.jpg;*.JPG;*.jfif;*.JFIF;..."), in the
// picture class's order; Preferred (lower case) comes first in its entry.
std::string SavePictureFilter(const std::string& Preferred = "");
