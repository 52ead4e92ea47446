/*
 * Turns a request URI into a key of the asset table and answers with the bytes found there.
 * respond() derives the path, tries a few keys in turn and lets answer() add the headers. The
 * content type follows from the key that matched, not from the URI. Nothing changes after
 * construction, so requests do not affect one another.
 */
#include "web/asset_responder.hpp"

#include <array>
#include <utility>

#include "config/asset_table.hpp"
#include "support/ascii.hpp"
#include "support/url_host.hpp"
#include "support/utf8.hpp"

namespace corvanta::web {
namespace {

constexpr std::string_view prefix = config::kBuiltinContentBase;

// A "%" not followed by two hex digits stays as it is; invalid UTF-8 is replaced.
std::string percent_decode(std::string_view text) {
    return to_valid_utf8(url_detail::percent_decode(text));
}

// Only a dot in the last path segment counts: "v1.2/readme" has no extension, "a/Logo.PNG" gives
// "png".
std::string lower_extension(std::string_view path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return ascii_lowercase(path.substr(dot + 1));
}

} // namespace

// A URI outside the prefix leaves `path` empty and so asks for "index.html", just like the root.
std::string asset_path_from_uri(std::string_view uri) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string_view path;
    if (uri.size() > prefix.size() && uri.starts_with(prefix))
        path = uri.substr(prefix.size());
    // Done before decoding, so an encoded slash at the end is kept as part of the name.
    if (path.ends_with('/'))
        path.remove_suffix(1);
    std::string decoded = percent_decode(path);
    if (decoded.empty())
        return "index.html";
    if (decoded.front() == '/')
        decoded.erase(0, 1);
    return decoded;
}

// The views point at literals, so the result outlives `path`. Keep the array size equal to the
// number of rows: a spare row would have an empty extension and match paths that have none.
std::string_view mime_type_for_path(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> types = {{
        {"html", "text/html"},        {"htm", "text/html"},       {"js", "text/javascript"},
        {"mjs", "text/javascript"},   {"css", "text/css"},        {"json", "application/json"},
        {"map", "application/json"},  {"txt", "text/plain"},      {"csv", "text/csv"},
        {"xml", "application/xml"},   {"svg", "image/svg+xml"},   {"png", "image/png"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},     {"gif", "image/gif"},
        {"webp", "image/webp"},       {"avif", "image/avif"},     {"ico", "image/vnd.microsoft.icon"},
        {"wasm", "application/wasm"}, {"pdf", "application/pdf"}, {"woff", "font/woff"},
        {"woff2", "font/woff2"},      {"ttf", "font/ttf"},        {"otf", "font/otf"},
        {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},       {"mp4", "video/mp4"},
        {"webm", "video/webm"},
    }};
    std::string ext = lower_extension(path);
    for (const auto& [extension, type] : types) {
        if (extension == ext)
            return type;
    }
    return "application/octet-stream";
}

// Keeps a reference to the table, which must outlive the responder.
AssetResponder::AssetResponder(const config::AssetTable& assets, std::string window_origin,
                               std::vector<native::Header> extra_headers)
    : m_assets(assets), m_window_origin(std::move(window_origin)), m_extra_headers(std::move(extra_headers)) {
}

native::SchemeResponse AssetResponder::respond(std::string_view uri) const {
    std::string path = asset_path_from_uri(uri);
    // For "about" this tries "about", "about.html", "about/index.html" and then "index.html", so
    // an unknown path gets the start page with status 200.
    for (std::string key : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
        auto found = m_assets.find(key);
        if (found != m_assets.end())
            return answer(200, std::string(mime_type_for_path(key)), found->second);
    }
    // Reached only when the table lacks "index.html" as well.
    std::string text = "asset not found: " + path;
    return answer(500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()));
}

native::SchemeResponse AssetResponder::answer(int status, std::string content_type,
                                              std::vector<std::uint8_t> body) const {
    native::SchemeResponse response;
    response.status = status;
    response.headers = m_extra_headers;
    response.headers.emplace_back("Content-Type", std::move(content_type));
    response.headers.emplace_back("Access-Control-Allow-Origin", m_window_origin);
    // Must be read before the body is moved away below.
    response.headers.emplace_back("Content-Length", std::to_string(body.size()));
    response.body = std::move(body);
    return response;
}

} // namespace corvanta::web
