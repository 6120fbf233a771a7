#pragma once
// libjxl's functions and its thread pool's, from the libraries opened at the
// first JPEG XL picture read or written (see SharedLibrary.h). Included by
// the JPEG XL source files only: it brings libjxl's headers.
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>

namespace quenlix {

// Every libjxl function the codec calls.
#define QUENLIX_JXL_FUNCTIONS(F)                                                                                   \
    F(JxlColorEncodingSetToSRGB) F(JxlDecoderCreate) F(JxlDecoderDestroy) F(JxlDecoderCloseInput)                 \
    F(JxlDecoderGetBoxType) F(JxlDecoderReleaseBoxBuffer) F(JxlDecoderSetBoxBuffer)                               \
    F(JxlDecoderSetDecompressBoxes) F(JxlSignatureCheck) F(JxlEncoderAddBox) F(JxlEncoderUseBoxes)                \
    F(JxlDecoderGetBasicInfo) F(JxlDecoderGetColorAsEncodedProfile) F(JxlDecoderGetColorAsICCProfile)             \
    F(JxlDecoderGetICCProfileSize) F(JxlDecoderImageOutBufferSize) F(JxlDecoderProcessInput)                      \
    F(JxlDecoderSetImageOutBuffer) F(JxlDecoderSetImageOutCallback)                                               \
    F(JxlDecoderSetInput) F(JxlDecoderSetKeepOrientation) F(JxlDecoderSetParallelRunner)                          \
    F(JxlDecoderSetPreferredColorProfile) F(JxlDecoderSetUnpremultiplyAlpha) F(JxlDecoderSubscribeEvents)         \
    F(JxlEncoderCreate) F(JxlEncoderDestroy) F(JxlEncoderAddImageFrame) F(JxlEncoderCloseInput)                   \
    F(JxlEncoderFrameSettingsCreate) F(JxlEncoderInitBasicInfo) F(JxlEncoderProcessOutput)                        \
    F(JxlEncoderSetBasicInfo) F(JxlEncoderSetColorEncoding) F(JxlEncoderSetFrameDistance)                         \
    F(JxlEncoderSetFrameLossless) F(JxlEncoderSetParallelRunner)
// And those of its thread pool, a library of its own.
#define QUENLIX_JXL_THREADS_FUNCTIONS(F)                                                                           \
    F(JxlThreadParallelRunner) F(JxlThreadParallelRunnerCreate) F(JxlThreadParallelRunnerDestroy)                 \
    F(JxlThreadParallelRunnerDefaultNumWorkerThreads)

// One pointer per function, named as the function.
struct TJxlLibrary {
#define QUENLIX_JXL_POINTER(Name) decltype(&::Name) Name = nullptr;
    QUENLIX_JXL_FUNCTIONS(QUENLIX_JXL_POINTER)
    QUENLIX_JXL_THREADS_FUNCTIONS(QUENLIX_JXL_POINTER)
#undef QUENLIX_JXL_POINTER
};

// libjxl and its thread pool, opened on the first call (once per process,
// whichever thread asks first). Raises EInvalidGraphic, saying why, when
// either cannot be opened.
const TJxlLibrary& Jxl();

// Owners of libjxl's objects (what libjxl's C++ headers give, through the table).
struct TJxlFree {
    void operator()(JxlDecoder* Decoder) const { Jxl().JxlDecoderDestroy(Decoder); }
    void operator()(JxlEncoder* Encoder) const { Jxl().JxlEncoderDestroy(Encoder); }
    void operator()(void* Runner) const { Jxl().JxlThreadParallelRunnerDestroy(Runner); }
};
using TJxlDecoder = std::unique_ptr<JxlDecoder, TJxlFree>;
using TJxlEncoder = std::unique_ptr<JxlEncoder, TJxlFree>;
using TJxlRunner = std::unique_ptr<void, TJxlFree>;

// A thread pool of libjxl's default size.
inline TJxlRunner MakeJxlRunner() {
    const TJxlLibrary& jxl = Jxl();
    return TJxlRunner(jxl.JxlThreadParallelRunnerCreate(nullptr, jxl.JxlThreadParallelRunnerDefaultNumWorkerThreads()));
}

}  // namespace quenlix
