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

#define QUENLIX_DECLARE_EXCEPTION(Name, Base) \
    class QUENLIX_EXPORT Name : public Base { \
    public:                                   \
        using Base::Base;                     \
    };

QUENLIX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
QUENLIX_DECLARE_EXCEPTION(EOutOfMemory, Exception)
QUENLIX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
QUENLIX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
QUENLIX_DECLARE_EXCEPTION(EConvertError, Exception)
QUENLIX_DECLARE_EXCEPTION(ERangeError, Exception)
QUENLIX_DECLARE_EXCEPTION(EZeroDivide, Exception)  // floating-point division by zero
QUENLIX_DECLARE_EXCEPTION(EStreamError, Exception)
QUENLIX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
QUENLIX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
QUENLIX_DECLARE_EXCEPTION(EReadError, EStreamError)
QUENLIX_DECLARE_EXCEPTION(EWriteError, EStreamError)
QUENLIX_DECLARE_EXCEPTION(EResNotFound, Exception)

#undef QUENLIX_DECLARE_EXCEPTION

}  // namespace quenlix
