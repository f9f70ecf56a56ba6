#pragma once

#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// A registered class as one Lua state knows it: its metatable (whose address tells a
// value's class) and the registry reference that pushes it with one read.
struct ClassBinding {
    const scene::ClassInfo* info = nullptr;
    const ClassBinding* base = nullptr;
    const void* metatable = nullptr;
    int metatableRef = 0;

    bool IsA(const ClassBinding* other) const {
        for (const ClassBinding* b = this; b != nullptr; b = b->base) {
            if (b == other) {
                return true;
            }
        }
        return false;
    }
    // The same by registry entry, which needs no state to find.
    bool IsA(const scene::ClassInfo* other) const {
        for (const ClassBinding* b = this; b != nullptr; b = b->base) {
            if (b->info == other) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace platform::lua
