#pragma once
// KdTree: the nearest-element index of scene components (spawn points, bots, pickups) that is at
// the same time their list in insertion order. Positions are read live from the elements.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <utility>  // std::move
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

/// How the tree reads an element's current world position. Specialise it for elements that are
/// not components. A specialisation may also offer `static void Prefetch(const T*)`, a cache hint
/// for the memory Get() is about to read; the search issues it a few nodes ahead. Mark it
/// always-inline: an out-of-line function holding only prefetches counts as free of side effects,
/// and the compiler drops the call.
template <class T>
struct KdTreePosition {
    static Vector3 Get(const T* item) { return item->transform()->position(); }
};

template <>
struct KdTreePosition<Transform> {
    static Vector3 Get(const Transform* item) { return item->position(); }
    /// The cached world pose sits around the middle of a Transform; the two lines cover it
    /// wherever the object starts. A wrong guess only wastes a prefetch.
    [[gnu::always_inline]] static inline void Prefetch(const Transform* item) {
        const char* at = reinterpret_cast<const char*>(item) + sizeof(Transform) / 2;
        __builtin_prefetch(at);
        __builtin_prefetch(at + 24);
    }
};

/// How the tree holds an element: scene objects through Ref (a destroyed element reads as null),
/// anything else by plain pointer.
template <class T, bool IsSceneObject = std::is_base_of_v<Object, T>>
struct KdTreeHandle {
    using type = T*;
    static T* Get(const type& h) { return h; }
};
template <class T>
struct KdTreeHandle<T, true> {
    using type = Ref<T>;
    static T* Get(const type& h) { return h.get(); }
};

/// Unbalanced k-d tree over T* (components with a world position). Scene objects are held by Ref:
/// once destroyed an element reads as null everywhere (indexer, enumeration, predicates), is never
/// the result of a search, and keeps splitting the tree at the position it was inserted at. Nodes also form a singly linked
/// list in insertion order. Elements are never copied: every comparison reads the element's
/// current position, so after elements move call UpdatePositions() to rebuild. Main thread only.
template <class T>
class KdTree {
    struct KdNode;

public:
    /// Thrown by Enumerator::Reset().
    class NotSupported : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    /// Walks the elements in insertion order: MoveNext() first, then Current().
    class Enumerator {
    public:
        explicit Enumerator(const KdTree* tree) : tree_(tree) {}
        /// Steps to the next element; false once past the last one.
        bool MoveNext() {
            if (!started_) {
                started_ = true;
                node_ = tree_->_root;
            } else if (node_ >= 0) {
                node_ = tree_->_nodes[node_].next;
            }
            return node_ >= 0;
        }
        /// The element MoveNext() stepped to; null before the first and after the last.
        T* Current() const { return node_ >= 0 ? tree_->_nodes[node_].element() : nullptr; }
        /// Enumerators cannot be rewound: always throws NotSupported.
        [[noreturn]] void Reset() { throw NotSupported("KdTree enumerators cannot be reset"); }

    private:
        const KdTree* tree_;
        int32_t node_ = -1;
        bool started_ = false;
    };

    /// Range-for support, insertion order.
    class const_iterator {
    public:
        const_iterator(const KdTree* tree, int32_t node) : tree_(tree), node_(node) {}
        T* operator*() const { return tree_->_nodes[node_].element(); }
        const_iterator& operator++() {
            node_ = tree_->_nodes[node_].next;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return node_ == o.node_; }
        bool operator!=(const const_iterator& o) const { return node_ != o.node_; }

    private:
        const KdTree* tree_;
        int32_t node_;
    };

    /// just2D: compare positions on the ground plane (x and z) only; otherwise on x, y and z.
    explicit KdTree(bool just2D = false) : _just2D(just2D) {}

