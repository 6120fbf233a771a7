#pragma once
// A failure of one file whose message already names the file it is about (the
// input, or the output that could not be written): shown as
// "quenlix: MESSAGE", exit code 1, and the batch goes on.
#include <stdexcept>

class TToolFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
