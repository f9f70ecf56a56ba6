/*
 * Loads, saves and copies a control's two state blocks member by member. Each codec keeps one
 * table, kMembers, which hands a visitor a JSON name and a pointer to member; the helpers in
 * detail walk that table and pass each value to the FieldCodec of its own type. Load, save and
 * copy share the table, so they cannot disagree about names.
 */
#pragma once

// How a template writes a control's state colours and sprites: an object with any of the
// block's names, e.g. "colors": {"normalColor": [1, 1, 1, 1], "fadeDuration": 0.2}.
// Names left out keep their defaults; an unknown name is an error, so a typo shows.
#include <string>
#include <utility>

#include "platform/scene/FieldCodec.h"
#include "platform/ui/Selectable.h"

namespace platform::scene {

namespace detail {

// The outer loop runs over the keys in j, not over the members: absent names leave out untouched
// and unknown ones are noticed. Values are written as they are met, so an error on a later key
// leaves earlier ones already changed in out.
template <class Block, class Table>
void LoadBlock(const nlohmann::json& j, Block& out, LoadContext& ctx, const Table& forEach) {
    if (!j.is_object()) {
        throw TemplateError("expected an object of named values, got " + j.dump());
    }
    for (const auto& item : j.items()) {
        // Named, not bound: lambdas may not capture structured bindings everywhere yet.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        bool known = false;
        // Instantiated once per member type, because a colour and a float need different codecs.
        forEach([&](const char* name, auto member) {
            if (key == name) {
                known = true;
                FieldCodec<std::remove_reference_t<decltype(out.*member)>>::Load(value, out.*member,
                                                                                 ctx);
            }
        });
        if (!known) {
            throw TemplateError("no value named \"" + key + "\" here");
        }
    }
}

template <class Block, class Table>
nlohmann::json SaveBlock(const Block& v, const Table& forEach) {
    nlohmann::json j = nlohmann::json::object();
    forEach([&](const char* name, auto member) {
        // v is const, so v.*member is a const reference; both qualifiers come off to reach the
        // codec of the plain type.
        j[name] = FieldCodec<std::remove_cvref_t<decltype(v.*member)>>::Save(v.*member);
    });
    return j;
}

template <class Block, class Table>
void CopyBlock(const Block& from, Block& to, const CopyContext& ctx, const Table& forEach) {
    forEach([&](const char*, auto member) {
        FieldCodec<std::remove_cvref_t<decltype(from.*member)>>::Copy(from.*member, to.*member,
                                                                      ctx);
    });
}

}  // namespace detail

template <>
struct FieldCodec<ui::ColorBlock> {
    using B = ui::ColorBlock;
    // A member added to the block needs a line here: without it Load rejects its name, Save leaves
    // it out and Copy keeps the target's old value.
    static constexpr auto kMembers = [](auto&& each) {
        each("normalColor", &B::normalColor);
        each("highlightedColor", &B::highlightedColor);
        each("pressedColor", &B::pressedColor);
        each("selectedColor", &B::selectedColor);
        each("disabledColor", &B::disabledColor);
        each("colorMultiplier", &B::colorMultiplier);
        each("fadeDuration", &B::fadeDuration);
    };
    static void Load(const nlohmann::json& j, B& out, LoadContext& ctx) {
        detail::LoadBlock(j, out, ctx, kMembers);
    }
    static nlohmann::json Save(const B& v) { return detail::SaveBlock(v, kMembers); }
    static void Copy(const B& from, B& to, const CopyContext& ctx) {
        detail::CopyBlock(from, to, ctx, kMembers);
    }
};

template <>
struct FieldCodec<ui::SpriteState> {
    using B = ui::SpriteState;
    static constexpr auto kMembers = [](auto&& each) {
        each("highlightedSprite", &B::highlightedSprite);
        each("pressedSprite", &B::pressedSprite);
        each("selectedSprite", &B::selectedSprite);
        each("disabledSprite", &B::disabledSprite);
    };
    static void Load(const nlohmann::json& j, B& out, LoadContext& ctx) {
        detail::LoadBlock(j, out, ctx, kMembers);
    }
    static nlohmann::json Save(const B& v) { return detail::SaveBlock(v, kMembers); }
    static void Copy(const B& from, B& to, const CopyContext& ctx) {
        detail::CopyBlock(from, to, ctx, kMembers);
    }
};

}  // namespace platform::scene
