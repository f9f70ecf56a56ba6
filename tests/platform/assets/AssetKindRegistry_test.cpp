/*
 * Registers two asset kinds while static objects are initialised, then drives them and the
 * built-in text, texture and sprite kinds through bundles zipped in memory. Open writes the asset
 * list into bundle.json; a kind's readEntry hook checks an entry as the bundle opens, and its load
 * hook makes the object when a test asks for it. Values pass from the first hook to the second
 * through the entry's options. The registry is shared by the whole process, so the tests for taken
 * names and classes lean on the registrations made here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "support/PublishedTree.h"
#include "support/ZipArchive.h"

namespace {

using nlohmann::json;
using platform::assets::AssetEntry;
using platform::assets::AssetLoad;
using platform::assets::AssetPhase;
using platform::assets::AssetType;
using platform::assets::AssetTypeFor;
using platform::assets::AssetTypeOf;
using platform::assets::Bundle;
using platform::assets::ParseAssetType;
using platform::assets::RegisterAssetKind;
using platform::assets::Sprite;
using platform::assets::Texture;
using platform::scene::Object;

// A kind that exists in this file alone, as a new kind would in its own file.
class Note : public Object {
  public:
    Note(std::string noteName, std::string content, int p) : text(std::move(content)), priority(p) {
        set_name(std::move(noteName));
    }
    const std::string text;
    const int priority;
};

// Returning false makes the whole bundle fail to open, with this text as Open's error. A missing
// key reads as null and a 3.0 as a float, so both are refused along with strings.
bool ReadPriority(const json& source, AssetEntry& entry, std::string& error) {
    if (!source.value("priority", json()).is_number_integer()) {
        error = "note \"" + entry.name + "\" needs a whole \"priority\"";
        return false;
    }
    // Stored as exactly an int, because LoadNote's any_cast<int> throws for another type, even
    // long.
    entry.options = source["priority"].get<int>();
    return true;
}

// The text left in why ends the bundle's lastError, after the kind, entry and bundle names. A null
// result is not counted as loaded.
std::unique_ptr<Object> LoadNote(const AssetLoad& load, std::string& why) {
    if (load.bytes.empty()) {
        why = "an empty note";
        return nullptr;
    }
    return std::make_unique<Note>(load.entry.name,
                                  std::string(load.bytes.begin(), load.bytes.end()),
                                  std::any_cast<int>(load.entry.options));
}

// The constant exists so that its initialiser makes the call before main starts the tests; nothing
// reads it.
[[maybe_unused]] const bool noteRegistered = RegisterAssetKind({
    .type = AssetType("wltest-note"),
    .cppType = &typeid(Note),
    .readEntry = &ReadPriority,
    .load = &LoadNote,
});

// A kind drawn from a texture that notes, as it goes, whether its texture still stands.
// Its name sorts before "texture", so no order of the bundle's tables hides a wrong one.
std::vector<bool> textureStoodAtTeardown;

// The destructor body runs before the texture member is destroyed, so the reference can still be
// asked whether its target is alive.
class Frame : public Object {
  public:
    explicit Frame(Texture* t) : texture(t) {}
    ~Frame() override { textureStoodAtTeardown.push_back(static_cast<bool>(texture)); }
    const platform::scene::Ref<Texture> texture;
};

// Asks the bundle for the texture of the entry's file instead of decoding bytes itself. The bundle
// keeps that texture and counts it as loaded, while the Frame merely refers to it.
std::unique_ptr<Object> LoadFrame(const AssetLoad& load, std::string& why) {
    auto* texture =
        dynamic_cast<Texture*>(load.bundle.LoadFileAsset(AssetTypeOf<Texture>(), load.entry.file));
    // A dynamic_cast of null gives null, so this covers a failed load as well as an object of
    // another class. Passing lastError on keeps the texture's own reason in the final message.
    if (texture == nullptr) {
        why = load.bundle.lastError();
        return nullptr;
    }
    return std::make_unique<Frame>(texture);
}

// The loader never looks at load.bytes, hence readsFile is false. The phase places frames after
// textures, which is what makes Unload destroy them first.
[[maybe_unused]] const bool frameRegistered = RegisterAssetKind({
    .type = AssetType("backdrop-test"),
    .cppType = &typeid(Frame),
    .phase = AssetPhase::OtherAssets,
    .readsFile = false,
    .load = &LoadFrame,
});

// A fixture that cannot be opened gives an empty string here, not an error.
std::string Image() {
    std::ifstream png(
        wltest::PublishedTree::FixtureSource("bundles") / "atlas/bigImg/hall/hall.png",
        std::ios::binary);
    return {std::istreambuf_iterator<char>(png), {}};
}

// Returns null and fills error when the bundle is refused. The fixed name x.bundle is the one that
// the expected messages quote.
std::unique_ptr<Bundle> Open(const json& assets,
                             const std::vector<std::pair<std::string, std::string>>& files,
                             std::string& error) {
    auto entries = files;
    entries.emplace_back("bundle.json", json{{"name", "x.bundle"}, {"assets", assets}}.dump());
    return Bundle::LoadFromMemory(wltest::ZipArchive(entries), error);
}

TEST(AssetKindRegistryTest, AKindRegisteredInItsOwnFileLoadsFromBundles) {
    EXPECT_EQ(ParseAssetType("wltest-note"), AssetType("wltest-note"));
    EXPECT_EQ(AssetTypeOf<Note>(), AssetType("wltest-note"));
    EXPECT_EQ(AssetTypeFor(typeid(Note)), AssetType("wltest-note"));

    std::string error;
    const auto bundle =
        Open({{{"name", "todo"}, {"type", "wltest-note"}, {"file", "todo.txt"}, {"priority", 3}},
              {{"name", "blank"}, {"type", "wltest-note"}, {"file", "blank.txt"}, {"priority", 1}}},
             {{"todo.txt", "water the plants"}, {"blank.txt", ""}}, error);
    ASSERT_NE(bundle, nullptr) << error;
    const Note* note = bundle->LoadAsset<Note>("todo");
    ASSERT_NE(note, nullptr) << bundle->lastError();
    EXPECT_EQ(note->text, "water the plants");
    EXPECT_EQ(note->priority, 3);
    EXPECT_EQ(note->name(), "todo");
    EXPECT_EQ(bundle->LoadAsset<Note>("todo"), note) << "made once";

    // The blank note has a valid priority, so the bundle opened; its empty file is noticed when it
    // is loaded.
    EXPECT_EQ(bundle->LoadAsset<Note>("blank"), nullptr);
    EXPECT_EQ(bundle->lastError(), "wltest-note \"blank\" in x.bundle: an empty note");
    EXPECT_EQ(bundle->loadedCount(), 1u);

    const auto unchecked = Open({{{"name", "n"}, {"type", "wltest-note"}, {"file", "n.txt"}}},
                                {{"n.txt", "x"}}, error);
    EXPECT_EQ(unchecked, nullptr) << "the kind checks its entries when the bundle opens";
    EXPECT_EQ(error, "note \"n\" needs a whole \"priority\"");
}

TEST(AssetKindRegistryTest, ANameOrClassIsRegisteredOnce) {
    class Other : public Object {};
    // Each case breaks one rule and keeps the others, so a throw can be traced to that rule. Note
    // is taken through noteRegistered above.
    const struct {
        const char* what;
        platform::assets::AssetKind kind;
    } cases[] = {
        {"a taken name", {.type = AssetType("text"), .cppType = &typeid(Other), .load = &LoadNote}},
        {"a taken class",
         {.type = AssetType("wltest-other"), .cppType = &typeid(Note), .load = &LoadNote}},
        {"no loader", {.type = AssetType("wltest-other"), .cppType = &typeid(Other)}},
        {"no class", {.type = AssetType("wltest-other"), .load = &LoadNote}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(RegisterAssetKind(c.kind), std::logic_error) << c.what;
    }
    // Three of the cases use this name, so a refusal that came after a partial insert would show
    // up here.
    EXPECT_FALSE(ParseAssetType("wltest-other").has_value()) << "nothing was added";
    EXPECT_EQ(AssetTypeOf<Other>(), AssetType());
}

TEST(AssetKindRegistryTest, OtherTypesLoadNothingAndTemplateFieldsFallBackToSprites) {
    std::string error;
    const auto bundle =
        Open({{{"name", "a"}, {"type", "text"}, {"file", "f"}}}, {{"f", "x"}}, error);
    ASSERT_NE(bundle, nullptr) << error;
    // The default type's name explains the odd wording "no unknown" two checks below: Component
    // has no kind, so AssetTypeOf gives the default, whereas AssetTypeFor answers sprite.
    EXPECT_EQ(AssetType().name(), "unknown");
    EXPECT_EQ(bundle->LoadAsset("a", AssetTypeOf<platform::scene::Component>()), nullptr);
    EXPECT_EQ(bundle->lastError(), "no unknown \"a\" in x.bundle");
    EXPECT_EQ(AssetTypeFor(typeid(platform::scene::Component)), AssetType("sprite"));
    // The file f is in the bundle, so the refusal comes from the kind and not from a missing file.
    EXPECT_EQ(bundle->LoadFileAsset(AssetType("text"), "f"), nullptr);
    EXPECT_EQ(bundle->lastError(), "text assets are not made per file");
}

TEST(AssetKindRegistryTest, TexturesAreOnePerFileAndStayWhileAKeptSpriteDrawsOnThem) {
    const std::string image = Image();
    std::string error;
    const auto bundle =
        Open({{{"name", "atlas"}, {"type", "texture"}, {"file", "a.png"}},
              {{"name", "s1"}, {"type", "sprite"}, {"file", "a.png"}, {"rect", {0, 0, 8, 8}}},
              {{"name", "s2"}, {"type", "sprite"}, {"file", "b.png"}, {"rect", {0, 0, 8, 8}}},
              {{"name", "s3"}, {"type", "sprite"}, {"file", "a.png"}, {"rect", {8, 8, 8, 8}}}},
             {{"a.png", image}, {"b.png", image}}, error);
    ASSERT_NE(bundle, nullptr) << error;
    // Sprites are loaded before "atlas" on purpose: the texture is then made through s1 and takes
    // the file's name.
    auto* s1 = bundle->LoadAsset<Sprite>("s1");
    auto* s2 = bundle->LoadAsset<Sprite>("s2");
    auto* s3 = bundle->LoadAsset<Sprite>("s3");
    ASSERT_TRUE(s1 != nullptr && s2 != nullptr && s3 != nullptr) << bundle->lastError();
    EXPECT_EQ(s1->texture.get(), s3->texture.get()) << "one texture per file";
    EXPECT_EQ(s1->texture->name(), "a.png") << "named after its file when a sprite made it";
    EXPECT_EQ(bundle->LoadAsset<Texture>("atlas"), s1->texture.get());
    // Three sprites and two textures, a.png and b.png; loading "atlas" returned the texture
    // already made and added nothing.
    EXPECT_EQ(bundle->loadedCount(), 5u);

    const Texture* kept = s1->texture.get();
    // The predicate answers true for what must stay. It says false for a.png's texture, which
    // survives through s1 alone: 5 loaded less 3 dropped leaves 2. From here s2 and s3 dangle.
    EXPECT_EQ(bundle->DropUnused([&](const Object* o) { return o == s1; }), 3u)
        << "s2, s3 and the texture of b.png";
    EXPECT_TRUE(bundle->IsLoaded(s1));
    EXPECT_TRUE(bundle->IsLoaded(kept)) << "s1 still draws on it";
    EXPECT_EQ(s1->texture.get(), kept);
    // With s1 no longer kept, the sprite and its texture go in the same call.
    EXPECT_EQ(bundle->DropUnused([](const Object*) { return false; }), 2u);
    EXPECT_EQ(bundle->loadedCount(), 0u);
}

TEST(AssetKindRegistryTest, UnloadTearsLaterPhasesDownFirst) {
    const std::string image = Image();
    std::string error;
    const auto bundle = Open({{{"name", "pic"}, {"type", "backdrop-test"}, {"file", "a.png"}}},
                             {{"a.png", image}}, error);
    ASSERT_NE(bundle, nullptr) << error;
    // The vector outlives a test run, so frames destroyed earlier would otherwise add to the
    // result.
    textureStoodAtTeardown.clear();
    ASSERT_NE(bundle->LoadAsset<Frame>("pic"), nullptr) << bundle->lastError();
    EXPECT_EQ(bundle->loadedCount(), 2u);
    bundle->Unload();
    // One element means one Frame was destroyed, and true means its texture was still alive then.
    EXPECT_EQ(textureStoodAtTeardown, std::vector<bool>{true});
    EXPECT_EQ(bundle->loadedCount(), 0u);

    // The bytes are not decoded on opening, so a bad image still gives a bundle and fails at
    // LoadAsset.
    const auto broken = Open({{{"name", "pic"}, {"type", "backdrop-test"}, {"file", "a.png"}}},
                             {{"a.png", "not a png"}}, error);
    ASSERT_NE(broken, nullptr) << error;
    EXPECT_EQ(broken->LoadAsset<Frame>("pic"), nullptr);
    // Finding the text at position 0 makes this a prefix check, leaving the end of the message
    // free. The prefix joins the frame's entry to the texture's reason handed on by LoadFrame.
    EXPECT_EQ(
        broken->lastError().rfind("backdrop-test \"pic\" in x.bundle: a.png: not a PNG image", 0),
        0u)
        << broken->lastError();
}

}  // namespace
