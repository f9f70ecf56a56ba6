/*
 * Gives the application's phases fixed 32-bit values; a zero-initialised AppState is None.
 */
#pragma once

#include <cstdint>

enum class AppState : std::int32_t { None = 0, IsPlaying = 1, Exiting = 2 };
