#pragma once
// The base of everything that lives in a world and can be destroyed (nodes and components), and the
// weak handle that game code keeps instead of a raw pointer: once the object is destroyed (at the end
// of the frame in which Destroy was called) every handle to it reads empty, never dangling.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Object;
class World;

namespace detail {
/// Shared between an object and the handles to it. Main thread only, so the count is a plain integer.
struct LifeBlock {
    Object* object = nullptr;
    std::uint32_t refs = 0;
};
inline void AddRef(LifeBlock* b) {
    if (b) ++b->refs;
}
inline void Release(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}

// While a template is copied, every handle constructed is recorded so the copy's handles that point
// into the template can be pointed at the copies afterwards (see World::Instantiate).
struct CloneRecorder {
    std::unordered_set<LifeBlock**> slots;
};
// constinit: a plain thread-local pointer with no start-up code, read directly rather than through an
// initialisation wrapper.
extern constinit thread_local CloneRecorder* tCloneRecorder;
void RecordHandle(LifeBlock** slot);
void ForgetHandle(LifeBlock** slot);
} // namespace detail

class Object {
  public:
    Object();
    /// A copy is a new object: it shares nothing with the original but the derived class's fields.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Requests destruction. It takes effect at the end of the frame (step 7 of World::Frame);
    /// until then the object still works and handles still read it.
    void Destroy();
    bool IsDestroyRequested() const { return destroyRequested_; }

    detail::LifeBlock* LifeBlockOf() const { return life_; }

  protected:
    /// Called by the world when the object really goes away: every handle reads empty from now on.
    void Invalidate();

  private:
    friend class World;
    virtual World* OwningWorld() const = 0;

    detail::LifeBlock* life_;
    bool destroyRequested_ = false;
};

/// Weak reference to a node or component. Reads as nullptr (false) once the object was destroyed.
/// Copying is cheap (a pointer and a count). Use it for every field that refers to another object.
template <class T> class Handle {
    static_assert(!std::is_reference_v<T>);

  public:
    Handle() { Track(); }
    Handle(std::nullptr_t) { Track(); }
    Handle(T* object) : block_(object ? static_cast<const Object*>(object)->LifeBlockOf() : nullptr) {
        detail::AddRef(block_);
        Track();
    }
    Handle(const Handle& o) : block_(o.block_) {
        detail::AddRef(block_);
        Track();
    }
    Handle(Handle&& o) noexcept : block_(o.block_) {
        o.block_ = nullptr;
        Track();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& o) : Handle(o.get()) {}
    ~Handle() {
        if (detail::tCloneRecorder) detail::ForgetHandle(&block_);
        detail::Release(block_);
    }

    Handle& operator=(const Handle& o) {
        detail::AddRef(o.block_);
        detail::Release(block_);
        block_ = o.block_;
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            detail::Release(block_);
            block_ = o.block_;
            o.block_ = nullptr;
        }
        return *this;
    }
    Handle& operator=(T* object) { return *this = Handle(object); }
    Handle& operator=(std::nullptr_t) {
        detail::Release(block_);
        block_ = nullptr;
        return *this;
    }

    /// The object, or nullptr when there is none or it was destroyed.
    T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { *this = nullptr; }

    // Comparisons with pointers and nullptr go through the conversion to T*.
    template <class U> bool operator==(const Handle<U>& o) const { return get() == o.get(); }

  private:
    template <class U> friend class Handle;
    friend class RefMap;
    void Track() {
        if (detail::tCloneRecorder) detail::RecordHandle(&block_);
    }
    detail::LifeBlock* block_ = nullptr;
};

template <class T> using Ref = Handle<T>;

/// From each object of a copied template to its copy. Handed to Component::RemapReferences so a
/// component can redirect raw pointers of its own; Handle fields are redirected automatically.
class RefMap {
  public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    /// The copy of `original`, or `original` itself when it was not part of the template.
    template <class T> T* Find(T* original) const {
        if (!original) return nullptr;
        auto it = map_.find(static_cast<const Object*>(original));
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }
    template <class T> void Remap(Handle<T>& handle) const { handle = Find(handle.get()); }
    Object* FindObject(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    std::size_t Size() const { return map_.size(); }

  private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace engine