    // ---- collection (insertion order throughout) ----
    int Count() const { return _count; }
    bool IsReadOnly() const { return false; }
    /// The key-th element in insertion order; throws std::out_of_range outside 0..Count-1.
    T* operator[](int key) const {
        if (key < 0 || key >= _count)
            throw std::out_of_range("KdTree index " + std::to_string(key) + " outside 0.." +
                                    std::to_string(_count - 1));
        // Storage order is insertion order (see _nodes), so this is the node `key` steps from _root.
        return _nodes[key].element();
    }
    /// Appends the element and inserts it into the tree at its current position. Null is ignored.
    void Add(T* item) {
        if (!item) {
            Debug::LogWarning("KdTree.Add: null element ignored");
            return;
        }
        KdNode node;
        node.component = item;
        _nodes.push_back(node);
        _add(static_cast<int32_t>(_nodes.size()) - 1);
    }
    /// Add() for each element of items, in their order.
    template <class Range>
    void AddAll(const Range& items) {
        for (T* item : items) Add(item);
    }
    /// First element for which match(element) holds, or null.
    template <class Pred>
    T* Find(Pred&& match) const {
        for (int32_t i = _root; i >= 0; i = _nodes[i].next)
            if (match(_nodes[i].element())) return _nodes[i].element();
        return nullptr;
    }
    /// A new tree of the same mode holding the matching elements, added in insertion order.
    template <class Pred>
    KdTree FindAll(Pred&& match) const {
        KdTree out(_just2D);
        for (int32_t i = _root; i >= 0; i = _nodes[i].next)
            if (match(_nodes[i].element())) out.Add(_nodes[i].element());
        return out;
    }
    template <class Pred>
    int CountAll(Pred&& match) const {
        int n = 0;
        for (int32_t i = _root; i >= 0; i = _nodes[i].next)
            if (match(_nodes[i].element())) ++n;
        return n;
    }
    /// Removes the i-th element and rebuilds; throws std::out_of_range (tree unchanged) outside
    /// 0..Count-1.
    void RemoveAt(int i) {
        std::vector<KdNode> nodes = _getNodes();
        if (i < 0 || i >= static_cast<int>(nodes.size()))
            throw std::out_of_range("KdTree.RemoveAt index " + std::to_string(i) + " outside 0.." +
                                    std::to_string(static_cast<int>(nodes.size()) - 1));
        nodes.erase(nodes.begin() + i);
        _rebuildFrom(std::move(nodes));
    }
    /// Removes every element for which match(element) holds and rebuilds.
    template <class Pred>
    void RemoveAll(Pred&& match) {
        std::vector<KdNode> nodes = _getNodes();
        std::vector<KdNode> kept;
        kept.reserve(nodes.size());
        for (const KdNode& n : nodes)
            if (!match(n.element())) kept.push_back(n);
        _rebuildFrom(std::move(kept));
    }
    /// Drops every element.
    void Clear() {
        _unlink();
        _nodes.clear();
    }
    Enumerator GetEnumerator() const { return Enumerator(this); }
    const_iterator begin() const { return const_iterator(this, _root); }
    const_iterator end() const { return const_iterator(this, -1); }
    /// The elements in insertion order.
    std::vector<T*> ToList() const {
        std::vector<T*> out;
        out.reserve(static_cast<size_t>(_count));
        for (int32_t i = _root; i >= 0; i = _nodes[i].next) out.push_back(_nodes[i].element());
        return out;
    }

    // ---- spatial ----
    /// The element nearest to position (squared distance; ties go to the one the search reached
    /// first), or null when empty.
    T* FindClosest(const Vector3& position) { return _findClosest(position, nullptr); }
    /// The elements the nearest search for position visited, in visiting order; empty when empty.
    std::vector<T*> FindClose(const Vector3& position) {
        std::vector<T*> traversed;
        _findClosest(position, &traversed);
        return traversed;
    }
    /// Rebuilds the tree from the elements' current positions, keeping insertion order.
    void UpdatePositions() {
        for (int32_t i = _root; i >= 0; i = _nodes[i].next) _nodes[i]._oldRef = _nodes[i].next;
        const int32_t oldRoot = _root;
        _unlink();
        for (int32_t i = oldRoot; i >= 0; i = _nodes[i]._oldRef) _add(i);
    }
    /// UpdatePositions() at most `rate` times per second of level time (Time::timeSinceLevelLoad).
    void UpdatePositions(float rate) {
        const float now = Time::timeSinceLevelLoad();
        if (now - _LastUpdate < 1.0f / rate) return;
        _LastUpdate = now;
        UpdatePositions();
    }

private:
    static constexpr float kMaxDistance = 3.4028235e38f;
    // _open holds Count entries plus room for the search's stores past the last queued node.
    static constexpr int32_t kOpenSlack = 2;
    // How far ahead in the queue the search warms nodes and element positions.
    static constexpr int32_t kPrefetchNode = 8;
    static constexpr int32_t kPrefetchItem = 4;

    /// One per element. Links are indices into _nodes, -1 for none.
    struct KdNode {
        typename KdTreeHandle<T>::type component{};
        Vector3 _insertedAt;   // position when last inserted: a destroyed element's split value
        int32_t level = 0;     // depth: root 0
        int32_t left = -1;     // split coordinate less than this node's
        int32_t right = -1;    // split coordinate greater than or equal to this node's
        int32_t next = -1;     // next in insertion order
        int32_t _oldRef = -1;  // next saved while the tree is rebuilt
        T* element() const { return KdTreeHandle<T>::Get(component); }
    };

    static Vector3 _position(const KdNode& node) {
        const T* item = node.element();
        return item ? KdTreePosition<T>::Get(item) : node._insertedAt;
    }

