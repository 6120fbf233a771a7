#pragma once
// Kept apart from the libjpeg adapters so that catching it does not bring in
// jpeglib.h, whose INT32 clashes with X11's Xmd.h in a program that has both.
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

/// A fatal libjpeg error, or a JPEG file this library refuses; the message is the
/// library's own text.
class QUENLIX_EXPORT EJPEGError : public Exception {
public:
    /// Makes the error with libjpeg's message.
    using Exception::Exception;
};

}  // namespace quenlix
