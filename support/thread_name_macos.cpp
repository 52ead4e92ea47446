/*
 * Passes the name to macOS's pthread_setname_np, which can name only the calling thread.
 */
#include "support/thread_name.hpp"

#include <pthread.h>

namespace corvanta {

void name_current_thread(const std::string& name) {
    pthread_setname_np(name.c_str());
}

} // namespace corvanta
