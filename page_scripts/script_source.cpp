/*
 * Turns a ScriptName into script text in two steps: a switch gives the file name, and a linear
 * search of the embedded scripts finds the entry that carries it. The file name is thus the only
 * link between the enum and the embedded table, and the two spellings must match exactly, case
 * included. Neither step reports an error; a miss in either gives an empty view.
 */
#include "page_scripts/script_source.hpp"

#include "page_scripts/embedded_scripts.hpp"

namespace corvanta::page_scripts {

std::string_view script_file_name(ScriptName name) {
    switch (name) {
    case ScriptName::IpcPort:
        return "ipc_port.js";
    case ScriptName::Bootstrap:
        return "bootstrap.js";
    case ScriptName::CallEncoder:
        return "call_encoder.js";
    case ScriptName::Invoke:
        return "invoke.js";
    case ScriptName::Metadata:
        return "metadata.js";
    case ScriptName::CoreBundle:
        return "core_bundle.js";
    case ScriptName::Pattern:
        return "pattern.js";
    case ScriptName::Ipc:
        return "ipc.js";
    case ScriptName::Core:
        return "core.js";
    case ScriptName::EventDelivery:
        return "event_delivery.js";
    case ScriptName::Path:
        return "path.js";
    case ScriptName::Event:
        return "event.js";
    case ScriptName::DragRegion:
        return "drag_region.js";
    case ScriptName::Print:
        return "print.js";
    case ScriptName::Zoom:
        return "zoom.js";
    case ScriptName::Listen:
        return "listen.js";
    case ScriptName::DeliverEvent:
        return "deliver_event.js";
    case ScriptName::RunCallback:
        return "run_callback.js";
    case ScriptName::ChannelFetch:
        return "channel_fetch.js";
    case ScriptName::SideButton:
        return "side_button.js";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new enumerator has no file name.
    return {};
}

std::string_view script_source(ScriptName name) {
    const std::string_view file = script_file_name(name);
    for (const auto& script : embedded_scripts()) {
        if (script.file_name == file)
            return script.source;
    }
    return {};
}

} // namespace corvanta::page_scripts
