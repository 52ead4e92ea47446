#pragma once
// The backend of the platform this executable was built for.

#include <memory>

#include "native/backend.hpp"

namespace corvanta::native {

std::unique_ptr<Backend> make_backend();

} // namespace corvanta::native