    /// Forgets the tree and the list but keeps the node storage (rebuilds re-add the same nodes).
    void _unlink() {
        _root = -1;
        _last = -1;
        _count = 0;
    }

    /// Links node n (already in _nodes) into the list tail and the tree.
    void _add(int32_t n) {
        ++_count;
        KdNode& node = _nodes[n];
        node.left = -1;
        node.right = -1;
        node.level = 0;
        const Vector3 position = _position(node);
        node._insertedAt = position;
        const int32_t parent = _findParent(position);
        if (_last >= 0) _nodes[_last].next = n;
        _last = n;
        if (parent < 0) {
            _root = n;
            return;
        }
        KdNode& p = _nodes[parent];
        node.level = p.level + 1;
        if (_getSplitValue(p) > _getSplitValue(p.level, position))
            p.left = n;
        else
            p.right = n;
    }

    /// The node a new element at position would hang from, or -1 when empty.
    int32_t _findParent(const Vector3& position) const {
        int32_t current = _root;
        int32_t parent = _root;
        while (current >= 0) {
            const KdNode& node = _nodes[current];
            parent = current;
            current = _getSplitValue(node.level, position) < _getSplitValue(node) ? node.left : node.right;
        }
        return parent;
    }

    T* _findClosest(const Vector3& position, std::vector<T*>* traversed) {
        if (_root < 0) return nullptr;
        if (static_cast<int32_t>(_open.size()) < _count + kOpenSlack)
            _open.assign(static_cast<size_t>(_count + kOpenSlack), -1);
        if (traversed)
            return _just2D ? _search<true, true>(position, traversed) : _search<false, true>(position, traversed);
        return _just2D ? _search<true, false>(position, nullptr) : _search<false, false>(position, nullptr);
    }

    /// Breadth-first search along the surviving branches. The queue holds each node at most once,
    /// so it never outgrows Count; entries past the write cursor are never read, which is why the
    /// queue is not wiped before each search.
    ///
    /// A FIFO queue over a tree visits it level by level, and when the first node of a level is
    /// visited every node of that level is already queued. So the queue is read in runs of one
    /// level: inside a run the split axis is fixed and the run's end is known before it starts,
    /// which keeps the loop free of data-dependent exits. Kept out of line: inlined into a large
    /// caller, the compiler keeps the running best in memory around the rare Recompute() call.
    template <bool Just2D, bool Record>
    [[gnu::noinline]] T* _search(const Vector3& position, std::vector<T*>* traversed) {
        const KdNode* nodes = _nodes.data();
        int32_t* open = _open.data();
        const Vector3 q = position;
        open[0] = _root;
        SearchState st{1, kMaxDistance, -1};
        int32_t j = 0;
        for (int32_t level = 0; j < st.write; ++level) {
            const int32_t end = st.write;
            const int axis = _axisOf<Just2D>(level);
            if (axis == 0) {
                _visitRun<0, Just2D, Record>(nodes, open, q, j, end, st, traversed);
            } else if constexpr (Just2D) {
                _visitRun<2, Just2D, Record>(nodes, open, q, j, end, st, traversed);
            } else if (axis == 1) {
                _visitRun<1, Just2D, Record>(nodes, open, q, j, end, st, traversed);
            } else {
                _visitRun<2, Just2D, Record>(nodes, open, q, j, end, st, traversed);
            }
            j = end;
        }
        AverageSearchLength = (AverageSearchLength * 99.0f + static_cast<float>(j)) / 100.0f;
        // Only positions at infinity or NaN leave no best node.
        if (st.nearest < 0) return nullptr;
        AverageSearchDeep = (AverageSearchDeep * 99.0f + static_cast<float>(nodes[st.nearest].level)) / 100.0f;
        return nodes[st.nearest].element();
    }

    struct SearchState {
        int32_t write;    // queue write cursor
        float best;       // best squared distance so far
        int32_t nearest;  // node at that distance, -1 for none
    };

    [[gnu::always_inline]] static inline void _prefetchPosition(const T* item) {
        if constexpr (requires { KdTreePosition<T>::Prefetch(item); }) KdTreePosition<T>::Prefetch(item);
    }

