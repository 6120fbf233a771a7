#pragma once
// The exceptions the framework and the control raise. Every failure is an
// Exception; its message is the text a user reads.
#include <stdexcept>
#include <string>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The base of every exception the library raises; its message is the text a user reads.
class QUENLIX_EXPORT Exception : public std::exception {
public:
    /// An exception with the text a user reads.
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    /// The message.
    const std::string& Message() const noexcept { return FMessage; }
    /// The message, for std::exception's readers.
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// An exception class of its own under Base, with Base's constructors.
#define QUENLIX_DECLARE_EXCEPTION(Name, Base) \
    class QUENLIX_EXPORT Name : public Base { \
    public:                                   \
        using Base::Base;                     \
    };

/// An operation the object cannot do in its state (a pixel operation on a picture that holds no bitmap).
QUENLIX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
/// An allocation that failed.
QUENLIX_DECLARE_EXCEPTION(EOutOfMemory, Exception)
/// An unknown extension, a damaged or unsupported file, a picture beyond the limits.
QUENLIX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
/// An operation the graphic cannot do (saving an empty bitmap as JPEG, and the like).
QUENLIX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
/// An assignment between objects that cannot take each other's values.
QUENLIX_DECLARE_EXCEPTION(EConvertError, Exception)
/// A value outside its range (a setting, a size).
QUENLIX_DECLARE_EXCEPTION(ERangeError, Exception)
/// A floating-point division by zero.
QUENLIX_DECLARE_EXCEPTION(EZeroDivide, Exception)
/// The base of the file and stream errors.
QUENLIX_DECLARE_EXCEPTION(EStreamError, Exception)
/// A file that cannot be opened.
QUENLIX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
/// A file that cannot be created or opened for writing.
QUENLIX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
/// A read that failed or ended early (a truncated stream, malformed form data).
QUENLIX_DECLARE_EXCEPTION(EReadError, EStreamError)
/// A write that failed.
QUENLIX_DECLARE_EXCEPTION(EWriteError, EStreamError)
/// A resource that is not there.
QUENLIX_DECLARE_EXCEPTION(EResNotFound, Exception)

#undef QUENLIX_DECLARE_EXCEPTION

}  // namespace quenlix
