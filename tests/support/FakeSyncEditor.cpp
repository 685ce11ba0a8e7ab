/*
 * Plays the editor's end of a sync connection over loopback TCP, from the test's own thread. The
 * constructor listens, the show connects to port(), and accepted() must have returned true before
 * send() can reach it. Incoming bytes collect in one buffer that received() fills and take()
 * consumes from the front. After hangUp() the listener stays open, so a show can connect again.
 */
#include "FakeSyncEditor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

FakeEditor::FakeEditor() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is left at 0, so the kernel picks a free one; getsockname reads it back.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("the fake editor cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

FakeEditor::~FakeEditor() {
    hangUp();
    ::close(listener_);
}

bool FakeEditor::accepted() {
    if (peer_ >= 0) return true;
    // A timeout of 0 makes this a glance that does not block; tests call it repeatedly until a
    // connection is there.
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
}

void FakeEditor::hangUp() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
    received_.clear();
}

void FakeEditor::send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the test process.
    if (::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("the fake editor cannot send");
    }
}

std::string& FakeEditor::received() {
    char buffer[4096];
    pollfd p{peer_, POLLIN, 0};
    while (peer_ >= 0 && ::poll(&p, 1, 0) == 1) {
        const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
        // A closed connection stays readable with 0 bytes, so without this break the loop would
        // spin for ever.
        if (n <= 0) break;
        received_.append(buffer, static_cast<size_t>(n));
    }
    return received_;
}

bool FakeEditor::take(const std::string& bytes) {
    // Fewer bytes than asked for also compare unequal; they stay in the buffer until the rest
    // arrives.
    if (received().compare(0, bytes.size(), bytes) != 0) return false;
    received_.erase(0, bytes.size());
    return true;
}

// The high byte goes first: 258 becomes 00 00 01 02.
std::string FakeEditor::u32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string FakeEditor::getTrack(const std::string& name) {
    return std::string(1, '\2') + u32(uint32_t(name.size())) + name;
}

std::string FakeEditor::setKey(uint32_t track, uint32_t row, float value, uint8_t type) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The float travels as its bit pattern, 1.0 as 3F 80 00 00. The leading zero byte needs the
    // counted constructor, as a "\0" literal would make an empty string.
    return std::string(1, '\0') + u32(track) + u32(row) + u32(bits) + std::string(1, char(type));
}

std::string FakeEditor::setRow(uint32_t row) { return std::string(1, '\3') + u32(row); }
