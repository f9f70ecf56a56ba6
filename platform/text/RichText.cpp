/*
 * Turns the tags of a text into styles and links. At a '<', Read finds the end of the tag, counts
 * its UTF-16 units and has Apply change the stacks; Current then flattens the stack tops into one
 * style, which is appended to the list when it differs from the one in use. Finish has to run
 * after the last character, as it sets the end of links still open.
 */
#include "platform/text/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/strings/Utf8.h"

namespace platform::text {

namespace {

constexpr std::size_t kLongestTag = 256;  // a '<' further from its '>' is text

struct NamedColor {
    std::string_view name;
    math::Color color;
};

// Searched by exact, case-sensitive name, so each spelling needs an entry of its own, as grey and
// gray have.
constexpr std::array kNamedColors = {
    NamedColor{"black", {0, 0, 0, 1}},
    NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"red", {1, 0, 0, 1}},
    NamedColor{"green", {0, 0.5f, 0, 1}},
    NamedColor{"lime", {0, 1, 0, 1}},
    NamedColor{"blue", {0, 0, 1, 1}},
    NamedColor{"yellow", {1, 0.92f, 0.016f, 1}},
    NamedColor{"cyan", {0, 1, 1, 1}},
    NamedColor{"aqua", {0, 1, 1, 1}},
    NamedColor{"magenta", {1, 0, 1, 1}},
    NamedColor{"fuchsia", {1, 0, 1, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"orange", {1, 0.65f, 0, 1}},
    NamedColor{"purple", {0.5f, 0, 0.5f, 1}},
    NamedColor{"brown", {0.65f, 0.16f, 0.16f, 1}},
    NamedColor{"maroon", {0.5f, 0, 0, 1}},
    NamedColor{"navy", {0, 0, 0.5f, 1}},
    NamedColor{"olive", {0.5f, 0.5f, 0, 1}},
    NamedColor{"silver", {0.75f, 0.75f, 0.75f, 1}},
    NamedColor{"teal", {0, 0.5f, 0.5f, 1}},
    NamedColor{"darkblue", {0, 0, 0.63f, 1}},
    NamedColor{"lightblue", {0.68f, 0.85f, 0.9f, 1}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strips one pair of matching quotes. The size check keeps a lone quote from counting as both
// ends; a value with unlike ends is returned as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<float> ParsePositive(std::string_view v) {
    v = Unquote(v);
    float f = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole value must be the number: "20px" stops at 'p' and is refused. from_chars also
    // reads "inf" and "nan", and a NaN would pass both range comparisons, hence isfinite.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f) || f <= 0 ||
        f > 10000) {
        return std::nullopt;
    }
    return f;
}

bool HasSpace(std::string_view v) {
    return std::any_of(v.begin(), v.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

// Applies the tag body (between '<' and '>') to the stacks when it is one we read.
bool detail::TagReader::Apply(std::string_view body, ParsedText& out, int unitAfterTag,
                              int unitOfTag, Tag& r) {
    bool known = true;
    if (body == "b") {
        // A count, not a flag: after <b><b> one </b> still leaves the text bold. A closing tag
        // with nothing open fails its test and falls through to the unknown case.
        ++bold_;
    } else if (body == "i") {
        ++italic_;
    } else if (body == "/b" && bold_ > 0) {
        --bold_;
    } else if (body == "/i" && italic_ > 0) {
        --italic_;
    } else if (body == "/color" && !colors_.empty()) {
        colors_.pop_back();
    } else if (body == "/size" && !sizes_.empty()) {
        sizes_.pop_back();
    } else if (body == "/a" && !links_.empty()) {
        // The end is the unit of the closing tag's '<', so the tag itself lies outside the link.
        out.links[static_cast<std::size_t>(links_.back())].end = unitOfTag;
        links_.pop_back();
    } else if (body.starts_with("color=")) {
        math::Color c;
        if (!ParseColor(Unquote(body.substr(6)), c)) {
            known = false;
        } else {
            colors_.push_back(c);
        }
    } else if (body.starts_with("size=")) {
        const auto size = ParsePositive(body.substr(5));
        if (!size) {
            known = false;
        } else {
            sizes_.push_back(*size);
        }
    } else if (body.starts_with("a href=")) {
        const std::string_view name = Unquote(body.substr(7));
        if (name.empty() || HasSpace(name)) {
            known = false;
        } else {
            // Taken before the push, so it is the index the new link is about to get. An index
            // also stays valid when out.links grows.
            links_.push_back(static_cast<int>(out.links.size()));
            // The link starts out empty just after its tag; the closing tag or Finish sets the
            // real end.
            out.links.push_back({std::string(name), unitAfterTag, unitAfterTag});
        }
    } else if ((body.starts_with("quad ") || body == "quad/") && body.ends_with("/")) {
        r.quad = true;
        // Drops "quad" and the final '/': "quad size=20 /" leaves " size=20 ", which splits at the
        // spaces into an empty piece and "size=20". For "quad/" nothing is left and the loop is
        // skipped.
        std::string_view attrs = body.substr(4, body.size() - 5);
        while (!attrs.empty()) {
            const std::size_t sp = attrs.find(' ');
            const std::string_view a = attrs.substr(0, sp);
            attrs = sp == std::string_view::npos ? std::string_view() : attrs.substr(sp + 1);
            if (a.starts_with("size=")) {
                // A size that can't be read doesn't reject the tag; quadSize keeps its value, 0 at
                // first. Other attributes are skipped.
                if (const auto size = ParsePositive(a.substr(5))) {
                    r.quadSize = *size;
                }
            }
        }
    } else {
        known = false;
    }
    return known;
}

namespace {

bool SameStyle(const CharStyle& a, const CharStyle& b) {
    return a.bold == b.bold && a.italic == b.italic && a.hasColor == b.hasColor &&
           a.color == b.color && a.size == b.size && a.link == b.link;
}

}  // namespace

bool ParseColor(std::string_view text, math::Color& out) {
    if (text.starts_with("#")) {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return false;
        }
        // Alpha stays 1 when there are just six digits. Each pair fills one channel: "#FF8000"
        // gives 1, 128/255 (about 0.502), 0 and alpha 1.
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]);
            const int lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    for (const NamedColor& n : kNamedColors) {
        if (n.name == text) {
            out = n.color;
            return true;
        }
    }
    return false;
}

CharStyle detail::TagReader::Current() const {
    CharStyle s;
    s.bold = bold_ > 0;
    s.italic = italic_ > 0;
    // The innermost open tag wins: within <size=20><size=30> the size is 30, and it is 20 again
    // after one </size>.
    if (!colors_.empty()) {
        s.hasColor = true;
        s.color = colors_.back();
    }
    s.size = sizes_.empty() ? 0 : sizes_.back();
    s.link = links_.empty() ? -1 : links_.back();
    return s;
}

bool detail::TagReader::Read(std::string_view utf8, std::size_t at, std::uint32_t unit,
                             ParsedText& out, Tag& tag) {
    // '<' and '>' are single bytes in UTF-8: the body is the bytes between.
    const std::size_t open = at + 1;
    // Stopping at a second '<' too keeps a stray one from swallowing a later tag: in "1 < 2 <b>"
    // the first is refused and <b> is still read.
    const std::size_t close = utf8.find_first_of("<>", open);
    if (close == std::string_view::npos || utf8[close] != '>' || close - open >= kLongestTag) {
        return false;
    }
    const std::string_view body = utf8.substr(open, close - open);
    // Starts at 2 for the angle brackets, so <b> makes 3 units. This must match how the walk
    // numbers the tag's units, or links would start at the wrong place.
    int units = 2;
    for (std::size_t k = 0; k < body.size();) {
        units += strings::NextCodePoint(body, k).value >= 0x10000 ? 2 : 1;
    }
    const int tagStart = static_cast<int>(unit);
    tag = Tag{};
    // A refused tag has left stacks, styles and links untouched, so the caller can go on with the
    // '<' as plain text.
    if (!Apply(body, out, tagStart + units, tagStart, tag)) {
        return false;
    }
    tag.end = close + 1;
    // Characters after the tag take the style it leaves; a text with more styles than an
    // index holds keeps the last.
    const CharStyle next = Current();
    // Compared with the style in use, not the whole list, so "<b>x</b>y" makes three styles:
    // plain, bold and plain again.
    if (!SameStyle(next, out.styles[style_]) && out.styles.size() < 0xFFFF) {
        out.styles.push_back(next);
        style_ = static_cast<std::uint16_t>(out.styles.size() - 1);
    }
    return true;
}

void detail::TagReader::Finish(ParsedText& out, std::uint32_t unitCount) const {
    // Several links can still be open here; each one ends one past the last unit.
    for (const int open : links_) {
        out.links[static_cast<std::size_t>(open)].end = static_cast<int>(unitCount);
    }
}

std::vector<ParsedChar> ParseRichTextUnits(std::string_view utf8, bool rich, ParsedText& out) {
    std::vector<ParsedChar> units;
    // In well-formed UTF-8 no character has more UTF-16 units than bytes (four bytes for a
    // surrogate pair), so the byte count is enough room.
    units.reserve(utf8.size());
    ParseRichText(utf8, rich, out,
                  [&units](std::uint32_t, const ParsedChar& c) { units.push_back(c); });
    return units;
}

}  // namespace platform::text
