/*
 * Serves path commands by reading named arguments from the call, handing them to PathResolver or
 * the path_text functions, and resolving the call with the resulting text. Handlers that yield a
 * path end in answer(), which turns a failed Result into the returned Status. A missing or
 * mistyped argument leaves through TRY before any path work starts.
 */
#include "commands/path_family.hpp"

#include <vector>

#include "calls/arguments.hpp"
#include "page_scripts/page_scripts.hpp"
#include "support/utf8.hpp"

namespace corvanta::commands {
namespace {

using calls::ArgumentReader;

Result<std::vector<std::string>> read_strings(const Json& value) {
    return json::read_sequence(value, json::read_string);
}

// Directories from the environment or the system may hold bytes that are not UTF-8; the page
// gets them lossily rather than not at all.
Status answer(calls::Call& call, Result<std::string> path) {
    // On failure the resolver is left untouched and the error travels back as the handler's
    // Status.
    if (!path.ok())
        return path.take_error();
    call.resolver.resolve(Json(to_valid_utf8(path.value())));
    return {};
}

// Gives path_text::normalize the exact signature on_path's function pointer needs; dirname and
// extname are passed as they are.
Result<std::string> normalize(std::string_view path) {
    return path_text::normalize(path);
}

} // namespace

// The handlers capture `this`, so the table is good only for the object it was built in; a copied
// or moved family would still call the old one.
PathFamily::PathFamily(PathResolver resolver, path_text::CurrentDirectory current_directory)
    : m_resolver(std::move(resolver)), m_current_directory(std::move(current_directory)),
      m_commands({
          {"resolve_directory", [this](calls::Call& call) { return resolve_directory(call); }},
          {"resolve", [this](calls::Call& call) { return resolve(call); }},
          {"normalize", [this](calls::Call& call) { return on_path(call, normalize); }},
          {"join", [this](calls::Call& call) { return join(call); }},
          {"dirname", [this](calls::Call& call) { return on_path(call, path_text::dirname); }},
          {"extname", [this](calls::Call& call) { return on_path(call, path_text::extname); }},
          {"basename", [this](calls::Call& call) { return basename(call); }},
          {"is_absolute",
           [](calls::Call& call) -> Status {
               // Answers a boolean, not a path, so it resolves the call itself instead of going
               // through answer().
               auto path = TRY(ArgumentReader(call).required<std::string>("path", json::read_string));
               call.resolver.resolve(Json(path_text::is_absolute(path)));
               return {};
           }},
      }) {}

// Until this has succeeded, page_script() returns an empty string.
Status PathFamily::initialize(const Json&) {
    m_page_script = TRY(page_scripts::family_script(page_scripts::Family::Path));
    return {};
}

Status PathFamily::resolve_directory(calls::Call& call) const {
    ArgumentReader args(call);
    auto directory = TRY(args.required<BaseDirectory>("directory", read_base_directory));
    auto path = TRY(args.optional<std::string>("path", json::read_string));
    return answer(call, m_resolver.resolve_directory(directory, path));
}

// Unlike join, this also depends on the current directory, supplied by m_current_directory.
Status PathFamily::resolve(calls::Call& call) const {
    auto paths = TRY(ArgumentReader(call).required<std::vector<std::string>>("paths", read_strings));
    return answer(call, path_text::resolve(paths, m_current_directory));
}

Status PathFamily::join(calls::Call& call) const {
    auto paths = TRY(ArgumentReader(call).required<std::vector<std::string>>("paths", read_strings));
    return answer(call, path_text::join(paths));
}

Status PathFamily::basename(calls::Call& call) const {
    ArgumentReader args(call);
    auto path = TRY(args.required<std::string>("path", json::read_string));
    auto ext = TRY(args.optional<std::string>("ext", json::read_string));
    // A missing "ext" and an empty one are treated alike.
    return answer(call, path_text::basename(path, ext.value_or("")));
}

// `operation` gets a view of the local `path` but returns a string of its own, so nothing refers
// to `path` after the return.
Status PathFamily::on_path(calls::Call& call, Result<std::string> (*operation)(std::string_view)) const {
    auto path = TRY(ArgumentReader(call).required<std::string>("path", json::read_string));
    return answer(call, operation(path));
}

} // namespace corvanta::commands
