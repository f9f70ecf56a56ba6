/*
 * Publishes a folder with a font, a material, a shader and a variant collection through the real
 * publishing step, opens the resulting bundle from disk and checks what the loaded assets hold.
 * SetUp does the publishing and opening for the fixture, so a failed assertion there keeps the
 * test body from running. The test then follows the bundle's count of loaded assets up to four
 * and, after Unload, back to zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Bundle.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Shader.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::AssetType;
using platform::assets::Bundle;
using wltest::PublishedTree;

// The test needs this font installed: copy_file in SetUp throws when the path does not exist.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One bundle of every kind that is not in the shared fixture, published for real.
class AssetKindsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path src = dir.path() / "src" / "misc" / "kinds";
        fs::create_directories(src);
        fs::copy_file(kFont, src / "Main.ttf");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before Publish reads them.
        std::ofstream(src / "Glow.mat") << R"({"shader": "UI/Default", "floats": {"_Power": 2.5},
            "colors": {"_Color": [1, 0, 0]}, "vectors": {"_Offset": [1, 2, 3, 4]},
            "keywords": ["GLOW_ON"]})";
        std::ofstream(src / "Outline.shader") << "// outline";
        std::ofstream(src / "Warm.shadervariants") << R"({"shaders": ["UI/Default", "Standard"]})";
        ASSERT_EQ(PublishedTree::Publish(dir.path() / "src", dir.path() / "out"), 0);
        std::string error;
        bundle = Bundle::LoadFromFile(
            (dir.path() / "out" / (wltest::Md5Hex("misc/kinds") + ".bundle")).string(), error);
        ASSERT_NE(bundle, nullptr) << error;
    }

    wltest::TempDir dir;
    std::unique_ptr<Bundle> bundle;
};

TEST_F(AssetKindsTest, FontsMaterialsShadersAndVariantCollectionsLoad) {
    auto* font = bundle->LoadAsset<platform::assets::Font>("Main");
    ASSERT_NE(font, nullptr) << bundle->lastError();
    EXPECT_GT(font->data.size(), 1000u);
    font->RequestCharactersInTexture("héllo");
    EXPECT_TRUE(font->HasCharacter(U'é'));
    // Five letters are requested but "l" comes twice, so four distinct characters are prepared.
    EXPECT_EQ(font->preparedCount(), 4u);

    auto* material = bundle->LoadAsset<platform::assets::Material>("Glow");
    ASSERT_NE(material, nullptr) << bundle->lastError();
    EXPECT_EQ(material->shaderName(), "UI/Default");
    EXPECT_FLOAT_EQ(material->GetFloat("_Power"), 2.5f);
    // The colour was written with three numbers, so its alpha comes out as 1.
    EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 1.0f);
    EXPECT_FLOAT_EQ(material->GetVector("_Offset").w, 4.0f);
    EXPECT_TRUE(material->IsKeywordEnabled("GLOW_ON"));

    auto* shader = bundle->LoadAsset<platform::assets::Shader>("Outline");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->name(), "Outline");
    auto* variants = bundle->LoadAsset<platform::assets::ShaderVariantCollection>("Warm");
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variants->shaders.size(), 2u);
    EXPECT_FALSE(variants->isWarmedUp());

    EXPECT_EQ(bundle->LoadAsset<platform::assets::Font>("Glow"), nullptr) << "kinds do not mix";
    // Main, Glow, Outline and Warm; the refused load of Glow as a font adds nothing.
    EXPECT_EQ(bundle->loadedCount(), 4u);
    bundle->Unload();
    EXPECT_EQ(bundle->loadedCount(), 0u);
}

}  // namespace
