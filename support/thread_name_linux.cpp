#include "support/thread_name.hpp"

#include <pthread.h>

namespace corvanta {

void name_current_thread(const std::string& name) {
    // Linux keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

} // namespace corvanta
