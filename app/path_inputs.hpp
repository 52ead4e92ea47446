#pragma once
// What the base directories of this process are found from: its environment, user and executable,
// read when asked.

#include "app/context.hpp"
#include "commands/path_resolver.hpp"

namespace corvanta::app {

commands::PathInputs path_inputs(const AppContext& context);

// The folder save dialogs start in: the Download folder, else home when that is not there yet.
std::string download_folder(const AppContext& context);

} // namespace corvanta::app
