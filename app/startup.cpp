#include "app/startup.hpp"

#include "bridge/call.hpp"
#include "bridge/page_scripts.hpp"
#include "support/big_stack_thread.hpp"
#include "support/invoke_key.hpp"

namespace corvanta::app {
namespace {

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

} // namespace

int run_application(StartOptions options) {
    auto fatal = [&](const std::string& line) {
        options.stderr_line(line);
        return k_exit_fatal;
    };

    auto key = generate_invoke_key();
    if (!key.ok())
        return fatal("failed to draw the invoke key: " + key.error().message);
    auto invoke_script = bridge::render_invoke_script(*key);
    if (!invoke_script.ok())
        return fatal("failed to render the invoke script: " + invoke_script.error().message);

    std::optional<AppContext> context;
    auto end = run_on_thread(k_context_thread_name, k_context_thread_stack, [&] {
        auto built = options.build_context();
        if (built.ok())
            context.emplace(std::move(built).value());
    });
    if (!end.ok())
        return fatal("unable to create thread with 8MiB stack: " + end.error().message);
    if (*end == ThreadEnd::Panicked || !context)
        return fatal("the generated Nuvet `Context` panicked during creation");

    auto backend = options.make_backend ? options.make_backend() : nullptr;
    if (!backend)
        return fatal(
            "error while running nuvet application: platform error: no window backend in this build");
    native::ProcessSpec process{*key, bridge::kMaxCallBytes, options.keep_platform_diagnostics};
    Application application(std::move(*context), std::move(*key), std::move(*invoke_script), *backend,
                            options.stderr_line);
    if (auto ready = backend->init(application, process); !ready.ok())
        return fatal("error while running nuvet application: " + describe(ready.error()));
    application.set_process_arguments(std::move(options.arguments));
    application.set_setup_hook(std::move(options.setup_hook));
    if (auto built = application.build(); !built.ok())
        return fatal("error while running nuvet application: " + describe(built.error()));
    return application.run();
}

} // namespace corvanta::app
