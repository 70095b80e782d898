/*
 * Builds complete characters in code: rig, body, clothing, attach points, gear and hit colliders.
 * BuildCharacterModel picks a look by id, creates the rig, measures its limbs into a Figure and
 * passes that to the shaper functions, which append coloured boxes and balls to one mesh per bone.
 * ShapeFor keeps the meshes in a static cache, so a second model of the same character gets new
 * objects but the same meshes. The rig has to come first, because limb lengths, renderers, anchors
 * and colliders all depend on its bones. The layer is applied last so that it reaches everything
 * built before it.
 */
#include "content/templates/CharacterRig.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "content/templates/ItemTemplates.h"
#include "content/templates/ModelKit.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace content {

namespace {
using B = HumanBodyBones;

// Body sizes of the 1.8 m reference figure (metres, bone-local); widths also scale with the build.
constexpr float kReferenceHeight = 1.8f;
// Apart from kShinColliderShare, which is a plain ratio, these sizes belong to the reference
// figure and must be scaled before use, through Figure::Size, Figure::At or by hand.
constexpr float kHeadCentreRise = 0.09f;   // head bone -> middle of the skull
constexpr float kHeadCentreForward = 0.01f;
constexpr float kFaceFront = 0.115f;       // middle of the skull -> face, forward
constexpr float kBackDepth = 0.115f;       // chest bone -> back surface
constexpr float kClothInflate = 0.025f;    // cloth stands this far off the skin
constexpr float kArmColliderRadius = 0.05f;
constexpr float kForearmColliderRadius = 0.045f;
constexpr float kThighColliderRadius = 0.075f;
constexpr float kShinColliderRadius = 0.06f;
constexpr float kHeadColliderRadius = 0.12f;
constexpr float kShinColliderShare = 0.8f;  // lower-leg collider stops short of the ankle

const Color kSkinTones[] = {{0.96f, 0.80f, 0.69f}, {0.89f, 0.69f, 0.55f}, {0.78f, 0.57f, 0.42f},
                            {0.63f, 0.44f, 0.31f}, {0.46f, 0.31f, 0.21f}, {0.36f, 0.24f, 0.16f}};
const Color kHairColours[] = {{0.08f, 0.07f, 0.06f}, {0.25f, 0.16f, 0.10f}, {0.42f, 0.28f, 0.16f},
                              {0.85f, 0.72f, 0.45f}, {0.60f, 0.25f, 0.10f}, {0.62f, 0.62f, 0.62f}};
// The array length is fixed by kCharacterCount. Raising the count without adding names would leave
// null pointers at the end, and MakeLooks builds a std::string from each entry.
const char* const kNames[kCharacterCount] = {
    "Ryan",  "Ava",   "Marco", "Lena",  "Kenji", "Sofia", "Omar",  "Mia",   "Viktor", "Zara",  "Diego", "Nora", "Jamal",
    "Elin",  "Tariq", "Hana",  "Lucas", "Priya", "Sven",  "Amara", "Felix", "Yuki",  "Rafael", "Ines", "Bruno"};

// In this list and the ones below, a name's position is its piece index. The shapers switch on
// that same number, so reordering a list would pair names with the wrong shapes.
const char* const kShirtNames[] = {"TShirtWhite", "TShirtRed", "JacketBlack", "HoodieGrey", "CamoShirt", "TacticalVest"};
const char* const kPantsNames[] = {"JeansBlue", "CargoKhaki", "TrackBlack", "CamoPants", "ShortsGrey"};
const char* const kShoeNames[] = {"SneakersWhite", "BootsBrown", "BootsBlack", "SneakersRed"};
const char* const kHeadNames[] = {"Plain", "Beard", "Glasses", "Moustache", "WarPaint"};
const char* const kCapNames[] = {"ShortHair", "LongHair", "Mohawk", "BaseballCap", "Beanie", "Bandana"};
const char* const kMaskNames[] = {"GasMask", "BandanaMask", "Balaclava", "SkullMask"};

// The array length is deduced, so a name added to a list reaches OutfitPieceNames, and the build
// loop that runs over it, without a count to update.
template <size_t N>
std::vector<std::string> ToVector(const char* const (&names)[N]) {
    return std::vector<std::string>(std::begin(names), std::end(names));
}

// The figure a piece is shaped for: height scale, width scale and the limb lengths of the rig.
struct Figure {
    // Borrowed, not owned: it points into the static vector behind CharacterLooks. Shapers read
    // the skin and hair colours through it.
    const CharacterLook* look = nullptr;
    // Look 1 is 1.84 m tall, so s = 1.84 / 1.8, about 1.022.
    float s = 1.0f;  // height / reference
    float b = 1.0f;  // build
    // Real metres of this figure, measured on the rig by BuildCharacterModel. The height is
    // already in them, so code that uses them must not multiply by s again.
    float upperArm = 0.28f, lowerArm = 0.26f, upperLeg = 0.44f, lowerLeg = 0.42f;
    // A size in reference metres scaled for this figure (x and z also by the build).
    Vector3 Size(float x, float y, float z) const { return {x * s * b, y * s, z * s * b}; }
    // Scales by height alone, for positions and for parts such as the head that ignore the build.
    // With s = 1.022 and b = 1.045, an x of 0.32 becomes 0.327 here but 0.342 through Size.
    Vector3 At(float x, float y, float z) const { return {x * s, y * s, z * s}; }
    Vector3 HeadCentre() const { return At(0.0f, kHeadCentreRise, kHeadCentreForward); }
};

// The meshes of one piece, one per bone it covers, in that bone's space with vertex colours.
class PieceShape {
public:
    // Repeated calls for one bone add to the same mesh, so a piece ends up with one mesh per bone
    // however many boxes it has. Centre and size must already be scaled for the figure.
    void Box(B bone, const Vector3& centre, const Vector3& size, const Color& colour) {
        kit::AppendBox(MeshFor(bone), centre, size, Quaternion::identity(), colour);
    }
    // The shared unit sphere is stretched by the size through the matrix, so unequal axes give an
    // ellipsoid.
    void Ball(B bone, const Vector3& centre, const Vector3& size, const Color& colour) {
        MeshFor(bone).Append(*kit::UnitSphere(), Matrix4x4::TRS(centre, Quaternion::identity(), size), colour);
    }
    // Returned by mutable reference so that ShapeFor can move the map into its cache; the shape is
    // not used after that.
    std::map<B, MeshPtr>& meshes() { return meshes_; }

private:
    // Creates the mesh on the first request for a bone. A bone that a shaper never touches gets no
    // entry, and MakePiece then makes no object for it.
    Mesh& MeshFor(B bone) {
        auto& m = meshes_[bone];
        if (!m) m = std::make_shared<Mesh>(std::string(HumanBodyBoneName(bone)));
        return *m;
    }
    std::map<B, MeshPtr> meshes_;
};

// Scales the colour channels and keeps alpha. Nothing is clamped, so k should stay between 0 and
// 1.
Color Darker(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// ---- the bare body ----
void ShapeBody(const Figure& f, PieceShape& p) {
    const Color skin = f.look->skin;
    p.Box(B::Hips, f.At(0, -0.01f, 0), f.Size(0.32f, 0.16f, 0.20f), skin);
    p.Box(B::Spine, f.At(0, 0.06f, 0), f.Size(0.30f, 0.14f, 0.19f), skin);
    p.Box(B::Chest, f.At(0, 0.07f, 0), f.Size(0.34f, 0.16f, 0.21f), skin);
    p.Box(B::UpperChest, f.At(0, 0.07f, 0), f.Size(0.38f, 0.15f, 0.22f), skin);
    p.Box(B::Neck, f.At(0, 0.08f, 0), f.Size(0.09f, 0.16f, 0.09f), skin);
    // Sized with At rather than Size, so a broad build does not widen the head. Face parts, hair,
    // caps and masks are sized the same way and therefore keep fitting it.
    p.Ball(B::Head, f.HeadCentre(), f.At(0.20f, 0.24f, 0.22f), skin);
    // Size gets a zero y and the measured bone length is added afterwards, since that length is
    // already to scale. The extra 0.02 overlaps the joints: a 0.28 upper arm at s = 1 gives a 0.30
    // box from +0.01 to -0.29 along the bone.
    for (B arm : {B::LeftUpperArm, B::RightUpperArm})
        p.Box(arm, Vector3(0, -f.upperArm * 0.5f, 0), f.Size(0.09f, 0, 0.09f) + Vector3(0, f.upperArm + 0.02f * f.s, 0), skin);
    for (B arm : {B::LeftLowerArm, B::RightLowerArm})
        p.Box(arm, Vector3(0, -f.lowerArm * 0.5f, 0), f.Size(0.075f, 0, 0.075f) + Vector3(0, f.lowerArm, 0), skin);
    for (B hand : {B::LeftHand, B::RightHand}) p.Box(hand, f.At(0, -0.08f, 0), f.Size(0.06f, 0.16f, 0.09f), skin);
    // Thighs get the same 0.01 overhang at both ends as the upper arms, which covers the hip and
    // the knee.
    for (B leg : {B::LeftUpperLeg, B::RightUpperLeg})
        p.Box(leg, Vector3(0, -f.upperLeg * 0.5f, 0), f.Size(0.14f, 0, 0.15f) + Vector3(0, f.upperLeg + 0.02f * f.s, 0), skin);
    for (B leg : {B::LeftLowerLeg, B::RightLowerLeg})
        p.Box(leg, Vector3(0, -f.lowerLeg * 0.5f, 0), f.Size(0.11f, 0, 0.12f) + Vector3(0, f.lowerLeg, 0), skin);
    for (B foot : {B::LeftFoot, B::RightFoot}) p.Box(foot, f.At(0, -0.04f, 0.05f), f.Size(0.10f, 0.08f, 0.24f), skin);
    // Eyes belong to every face.
    const Vector3 face = f.HeadCentre() + f.At(0, 0, kFaceFront);
    for (float side : {-1.0f, 1.0f})
        p.Box(B::Head, face + f.At(side * 0.04f, 0.02f, 0), f.At(0.03f, 0.02f, 0.012f), Color(0.1f, 0.1f, 0.12f));
    // The nose is centred 0.01 further forward than the eyes and mouth and is deeper, so it stands
    // out from them; the darker skin tone sets it off.
    p.Box(B::Head, face + f.At(0, -0.01f, 0.01f), f.At(0.025f, 0.04f, 0.03f), Darker(skin, 0.9f));
    p.Box(B::Head, face + f.At(0, -0.05f, 0), f.At(0.06f, 0.012f, 0.012f), Color(0.45f, 0.18f, 0.16f));
}

// ---- shirts ----
void ShapeTorso(const Figure& f, PieceShape& p, const Color& c) {
    // Added to the full width and depth, so at s = b = 1 each side of the cloth stands 0.0125 m
    // outside the body box of the same bone. The body is still drawn underneath, so cloth that is
    // no larger than the skin would not hide it.
    const float d = kClothInflate;
    p.Box(B::Hips, f.At(0, 0.05f, 0), f.Size(0.32f + d, 0.06f, 0.20f + d), c);
    p.Box(B::Spine, f.At(0, 0.06f, 0), f.Size(0.30f + d, 0.15f, 0.19f + d), c);
    p.Box(B::Chest, f.At(0, 0.07f, 0), f.Size(0.34f + d, 0.17f, 0.21f + d), c);
    p.Box(B::UpperChest, f.At(0, 0.07f, 0), f.Size(0.38f + d, 0.16f, 0.22f + d), c);
}
void ShapeSleeves(const Figure& f, PieceShape& p, const Color& c, bool longSleeves) {
    const float d = kClothInflate;
    for (B arm : {B::LeftUpperArm, B::RightUpperArm}) {
        // Long sleeves use the full length of the body's arm box; short ones stop at 55 % of the
        // bone, 0.154 m on a 0.28 m upper arm.
        const float len = longSleeves ? f.upperArm + 0.02f * f.s : f.upperArm * 0.55f;
        // Shifting the centre by 0.01 keeps the top edge at +0.01 for both lengths, level with the
        // skin box at the shoulder. Only the lower edge moves with len.
        p.Box(arm, Vector3(0, -len * 0.5f + 0.01f * f.s, 0), f.Size(0.09f + d, 0, 0.09f + d) + Vector3(0, len, 0), c);
    }
    if (!longSleeves) return;
    // Covers the forearm from the elbow down to 90 % of its length, so on a 0.26 m forearm the
    // last 0.026 m above the hand stays bare.
    for (B arm : {B::LeftLowerArm, B::RightLowerArm})
        p.Box(arm, Vector3(0, -f.lowerArm * 0.45f, 0), f.Size(0.075f + d, 0, 0.075f + d) + Vector3(0, f.lowerArm * 0.9f, 0), c);
}
// Each case lays down torso and sleeves first and then adds its details. An index outside 0 to 4
// takes the vest branch, which is the shape for index 5.
void ShapeShirt(int index, const Figure& f, PieceShape& p) {
    switch (index) {
        case 0:
            ShapeTorso(f, p, Color(0.92f, 0.92f, 0.90f));
            ShapeSleeves(f, p, Color(0.92f, 0.92f, 0.90f), false);
            break;
        case 1:
            ShapeTorso(f, p, Color(0.75f, 0.15f, 0.15f));
            ShapeSleeves(f, p, Color(0.75f, 0.15f, 0.15f), false);
            break;
        case 2: {
            const Color c(0.12f, 0.12f, 0.14f);
            ShapeTorso(f, p, c);
            ShapeSleeves(f, p, c, true);
            p.Box(B::UpperChest, f.At(0, 0.16f, -0.02f), f.Size(0.2f, 0.05f, 0.2f), Darker(c, 0.8f));  // collar
            p.Box(B::Chest, f.At(0, 0.07f, 0.125f), f.At(0.015f, 0.3f, 0.01f), Color(0.6f, 0.6f, 0.62f));  // zip
            break;
        }
        case 3: {
            const Color c(0.50f, 0.50f, 0.52f);
            ShapeTorso(f, p, c);
            ShapeSleeves(f, p, c, true);
            p.Box(B::UpperChest, f.At(0, 0.17f, -0.12f), f.Size(0.24f, 0.14f, 0.08f), Darker(c, 0.85f));  // hood
            p.Box(B::Spine, f.At(0, 0.05f, 0.11f), f.Size(0.2f, 0.08f, 0.02f), Darker(c, 0.85f));         // pocket
            break;
        }
        case 4: {
            const Color c(0.33f, 0.40f, 0.22f);
            ShapeTorso(f, p, c);
            ShapeSleeves(f, p, c, true);
            for (float side : {-1.0f, 1.0f})
                p.Box(B::Chest, f.At(side * 0.08f, 0.09f, 0.115f), f.Size(0.08f, 0.07f, 0.02f), Color(0.25f, 0.3f, 0.16f));
            p.Box(B::Spine, f.At(0.06f, 0.04f, 0.105f), f.Size(0.1f, 0.06f, 0.02f), Color(0.42f, 0.36f, 0.22f));
            break;
        }
        default: {
            const Color shirt(0.30f, 0.30f, 0.28f), vest(0.20f, 0.22f, 0.18f);
            ShapeTorso(f, p, shirt);
            ShapeSleeves(f, p, shirt, false);
            // Twice the inflate puts the vest outside the shirt below it: 0.39 m wide against
            // 0.365 m at the chest.
            const float d = 2.0f * kClothInflate;
            // The whole shell hangs on the chest bone although it is taller than the chest box, so
            // it moves as one stiff plate instead of bending with the spine.
            p.Box(B::Chest, f.At(0, 0.09f, 0), f.Size(0.34f + d, 0.26f, 0.21f + d), vest);
            for (float side : {-1.0f, 1.0f})
                p.Box(B::Spine, f.At(side * 0.08f, 0.06f, 0.13f), f.Size(0.07f, 0.09f, 0.04f), Darker(vest, 0.8f));
            break;
        }
    }
}

// ---- pants ----
void ShapePants(int index, const Figure& f, PieceShape& p) {
    static const Color kColours[] = {{0.20f, 0.30f, 0.55f}, {0.60f, 0.55f, 0.40f}, {0.10f, 0.10f, 0.12f},
                                     {0.35f, 0.38f, 0.25f}, {0.45f, 0.45f, 0.47f}};
    // The modulo keeps the lookup inside the table, which has one colour per entry of kPantsNames.
    // A sixth pair of pants would reuse the first colour until the table and the modulo grow.
    const Color c = kColours[index % 5];
    const float d = kClothInflate;
    // Index 4 is ShortsGrey. It shortens the thigh boxes to 60 % of the bone and skips the lower
    // legs altogether.
    const bool shorts = index == 4;
    p.Box(B::Hips, f.At(0, -0.01f, 0), f.Size(0.32f + d, 0.18f, 0.20f + d), c);
    // The belt is 0.01 m wider and deeper than the trousers and the shirt's hip box, so it shows
    // around both.
    p.Box(B::Hips, f.At(0, 0.075f, 0), f.Size(0.33f + d, 0.025f, 0.21f + d), Darker(c, 0.6f));  // belt
    for (B leg : {B::LeftUpperLeg, B::RightUpperLeg}) {
        const float len = shorts ? f.upperLeg * 0.6f : f.upperLeg + 0.02f * f.s;
        p.Box(leg, Vector3(0, -len * 0.5f + 0.01f * f.s, 0), f.Size(0.14f + d, 0, 0.15f + d) + Vector3(0, len, 0), c);
        // The pocket goes on the outer side of each thigh: the left leg lies towards negative x,
        // so its offset is negative and the right leg's is positive.
        if (index == 1)  // cargo pockets
            p.Box(leg, Vector3(0, -f.upperLeg * 0.55f, 0) + f.At(leg == B::LeftUpperLeg ? -0.09f : 0.09f, 0, 0),
                  f.Size(0.03f, 0.12f, 0.11f), Darker(c, 0.85f));
        if (index == 2)  // track stripe
            p.Box(leg, Vector3(0, -f.upperLeg * 0.5f, 0) + f.At(leg == B::LeftUpperLeg ? -0.085f : 0.085f, 0, 0),
                  f.Size(0.012f, 0, 0.03f) + Vector3(0, f.upperLeg, 0), Color(0.9f, 0.9f, 0.9f));
    }
    if (shorts) return;
    // Runs from 2 % to 92 % of the shin, which leaves the ankle clear for the foot and shoe.
    for (B leg : {B::LeftLowerLeg, B::RightLowerLeg})
        p.Box(leg, Vector3(0, -f.lowerLeg * 0.47f, 0), f.Size(0.11f + d, 0, 0.12f + d) + Vector3(0, f.lowerLeg * 0.9f, 0), c);
}

// ---- shoes ----
void ShapeShoes(int index, const Figure& f, PieceShape& p) {
    static const Color kColours[] = {{0.92f, 0.92f, 0.92f}, {0.40f, 0.26f, 0.14f}, {0.10f, 0.10f, 0.10f},
                                     {0.80f, 0.12f, 0.12f}};
    const Color c = kColours[index % 4];
    // Boots differ from sneakers in a sole derived from their own colour and in a shaft on the
    // lower leg.
    const bool boots = index == 1 || index == 2;
    for (B foot : {B::LeftFoot, B::RightFoot}) {
        p.Box(foot, f.At(0, -0.035f, 0.05f), f.Size(0.115f, 0.09f, 0.27f), c);
        // The sole is wider and longer than the upper and reaches down to -0.085 m, 0.005 m below
        // the bare foot.
        p.Box(foot, f.At(0, -0.075f, 0.05f), f.Size(0.12f, 0.02f, 0.28f), boots ? Darker(c, 0.6f) : Color(0.2f, 0.2f, 0.2f));
    }
    if (!boots) return;
    // The shaft belongs to the lower-leg bone, so it follows the shin while the shoe follows the
    // foot. It starts at the ankle, at -lowerLeg, and rises 0.14 m at s = 1.
    for (B leg : {B::LeftLowerLeg, B::RightLowerLeg})
        p.Box(leg, Vector3(0, -f.lowerLeg + 0.07f * f.s, 0), f.Size(0.135f, 0.14f, 0.145f), c);
}

// ---- faces ----
void ShapeHead(int index, const Figure& f, PieceShape& p) {
    // The same face point as in ShapeBody. These features are laid over the eyes, nose and mouth
    // already drawn there, so a change to one calculation needs the other changed too.
    const Vector3 face = f.HeadCentre() + f.At(0, 0, kFaceFront);
    // Beard, moustache and temple tufts take the look's hair colour, one reason why the mesh cache
    // has to be keyed by character.
    const Color hair = f.look->hair;
    switch (index) {
        case 1: p.Box(B::Head, face + f.At(0, -0.07f, -0.03f), f.At(0.18f, 0.09f, 0.08f), hair); break;
        case 2:
            for (float side : {-1.0f, 1.0f})
                p.Box(B::Head, face + f.At(side * 0.045f, 0.02f, 0.012f), f.At(0.05f, 0.035f, 0.01f), Color(0.05f, 0.05f, 0.06f));
            p.Box(B::Head, face + f.At(0, 0.025f, 0.012f), f.At(0.05f, 0.008f, 0.01f), Color(0.05f, 0.05f, 0.06f));
            break;
        case 3: p.Box(B::Head, face + f.At(0, -0.035f, 0.008f), f.At(0.07f, 0.015f, 0.015f), hair); break;
        case 4:
            for (float side : {-1.0f, 1.0f})
                p.Box(B::Head, face + f.At(side * 0.045f, -0.005f, 0.004f), f.At(0.05f, 0.012f, 0.01f), Color(0.08f, 0.08f, 0.08f));
            break;
        default: break;  // the plain face: eyes, nose and mouth come with the body
    }
    // A tuft of hair at the temples so that faces read the same under any cap.
    for (float side : {-1.0f, 1.0f})
        p.Box(B::Head, f.HeadCentre() + f.At(side * 0.1f, 0.04f, -0.01f), f.At(0.02f, 0.05f, 0.08f), hair);
}

// ---- caps and hair ----
void ShapeCap(int index, const Figure& f, PieceShape& p) {
    const Vector3 c = f.HeadCentre();
    const Color hair = f.look->hair;
    // Shared by short and long hair: a slab on top and one down the back of the skull. Long hair
    // adds to it a longer back panel and two side panels.
    auto shortHair = [&] {
        p.Box(B::Head, c + f.At(0, 0.095f, -0.005f), f.At(0.21f, 0.07f, 0.23f), hair);
        p.Box(B::Head, c + f.At(0, 0.03f, -0.085f), f.At(0.21f, 0.12f, 0.07f), hair);
    };
    switch (index) {
        case 0: shortHair(); break;
        case 1:
            shortHair();
            p.Box(B::Head, c + f.At(0, -0.03f, -0.095f), f.At(0.22f, 0.26f, 0.07f), hair);
            for (float side : {-1.0f, 1.0f})
                p.Box(B::Head, c + f.At(side * 0.105f, -0.02f, -0.03f), f.At(0.03f, 0.2f, 0.12f), hair);
            break;
        case 2:
            p.Box(B::Head, c + f.At(0, 0.125f, -0.01f), f.At(0.05f, 0.08f, 0.22f), hair);
            p.Box(B::Head, c + f.At(0, 0.03f, -0.09f), f.At(0.12f, 0.1f, 0.05f), hair);
            break;
        case 3: {
            const Color cap(0.75f, 0.12f, 0.12f);
            p.Box(B::Head, c + f.At(0, 0.1f, -0.005f), f.At(0.22f, 0.08f, 0.235f), cap);
            // The peak overlaps the crown so that no gap shows: the crown's front is at z = 0.1125
            // and the peak runs from 0.10 to 0.20.
            p.Box(B::Head, c + f.At(0, 0.07f, 0.15f), f.At(0.2f, 0.015f, 0.1f), Darker(cap, 0.8f));
            // Hair below the cap at the back of the head, since this piece replaces the hair
            // pieces while it is shown.
            p.Box(B::Head, c + f.At(0, 0.0f, -0.09f), f.At(0.2f, 0.08f, 0.06f), hair);
            break;
        }
        case 4: {
            const Color beanie(0.15f, 0.3f, 0.2f);
            p.Box(B::Head, c + f.At(0, 0.09f, -0.005f), f.At(0.225f, 0.12f, 0.24f), beanie);
            // The folded rim is slightly wider and deeper than the beanie (0.232 against 0.225 m
            // across), otherwise the beanie's own box would cover it.
            p.Box(B::Head, c + f.At(0, 0.04f, -0.005f), f.At(0.232f, 0.04f, 0.245f), Darker(beanie, 0.8f));
            break;
        }
        default: {
            const Color band(0.7f, 0.2f, 0.15f);
            p.Box(B::Head, c + f.At(0, 0.09f, -0.005f), f.At(0.215f, 0.07f, 0.235f), band);
            // The knot spans z from -0.15 to -0.11 and so pokes out behind the band, whose back is
            // at -0.1225.
            p.Box(B::Head, c + f.At(0, 0.06f, -0.13f), f.At(0.06f, 0.05f, 0.04f), Darker(band, 0.8f));
            break;
        }
    }
}

// ---- masks (plain parts under the mask point, which sits on the face) ----
GameObject* BuildMask(Transform* maskPos, int index, const Figure& f) {
    // The index is used to read kMaskNames directly, so it must be a valid mask index; the caller
    // loops over exactly that list.
    GameObject* root = kit::Anchor(maskPos, kMaskNames[index], Vector3::zero());
    const float s = f.s;
    switch (index) {
        case 0:
            kit::Box(root->transform(), "Face", Color(0.15f, 0.16f, 0.15f), Vector3(0, -0.02f, 0.02f) * s, Vector3(0.15f, 0.11f, 0.05f) * s);
            // The quarter turn about x lays the cylinder's own y axis along z, so the filter
            // sticks out of the face instead of standing upright.
            kit::Part(root->transform(), "Filter", kit::UnitCylinder(), kit::Shaded(Color(0.3f, 0.32f, 0.3f)),
                      Vector3(0, -0.05f, 0.07f) * s, Vector3(0.06f, 0.05f, 0.06f) * s, Quaternion::Euler(90, 0, 0));
            for (float side : {-1.0f, 1.0f})
                kit::Box(root->transform(), "Lens", Color(0.3f, 0.45f, 0.5f), Vector3(side * 0.04f, 0.02f, 0.04f) * s,
                         Vector3(0.045f, 0.035f, 0.01f) * s);
            break;
        case 1:
            kit::Box(root->transform(), "Cloth", Color(0.2f, 0.25f, 0.55f), Vector3(0, -0.045f, 0.0f) * s, Vector3(0.2f, 0.09f, 0.03f) * s);
            break;
        case 2:
            // The mask point lies 0.11 m in front of the skull's middle, so z = -0.11 brings the
            // hood back to be centred on the head, which it encloses on all sides.
            kit::Box(root->transform(), "Hood", Color(0.06f, 0.06f, 0.07f), Vector3(0, 0.0f, -0.11f) * s, Vector3(0.23f, 0.27f, 0.245f) * s);
            break;
        default:
            kit::Box(root->transform(), "Plate", Color(0.9f, 0.9f, 0.86f), Vector3(0, -0.01f, 0.01f) * s, Vector3(0.17f, 0.2f, 0.03f) * s);
            for (float side : {-1.0f, 1.0f})
                kit::Box(root->transform(), "Eye", Color(0.05f, 0.05f, 0.05f), Vector3(side * 0.04f, 0.02f, 0.026f) * s,
                         Vector3(0.04f, 0.035f, 0.005f) * s);
            break;
    }
    // Masks start hidden. BuildCharacterModel does not call ShowPiece for them as it does for the
    // other groups.
    root->SetActive(false);
    return root;
}

using PieceShaper = void (*)(int index, const Figure&, PieceShape&);
// Negative so that it cannot share a cache key with an outfit group, whose valid values start at
// 0.
constexpr int kBodySlot = -1;  // the bare body, before the outfit groups

// Meshes are cached per character and piece (outfit group or the body, and the piece's index):
// every bot wearing the same piece shares them.
const std::map<B, MeshPtr>& ShapeFor(int characterId, int slot, int index, const Figure& f, PieceShaper shaper) {
    // The Figure is not part of the key. This works because a character id fixes its look and with
    // it the proportions; if one id could be built in different sizes, the size would have to join
    // the key.
    static std::map<std::tuple<int, int, int>, std::map<B, MeshPtr>> cache;
    const auto k = std::make_tuple(characterId, slot, index);
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    PieceShape shape;
    shaper(index, f, shape);
    // Map nodes do not move when others are inserted, so the returned reference stays valid while
    // further pieces are cached.
    return cache.emplace(k, std::move(shape.meshes())).first->second;
}

// One switchable piece: an object under `group` with one part per bone, each drawn with its bone.
GameObject* MakePiece(Transform* group, const std::string& name, const std::map<B, MeshPtr>& meshes,
                      Transform* const* bones) {
    GameObject* piece = GameObject::Create(name, group);
    for (const auto& [bone, mesh] : meshes) {
        GameObject* part = GameObject::Create(name + "." + std::string(HumanBodyBoneName(bone)), piece->transform());
        auto* r = part->AddComponent<SkinnedMeshRenderer>();
        // The mesh is shared with the cache and with other models of this character. Changing its
        // vertices through one model would change them all.
        r->mesh = mesh;
        r->sharedMaterial = kit::VertexColored();
        // The vertices are in bone space, so this link is what places the part; the part object's
        // own position under the outfit folder is not set.
        r->rootBone = bones[static_cast<int>(bone)];
    }
    return piece;
}

// Walks the hierarchy depth first. Objects attached after the call keep whatever layer they had.
void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// Puts the collider on the bone's own object, so it moves with the animation, and tags that same
// object so that a hit can be told by tag.
template <class C>
C* AddCollider(Transform* bone, const std::string& tag) {
    bone->gameObject()->SetTag(tag);
    return bone->gameObject()->AddComponent<C>();
}

// Adds eleven colliders: hips, chest, head and two for each arm and leg. They are sized from the
// Figure, not from the clothes, so changing outfit does not change what can be hit.
void AddBodyColliders(const Figure& f, Transform* const* bones, const std::string& tag) {
    auto* hips = AddCollider<BoxCollider>(bones[static_cast<int>(B::Hips)], tag);
    hips->SetSize(f.Size(0.32f, 0.18f, 0.20f));
    auto* chest = AddCollider<BoxCollider>(bones[static_cast<int>(B::Chest)], tag);
    // At s = 1 the box reaches from -0.05 to 0.25 m along the chest bone, well past the chest
    // itself, since the spine and upper chest get no collider of their own.
    chest->SetCenter(f.At(0, 0.1f, 0));
    chest->SetSize(f.Size(0.38f, 0.30f, 0.22f));
    auto* head = AddCollider<SphereCollider>(bones[static_cast<int>(B::Head)], tag);
    head->SetCenter(f.HeadCentre());
    // Scaled by height alone, like the head mesh.
    head->SetRadius(kHeadColliderRadius * f.s);
    // Limbs hang down their bone's negative y, so the capsule's centre is half its height below
    // the joint. For a shin of 0.42 m and a share of 0.8 the height is 0.336, the centre is at
    // -0.168 and the last 0.084 m above the ankle stays free.
    auto limb = [&](B bone, float length, float radius, float share) {
        auto* c = AddCollider<CapsuleCollider>(bones[static_cast<int>(bone)], tag);
        c->SetDirection(1);
        c->SetRadius(radius * f.s * f.b);
        c->SetHeight(length * share);
        c->SetCenter(Vector3(0, -length * share * 0.5f, 0));
    };
    for (B arm : {B::LeftUpperArm, B::RightUpperArm}) limb(arm, f.upperArm, kArmColliderRadius, 1.0f);
    // The extra 0.12 m carries the capsule past the wrist, because the hand bones get no collider.
    for (B arm : {B::LeftLowerArm, B::RightLowerArm})
        limb(arm, f.lowerArm + 0.12f * f.s, kForearmColliderRadius, 1.0f);  // the hand too
    for (B leg : {B::LeftUpperLeg, B::RightUpperLeg}) limb(leg, f.upperLeg, kThighColliderRadius, 1.0f);
    for (B leg : {B::LeftLowerLeg, B::RightLowerLeg}) limb(leg, f.lowerLeg, kShinColliderRadius, kShinColliderShare);
}

// Derives the looks from the index by modular arithmetic instead of random numbers, so an id gives
// the same character on each run and on each machine.
std::vector<CharacterLook> MakeLooks() {
    std::vector<CharacterLook> looks;
    for (int i = 0; i < kCharacterCount; ++i) {
        CharacterLook l;
        l.name = kNames[i];
        // The remainder runs from 0 to 10, giving heights from 1.70 to 1.90 m. The next line works
        // the same way with 0 to 8, for builds from 0.92 to 1.12.
        l.height = 1.70f + static_cast<float>((i * 7) % 11) * 0.02f;
        l.build = 0.92f + static_cast<float>((i * 5) % 9) * 0.025f;
        // Adding i / 6 shifts the sequence after every six characters. Look 0 gets tone 0 and look
        // 6 gets (30 + 1) % 6 = 1; without the shift it would repeat tone 0.
        l.skin = kSkinTones[(i * 5 + i / 6) % 6];
        l.hair = kHairColours[(i * 3 + 1) % 6];
        // The divisors here and below equal the lengths of the shirt, pants, shoe, head and cap
        // lists, which keeps the indices in range. A longer list needs a larger divisor before its
        // new pieces can turn up in a look.
        l.shirt = i % 6;
        l.pants = (i * 2) % 5;
        l.shoes = i % 4;
        l.head = (i * 3) % 5;
        l.cap = (i * 7) % 6;
        looks.push_back(l);
    }
    // The first look is the one every bot starts in: plain and readable.
    looks[0].shirt = 4;
    // These indices select CamoShirt, CargoKhaki, BootsBrown, the plain face and ShortHair.
    looks[0].pants = 1;
    looks[0].shoes = 1;
    looks[0].head = 0;
    looks[0].cap = 0;
    return looks;
}
}  // namespace

// Built on the first call and never changed, so references and pointers to single looks, such as
// Figure::look, stay valid while the program runs.
const std::vector<CharacterLook>& CharacterLooks() {
    static const std::vector<CharacterLook> looks = MakeLooks();
    return looks;
}

const std::vector<std::string>& OutfitPieceNames(OutfitGroup group) {
    // Indexed by the numeric value of OutfitGroup, so the rows must stand in the order of that
    // enum. A new group needs its row here as well, because the range check below goes by
    // OutfitGroup::Count and not by the table's length.
    static const std::vector<std::string> names[] = {ToVector(kShirtNames), ToVector(kPantsNames), ToVector(kShoeNames),
                                                     ToVector(kHeadNames),  ToVector(kCapNames),   ToVector(kMaskNames)};
    static const std::vector<std::string> none;
    const int g = static_cast<int>(group);
    // Count itself or any other value outside the range yields the empty list, so a loop over the
    // result simply does nothing.
    return g >= 0 && g < static_cast<int>(OutfitGroup::Count) ? names[g] : none;
}

CharacterModel* BuildCharacterModel(GameObject& root, int characterId, const CharacterBuildOptions& options) {
    if (characterId < 0 || characterId >= kCharacterCount) {
        Debug::LogWarning("BuildCharacterModel: character ", characterId, " does not exist (0..", kCharacterCount - 1,
                          "); building character 0");
        characterId = 0;
    }
    const CharacterLook& look = CharacterLooks()[static_cast<size_t>(characterId)];
    std::shared_ptr<const Avatar> avatar = BuildHumanoidRig(root, look.height);

    // Bones are looked up once by name and kept by enum value, so all later steps index this array
    // instead of searching the hierarchy again.
    Transform* bones[kHumanBoneCount] = {};
    for (int i = 0; i < kHumanBoneCount; ++i)
        bones[i] = root.transform()->FindDeep(HumanBodyBoneName(static_cast<B>(i)));
    Figure f;
    f.look = &look;
    f.s = look.height / kReferenceHeight;
    f.b = look.build;
    // A child bone's offset from its parent is the parent's length: the forearm's local position
    // gives the upper arm, the hand's gives the forearm. The left side is measured and used for
    // both. This has to happen before any shaping, or the meshes would be cut to the default
    // lengths.
    f.upperArm = bones[static_cast<int>(B::LeftLowerArm)]->localPosition().magnitude();
    f.lowerArm = bones[static_cast<int>(B::LeftHand)]->localPosition().magnitude();
    f.upperLeg = bones[static_cast<int>(B::LeftLowerLeg)]->localPosition().magnitude();
    f.lowerLeg = bones[static_cast<int>(B::LeftFoot)]->localPosition().magnitude();

    auto* model = root.AddComponent<CharacterModel>();
    model->characterId = characterId;
    model->avatar = avatar;

    // Outfit: the bare body always, then one piece shown per group.
    GameObject* outfit = GameObject::Create("Outfit", root.transform());
    // The lambda drops the unused index so that ShapeBody fits PieceShaper. It must stay free of
    // captures, since PieceShaper is a plain function pointer.
    MakePiece(outfit->transform(), "Body",
              ShapeFor(characterId, kBodySlot, 0, f, [](int, const Figure& fig, PieceShape& p) { ShapeBody(fig, p); }),
              bones);
    struct GroupDef {
        OutfitGroup group;
        const char* folder;
        PieceShaper shape;
        int shown;
    };
    // Masks are absent from this table because they are ordinary parts on the face, not meshes per
    // bone, and need the mask anchor that is made further down.
    const GroupDef groups[] = {
        {OutfitGroup::Shirts, "Shirts", ShapeShirt, look.shirt},
        {OutfitGroup::Pants, "Pants", ShapePants, look.pants},
        {OutfitGroup::Shoes, "Shoes", ShapeShoes, look.shoes},
        {OutfitGroup::Head, "Heads", ShapeHead, look.head},
        {OutfitGroup::Cap, "Caps", ShapeCap, look.cap},
    };
    for (const GroupDef& g : groups) {
        GameObject* folder = GameObject::Create(g.folder, outfit->transform());
        const auto& names = OutfitPieceNames(g.group);
        // All pieces of the group are built now, not just the one shown, and in name order, so
        // position k in model->Group is the piece index that the look refers to.
        for (size_t k = 0; k < names.size(); ++k) {
            const int index = static_cast<int>(k);
            const auto& meshes = ShapeFor(characterId, static_cast<int>(g.group), index, f, g.shape);
            GameObject* piece = MakePiece(folder->transform(), names[k], meshes, bones);
            model->Group(g.group).emplace_back(piece);
        }
        // Called after the loop because the group has to be filled before one of its pieces can be
        // picked.
        model->ShowPiece(g.group, g.shown);
    }
    // Caps 0 to 2 are hairstyles and the rest are headwear. A look that starts in headwear, such
    // as look 3 with cap 3, gets short hair as its default.
    if (look.cap <= 2) model->DefaultHair = model->Group(OutfitGroup::Cap)[static_cast<size_t>(look.cap)].get();
    else model->DefaultHair = model->Group(OutfitGroup::Cap)[0].get();

    // Attach points.
    auto bone = [&](B b) { return bones[static_cast<int>(b)]; };
    // The rifle holders apply this turn first and then tilt by 30 degrees about the forward axis
    // in opposite directions, so two rifles cross on the back. The second holder sits 0.03 m
    // further back than the first.
    const Quaternion muzzleUp = Quaternion::Euler(-90, 0, 0);
    // At leaves out the build, so x is multiplied by f.b by hand to keep the holder beside wider
    // hips: 0.2 * 1.022 * 1.045 is about 0.214 for look 1.
    model->Pistol_Holder = kit::Anchor(bone(B::Hips), "Pistol_Holder", f.At(0.2f * f.b, -0.08f, 0.0f),
                                       Quaternion::Euler(90, 0, 0))->transform();
    model->Rfile_Holder = kit::Anchor(bone(B::UpperChest), "Rfile_Holder", f.At(0.05f, 0.02f, -kBackDepth - 0.04f),
                                      Quaternion::AngleAxis(-30, Vector3::forward()) * muzzleUp)->transform();
    model->RFile_Holder2 = kit::Anchor(bone(B::UpperChest), "RFile_Holder2", f.At(-0.05f, 0.02f, -kBackDepth - 0.07f),
                                       Quaternion::AngleAxis(30, Vector3::forward()) * muzzleUp)->transform();
    model->RightHand_Pos = kit::Anchor(bone(B::RightHand), "RightHand_Pos", f.At(0, -0.09f, 0.0f))->transform();
    // Level with the elbow and 0.3 m behind it at s = 1. The y value is the measured bone length
    // and takes no further scale.
    model->RightPol = kit::Anchor(bone(B::RightUpperArm), "RightPol", Vector3(0, -f.upperArm, -0.3f * f.s))->transform();
    model->GunHolder = kit::Anchor(bone(B::RightHand), "GunHolder", f.At(0, -0.1f, 0.02f))->transform();
    model->Perachute = kit::Anchor(bone(B::UpperChest), "Perachute", f.At(0, 0.16f, -0.12f))->transform();
    // The depth is scaled by height and build, because the back surface moves outwards with a
    // broader chest.
    model->BagPos = kit::Anchor(bone(B::Chest), "BagPos", f.At(0, 0.1f, 0) + Vector3(0, 0, -kBackDepth * f.s * f.b))->transform();
    model->HelmetPos = kit::Anchor(bone(B::Head), "HelmetPos", f.HeadCentre())->transform();
    // Set 0.005 m behind the face point. BuildMask's offsets count from here, so moving this
    // anchor moves all masks with it.
    model->maskPos = kit::Anchor(bone(B::Head), "maskPos", f.HeadCentre() + f.At(0, 0, kFaceFront - 0.005f))->transform();

    // Masks are the model's own pieces, on the face.
    for (size_t k = 0; k < OutfitPieceNames(OutfitGroup::Mask).size(); ++k)
        model->Group(OutfitGroup::Mask).emplace_back(BuildMask(model->maskPos.get(), static_cast<int>(k), f));

    // Without gear the holders made above still exist, as do the masks; what is left out is the
    // parachute, the bags, the helmets and their parent objects.
    if (options.gear) {
        model->PerachuteObj = kit::Anchor(model->Perachute.get(), "PerachuteObj", Vector3::zero())->transform();
        GameObject* chute = BuildParachuteModel(model->PerachuteObj.get(), "PerachuteModel", 6.0f);
        chute->SetActive(false);
        model->PerachuteModel = chute;
        model->BagObj = kit::Anchor(model->BagPos.get(), "BagObj", Vector3::zero())->transform();
        model->HelmetObj = kit::Anchor(model->HelmetPos.get(), "HelmetObj", Vector3::zero())->transform();
        model->MaskOBJ = kit::Anchor(model->maskPos.get(), "MaskOBJ", Vector3::zero())->transform();
        // Levels count from 0 in the lists and from 1 in the object names, so Bag[0] is "Bag1".
        // Every bag and helmet starts hidden and is scaled by height so that it fits the figure.
        for (int level = 0; level < 3; ++level) {
            GameObject* bag = BuildBagModel(model->BagObj.get(), level, "Bag" + std::to_string(level + 1));
            bag->transform()->SetLocalScale(Vector3::one() * f.s);
            bag->SetActive(false);
            model->Bag.emplace_back(bag);
            GameObject* helmet = BuildHelmetModel(model->HelmetObj.get(), level, "Helmet" + std::to_string(level + 1));
            helmet->transform()->SetLocalScale(Vector3::one() * f.s);
            helmet->SetActive(false);
            model->Helmet.emplace_back(helmet);
        }
    }

    if (options.colliders) AddBodyColliders(f, bones, options.colliderTag);
    // Must stay after the last object is created: bones, outfit and gear all get their layer here,
    // replacing any layer set while they were built.
    SetLayerDeep(&root, options.layer);
    return model;
}

const PrefabRef& CharacterTemplate(int characterId) {
    // One template per valid id, made on first request. An invalid id is turned into 0 before the
    // lookup, so it shares character 0's entry, and the map's stable nodes keep returned
    // references valid.
    static std::map<int, PrefabRef> cache;
    if (characterId < 0 || characterId >= kCharacterCount) {
        Debug::LogWarning("CharacterTemplate: character ", characterId, " does not exist; using character 0");
        characterId = 0;
    }
    auto it = cache.find(characterId);
    if (it != cache.end()) return it->second;
    PrefabRef prefab = Prefab::Make("Character" + std::to_string(characterId), [characterId](GameObject& root) {
        auto* animator = root.AddComponent<Animator>();
        // Uses the default options, so the template has gear and hit colliders, with the tag
        // "Untagged" and layer 0.
        BuildCharacterModel(root, characterId);
        animator->SetEnabled(false);  // the character's owner animates it; this one only carries the avatar
    });
    return cache.emplace(characterId, std::move(prefab)).first->second;
}

}  // namespace content
