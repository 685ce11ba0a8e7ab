#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// A cache of file contents, up to a byte budget; the oldest entries leave
// first when a new one does not fit.
class CXFsf {
public:
    void Init(uint32_t size);

    const std::vector<uint8_t>* Find(const std::string& path) const;
    void Store(const std::string& path, const std::vector<uint8_t>& data);
    void Clear();

    uint32_t Capacity() const { return capacity_; }
    size_t Used() const { return used_; }

private:
    uint32_t capacity_ = 0;
    size_t used_ = 0;
    std::unordered_map<std::string, std::vector<uint8_t>> entries_;
    std::deque<std::string> order_;
};
