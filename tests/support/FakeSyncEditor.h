// A sync editor for the tests: it listens on 127.0.0.1 on a port of its own
// and says what the test tells it to, with the protocol's messages built.
#pragma once

#include <cstdint>
#include <string>

class FakeEditor {
public:
    FakeEditor();
    ~FakeEditor();
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    uint16_t port() const { return port_; }
    // True once a show has connected.
    bool accepted();
    void hangUp();
    void send(const std::string& bytes);
    // What the show has sent so far that was not taken yet.
    std::string& received();
    // Takes `bytes` from the front of what was received, if they are there.
    bool take(const std::string& bytes);

    // The protocol's messages, big-endian.
    static std::string u32(uint32_t v);
    static std::string getTrack(const std::string& name);
    static std::string setKey(uint32_t track, uint32_t row, float value, uint8_t type);
    static std::string setRow(uint32_t row);

private:
    int listener_ = -1;
    int peer_ = -1;
    uint16_t port_ = 0;
    std::string received_;
};
