#pragma once
// Named access to the embedded page scripts and templates.

#include <string_view>

namespace corvanta::page_scripts {

enum class ScriptName {
    IpcPort,
    Bootstrap,
    CallEncoder,
    Invoke,
    Metadata,
    CoreBundle,
    Pattern,
    Ipc,
    Core,
    EventDelivery,
    Path,
    Event,
    DragRegion,
    Print,
    Zoom,
    Listen,
    DeliverEvent,
    RunCallback,
    ChannelFetch,
    SideButton,
};

inline constexpr ScriptName kAllScriptNames[] = {
    ScriptName::IpcPort,      ScriptName::Bootstrap,     ScriptName::CallEncoder,  ScriptName::Invoke,
    ScriptName::Metadata,     ScriptName::CoreBundle,    ScriptName::Pattern,      ScriptName::Ipc,
    ScriptName::Core,         ScriptName::EventDelivery, ScriptName::Path,         ScriptName::Event,
    ScriptName::DragRegion,   ScriptName::Print,         ScriptName::Zoom,         ScriptName::Listen,
    ScriptName::DeliverEvent, ScriptName::RunCallback,   ScriptName::ChannelFetch, ScriptName::SideButton,
};

// The file in page_scripts/js that holds the script.
std::string_view script_file_name(ScriptName name);

// The script's text as shipped; empty only if the file was not embedded.
std::string_view script_source(ScriptName name);

} // namespace corvanta::page_scripts
