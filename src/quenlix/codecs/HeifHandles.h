#pragma once
// Owners for libheif's objects, so every path out of a load or a save frees
// them, and the check that turns a libheif error into one exception.
// libheif's header stays in the source files (HeifLibrary.h brings it to them).
#include <memory>

struct heif_context;
struct heif_image_handle;
struct heif_image;
struct heif_encoder;
struct heif_encoding_options;
struct heif_decoding_options;
struct heif_color_profile_nclx;
struct heif_error;

namespace quenlix {

struct THeifFree {
    void operator()(heif_context* Context) const;
    void operator()(const heif_image_handle* Handle) const;
    void operator()(const heif_image* Image) const;
    void operator()(heif_encoder* Encoder) const;
    void operator()(heif_encoding_options* Options) const;
    void operator()(heif_decoding_options* Options) const;
    void operator()(heif_color_profile_nclx* Nclx) const;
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
