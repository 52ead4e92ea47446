#include "native/make_backend.hpp"

#include "appkit_backend.h"

namespace corvanta::native {

std::unique_ptr<Backend> make_backend() {
    return std::make_unique<macos::AppKitBackend>();
}

} // namespace corvanta::native
