/*
 * Decides what the user is asked and told about downloads. question() allows one save dialog per
 * window, noting it in m_asking, and fills it with a cleaned name and the site the file comes
 * from. The window stays blocked until on_answered() or forget_window() removes that note. alert()
 * uses no state and only words a failure.
 */
#include "web/downloads.hpp"

#include "support/url.hpp"
#include "support/utf8.hpp"
#include "support/white_space.hpp"

namespace corvanta::web {
namespace {

constexpr std::size_t k_name_limit = 255; // bytes in a file name on the usual file systems
constexpr std::string_view k_fallback_name = "download";

bool dropped(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true; // C0, DEL and C1 controls
    // Marks and overrides that change the direction text is shown in: "gpj.exe" must not read as
    // "exe.jpg".
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x061C;
}

// The longest prefix of `text` of at most `limit` bytes that ends between two characters.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // text[end] is the first byte to be cut. While it is a continuation byte the cut lies inside a
    // character, so it moves back to that character's lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Cuts the stem, not the extension: 300 bytes ending in ".pdf" become 251 bytes of stem plus 4. A
// tail of more than 16 bytes, dot included, or a dot at the very start is not taken for an
// extension.
std::string shortened(const std::string& name) {
    if (name.size() <= k_name_limit)
        return name;
    std::size_t dot = name.rfind('.');
    std::string_view extension;
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16)
        extension = std::string_view(name).substr(dot);
    std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    return std::string(utf8_prefix(stem, k_name_limit - extension.size())) + std::string(extension);
}

std::string origin_of(std::string_view text) {
    auto url = Url::parse(text);
    if (!url)
        return "null";
    // A blob URL carries its creator's URL as its path, so the origin is looked up there.
    if (url->scheme() == "blob")
        return origin_of(url->path());
    return url->origin();
}

} // namespace

std::string clean_file_name(std::string_view suggested) {
    std::string name;
    for (std::size_t pos = 0; pos < suggested.size();) {
        Utf8Step step = decode_utf8_at(suggested, pos);
        // Advances before the check, so skipped bytes cannot stall the loop.
        pos += step.length;
        if (!step.valid || dropped(step.code_point))
            continue;
        append_utf8(name,
                    step.code_point == '/' || step.code_point == '\\' ? char32_t('_') : step.code_point);
    }
    // Trimming follows the filtering, since a dropped character may have hidden white space at an
    // end.
    name = std::string(trim_white_space(name));
    if (name.empty() || name == "." || name == "..")
        return std::string(k_fallback_name);
    return shortened(name);
}

std::string download_site(std::string_view url, std::string_view page_url) {
    std::string origin = origin_of(url);
    if (origin == "null")
        origin = origin_of(page_url);
    return origin == "null" ? "this page" : origin;
}

std::optional<native::SaveQuestion> Downloads::question(native::WindowId window,
                                                        const native::SaveRequest& request) {
    if (!may_begin(window))
        return std::nullopt;
    // Recorded before the question is returned, so a second request from this window is refused
    // meanwhile.
    m_asking.emplace(window, request.download);
    return native::SaveQuestion{"Save File", m_start_folder(), clean_file_name(request.suggested_name),
                                "From " + download_site(request.url, request.page_url)};
}

void Downloads::on_answered(native::DownloadId download) {
    // The map is keyed by window, so the download is searched by value; no match changes nothing.
    std::erase_if(m_asking, [download](const auto& asking) { return asking.second == download; });
}

std::optional<native::Alert> Downloads::alert(const native::fact::DownloadEnded& ended) {
    if (!ended.failure)
        return std::nullopt;
    std::string path = ended.path;
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A failure may be present but empty, and then gets a general text.
    std::string reason = ended.failure->empty() ? "The download failed." : *ended.failure;
    return native::Alert{"“" + name + "” could not be saved", reason};
}

} // namespace corvanta::web
