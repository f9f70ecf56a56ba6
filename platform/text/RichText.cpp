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

// The open tags: one stack per kind, so </color> closes the last colour whatever
// opened after it.
struct TagStacks {
    int bold = 0;
    int italic = 0;
    std::vector<math::Color> colors;
    std::vector<float> sizes;
    std::vector<int> links;

    CharStyle Current() const {
        CharStyle s;
        s.bold = bold > 0;
        s.italic = italic > 0;
        if (!colors.empty()) {
            s.hasColor = true;
            s.color = colors.back();
        }
        s.size = sizes.empty() ? 0 : sizes.back();
        s.link = links.empty() ? -1 : links.back();
        return s;
    }
};

enum class TagKind { None, Plain, Quad };

struct TagResult {
    TagKind kind = TagKind::None;
    float quadSize = 0;
};

// Applies the tag body (between '<' and '>') to the stacks when it is one we read.
TagResult ApplyTag(std::string_view body, TagStacks& tags, ParsedText& out, int unitAfterTag,
                   int unitOfTag) {
    TagResult r;
    r.kind = TagKind::Plain;
    if (body == "b") {
        ++tags.bold;
    } else if (body == "i") {
        ++tags.italic;
    } else if (body == "/b" && tags.bold > 0) {
        --tags.bold;
    } else if (body == "/i" && tags.italic > 0) {
        --tags.italic;
    } else if (body == "/color" && !tags.colors.empty()) {
        tags.colors.pop_back();
    } else if (body == "/size" && !tags.sizes.empty()) {
        tags.sizes.pop_back();
    } else if (body == "/a" && !tags.links.empty()) {
        out.links[static_cast<std::size_t>(tags.links.back())].end = unitOfTag;
        tags.links.pop_back();
    } else if (body.starts_with("color=")) {
        math::Color c;
        if (!ParseColor(Unquote(body.substr(6)), c)) {
            r.kind = TagKind::None;
        } else {
            tags.colors.push_back(c);
        }
    } else if (body.starts_with("size=")) {
        const auto size = ParsePositive(body.substr(5));
        if (!size) {
            r.kind = TagKind::None;
        } else {
            tags.sizes.push_back(*size);
        }
    } else if (body.starts_with("a href=")) {
        const std::string_view name = Unquote(body.substr(7));
        if (name.empty() || HasSpace(name)) {
            r.kind = TagKind::None;
        } else {
            tags.links.push_back(static_cast<int>(out.links.size()));
            out.links.push_back({std::string(name), unitAfterTag, unitAfterTag});
        }
    } else if ((body.starts_with("quad ") || body == "quad/") && body.ends_with("/")) {
        r.kind = TagKind::Quad;
        std::string_view attrs = body.substr(4, body.size() - 5);
        while (!attrs.empty()) {
            const std::size_t sp = attrs.find(' ');
            const std::string_view a = attrs.substr(0, sp);
            attrs = sp == std::string_view::npos ? std::string_view() : attrs.substr(sp + 1);
            if (a.starts_with("size=")) {
                if (const auto size = ParsePositive(a.substr(5))) {
                    r.quadSize = *size;
                }
            }
        }
    } else {
        r.kind = TagKind::None;
    }
    return r;
}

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

namespace {

// Plain text (no tags to read): the UTF-8 decoded straight into code units, the common
// one-, two- and three-byte forms here and anything else by the strict reader.
void ParsePlain(std::string_view utf8, ParsedText& out) {
    std::vector<ParsedChar>& chars = out.chars;
    chars.reserve(utf8.size());  // never more units than bytes
    auto push = [&chars](char32_t c) {
        ParsedChar pc;
        pc.code = c;
        chars.push_back(pc);
    };
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t at = 0;
    while (at < n) {
        const unsigned c0 = b[at];
        if (c0 < 0x80) {
            push(c0);
            ++at;
        } else if (c0 >= 0xC2 && c0 <= 0xDF && at + 1 < n && (b[at + 1] & 0xC0) == 0x80) {
            push(((c0 & 0x1F) << 6) | (b[at + 1] & 0x3F));
            at += 2;
        } else if (((c0 >= 0xE1 && c0 <= 0xEC) || c0 == 0xEE || c0 == 0xEF) && at + 2 < n &&
                   (b[at + 1] & 0xC0) == 0x80 && (b[at + 2] & 0xC0) == 0x80) {
            // E1..EC and EE..EF: neither overlong nor a surrogate whatever follows.
            push(((c0 & 0x0F) << 12) | ((b[at + 1] & 0x3Fu) << 6) | (b[at + 2] & 0x3F));
            at += 3;
        } else {
            const char32_t c = strings::NextCodePoint(utf8, at).value;
            push(c);
            if (c >= 0x10000) {
                push(0);  // the second half of the pair
            }
        }
    }
}

}  // namespace

ParsedText ParseRichText(std::string_view utf8, bool rich) {
    ParsedText out;
    if (!rich || utf8.find('<') == std::string_view::npos) {
        ParsePlain(utf8, out);
        return out;
    }
    out.chars.reserve(utf8.size() / 2 + 8);
    TagStacks tags;
    std::uint16_t style = 0;
    auto push = [&](char32_t c, bool markup) {
        ParsedChar pc;
        pc.code = c;
        pc.markup = markup;
        pc.style = style;
        out.chars.push_back(pc);
        if (c >= 0x10000) {
            pc.code = 0;
            out.chars.push_back(pc);
        }
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t from = at;
        const char32_t c = strings::NextCodePoint(utf8, at).value;
        if (rich && c == U'<') {
            // '<' and '>' are single bytes in UTF-8: the body is the bytes between.
            const std::size_t close = utf8.find_first_of("<>", at);
            if (close != std::string_view::npos && utf8[close] == '>' && close - at < kLongestTag) {
                const std::string_view body = utf8.substr(at, close - at);
                int units = 2;
                for (std::size_t k = 0; k < body.size();) {
                    units += strings::NextCodePoint(body, k).value >= 0x10000 ? 2 : 1;
                }
                const int tagStart = static_cast<int>(out.chars.size());
                const TagResult r = ApplyTag(body, tags, out, tagStart + units, tagStart);
                if (r.kind != TagKind::None) {
                    for (std::size_t k = from; k <= close;) {
                        push(strings::NextCodePoint(utf8, k).value, true);
                    }
                    if (r.kind == TagKind::Quad) {
                        ParsedChar& first = out.chars[static_cast<std::size_t>(tagStart)];
                        first.quad = true;
                        first.quadSize = r.quadSize;
                        first.quadLength = static_cast<std::uint16_t>(units);
                    }
                    // Characters after the tag take the style it leaves; a text with
                    // more styles than an index holds keeps the last.
                    const CharStyle next = tags.Current();
                    if (!SameStyle(next, out.styles[style]) && out.styles.size() < 0xFFFF) {
                        out.styles.push_back(next);
                        style = static_cast<std::uint16_t>(out.styles.size() - 1);
                    }
                    at = close + 1;
                    continue;
                }
            }
        }
        push(c, false);
    }
    // A link never closed runs to the end.
    for (const int open : tags.links) {
        out.links[static_cast<std::size_t>(open)].end = static_cast<int>(out.chars.size());
    }
    return out;
}

}  // namespace platform::text
