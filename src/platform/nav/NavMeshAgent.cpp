#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSystem.h"

namespace {

// Box around the body within which the mesh under it is looked for (metres).
constexpr float kSnapHorizontal = 1.5f;
constexpr float kSnapVertical = 2.0f;
// Box around a destination within which the mesh is looked for (metres).
constexpr float kDestinationHorizontal = 4.0f;
constexpr float kDestinationVertical = 8.0f;
// Corridor polygons checked when the body moves before planning again.
constexpr int kCorridorLookahead = 8;
// How far above or below a corridor polygon the body may be and still count as on it (metres).
constexpr float kCorridorVertical = 1.0f;
// A destination closer than this to the current one is the same (metres).
constexpr float kSameDestination = 0.01f;
// Margin added to the radius for being "at" a link start (metres).
constexpr float kLinkReachMargin = 0.1f;
// Corners worked out whenever the agent moves: its position and the steering corner. The rest of the
// path (its length, its shape) is worked out only when asked for.
constexpr int kSteeringCorners = 2;

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

const NavMeshData* NavMeshAgent::Mesh() const {
    Scene* own = gameObject() ? gameObject()->scene() : nullptr;
    const uint64_t changes = NavMeshData::changeCount();
    if (meshKnown_ && changes == meshChanges_ && own == meshOwnScene_) {
        // The own scene's answer holds until a mesh changes; the active scene's only while it stays active.
        if (meshFromOwn_) return meshCached_;
        Scene* active = Engine::TryCurrent() ? SceneManager::GetActiveScene() : nullptr;
        if (active == meshActiveScene_) return meshCached_;
    }
    meshKnown_ = true;
    meshChanges_ = changes;
    meshOwnScene_ = own;
    meshFromOwn_ = false;
    meshCached_ = nullptr;
    if (own)
        if (const NavMeshSystem* sys = own->FindSystem<NavMeshSystem>(); sys && sys->hasMesh()) {
            meshFromOwn_ = true;
            return meshCached_ = &sys->data();
        }
    // An agent kept across scene loads plans on the active scene's mesh.
    Scene* active = Engine::TryCurrent() ? SceneManager::GetActiveScene() : nullptr;
    meshActiveScene_ = active;
    if (active && active != own)
        if (const NavMeshSystem* sys = active->FindSystem<NavMeshSystem>(); sys && sys->hasMesh())
            return meshCached_ = &sys->data();
    return nullptr;
}

void NavMeshAgent::ForgetLink() const {
    onLink_ = false;
    linkLatched_ = false;
    linkIndex_ = -1;
    link_ = OffMeshLinkData{};
}

const NavMeshData* NavMeshAgent::Sync() const {
    const NavMeshData* mesh = Mesh();
    if (!mesh) {
        if (meshGeneration_ != 0) {
            meshGeneration_ = 0;
            onMesh_ = false;
            poly_ = goalPoly_ = 0;
            DropCorridor();
            ForgetLink();
            // Nothing to steer by without a mesh: the corners of the lost one go too.
            corners_.clear();
            cornersWhole_ = true;
            cornersDirty_ = false;
        }
        return nullptr;
    }
    const bool newMesh = mesh->generation() != meshGeneration_;
    if (newMesh) {
        // New mesh: polygon ids are meaningless now; place the agent and its goal again.
        meshGeneration_ = mesh->generation();
        DropCorridor();
        ForgetLink();
        poly_ = goalPoly_ = 0;
        onMesh_ = false;
        if (hasDestination_) {
            if (!mesh->FindNearestPoly(requested_, Vector3(kDestinationHorizontal, kDestinationVertical, kDestinationHorizontal),
                                       areaMask, goalPoly_, goal_))
                goalPoly_ = 0;
        }
        MoveTo(*mesh, position_, true);
    }
    if (updatePosition && transform()) {
        const uint32_t version = transform()->changeVersion();
        if (version != seenTransformVersion_) {
            seenTransformVersion_ = version;
            // The link state of where the agent stood decides what the move does (placed anew on a
            // new mesh, it stands at no link yet).
            if (!newMesh) Settle(*mesh);
            const Vector3 feet = transform()->position() - Vector3::up() * baseOffset;
            if (!linkLatched_) {
                MoveTo(*mesh, feet, false);
            } else if (autoTraverseOffMeshLink) {
                // On a link: only a landing on the corridor past the link counts.
                Vector3 onMesh;
                Plan();
                const int k = mesh->LocateInCorridor(feet, corridor_, kCorridorLookahead, kCorridorVertical, onMesh);
                if (k > linkIndex_) {
                    corridor_.polys.erase(corridor_.polys.begin(), corridor_.polys.begin() + k);
                    position_ = onMesh;
                    poly_ = corridor_.polys.front();
                    ForgetLink();
                    cornersDirty_ = true;
                }
            }
        }
    }
    return mesh;
}

const NavMeshData* NavMeshAgent::Settled() const {
    const NavMeshData* mesh = Sync();
    if (mesh) Settle(*mesh);
    return mesh;
}

void NavMeshAgent::Settle(const NavMeshData& mesh) const {
    if (cornersDirty_) RefreshCorners(mesh);
}

bool NavMeshAgent::MoveTo(const NavMeshData& mesh, const Vector3& p, bool warp) const {
    if (!p.IsFinite()) {
        Debug::LogWarning("NavMeshAgent on '", gameObject()->name(), "': non-finite position ignored");
        return false;
    }
    if (!warp) {
        Settle(mesh);
        Plan();
    }
    if (!warp && !corridor_.empty()) {
        Vector3 onMesh;
        const int k = mesh.LocateInCorridor(p, corridor_, kCorridorLookahead, kCorridorVertical, onMesh);
        if (k >= 0) {
            corridor_.polys.erase(corridor_.polys.begin(), corridor_.polys.begin() + k);
            position_ = onMesh;
            poly_ = corridor_.polys.front();
            onMesh_ = true;
            if (k > 0 || onLink_) ForgetLink();
            cornersDirty_ = true;
            return true;
        }
    }
    uint32_t poly = 0;
    Vector3 onMesh;
    if (!mesh.FindNearestPoly(p, Vector3(kSnapHorizontal, kSnapVertical, kSnapHorizontal), areaMask, poly, onMesh)) {
        if (warp) {
            position_ = p;
            poly_ = 0;
            onMesh_ = false;
            DropCorridor();
            ForgetLink();
            cornersDirty_ = true;
        }
        return false;
    }
    position_ = onMesh;
    poly_ = poly;
    onMesh_ = true;
    ForgetLink();
    if (hasDestination_) Replan(mesh);
    else DropCorridor();
    cornersDirty_ = true;
    return true;
}

void NavMeshAgent::DropCorridor() const {
    corridor_.Clear();
    planPending_ = false;
}

void NavMeshAgent::Replan(const NavMeshData& mesh) const {
    DropCorridor();
    ForgetLink();
    cornersDirty_ = true;
    if (!onMesh_ || !hasDestination_ || !goalPoly_) return;
    // Searched when the corridor is first read: a plan replaced before then costs nothing.
    planPending_ = true;
    planMesh_ = &mesh;
    planGeneration_ = mesh.generation();
    planFrom_ = poly_;
    planStart_ = position_;
    planTo_ = goalPoly_;
    planGoal_ = goal_;
    planMask_ = areaMask;
}

void NavMeshAgent::Plan() const {
    if (!planPending_) return;
    planPending_ = false;
    // Only on the mesh it was asked on (a mesh gone since leaves no path).
    const NavMeshData* mesh = Mesh();
    if (mesh != planMesh_ || !mesh || mesh->generation() != planGeneration_) return;
    mesh->PlanCorridor(planFrom_, planStart_, planTo_, planGoal_, planMask_, corridor_);
}

void NavMeshAgent::RefreshCorners(const NavMeshData& mesh) const {
    cornersDirty_ = false;
    corners_.clear();
    cornersWhole_ = true;
    onLink_ = false;
    Plan();
    if (corridor_.empty() || !onMesh_) return;
    mesh.StraightPath(position_, corridor_, corners_, kSteeringCorners);
    cornersWhole_ = false;
    // The agent is at a link when the first link of its corridor starts where it stands. (The
    // corner flags are no help here: standing exactly on the start merges it into the first corner.)
    const int n = std::min(static_cast<int>(corridor_.polys.size()), kCorridorLookahead + 1);
    for (int j = 1; j < n; ++j) {
        if (!mesh.IsLinkPoly(corridor_.polys[j])) continue;
        OffMeshLinkData data;
        if (mesh.LinkEnds(corridor_.polys[j - 1], corridor_.polys[j], data.startPos, data.endPos, data.userId) &&
            HorizontalDistance(position_, data.startPos) <= radius + kLinkReachMargin &&
            std::fabs(position_.y - data.startPos.y) <= height) {
            data.valid = true;
            data.activated = true;
            link_ = data;
            linkIndex_ = j;
            onLink_ = true;
            linkLatched_ = true;
        }
        break;
    }
}

void NavMeshAgent::WholeCorners(const NavMeshData& mesh) const {
    if (cornersWhole_) return;
    cornersWhole_ = true;
    Plan();
    if (corridor_.empty() || !onMesh_) return;
    mesh.StraightPath(position_, corridor_, corners_);
}

void NavMeshAgent::OnEnable() {
    if (!transform()) return;
    position_ = transform()->position() - Vector3::up() * baseOffset;
    seenTransformVersion_ = transform()->changeVersion();
    meshGeneration_ = 0;  // place on the mesh at the next look
    onMesh_ = false;
    Sync();
}

bool NavMeshAgent::isOnNavMesh() const {
    Sync();
    return onMesh_;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!position.IsFinite()) {
        Debug::LogWarning("NavMeshAgent.Warp on '", gameObject()->name(), "': non-finite position");
        return false;
    }
    const NavMeshData* mesh = Sync();
    if (transform()) seenTransformVersion_ = transform()->changeVersion();
    DropCorridor();
    ForgetLink();
    if (!mesh) {
        position_ = position;
        onMesh_ = false;
        return false;
    }
    const bool ok = MoveTo(*mesh, position, true);
    Plan();
    if (ok && hasDestination_ && corridor_.empty()) Replan(*mesh);
    cornersDirty_ = true;
    return ok;
}

