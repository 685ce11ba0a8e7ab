// Tracker modules (MOD, XM, S3M, IT and the rest) through libopenmpt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MusicDecoder.h"

struct openmpt_module;

namespace quenda {

class ModuleDecoder : public MusicDecoder {
public:
    // Null, with the reason in `error`, when the bytes are no module.
    static std::unique_ptr<ModuleDecoder> open(const void* data, size_t size, uint32_t flags, std::string& error);
    ~ModuleDecoder() override;
    ModuleDecoder(const ModuleDecoder&) = delete;
    ModuleDecoder& operator=(const ModuleDecoder&) = delete;

    uint32_t rate() const override;
    uint64_t length() const override { return length_; }
    bool loops() const override { return loop_; }
    uint64_t loopStart() const override { return loopStart_; }
    size_t read(float* stereo, size_t frames) override;
    void seek(uint64_t frame) override;
    uint64_t position() const override { return position_; }

private:
    ModuleDecoder(openmpt_module* module, bool loop);
    static openmpt_module* create(const void* data, size_t size, bool loop, std::string* error);
    void findLoopStart(const void* data, size_t size);

    openmpt_module* module_;
    bool loop_;
    uint64_t length_ = 0;
    uint64_t loopStart_ = 0;
    uint64_t position_ = 0;
    std::vector<float> scratch_;  // what a seek decodes to reach its frame
};

}  // namespace quenda
