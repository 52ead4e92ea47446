#pragma once
// Downloads: nothing reaches the disk without the user's choice of a place, made in the save
// dialog; one such dialog per window at a time; a download that fails says so.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "native/facts.hpp"
#include "native/webview.hpp"

namespace corvanta::web {

// The site's name for a file as a plain name in one folder: path separators become "_"; control
// and direction-changing characters and invalid bytes go; white space at the ends goes; at most
// 255 bytes, the extension kept. Nothing usable left (empty, ".", ".."): "download".
std::string clean_file_name(std::string_view suggested);

// Where the file comes from, for the user: the download's origin (a blob's inner origin), else
// the page's; "this page" when neither has one.
std::string download_site(std::string_view url, std::string_view page_url);

class Downloads {
  public:
    // Where save dialogs start: the Download folder, read when a dialog is about to open.
    using StartFolder = std::function<std::string()>;
    explicit Downloads(StartFolder start_folder) : m_start_folder(std::move(start_folder)) {}

    // A download may begin in a window whose save dialog is not open.
    bool may_begin(native::WindowId window) const { return !m_asking.contains(window); }
    // The dialog for the request, which the window then has open; none while it has one open.
    std::optional<native::SaveQuestion> question(native::WindowId window, const native::SaveRequest& request);
    // The dialog for that download closed.
    void on_answered(native::DownloadId download);
    // The alert for a download that failed; none for one written in full.
    static std::optional<native::Alert> alert(const native::fact::DownloadEnded& ended);
    void forget_window(native::WindowId window) { m_asking.erase(window); }

  private:
    StartFolder m_start_folder;
    std::map<native::WindowId, native::DownloadId> m_asking; // windows with a save dialog open
};

} // namespace corvanta::web