    /// Visits queue entries [from, end): one level, split on Axis (0 x, 1 y, 2 z).
    template <int Axis, bool Just2D, bool Record>
    [[gnu::always_inline]] static inline void _visitRun(const KdNode* nodes, int32_t* open, const Vector3& q,
                                                        int32_t from, int32_t end, SearchState& st,
                                                        std::vector<T*>* traversed) {
        intptr_t write = st.write;
        float best = st.best;
        int32_t nearest = st.nearest;
        const intptr_t lastInRun = end - 1;
        for (intptr_t j = from; j < end; ++j) {
            // Warm the node kPrefetchNode entries ahead and its element's position kPrefetchItem
            // entries ahead (clamped to the run, so only queued entries are read).
            const intptr_t nodeAhead = j + kPrefetchNode < lastInRun ? j + kPrefetchNode : lastInRun;
            const intptr_t itemAhead = j + kPrefetchItem < lastInRun ? j + kPrefetchItem : lastInRun;
            __builtin_prefetch(&nodes[open[nodeAhead]]);
            _prefetchPosition(nodes[open[itemAhead]].element());

            const intptr_t index = open[j];
            const KdNode& node = nodes[index];
            const T* item = node.element();
            if constexpr (Record) {
                if (item) traversed->push_back(const_cast<T*>(item));
            }
            const Vector3 p = item ? KdTreePosition<T>::Get(item) : node._insertedAt;
            // A destroyed element still splits the space but is never the nearest.
            const float d = item ? _distanceIn<Just2D>(q, p) : kMaxDistance;
            // Branch-free from here on: which way these go is close to a coin toss. Children are
            // stored unconditionally and the cursor only moves over the ones that count (the slack
            // at the end of _open takes the stores that do not).
            const bool better = d < best;
            best = better ? d : best;
            nearest = better ? static_cast<int32_t>(index) : nearest;
            const float s = Axis == 0 ? p.x : (Axis == 1 ? p.y : p.z);  // the node's split value
            const float v = Axis == 0 ? q.x : (Axis == 1 ? q.y : q.z);
            // (s - v)² written as (v - s)², which is bit for bit the same (v - s is exactly -(s - v)),
            // so the compiler reuses this axis' term of d.
            const float gap = v - s;
            const float gapSq = gap * gap;
            const int32_t leftMask = -static_cast<int32_t>(v < s);  // all ones: the near side is left
            const int32_t nearChild = (node.left & leftMask) | (node.right & ~leftMask);
            const int32_t farChild = (node.right & leftMask) | (node.left & ~leftMask);
            open[write] = nearChild;
            write += static_cast<intptr_t>(nearChild >= 0);
            open[write] = farChild;
            write += static_cast<intptr_t>((gapSq < best) & (farChild >= 0));
        }
        st.write = static_cast<int32_t>(write);
        st.best = best;
        st.nearest = nearest;
    }

    template <bool Just2D>
    static int _axisOf(int32_t level) {
        if constexpr (Just2D)
            return (level & 1) ? 2 : 0;
        else
            return level % 3;
    }

    float _getSplitValue(int32_t level, const Vector3& position) const {
        if (_just2D) return (level % 2 == 0) ? position.x : position.z;
        switch (level % 3) {
            case 0:
                return position.x;
            case 1:
                return position.y;
            default:
                return position.z;
        }
    }
    float _getSplitValue(const KdNode& node) const { return _getSplitValue(node.level, _position(node)); }

    template <bool Just2D>
    [[gnu::always_inline]] static inline float _distanceIn(const Vector3& a, const Vector3& b) {
        const float dx = a.x - b.x;
        const float dz = a.z - b.z;
        if constexpr (Just2D) {
            return dx * dx + dz * dz;
        } else {
            const float dy = a.y - b.y;
            return dx * dx + dy * dy + dz * dz;
        }
    }
    /// Squared distance (ground plane only in 2D mode), never square-rooted.
    float _distance(const Vector3& a, const Vector3& b) const {
        return _just2D ? _distanceIn<true>(a, b) : _distanceIn<false>(a, b);
    }

    /// Copies of the nodes in insertion order.
    std::vector<KdNode> _getNodes() const {
        std::vector<KdNode> out;
        out.reserve(static_cast<size_t>(_count));
        for (int32_t i = _root; i >= 0; i = _nodes[i].next) out.push_back(_nodes[i]);
        return out;
    }

    /// Replaces the tree with these nodes, re-inserted in their order.
    void _rebuildFrom(std::vector<KdNode> nodes) {
        Clear();
        _nodes = std::move(nodes);
        for (KdNode& n : _nodes) {
            n._oldRef = -1;
            n.next = -1;
        }
        for (int32_t i = 0; i < static_cast<int32_t>(_nodes.size()); ++i) _add(i);
    }

    int32_t _root = -1;  // tree root and list head
    int32_t _last = -1;  // list tail
    int32_t _count = 0;
    bool _just2D = false;
    float _LastUpdate = -1.0f;   // level time of the last throttled rebuild
    std::vector<int32_t> _open;  // search queue, kept between searches

public:
    /// Running average of the nodes a nearest search visited.
    float AverageSearchLength = 0.0f;
    /// Running average of the tree level of the node a nearest search returned.
    float AverageSearchDeep = 0.0f;

private:
    // Node storage. Every operation appends to the list tail or rebuilds in list order, so storage
    // order always equals insertion order.
    std::vector<KdNode> _nodes;
};
