/*
 * Caches whole files by path within a byte budget, dropping the earliest stored first; a Find does
 * not make an entry younger.
 */
#include "quenda/CXFsf.h"

#include "quenda/Seams.h"

void CXFsf::Init(uint32_t size) {
    quenda::seams::trace("CXFsf", "Init", size);
    Clear();
    capacity_ = size;
}

const std::vector<uint8_t>* CXFsf::Find(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

void CXFsf::Store(const std::string& path, const std::vector<uint8_t>& data) {
    // A file larger than the whole budget would empty the cache and still not fit; a repeated path
    // would stand in order_ twice.
    if (data.size() > capacity_ || entries_.count(path)) return;
    while (used_ + data.size() > capacity_ && !order_.empty()) {
        auto it = entries_.find(order_.front());
        used_ -= it->second.size();
        entries_.erase(it);
        order_.pop_front();
    }
    entries_.emplace(path, data);
    order_.push_back(path);
    used_ += data.size();
}

void CXFsf::Clear() {
    entries_.clear();
    order_.clear();
    used_ = 0;
}
