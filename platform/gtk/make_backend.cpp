#include "platform/make_backend.hpp"

namespace corvanta::native {

std::unique_ptr<Backend> make_backend() { return nullptr; }

} // namespace corvanta::native
