#pragma once
// The stand-ins' controls, for the AppKit harness: plain C++, no platform types.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stand_in {

// Puts every stand-in in place; before the application object is made.
void install();
void install_run_loop();
void install_appkit_gaps();
void install_blocks();
// Makes the main loop turn (its input source fires).
void nudge_loop();

// Aborts the run when WebKit would: a decision or completion handler the product was given and
// has not called yet. `when` says at which point of the run.
void verify_all_answered(const std::string& when);

// The sheet an alert with buttons of its own (a question) is showing, if any, and the user's click
// on its first or second button.
bool sheet_shown();
void answer_sheet(bool first_button);
// The sheet of an alert without buttons of its own (a notice, AppKit gives it OK): its text and
// informative text, one per line; and its dismissal.
std::optional<std::string> notice_text();
void dismiss_notice();

// The save panel on a sheet, if any, as its fields show it; the user's choice of a path (the panel
// having confirmed any replacing), or Cancel.
struct SavePanel {
    std::string title, folder, name, message;
};
std::optional<SavePanel> save_panel_shown();
void answer_save_panel(const std::optional<std::string>& path);

// What the backend replied to AppKit's question whether to terminate, in order.
std::vector<bool>& termination_replies();
// Every About panel shown: its options by key, as text.
std::vector<std::map<std::string, std::string>>& about_panels();

} // namespace stand_in