Vector3 NavMeshAgent::nextPosition() const {
    Sync();
    return position_;
}

void NavMeshAgent::SetNextPosition(const Vector3& position) {
    if (!position.IsFinite()) {
        Debug::LogWarning("NavMeshAgent.nextPosition on '", gameObject()->name(), "': non-finite position ignored");
        return;
    }
    const NavMeshData* mesh = Sync();
    if (transform()) seenTransformVersion_ = transform()->changeVersion();
    if (!mesh) {
        position_ = position;
        return;
    }
    MoveTo(*mesh, position, false);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!target.IsFinite()) {
        Debug::LogWarning("NavMeshAgent.SetDestination on '", gameObject()->name(), "': non-finite target");
        return false;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("NavMeshAgent.SetDestination on '", gameObject()->name(), "': the agent is not active");
        return false;
    }
    const NavMeshData* mesh = Sync();
    if (!mesh || !onMesh_) {
        Debug::LogWarning("NavMeshAgent.SetDestination on '", gameObject()->name(),
                          "': the agent is not on a navigation mesh");
        return false;
    }
    if (hasDestination_ && Vector3::Distance(target, requested_) < kSameDestination) {
        Plan();
        if (!corridor_.empty()) return true;
    }
    uint32_t poly = 0;
    Vector3 goal;
    if (!mesh->FindNearestPoly(target, Vector3(kDestinationHorizontal, kDestinationVertical, kDestinationHorizontal),
                               areaMask, poly, goal)) {
        Debug::LogWarning("NavMeshAgent.SetDestination on '", gameObject()->name(), "': no navigation mesh near (",
                          target.x, ", ", target.y, ", ", target.z, ")");
        return false;
    }
    hasDestination_ = true;
    requested_ = target;
    goal_ = goal;
    goalPoly_ = poly;
    Replan(*mesh);
    Plan();
    return !corridor_.empty();
}

