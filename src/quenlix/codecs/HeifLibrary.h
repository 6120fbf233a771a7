#pragma once
// libheif's functions, from the library opened at the first HEIF or AVIF
// picture read or written (see SharedLibrary.h). Included by the HEIF source
// files only: it brings libheif's header.
#include <libheif/heif.h>

namespace quenlix {

// Every libheif function the codec calls.
#define QUENLIX_HEIF_FUNCTIONS(F)                                                                                  \
    F(heif_context_add_exif_metadata) F(heif_context_add_XMP_metadata)                                            \
    F(heif_context_alloc) F(heif_context_free) F(heif_context_encode_image) F(heif_context_get_encoder_for_format) \
    F(heif_context_get_primary_image_handle) F(heif_context_read_from_reader)                        \
    F(heif_context_set_max_decoding_threads) F(heif_context_set_maximum_image_size_limit) F(heif_context_write)   \
    F(heif_decode_image) F(heif_decoding_options_free) F(heif_encoder_release) F(heif_encoder_set_logging_level)  \
    F(heif_encoder_set_lossless) F(heif_encoder_set_lossy_quality) F(heif_encoder_set_parameter_string)           \
    F(heif_encoding_options_alloc) F(heif_get_version_number) F(heif_encoding_options_free) F(heif_image_add_plane) F(heif_image_create)     \
    F(heif_image_get_height) F(heif_image_get_plane) F(heif_image_get_plane_readonly) F(heif_image_get_width)     \
    F(heif_image_handle_get_height) F(heif_image_handle_get_ispe_height) F(heif_image_handle_get_ispe_width)       \
    F(heif_image_handle_get_luma_bits_per_pixel) F(heif_image_handle_get_nclx_color_profile)                      \
    F(heif_image_handle_get_list_of_metadata_block_IDs) F(heif_image_handle_get_metadata)                         \
    F(heif_image_handle_get_metadata_content_type) F(heif_image_handle_get_metadata_size)                         \
    F(heif_image_handle_get_metadata_type) F(heif_image_handle_get_number_of_metadata_blocks)                     \
    F(heif_image_handle_get_raw_color_profile) F(heif_image_handle_get_raw_color_profile_size)                    \
    F(heif_image_handle_get_width) F(heif_image_handle_has_alpha_channel)                                         \
    F(heif_image_handle_is_premultiplied_alpha) F(heif_image_handle_release) F(heif_image_release) F(heif_image_set_nclx_color_profile)                \
    F(heif_nclx_color_profile_alloc) F(heif_nclx_color_profile_free)

// One pointer per function, named as the function.
struct THeifLibrary {
#define QUENLIX_HEIF_POINTER(Name) decltype(&::Name) Name = nullptr;
    QUENLIX_HEIF_FUNCTIONS(QUENLIX_HEIF_POINTER)
#undef QUENLIX_HEIF_POINTER
};

// libheif, opened on the first call (once per process, whichever thread
// asks first). Raises EInvalidGraphic, saying why, when it cannot be opened.
const THeifLibrary& Heif();

}  // namespace quenlix
