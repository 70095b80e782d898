#pragma once
// ModelKit: the shared meshes and materials of the code-built models (houses, props, weapons,
// vehicles, characters) and small helpers that hang a model part under an object.
#include <string>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshRenderer;

namespace content::kit {

/// A shaded, flat-shaded material of this colour, shared by everyone who asks for the same colour
/// (so renderers of one mesh and colour draw in one batch).
MaterialPtr Shaded(const Color& color);
/// The same, with a glow added (lamps, sights, muzzle flashes that stay lit).
MaterialPtr Glowing(const Color& color, const Color& emission);
/// Alpha-blended, unlit and double-sided (zone walls, parachute canopies seen from below).
MaterialPtr Translucent(const Color& color);
/// Additive (muzzle flashes, smoke glow).
MaterialPtr Additive(const Color& color);

/// Unit shapes centred on the origin (white: the material gives the colour), built once.
MeshPtr UnitCube();
MeshPtr UnitSphere();
MeshPtr UnitCylinder();  // radius 0.5, height 1, along y
/// A cube whose top face is pulled in and whose corners are bevelled: reads as a boulder when
/// scaled; stays inside the unit box so a box collider fits it.
MeshPtr UnitRock();
/// A cone of radius 0.5 and height 1 standing on y = 0 (tree crowns, roofs of tents).
MeshPtr UnitCone();

/// A child object `name` under `parent` drawing `mesh` with `material`, placed at local position,
/// rotation and scale.
GameObject* Part(Transform* parent, const std::string& name, const MeshPtr& mesh, const MaterialPtr& material,
                 const Vector3& position, const Vector3& scale, const Quaternion& rotation = Quaternion::identity());
/// Shorthand for a box part.
GameObject* Box(Transform* parent, const std::string& name, const Color& color, const Vector3& position,
                const Vector3& size, const Quaternion& rotation = Quaternion::identity());
/// Shorthand for an empty child (an anchor or a group) at a local position and rotation.
GameObject* Anchor(Transform* parent, const std::string& name, const Vector3& position,
                   const Quaternion& rotation = Quaternion::identity());

/// Appends a box (centre, full size, rotation, all in the mesh's space) coloured by vertex colour.
void AppendBox(Mesh& into, const Vector3& center, const Vector3& size, const Quaternion& rotation,
               const Color& color);
/// A white material for meshes whose vertex colours carry the colour.
MaterialPtr VertexColored();
/// Every renderer under `root` stops being drawn beyond `metres` from the camera.
void SetDrawDistance(GameObject& root, float metres);
/// Draw distances by kind of object (metres): small loot, weapons, cars, rocks, fences.
constexpr float kLootDrawDistance = 120.0f;
constexpr float kWeaponDrawDistance = 160.0f;
constexpr float kCarDrawDistance = 450.0f;
constexpr float kRockDrawDistance = 500.0f;
constexpr float kFenceDrawDistance = 300.0f;

}  // namespace content::kit
