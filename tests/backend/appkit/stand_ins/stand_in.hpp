#pragma once
// Shared by the stand-ins: state kept beside objects (GNUstep's runtime allows no instance
// variables outside a class's own @interface), work for a later turn of the loop, and the end of
// the run when a rule of the real platform is broken.

#import <Foundation/Foundation.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace stand_in {

// Aborts the run: the product did something the real platform forbids.
[[noreturn]] void rule_broken(const std::string& what);

// Runs `task` on the main loop soon (in every mode the backend's own work runs in), never inside
// the caller.
void later(std::function<void()> task, double seconds = 0);

// State of type T beside an object, made on first use.
template <typename T> std::unordered_map<const void*, T>& table() {
    static std::unordered_map<const void*, T> entries;
    return entries;
}
template <typename T> T& side(id object) {
    return table<T>()[(const void*)object];
}
template <typename T> void forget(id object) {
    table<T>().erase((const void*)object);
}

// Keeps a block beyond the call that received it: copied, as the platform does.
template <typename Block> Block keep(Block block) {
    return (Block)_Block_copy((const void*)block);
}

} // namespace stand_in
