#pragma once
// HumanPose: what a state does to the humanoid bones at one moment: per bone a local rotation
// applied on top of the bone's rest rotation and an offset added to its rest local position.
// Rotations and offsets a pose leaves unset keep whatever the layers below gave them.
#include <array>
#include <bit>
#include <cstdint>

#include "platform/anim/HumanBodyBones.h"
#include "platform/math/Quaternion.h"

struct BonePose {
    Quaternion rotation = Quaternion::identity();  // parent space, after the rest rotation
    Vector3 offset;                                 // metres, parent space, added to the rest position
    bool hasRotation = false;
    bool hasOffset = false;
};

class HumanPose {
public:
    /// Every bone unset.
    void Clear() {
        for (uint32_t m = touched_; m; m &= m - 1) bones_[static_cast<size_t>(std::countr_zero(m))] = BonePose{};
        touched_ = 0;
    }

    /// Sets the bone's rotation (parent space, relative to rest).
    void SetRotation(HumanBodyBones bone, const Quaternion& rotation) {
        if (!InRange(bone) || !rotation.IsFinite()) return;
        BonePose& b = Touch(static_cast<int>(bone));
        b.rotation = rotation.normalized();
        b.hasRotation = true;
    }
    /// Sets the bone's rotation from Euler degrees (applied z, then x, then y).
    void SetEuler(HumanBodyBones bone, float xDeg, float yDeg, float zDeg) {
        SetRotation(bone, Quaternion::Euler(xDeg, yDeg, zDeg));
    }
    /// Turns a bone that points down at rest (arms, legs) so that it points along `direction`
    /// (parent space); keeps the rotation when the direction is zero.
    void PointDown(HumanBodyBones bone, const Vector3& direction);
    /// Sets the offset from the rest position (metres, parent space).
    void SetOffset(HumanBodyBones bone, const Vector3& offset) {
        if (!InRange(bone) || !offset.IsFinite()) return;
        BonePose& b = Touch(static_cast<int>(bone));
        b.offset = offset;
        b.hasOffset = true;
    }

    const BonePose& operator[](HumanBodyBones bone) const { return bones_[Index(bone)]; }
    BonePose& operator[](HumanBodyBones bone) { return Touch(Index(bone)); }
    bool IsSet(HumanBodyBones bone) const { return (*this)[bone].hasRotation || (*this)[bone].hasOffset; }
    /// Bit i stands for bone i: the bones that may be set (every bone written since the last
    /// Clear, also through operator[]); the others are unset.
    uint32_t touchedBones() const { return touched_; }

private:
    static bool InRange(HumanBodyBones bone) {
        return static_cast<int>(bone) >= 0 && static_cast<int>(bone) < kHumanBoneCount;
    }
    static int Index(HumanBodyBones bone) { return InRange(bone) ? static_cast<int>(bone) : 0; }
    BonePose& Touch(int i) {
        touched_ |= 1u << i;
        return bones_[static_cast<size_t>(i)];
    }
    static_assert(kHumanBoneCount <= 32, "touched_ has a bit per bone");
    std::array<BonePose, kHumanBoneCount> bones_{};
    uint32_t touched_ = 0;
};
