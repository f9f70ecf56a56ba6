/*
 * Writes and reads vectors and quaternions one component at a time, with no tag or count in front.
 * Each Put has a Get that reads the same components in the same order, so both ends must agree on
 * the type beforehand.
 */
#include "core/net/WireVectorExtensions.h"

namespace Client::Extensions {

using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;

void WireVectorExtensions::Put(platform::io::BinaryWriter& writer, Vector2 v) {
    writer.Write(v.x);
    writer.Write(v.y);
}

void WireVectorExtensions::Put(platform::io::BinaryWriter& writer, Vector3 v) {
    writer.Write(v.x);
    writer.Write(v.y);
    writer.Write(v.z);
}

// The scalar w goes last, and GetQuaternion relies on that.
void WireVectorExtensions::Put(platform::io::BinaryWriter& writer, Quaternion q) {
    writer.Write(q.x);
    writer.Write(q.y);
    writer.Write(q.z);
    writer.Write(q.w);
}

// Each read in its own statement: the order of the reads is the order on the wire.
Vector2 WireVectorExtensions::GetVector2(platform::io::BinaryReader& reader) {
    Vector2 v;
    v.x = reader.ReadSingle();
    v.y = reader.ReadSingle();
    return v;
}

// Reading a Vector3 where a Vector2 was written would consume the first float of whatever follows.
Vector3 WireVectorExtensions::GetVector3(platform::io::BinaryReader& reader) {
    Vector3 v;
    v.x = reader.ReadSingle();
    v.y = reader.ReadSingle();
    v.z = reader.ReadSingle();
    return v;
}

Quaternion WireVectorExtensions::GetQuaternion(platform::io::BinaryReader& reader) {
    Quaternion q;
    q.x = reader.ReadSingle();
    q.y = reader.ReadSingle();
    q.z = reader.ReadSingle();
    q.w = reader.ReadSingle();
    return q;
}

}  // namespace Client::Extensions
