/*
 * Works on paths by cutting the text into components, changing that list and writing it back.
 * split and text_of are the two ends; collapse sits between them where ".." has to be worked out,
 * in normalize (and so in join) and in resolve. dirname, extname and basename skip collapse and
 * take ".." as it was written. Components are views into the text given to split, so that text
 * must live until the result has been copied into a std::string.
 */
#include "commands/path_text.hpp"

#include <optional>

namespace corvanta::commands::path_text {
namespace {

struct Components {
    bool absolute = false;
    std::vector<std::string_view> names; // without "." and empty ones
};

// "/a//./b/" gives an absolute path with the names "a" and "b". A trailing separator is lost here,
// which is why normalize looks at its input again.
Components split(std::string_view path) {
    Components out{is_absolute(path), {}};
    while (!path.empty()) {
        auto slash = path.find('/');
        auto name = path.substr(0, slash);
        if (!name.empty() && name != ".")
            out.names.push_back(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return out;
}

std::string text_of(const Components& components) {
    std::string text = components.absolute ? "/" : "";
    for (std::size_t i = 0; i < components.names.size(); ++i)
        (text += i ? "/" : "") += components.names[i];
    return text.empty() ? "." : text;
}

// The names kept so far act as a stack. In the relative "../a/../..", the first ".." is kept, "a"
// is pushed and popped again, and the last ".." finds ".." on top and is kept too, giving "../..".
Components collapse(const Components& components) {
    Components out{components.absolute, {}};
    for (auto name : components.names) {
        if (name != "..")
            out.names.push_back(name);
        else if (!out.names.empty() && out.names.back() != "..")
            out.names.pop_back();
        else if (!out.absolute)
            out.names.push_back(name);
    }
    return out;
}

bool ends_with_separator(std::string_view text) {
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// The last component, or none where the path ends at the root, at nothing or at "..".
std::optional<std::string_view> file_name(std::string_view path) {
    auto components = split(path);
    if (components.names.empty() || components.names.back() == "..")
        return std::nullopt;
    return components.names.back();
}

} // namespace

bool is_absolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string normalize(std::string_view path) {
    std::string text = text_of(collapse(split(path)));
    // The root already ends in "/"; without the second test "/" would become "//".
    if (ends_with_separator(path) && text.back() != '/')
        text += '/';
    return text;
}

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        if (!text.empty() && !ends_with_separator(text))
            text += '/';
        text += part;
    }
    return normalize(text);
}

Result<std::string> resolve(const std::vector<std::string>& parts,
                            const CurrentDirectory& current_directory) {
    std::string text;
    for (const auto& part : parts)
        text = append(text, part);
    if (!is_absolute(text)) {
        auto current = current_directory();
        if (!current.ok())
            return Error::runtime("failed to read current dir: " + current.error().message);
        text = append(current.value(), text);
    }
    return text_of(collapse(split(text)));
}

std::string append(std::string_view base, std::string_view path) {
    if (is_absolute(path) || base.empty())
        return std::string(path);
    std::string text(base);
    if (path.empty())
        return text;
    if (text.back() != '/')
        text += '/';
    return text += path;
}

Result<std::string> dirname(std::string_view path) {
    auto components = split(path);
    if (components.names.empty())
        return Error::invalid("path does not have a parent");
    // The last name goes even when it is "..": "a/.." answers "a", while "a" answers "." and "/a"
    // answers "/".
    components.names.pop_back();
    return text_of(components);
}

Result<std::string> extname(std::string_view path) {
    auto name = file_name(path);
    // A leading dot names a hidden file, not an extension.
    auto dot = name && name->size() > 1 ? name->find_last_of('.') : std::string_view::npos;
    // ".profile" has its only dot at 0 and is refused; "a." passes and answers an empty extension;
    // "a.tar.gz" answers "gz".
    if (dot == std::string_view::npos || dot == 0)
        return Error::invalid("path does not have an extension");
    return std::string(name->substr(dot + 1));
}

Result<std::string> basename(std::string_view path, std::string_view ext) {
    auto name = file_name(path);
    if (!name)
        return Error::invalid("path does not have a basename");
    // An `ext` equal to the whole name leaves an empty text, which is an answer and not an error.
    if (!ext.empty() && name->ends_with(ext))
        name->remove_suffix(ext.size());
    return std::string(*name);
}

} // namespace corvanta::commands::path_text
