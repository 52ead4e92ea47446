/*
 * Takes the program from its options to the exit status of its event loop. A fresh invoke key is
 * drawn and rendered into the invoke script, the context is built on a separate thread, and the
 * backend is created and initialised with the process-wide facts. Only then does the application
 * receive its remaining settings, build its menu and families, and run. A failure at any step
 * before the loop prints one line and returns the fatal exit code.
 */
#include "app/startup.hpp"

#include "calls/call.hpp"
#include "menus/menu_conventions.hpp"
#include "page_scripts/page_scripts.hpp"
#include "page_scripts/protocol_names.hpp"
#include "support/big_stack_thread.hpp"
#include "support/invoke_key.hpp"
#include "web/website_data.hpp"

namespace corvanta::app {
namespace {

// Only platform errors get a prefix: a message "no display" becomes "platform error: no display",
// while other kinds show their message unchanged.
std::string describe(const Error& error) {
    switch (error.kind) {
    case ErrorKind::Platform:
        return "platform error: " + error.message;
    case ErrorKind::Runtime:
        return error.message;
    default:
        return error.message;
    }
}

// Facts fixed for the run: the schemes the core answers (secure and fetchable from the studio's
// https origin), where website data persists, and the call limits.
native::ProcessSpec process_spec(const std::string& identifier, const std::string& key,
                                 const StartOptions& options) {
    native::ProcessSpec spec;
    for (std::string_view scheme : {page_scripts::kIpcScheme, page_scripts::kAssetScheme})
        spec.schemes.push_back({std::string(scheme), true, true});
    spec.message_handler_name = page_scripts::kMessageHandlerName;
    auto directories = web::website_data_directories(identifier, web::process_environment);
    spec.data_directory = std::move(directories.data);
    spec.cache_directory = std::move(directories.cache);
    spec.invoke_key = key;
    spec.max_message_bytes = calls::kMaxCallBytes;
    spec.shut_down_limit = k_shut_down_limit;
    spec.keep_platform_diagnostics = options.keep_platform_diagnostics;
    spec.describe_menus = options.describe_menus;
    spec.menu_keys = menus::platform_menu_conventions().keys;
    spec.application_name = config::display_name;
    return spec;
}

} // namespace

int run_application(StartOptions options) {
    // Holds options by reference and is used up to the last step, so stderr_line must not be moved
    // out of options; the application is given a copy.
    auto fatal = [&](const std::string& line) {
        options.stderr_line(line);
        return k_exit_fatal;
    };

    // Drawn first because the script for the pages and the process spec for the backend must both
    // carry the same key.
    auto key = generate_invoke_key();
    if (!key.ok())
        return fatal("failed to draw the invoke key: " + key.error().message);
    auto invoke_script = page_scripts::render_invoke_script(*key);
    if (!invoke_script.ok())
        return fatal("failed to render the invoke script: " + invoke_script.error().message);

    // Filled from the other thread. It stays empty when build_context returns an error, so the
    // check below treats that case like a panic.
    std::optional<AppContext> context;
    // The lambda writes to locals of this function by reference, so this relies on run_on_thread
    // returning only after the thread has ended.
    auto end = run_on_thread(k_context_thread_name, k_context_thread_stack, [&] {
        auto built = options.build_context();
        if (built.ok())
            context.emplace(std::move(built).value());
    });
    if (!end.ok())
        return fatal("unable to create thread with 8MiB stack: " + end.error().message);
    if (*end == ThreadEnd::Panicked || !context)
        return fatal("the generated Nuvet `Context` panicked during creation");

    // An unset factory and one that returns null end in the same error. The backend is declared
    // before the application, which keeps a reference to it, and is therefore destroyed after it.
    auto backend = options.make_backend ? options.make_backend() : nullptr;
    if (!backend)
        return fatal(
            "error while running nuvet application: platform error: no window backend in this build");
    // Must come before the next statement, which moves the context and the key away.
    native::ProcessSpec process = process_spec(context->config.identifier, *key, options);
    Application application(std::move(*context), std::move(*key), std::move(*invoke_script), *backend,
                            options.stderr_line);
    auto ready = backend->init(application, process);
    if (!ready.ok())
        return fatal("error while running nuvet application: " + describe(ready.error()));
    // Menus name the program as the platform reports it; a platform that knows no name for it
    // runs under the one it was given.
    application.set_application_name(ready->application_name.empty() ? process.application_name
                                                                     : ready->application_name);
    // These settings have to be in place before build(), which calls the extra families hook, and
    // before run().
    application.set_process_arguments(std::move(options.arguments));
    application.set_page_console_echo(options.echo_page_console);
    application.set_setup_hook(std::move(options.setup_hook));
    application.set_extra_families(std::move(options.extra_families));
    if (auto built = application.build(); !built.ok())
        return fatal("error while running nuvet application: " + describe(built.error()));
    return application.run();
}

} // namespace corvanta::app
