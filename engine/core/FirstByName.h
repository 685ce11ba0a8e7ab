#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// A hash index beside a registry's list that finds, by name, the first item
// of the list with that name: what a walk from the front finds, without the
// walk. The registry tells it of every item added at the end, removed or
// renamed; a list that changed size behind its back is indexed again.
template <class T>
class FirstByName;

// Gives an item of a registry (null: none) its new name, and tells the registry.
template <class Registry, class T>
void renameInRegistry(std::string& name, const std::string& to, Registry* registry, T* item) {
    if (!registry) {
        name = to;
        return;
    }
    const std::string from = name;
    name = to;
    registry->renamed(item, from);
}

template <class T>
class FirstByName {
public:
    T* find(const std::string& name, const std::vector<T*>& list) const {
        if (list.size() != indexed_) rebuild(list);
        auto it = first_.find(name);
        return it == first_.end() ? nullptr : it->second;
    }

    // `item` was appended to `list`.
    void added(T* item, const std::vector<T*>& list) {
        if (list.size() != indexed_ + 1) {
            rebuild(list);
            return;
        }
        first_.emplace(item->getName(), item);
        ++indexed_;
    }

    // `item` (named `name`) has left `list`.
    void removed(const T* item, const std::string& name, const std::vector<T*>& list) {
        if (list.size() + 1 != indexed_) {
            rebuild(list);
            return;
        }
        --indexed_;
        auto it = first_.find(name);
        if (it != first_.end() && it->second == item) refind(name, list);
    }

    // `item`, in `list`, was named `from` and now has its new name.
    void renamed(const T* item, const std::string& from, const std::vector<T*>& list) {
        auto it = first_.find(from);
        if (it != first_.end() && it->second == item) refind(from, list);
        refind(item->getName(), list);
    }

    // Room for `count` names: a large script's names go in without rehashing.
    void reserve(size_t count) { first_.reserve(count); }

    // Forgets everything; the next find indexes the list again.
    void invalidate() {
        first_.clear();
        indexed_ = 0;
    }

private:
    void rebuild(const std::vector<T*>& list) const {
        first_.clear();
        for (T* item : list) first_.emplace(item->getName(), item);
        indexed_ = list.size();
    }

    void refind(const std::string& name, const std::vector<T*>& list) {
        for (T* item : list) {
            if (item->getName() == name) {
                first_[name] = item;
                return;
            }
        }
        first_.erase(name);
    }

    mutable std::unordered_map<std::string, T*> first_;
    mutable size_t indexed_ = 0;
};
