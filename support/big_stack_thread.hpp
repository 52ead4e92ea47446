#pragma once
// Runs one piece of work on a dedicated, named thread with a stack of the given size and waits
// for it. The work's own failure (an exception escaping it) is reported, not propagated.

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.hpp"

namespace corvanta {

enum class ThreadEnd { Finished, Panicked };

// Error: the thread could not be created (message: the system's reason).
Result<ThreadEnd> run_on_thread(const std::string& name, std::size_t stack_size,
                                const std::function<void()>& work);

} // namespace corvanta
