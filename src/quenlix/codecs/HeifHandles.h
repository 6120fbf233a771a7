#pragma once
// Owners for libheif's objects, so every path out of a load or a save frees
// them, and the check that turns a libheif error into one exception.
#include <libheif/heif.h>

#include <memory>

namespace quenlix {

struct THeifFree {
    void operator()(heif_context* Context) const { heif_context_free(Context); }
    void operator()(const heif_image_handle* Handle) const { heif_image_handle_release(Handle); }
    void operator()(const heif_image* Image) const { heif_image_release(Image); }
    void operator()(heif_encoder* Encoder) const { heif_encoder_release(Encoder); }
    void operator()(heif_encoding_options* Options) const { heif_encoding_options_free(Options); }
    void operator()(heif_decoding_options* Options) const { heif_decoding_options_free(Options); }
    void operator()(heif_color_profile_nclx* Nclx) const { heif_nclx_color_profile_free(Nclx); }
};

using THeifContext = std::unique_ptr<heif_context, THeifFree>;
using THeifImageHandle = std::unique_ptr<const heif_image_handle, THeifFree>;
using THeifImage = std::unique_ptr<const heif_image, THeifFree>;
using THeifEncoder = std::unique_ptr<heif_encoder, THeifFree>;
using THeifEncodingOptions = std::unique_ptr<heif_encoding_options, THeifFree>;
using THeifDecodingOptions = std::unique_ptr<heif_decoding_options, THeifFree>;
using THeifNclx = std::unique_ptr<heif_color_profile_nclx, THeifFree>;

// Raises EInvalidGraphic ("Invalid HEIF file: " + libheif's message) for a
// reading error.
void CheckHeifRead(const heif_error& Error);
// Raises EInvalidGraphicOperation ("Cannot save as " + Format + ": " + the
// message) for a writing error.
void CheckHeifWrite(const heif_error& Error, const char* Format);

}  // namespace quenlix
