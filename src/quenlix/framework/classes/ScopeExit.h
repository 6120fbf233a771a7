#pragma once
// Runs a callable when the scope ends, however it ends: state set for the
// length of a call is put back even when the call throws.
#include <utility>

namespace quenlix {

template <typename Action>
class TScopeExit {
public:
    explicit TScopeExit(Action A) : FAction(std::move(A)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    Action FAction;
};

}  // namespace quenlix
