/*
 * Hands the caller sole ownership of a new GTK backend, behind the Backend interface.
 */
#include "native/make_backend.hpp"

#include "gtk_backend.hpp"

namespace corvanta::native {

std::unique_ptr<Backend> make_backend() {
    return std::make_unique<gtk::GtkBackend>();
}

} // namespace corvanta::native
