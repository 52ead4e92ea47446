#pragma once
// Answers requests on the "nuvet" scheme from the asset table.

#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.hpp"
#include "native/webview.hpp"

namespace corvanta::web {

// The table key a request URI asks for: query and fragment cut, "nuvet://localhost" and one
// trailing "/" dropped, percent-decoded (invalid UTF-8 replaced), "index.html" for the root.
std::string asset_path_from_uri(std::string_view uri);

// A content type from the file extension; "application/octet-stream" when unknown.
std::string_view mime_type_for_path(std::string_view path);

class AssetResponder {
  public:
    // `window_origin` is sent as Access-Control-Allow-Origin; `extra_headers` go on every answer.
    AssetResponder(const config::AssetTable& assets, std::string window_origin,
                   std::vector<native::Header> extra_headers = {});

    native::SchemeResponse respond(std::string_view uri) const;

  private:
    native::SchemeResponse answer(int status, std::string content_type, std::vector<std::uint8_t> body) const;

    const config::AssetTable& m_assets;
    std::string m_window_origin;
    std::vector<native::Header> m_extra_headers;
};

} // namespace corvanta::web
