/*
 * Parses, prints and orders semantic versions. Parsing cuts off the build part, then the
 * pre-release part, and reads the three numbers that remain before it checks the identifiers; the
 * first fault ends it with an error quoting the whole input. Comparison goes through the numbers,
 * then the pre-release identifiers, and only the full ordering goes on to build metadata.
 */
#include "support/semver.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace corvanta {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Error fail(std::string_view text, std::string why) {
    return Error::invalid("invalid semantic version `" + std::string(text) + "`: " + std::move(why));
}

// Digits only, no leading zero unless the number is 0, fits in 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit))
        return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    for (char c : digits) {
        auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. With value
        // 1844674407370955161, digit 5 gives exactly the 64-bit maximum and passes, while digit 6
        // lowers the limit to 1844674407370955160 and is refused.
        if (value > (max - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// Keeps empty parts: "a..b" gives three and an empty string gives one, so the callers' checks can
// reject them. The views point into the argument.
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto dot = s.find('.', start);
        parts.push_back(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

Status check_identifier(std::string_view text, std::string_view id, const char* what) {
    if (id.empty())
        return fail(text, std::string("empty ") + what + " identifier");
    if (!std::all_of(id.begin(), id.end(), is_identifier_char))
        return fail(text,
                    std::string("invalid character in ") + what + " identifier `" + std::string(id) + "`");
    return {};
}

Result<PreReleaseIdentifier> parse_pre_identifier(std::string_view text, std::string_view id) {
    TRY_STATUS(check_identifier(text, id, "pre-release"));
    // One letter or hyphen makes the identifier text, so "01a" is accepted while "01" goes on to
    // parse_number and fails for its leading zero.
    if (!std::all_of(id.begin(), id.end(), is_digit))
        return PreReleaseIdentifier{std::string(id)};
    auto number = parse_number(id);
    if (!number)
        return fail(text, "invalid numeric pre-release identifier `" + std::string(id) + "`");
    return PreReleaseIdentifier{*number};
}

// Numeric identifiers rank below alphanumeric ones.
std::strong_ordering compare_identifier(const PreReleaseIdentifier& a, const PreReleaseIdentifier& b) {
    // The variant index is 0 for a number and 1 for text, so comparing indexes ranks the kinds.
    if (a.index() != b.index())
        return a.index() <=> b.index();
    if (a.index() == 0)
        return std::get<0>(a) <=> std::get<0>(b);
    return std::get<1>(a).compare(std::get<1>(b)) <=> 0;
}

} // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
    auto core = text;
    std::optional<std::string_view> pre, build;
    // The build part must go first because it may contain hyphens: "1.0.0+a-b" has build "a-b" and
    // no pre-release.
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        build = core.substr(plus + 1);
        core = core.substr(0, plus);
    }
    // Only the first hyphen separates, so "1.0.0-a-b" has the single pre-release identifier "a-b".
    if (auto minus = core.find('-'); minus != std::string_view::npos) {
        pre = core.substr(minus + 1);
        core = core.substr(0, minus);
    }
    auto numbers = split_dots(core);
    if (numbers.size() != 3)
        return fail(text, "expected major.minor.patch");
    SemVer v;
    std::uint64_t* slots[] = {&v.major, &v.minor, &v.patch};
    const char* names[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = parse_number(numbers[i]);
        if (!n)
            return fail(text, std::string("invalid ") + names[i] + " version number");
        *slots[i] = *n;
    }
    // An empty part after the hyphen, as in "1.0.0-", still counts as present and fails on its
    // empty identifier.
    if (pre) {
        for (auto id : split_dots(*pre))
            v.pre_release.push_back(TRY(parse_pre_identifier(text, id)));
    }
    if (build) {
        for (auto id : split_dots(*build)) {
            TRY_STATUS(check_identifier(text, id, "build"));
            v.build.emplace_back(id);
        }
    }
    return v;
}

std::string SemVer::to_string() const {
    std::string out = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i) {
        out += i == 0 ? '-' : '.';
        const auto& id = pre_release[i];
        out += id.index() == 0 ? std::to_string(std::get<0>(id)) : std::get<1>(id);
    }
    for (std::size_t i = 0; i < build.size(); ++i) {
        out += i == 0 ? '+' : '.';
        out += build[i];
    }
    return out;
}

std::strong_ordering SemVer::precedence(const SemVer& other) const {
    if (auto c = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); c != 0)
        return c;
    // A version without pre-release identifiers ranks above any with them.
    if (pre_release.empty() != other.pre_release.empty())
        return pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    auto n = std::min(pre_release.size(), other.pre_release.size());
    for (std::size_t i = 0; i < n; ++i)
        if (auto c = compare_identifier(pre_release[i], other.pre_release[i]); c != 0)
            return c;
    // With a shared prefix the longer list ranks higher: "1.0.0-alpha" comes before
    // "1.0.0-alpha.1".
    return pre_release.size() <=> other.pre_release.size();
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
    if (auto c = precedence(other); c != 0)
        return c;
    // Keeps the ordering consistent with the defaulted equality, which compares build too.
    return build <=> other.build;
}

} // namespace corvanta
