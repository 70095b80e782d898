/*
 * Keeps the list of enabled canvases and walks a canvas's objects in drawing order. OnEnable and
 * OnDisable maintain gCanvases, from which RootCanvases picks and sorts the ones to draw. Walk
 * hands over to the recursive WalkNode, which gives the visitor a CanvasNode whose frame, alpha,
 * flags and clip already include what the ancestors contribute. Sizes start as screen pixels and
 * become canvas units through scaleFactor.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace {
std::vector<Canvas*> gCanvases;  // enabled canvases, in the order they were enabled

// Rectangles that do not meet give a size of zero instead of a negative one: spans 0..10 and
// 20..30 give x0 = 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = Mathf::Max(a.xMin(), b.xMin()), y0 = Mathf::Max(a.yMin(), b.yMin());
    const float x1 = Mathf::Min(a.xMax(), b.xMax()), y1 = Mathf::Min(a.yMax(), b.yMax());
    return {x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0)};
}

void WalkNode(GameObject* go, const CanvasNode& parent, bool isRoot, const Canvas& canvas,
              const std::function<void(const CanvasNode&)>& visit) {
    // An inactive object ends the walk for its whole branch.
    if (!go->activeInHierarchy()) return;
    CanvasNode node = parent;
    node.gameObject = go;
    node.frame = isRoot ? canvas.RootFrame() : RectTransform::ChildFrame(go, parent.frame);
    node.depth = isRoot ? 0 : parent.depth + 1;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Starts afresh before this group's own values apply: under a parent alpha of 0.5, an own
        // alpha of 0.8 gives 0.8, not 0.4.
        if (g->ignoreParentGroups) {
            node.alpha = 1.0f;
            node.interactable = true;
            node.blocksRaycasts = true;
        }
        node.alpha *= Mathf::Clamp01(g->alpha);
        node.interactable = node.interactable && g->interactable;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
    }
    visit(node);
    // The clip goes into the copy for the children, so a mask does not cut the object it sits on.
    CanvasNode childBase = node;
    const Mask* mask = go->GetComponent<Mask>();
    const RectMask2D* rectMask = go->GetComponent<RectMask2D>();
    if ((mask && mask->enabled()) || (rectMask && rectMask->enabled())) {
        const Rect own = node.frame.ScreenBounds();
        childBase.clip = node.clipped ? Intersect(node.clip, own) : own;
        childBase.clipped = true;
    }
    // Children may be reordered by handlers later in the frame, never during the walk.
    for (Transform* child : go->transform()->children()) WalkNode(child->gameObject(), childBase, false, canvas, visit);
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const Vector2 s = screenSize();
    return scaler->ScaleFor(s.x, s.y);
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

// Puts the origin at the screen centre. On 1920x1080 with scale 1.5 the rectangle is 1280x720
// units, and its corner (640, 360) maps to pixel (1920, 1080).
RectFrame Canvas::RootFrame() const {
    const Vector2 screen = screenSize();
    const float scale = scaleFactor();
    const Vector2 units = screen / scale;
    RectFrame f;
    f.rect = Rect(-units.x * 0.5f, -units.y * 0.5f, units.x, units.y);
    f.toScreen = Matrix4x4::TRS(Vector3(screen.x * 0.5f, screen.y * 0.5f, 0.0f), Quaternion::identity(),
                                Vector3(scale, scale, 1.0f));
    return f;
}

void Canvas::Walk(const std::function<void(const CanvasNode&)>& visit) const {
    CanvasNode root;
    WalkNode(gameObject(), root, true, *this, visit);
}

void Canvas::OnEnable() {
    if (std::find(gCanvases.begin(), gCanvases.end(), this) == gCanvases.end()) gCanvases.push_back(this);
    // The first canvas enabled under an engine brings up the event system, so interface code need
    // not do it.
    EventSystem::Install();
}

void Canvas::OnDisable() { std::erase(gCanvases, this); }

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : gCanvases)
        if (c->isActiveAndEnabled() && !c->destroyRequested() && c->isRootCanvas()) out.push_back(c);
    // The stable sort keeps the enabling order of gCanvases for equal sortOrder values.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

Vector2 Canvas::screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

RectFrame Canvas::ScreenFrame() {
    const Vector2 s = screenSize();
    RectFrame f;
    f.rect = Rect(0, 0, s.x, s.y);
    return f;
}
