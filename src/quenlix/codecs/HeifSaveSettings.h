#pragma once
// How a HEIF file is encoded: HEIC (HEVC through x265) or AVIF (AV1 through aom).

namespace quenlix {

/// The encoder of a HEIF file.
enum class THeifCodec {
    Hevc,  ///< HEVC, written as HEIC
    Av1    ///< AV1, written as AVIF
};

/// The settings a THEIFBitmap or TAVIFBitmap saves with.
struct THeifSaveSettings {
    /// The encoder, fixed by the class.
    THeifCodec Codec = THeifCodec::Hevc;
    /// 1 to 100, libheif's lossy quality.
    int Quality = 85;
    /// The encoder's lossless mode, chroma not subsampled.
    bool Lossless = false;
};

}  // namespace quenlix
