#pragma once
// Runs a callable when the scope ends, however it ends (the pixel operations
// use it to release the pixel buffer when a pass throws).
#include <utility>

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
