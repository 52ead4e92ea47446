/*
 * Fills the configuration record from constants: name, version, one main window, two addresses and
 * the icon list. Whatever is not set here keeps the default from the record's own type. An address
 * that does not parse ends the build with an error quoting it, so no half-filled record gets out.
 */
#include "config/configuration.hpp"

#include "config/asset_table.hpp"
#include "config/package_identity.hpp"
#include "config/studio_address.hpp"

namespace corvanta::config {
namespace {

Result<Url> parse_address(std::string_view text) {
    auto url = Url::parse(text);
    if (!url.ok())
        return Error::internal("invalid built-in address `" + std::string(text) +
                               "`: " + url.error().message);
    return url;
}

BundleSection bundle_section() {
    BundleSection bundle;
    bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
    return bundle;
}

} // namespace

const Url* BuildSection::frontend_url() const {
    if (!frontend_source)
        return nullptr;
    // A directory or a file list gives null too. The pointer refers into this section, so it is
    // valid only until frontend_source changes.
    return std::get_if<Url>(&*frontend_source);
}

Url BuildSection::base_address() const {
    if (const Url* frontend = frontend_url())
        return *frontend;
    // There is no error path here, so the constant has to remain a parsable URL.
    return *Url::parse(kBuiltinContentBase);
}

WindowEntry main_window_entry() {
    WindowEntry entry;
    entry.title = main_window_title;
    entry.user_agent = main_window_user_agent;
    return entry;
}

Result<ConfigurationRecord> build_configuration() {
    ConfigurationRecord record;
    record.product_name = product_name;
    record.version = version_text;
    record.identifier = "com.corvanta.studio";
    record.app.windows.push_back(main_window_entry());
    record.build.development_url = TRY(parse_address(development_url()));
    record.build.frontend_source = FrontendSource{TRY(parse_address(frontend_url()))};
    record.bundle = bundle_section();
    return record;
}

} // namespace corvanta::config
