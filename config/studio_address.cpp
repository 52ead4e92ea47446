/*
 * Both functions return views of text that the build supplies as macros.
 */
#include "config/studio_address.hpp"

namespace corvanta::config {

std::string_view frontend_url() {
    return CORVANTA_FRONTEND_URL;
}
std::string_view development_url() {
    return CORVANTA_DEVELOPMENT_URL;
}

} // namespace corvanta::config