Vector3 NavMeshAgent::destination() const {
    Sync();
    return hasDestination_ ? goal_ : position_;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    Sync();
    Plan();
    return hasDestination_ && !corridor_.empty() ? corridor_.status : NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::hasPath() const {
    Settled();
    Plan();
    return hasDestination_ && !corridor_.empty() && !corners_.empty();
}

Vector3 NavMeshAgent::steeringTarget() const {
    Settled();
    if (onLink_) return link_.endPos;
    return corners_.size() >= 2 ? corners_[1] : position_;
}

float NavMeshAgent::remainingDistance() const {
    if (const NavMeshData* mesh = Settled()) WholeCorners(*mesh);
    if (!hasDestination_ || corners_.empty()) return Mathf::Infinity;
    float total = 0.0f;
    for (size_t i = 1; i < corners_.size(); ++i) total += Vector3::Distance(corners_[i - 1], corners_[i]);
    return total;
}

NavMeshPath NavMeshAgent::path() const {
    if (const NavMeshData* mesh = Settled()) WholeCorners(*mesh);
    NavMeshPath p;
    Plan();
    if (!hasDestination_ || corners_.empty()) return p;
    p.corners = corners_;
    p.status = corridor_.status;
    return p;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& outPath) const {
    outPath.ClearCorners();
    const NavMeshData* mesh = Sync();
    if (!mesh || !onMesh_) return false;
    return mesh->CalculatePath(position_, target, areaMask, outPath);
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    goalPoly_ = 0;
    DropCorridor();
    ForgetLink();
    corners_.clear();
    cornersWhole_ = true;
    cornersDirty_ = false;
}

bool NavMeshAgent::isOnOffMeshLink() const {
    Settled();
    return onLink_;
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    Settled();
    return onLink_ ? link_ : OffMeshLinkData{};
}

void NavMeshAgent::CompleteOffMeshLink() {
    const NavMeshData* mesh = Settled();
    Plan();
    if (!mesh || !onLink_ || linkIndex_ < 0 || linkIndex_ >= static_cast<int>(corridor_.polys.size())) return;
    const Vector3 landing = link_.endPos;
    corridor_.polys.erase(corridor_.polys.begin(), corridor_.polys.begin() + linkIndex_ + 1);
    ForgetLink();
    if (transform()) seenTransformVersion_ = transform()->changeVersion();
    if (corridor_.empty()) {
        MoveTo(*mesh, landing, true);
    } else {
        Vector3 onMesh;
        const int k = mesh->LocateInCorridor(landing, corridor_, kCorridorLookahead, kCorridorVertical, onMesh);
        if (k >= 0) {
            corridor_.polys.erase(corridor_.polys.begin(), corridor_.polys.begin() + k);
            position_ = onMesh;
            poly_ = corridor_.polys.front();
        } else {
            MoveTo(*mesh, landing, true);  // plans again from the landing point
            Plan();
            if (hasDestination_ && corridor_.empty()) Replan(*mesh);
        }
    }
    cornersDirty_ = true;
}
