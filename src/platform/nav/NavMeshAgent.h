#pragma once
// NavMeshAgent: plans paths over the navigation mesh for one character. It is a planner only: the
// character's controller moves the body (by animation) and tells the agent where it is; the agent
// never writes the transform. Plans are made at once (no pending state).
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/nav/OffMeshLinkData.h"

class NavMeshData;
class Scene;

class NavMeshAgent : public Behaviour {
public:
    /// Walking speed in m/s, for the controller (the agent does not move).
    float speed = 3.5f;
    /// Body radius and height in metres (the mesh is baked for one agent size; these describe it).
    float radius = 0.4f;
    float height = 1.8f;
    /// Height of the transform above the mesh surface, metres.
    float baseOffset = 0.0f;
    /// True: the agent follows its transform (transform position minus baseOffset, snapped to the
    /// mesh) whenever the transform moves. False: only Warp and SetNextPosition move it.
    bool updatePosition = true;
    /// For the controller: whether it should turn the body towards steeringTarget.
    bool updateRotation = true;
    /// True: once a link of the path is reached, putting the agent (by its transform) on the far
    /// side completes the link. False: only CompleteOffMeshLink does; transform moves are ignored
    /// meanwhile. SetNextPosition and Warp always apply.
    bool autoTraverseOffMeshLink = true;
    /// Areas the agent may use (bit 1 << (area - 1); -1 for all).
    int areaMask = -1;

    /// Whether the agent stands on the mesh (false before it has been placed on one).
    bool isOnNavMesh() const;
    /// Moves the agent to the mesh point nearest position, dropping the current corridor (the path
    /// to the destination is planned again). False when no mesh is near.
    bool Warp(const Vector3& position);
    /// The agent's position on the mesh.
    Vector3 nextPosition() const;
    /// Tells the agent where the body is now (snapped to the mesh). Stays on the corridor when the
    /// position is on it; plans again when it left it. Off the mesh, the old position stays.
    void SetNextPosition(const Vector3& position);

    /// Plans to the mesh point nearest target. True with a complete or partial path; false (logged)
    /// when the agent is off the mesh, disabled, or no mesh is near target. Setting the same
    /// destination again does not plan again.
    bool SetDestination(const Vector3& target);
    /// The destination on the mesh, or the agent's position when it has none.
    Vector3 destination() const;
    NavMeshPathStatus pathStatus() const;
    bool hasPath() const;
    bool pathPending() const { return false; }
    /// The next corner of the path from the agent's position (the link end while on a link); the
    /// agent's position when there is no path.
    Vector3 steeringTarget() const;
    /// Metres along the path to its end; infinity without a path.
    float remainingDistance() const;
    /// The path's corners from the agent's position.
    NavMeshPath path() const;
    /// Plans from the agent's position without changing its path.
    bool CalculatePath(const Vector3& target, NavMeshPath& outPath) const;
    /// Drops the destination and the path.
    void ResetPath();

    /// True when the agent stands (within its radius) at the start of an off-mesh link of its path.
    bool isOnOffMeshLink() const;
    OffMeshLinkData currentOffMeshLinkData() const;
    /// Puts the agent at the end of the link it is on and continues the path from there.
    void CompleteOffMeshLink();

    /// Always zero: the agent does not move by itself.
    Vector3 velocity() const { return Vector3::zero(); }

    void OnEnable() override;

private:
    const NavMeshData* Mesh() const;
    /// Brings the agent up to date with its mesh and transform; the mesh, or null. The corners and
    /// the link state are left to be worked out when they are read (Settle).
    const NavMeshData* Sync() const;
    /// Sync, then the corners and the link state of where the agent is.
    const NavMeshData* Settled() const;
    /// Works out corners and link state still owed. Owed work is done before anything that reads
    /// them or moves the agent along its corridor, so it gives what working them out at once did;
    /// a new plan forgets the link state, so corners owed before it are never worked out.
    void Settle(const NavMeshData& mesh) const;
    bool MoveTo(const NavMeshData& mesh, const Vector3& position, bool warp) const;
    /// Plans again from where the agent is (the search itself waits for Plan).
    void Replan(const NavMeshData& mesh) const;
    /// Runs the search Replan asked for, if any: done before anything reads the corridor, so the
    /// corridor is what planning at once made.
    void Plan() const;
    void DropCorridor() const;
    /// Link state and the steering corners (the first two) after the corridor or position changed.
    void RefreshCorners(const NavMeshData& mesh) const;
    /// Every corner of the path, for the path's length and shape.
    void WholeCorners(const NavMeshData& mesh) const;
    void ForgetLink() const;

    // Planner state; mutable because reading it brings it up to date first.
    mutable Vector3 position_;
    mutable uint32_t poly_ = 0;
    mutable bool onMesh_ = false;
    mutable uint64_t meshGeneration_ = 0;
    // Mesh() kept until a mesh anywhere changes or the agent's scene or the active scene moves.
    mutable bool meshKnown_ = false;
    mutable uint64_t meshChanges_ = 0;
    mutable const Scene* meshOwnScene_ = nullptr;
    mutable const Scene* meshActiveScene_ = nullptr;
    mutable bool meshFromOwn_ = false;
    mutable const NavMeshData* meshCached_ = nullptr;
    mutable uint32_t seenTransformVersion_ = 0;
    bool hasDestination_ = false;
    Vector3 requested_;
    mutable Vector3 goal_;
    mutable uint32_t goalPoly_ = 0;
    mutable NavCorridor corridor_;
    // A plan asked for and not yet searched: its inputs as they were then.
    mutable bool planPending_ = false;
    mutable const NavMeshData* planMesh_ = nullptr;
    mutable uint64_t planGeneration_ = 0;
    mutable uint32_t planFrom_ = 0, planTo_ = 0;
    mutable Vector3 planStart_, planGoal_;
    mutable int planMask_ = -1;
    mutable bool cornersDirty_ = true;
    mutable std::vector<Vector3> corners_;
    mutable bool cornersWhole_ = true;  // false: corners_ holds only the path's first corners
    mutable bool onLink_ = false;
    mutable bool linkLatched_ = false;
    mutable int linkIndex_ = -1;  // of the link polygon in corridor_
    mutable OffMeshLinkData link_;
};
