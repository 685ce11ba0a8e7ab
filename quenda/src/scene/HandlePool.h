#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace quenda {

// Objects of one kind by handle. Handles start at 1 and are never reused
// while the pool lives, so a stale handle finds nothing.
template <class T>
class HandlePool {
public:
    uint32_t add(std::unique_ptr<T> item) {
        const uint32_t handle = next_++;
        items_.emplace(handle, std::move(item));
        return handle;
    }
    T* find(uint32_t handle) const {
        auto it = items_.find(handle);
        return it == items_.end() ? nullptr : it->second.get();
    }
    bool remove(uint32_t handle) { return items_.erase(handle) != 0; }
    size_t size() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    uint32_t next_ = 1;
    std::unordered_map<uint32_t, std::unique_ptr<T>> items_;
};

}  // namespace quenda
