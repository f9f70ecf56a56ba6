/*
 * Ties the typed Bundle::LoadAsset<T> to the untyped one: the template asks AssetTypeOf<T>() which
 * type to look up, then casts the result to T. A specialization has to be declared before the
 * first use that would instantiate it, so code calling LoadAsset<T> for one of these classes needs
 * this header ahead of the call.
 */
#pragma once

// Which asset type each C++ class stands for, for Bundle::LoadAsset<T>.

#include "platform/assets/Bundle.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Shader.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/Texture.h"
#include "platform/audio/AudioClip.h"

namespace platform::assets {

// clang-format off
template <> inline AssetType AssetTypeOf<scene::GameObject>() { return AssetType::Template; }
// A full specialization is not inline by itself; without the keyword, two sources including this
// header would define the same function twice.
template <> inline AssetType AssetTypeOf<Texture>() { return AssetType::Texture; }
template <> inline AssetType AssetTypeOf<Sprite>() { return AssetType::Sprite; }
template <> inline AssetType AssetTypeOf<audio::AudioClip>() { return AssetType::Audio; }
template <> inline AssetType AssetTypeOf<TextAsset>() { return AssetType::Text; }
template <> inline AssetType AssetTypeOf<Font>() { return AssetType::Font; }
template <> inline AssetType AssetTypeOf<Shader>() { return AssetType::Shader; }
template <> inline AssetType AssetTypeOf<ShaderVariantCollection>() { return AssetType::ShaderVariants; }
template <> inline AssetType AssetTypeOf<Material>() { return AssetType::Material; }
template <> inline AssetType AssetTypeOf<BundleManifest>() { return AssetType::Manifest; }
// clang-format on

}  // namespace platform::assets
