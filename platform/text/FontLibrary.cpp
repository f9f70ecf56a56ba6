/*
 * Finds the face a text draws with: one per published font, keyed by instance id, or a default
 * read from disk. Both are made on first request, and a failed load is kept as a null face, so
 * neither the work nor the log line is repeated by later requests. A pointer to the default face
 * holds until the next LoadDefaultFont.
 */
#include "platform/text/FontLibrary.h"

#include <fstream>
#include <iterator>

#include "platform/log/Log.h"

namespace platform::text {

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    // A file that does not open gives no bytes, which FromBytes rejects, so the caller's loop
    // moves on to the next path.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

const std::vector<std::string>& FontLibrary::DefaultFontCandidates() {
    // Small CJK fonts first; the Latin font last, so Latin text still draws.
    static const std::vector<std::string> candidates = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
    };
    return candidates;
}

std::string FontLibrary::LoadDefaultFont(const std::string& path) {
    // A given path is tried alone, with no fallback to the candidates.
    const std::vector<std::string> tried =
        path.empty() ? DefaultFontCandidates() : std::vector<std::string>{path};
    std::string why;
    for (const std::string& p : tried) {
        if (auto face = FontFace::FromBytes(ReadAll(p), why)) {
            default_ = std::move(face);
            return p;
        }
    }
    // Holds a null pointer rather than no value: defaultFace then sees that a load was tried and
    // does not search the disk again.
    default_ = std::unique_ptr<FontFace>();
    std::string list;
    for (const std::string& p : tried) {
        list += (list.empty() ? "" : ", ") + p;
    }
    log::Error("no default font: none of " + list +
               " could be read (install fonts-wqy-microhei or set defaultFont); text draws "
               "nothing");
    return {};
}

const FontFace* FontLibrary::defaultFace() {
    if (!default_) {
        LoadDefaultFont();
    }
    return default_->get();
}

const FontFace* FontLibrary::FaceFor(assets::Font* font) {
    if (font == nullptr) {
        return defaultFace();
    }
    // A matching id is not enough: the entry's reference must still lead to this very font, or the
    // face is made anew.
    if (auto it = faces_.find(font->GetInstanceID());
        it != faces_.end() && it->second.font.get() == font) {
        return it->second.face.get();
    }
    // Fonts that went (their bundle closed) leave with the next new one.
    std::erase_if(faces_, [](const auto& e) { return e.second.font.get() == nullptr; });
    std::string why;
    auto face = FontFace::FromBytes(font->data, why);
    if (!face) {
        log::Error("font " + font->name() + ": " + why);
    }
    // Stored even when the face is null, so the lookup above answers next time without parsing or
    // logging again.
    Entry& e = faces_[font->GetInstanceID()];
    e.font = font;
    e.face = std::move(face);
    return e.face.get();
}

}  // namespace platform::text
