#pragma once
// The resources compiled into the demo: the main window's resource (text) and
// the application icon MAINICON (an ICO file).
#include <cstdint>
#include <span>
#include <string_view>

std::string_view FormResource();
std::span<const uint8_t> MainIconResource();
