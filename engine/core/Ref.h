/*
 * Objects count their own references and delete themselves when the count reaches zero.
 * ReleasePool takes over a reference and gives it up at the next drain, while RefPtr, RefArray and
 * RefDict hold references of their own. The holders retain the new object, update their own
 * storage and release the old object last, because that release may run a destructor that reaches
 * back into the same holder. The counts are plain integers, so objects shared between threads need
 * outside locking.
 */
#pragma once
// Reference counting with a per-frame release pool.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refs_; }
    void release();
    // Hands one reference to the release pool; it is dropped when the pool drains.
    Ref* autorelease();
    unsigned refCount() const { return refs_; }

private:
    // A new object starts with one reference, owned by its creator. Wrapping it in RefPtr makes
    // the count 2, so the creator must still release its own; adopt or autoreleased hands that
    // first reference over instead.
    unsigned refs_ = 1;
};

// The pending-release pool. The director drains it at the end of every frame.
// Draining is re-entrant: a destructor run by a drain may drain again.
class ReleasePool {
public:
    static ReleasePool& instance();
    // Does not retain: the pool takes a reference the caller owned. An object added twice is
    // released twice.
    void add(Ref* r) { pending_.push_back(r); }
    void drain();
    size_t size() const { return pending_.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> pending_;
};

template <class T> T* autoreleased(T* obj) {
    if (obj) obj->autorelease();
    return obj;
}

// A strong pointer: retains on assignment, releases on reset or destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    // The reference moves across, so the count does not change.
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(T* p) {
        // Retaining before releasing matters when p is already held here with a count of 1; the
        // other order would delete it.
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        // Without this test, moving a pointer onto itself would null it and release its object.
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    void reset() {
        T* old = p_;
        // Cleared before the release, so a destructor that looks at this pointer finds it empty.
        p_ = nullptr;
        if (old) old->release();
    }
    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator!=(const T* o) const { return p_ != o; }

private:
    T* p_ = nullptr;
};

// An ordered list that retains its elements.
template <class T> class RefArray {
public:
    RefArray() = default;
    RefArray(const RefArray& o) : items_(o.items_) {
        for (T* t : items_)
            t->retain();
    }
    RefArray& operator=(const RefArray& o) {
        if (this == &o) return *this;
        // The swap leaves the old elements in tmp, whose destructor releases them once the new
        // list is in place.
        RefArray tmp(o);
        std::swap(items_, tmp.items_);
        return *this;
    }
    ~RefArray() { clear(); }

    void push_back(T* t) {
        // Null is never stored, which lets the other methods release elements without a check. The
        // same object may be added twice and is then retained twice.
        if (t) {
            t->retain();
            items_.push_back(t);
        }
    }
    void insert(size_t i, T* t) {
        if (!t) return;
        t->retain();
        // An index past the end appends: inserting at 9 in a list of 3 puts the element at 3.
        items_.insert(items_.begin() + (i > items_.size() ? items_.size() : i), t);
    }
    // Removes the first occurrence; true when found.
    bool remove(T* t) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == t) {
                removeAt(i);
                return true;
            }
        return false;
    }
    void removeAt(size_t i) {
        if (i >= items_.size()) return;
        T* t = items_[i];
        // Erased before the release, so a destructor that searches this list no longer finds the
        // object.
        items_.erase(items_.begin() + i);
        t->release();
    }
    void clear() {
        std::vector<T*> old;
        // The list is already empty when the releases begin, and anything a destructor adds goes
        // into the new list and survives.
        old.swap(items_);
        for (T* t : old)
            t->release();
    }
    bool contains(const T* t) const {
        for (T* i : items_)
            if (i == t) return true;
        return false;
    }
    long indexOf(const T* t) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == t) return long(i);
        return -1;
    }
    T* at(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    // Unlike at(), this does not check the index.
    T* operator[](size_t i) const { return items_[i]; }
    T* front() const { return items_.empty() ? nullptr : items_.front(); }
    T* back() const { return items_.empty() ? nullptr : items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }
    const std::vector<T*>& raw() const { return items_; }

private:
    std::vector<T*> items_;
};

// A string-keyed dictionary that retains its values.
template <class T> class RefDict {
public:
    RefDict() = default;
    RefDict(const RefDict&) = delete;
    RefDict& operator=(const RefDict&) = delete;
    ~RefDict() { clear(); }
    // A null value removes the key. The new value is retained before the old one is released, so
    // setting the same object again leaves its count unchanged.
    void set(const std::string& key, T* v) {
        if (v) v->retain();
        auto it = map_.find(key);
        if (it != map_.end()) {
            T* old = it->second;
            if (v)
                it->second = v;
            else
                map_.erase(it);
            old->release();
        } else if (v) {
            map_.emplace(key, v);
        }
    }
    T* get(const std::string& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }
    bool remove(const std::string& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        T* old = it->second;
        map_.erase(it);
        old->release();
        return true;
    }
    void clear() {
        std::map<std::string, T*> old;
        // As in RefArray, the map is emptied before the first release.
        old.swap(map_);
        for (auto& kv : old)
            kv.second->release();
    }
    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    typename std::map<std::string, T*>::const_iterator begin() const { return map_.begin(); }
    typename std::map<std::string, T*>::const_iterator end() const { return map_.end(); }

private:
    std::map<std::string, T*> map_;
};

} // namespace eng
