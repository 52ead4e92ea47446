// Test-only preload library: every web view the program configures also writes its page console
// to the process output, where a scenario can read what the bridge scripts warned about. The
// program sets the developer-extras flag once per web view; the hook rides on that call.
#include <dlfcn.h>

extern "C" {

struct _WebKitSettings;
using Setter = void (*)(_WebKitSettings*, int);

void webkit_settings_set_enable_developer_extras(_WebKitSettings* settings, int enabled) {
    static auto real =
        reinterpret_cast<Setter>(dlsym(RTLD_NEXT, "webkit_settings_set_enable_developer_extras"));
    static auto echo = reinterpret_cast<Setter>(
        dlsym(RTLD_DEFAULT, "webkit_settings_set_enable_write_console_messages_to_stdout"));
    if (real)
        real(settings, enabled);
    if (echo)
        echo(settings, 1);
}
}
