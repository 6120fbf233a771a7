/*
 * Frees libheif's objects and turns its error results into exceptions. Each deleter goes through
 * the function table Heif() returns, as the library is opened at run time, and the two checks
 * differ in the exception they raise for reading and for writing.
 */
#include "quenlix/codecs/HeifHandles.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/HeifLibrary.h"

namespace quenlix {

namespace {

// Falls back to the numeric code when libheif gives a null or empty message, so the exception text
// still says something.
std::string MessageOf(const heif_error& Error) {
    return Error.message != nullptr && *Error.message != '\0' ? Error.message : "libheif error " + std::to_string(Error.code);
}

}  // namespace

// unique_ptr does not call its deleter for a null pointer, so an owner that was never filled makes
// no library call.
void THeifFree::operator()(heif_context* Context) const { Heif().heif_context_free(Context); }
void THeifFree::operator()(const heif_image_handle* Handle) const { Heif().heif_image_handle_release(Handle); }
void THeifFree::operator()(const heif_image* Image) const { Heif().heif_image_release(Image); }
void THeifFree::operator()(heif_encoder* Encoder) const { Heif().heif_encoder_release(Encoder); }
void THeifFree::operator()(heif_encoding_options* Options) const { Heif().heif_encoding_options_free(Options); }
void THeifFree::operator()(heif_decoding_options* Options) const { Heif().heif_decoding_options_free(Options); }
void THeifFree::operator()(heif_color_profile_nclx* Nclx) const { Heif().heif_nclx_color_profile_free(Nclx); }

void CheckHeifRead(const heif_error& Error) {
    if (Error.code == heif_error_Ok) return;
    // libheif files its security limits under memory errors; those are the file's fault.
    if (Error.code == heif_error_Memory_allocation_error && Error.subcode != heif_suberror_Security_limit_exceeded)
        throw EOutOfMemory("Out of memory for a HEIF picture");
    throw EInvalidGraphic("Invalid HEIF file: " + MessageOf(Error));
}

// Unlike the reading check, this one gives memory errors no exception type of their own.
void CheckHeifWrite(const heif_error& Error, const char* Format) {
    if (Error.code == heif_error_Ok) return;
    throw EInvalidGraphicOperation(std::string("Cannot save as ") + Format + ": " + MessageOf(Error));
}

}  // namespace quenlix
