/*
 * Declares paired writers and readers for vectors and quaternions, all static and without state;
 * the position lives in the writer or reader passed in.
 */
#pragma once

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace Client::Extensions {

// Positions and rotations in payloads, as consecutive little-endian floats.
class WireVectorExtensions {
  public:
    static void Put(platform::io::BinaryWriter& writer, platform::math::Vector2 v);
    static void Put(platform::io::BinaryWriter& writer, platform::math::Vector3 v);
    static void Put(platform::io::BinaryWriter& writer, platform::math::Quaternion q);
    // The readers are named by type because overloads cannot differ by return type alone, as the
    // Put overloads differ by argument.
    static platform::math::Vector2 GetVector2(platform::io::BinaryReader& reader);
    static platform::math::Vector3 GetVector3(platform::io::BinaryReader& reader);
    static platform::math::Quaternion GetQuaternion(platform::io::BinaryReader& reader);
};

}  // namespace Client::Extensions
