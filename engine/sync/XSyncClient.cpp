/*
 * Runs the sync-tracker protocol over one non-blocking socket. poll drives it through the states
 * WAITING, CONNECTING, GREETING and READY, and may pass several of them in one call. Outgoing
 * bytes gather in out_ until flush sends them; incoming ones gather in in_, with inUsed_ counting
 * the valid ones, until handleMessages takes the whole messages. Socket and protocol faults go
 * through fail, which closes the socket, drops what both buffers hold and sets the time of the
 * next try.
 */
#include "sync/XSyncClient.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "music/XTrackCurve.h"
#include "quenda/Report.h"

namespace {

const char kClientGreeting[] = "hello, synctracker!";
const char kServerGreeting[] = "hello, demo!";
constexpr size_t kServerGreetingSize = sizeof kServerGreeting - 1;

enum Command : unsigned char { SET_KEY = 0, DELETE_KEY = 1, GET_TRACK = 2, SET_ROW = 3, PAUSE = 4, SAVE_TRACKS = 5 };

// Room for what one poll reads; a message is at most 14 bytes.
constexpr size_t kReceiveBuffer = 1 << 16;
// An editor that takes nothing while this much waits for it is stuck.
constexpr size_t kMostUnsent = 1 << 20;

// Numbers travel with the most significant byte first: 00 00 01 02 is 258 whatever the host's own
// byte order.
uint32_t readU32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void writeU32(std::vector<unsigned char>& out, uint32_t v) {
    const unsigned char bytes[] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                   static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

// Bytes of a whole message of the command, with its command byte; 0 for a
// command the protocol does not have.
size_t messageSize(unsigned char command) {
    // GET_TRACK falls to the default: the show sends it but does not take it, so one that arrives
    // is a fault.
    switch (command) {
        case SET_KEY:
            return 1 + 4 + 4 + 4 + 1;
        case DELETE_KEY:
            return 1 + 4 + 4;
        case SET_ROW:
            return 1 + 4;
        case PAUSE:
            return 1 + 1;
        case SAVE_TRACKS:
            return 1;
        default:
            return 0;
    }
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

bool XSyncClient::parseAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error) {
    host = kDefaultHost;
    port = kDefaultPort;
    std::string portText;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] != ':')) {
            error = "\"" + text + "\" is no address: write [IPv6]:PORT";
            return false;
        }
        // In [::1]:1400 the closing bracket is at 4, so the host is the 3 characters ::1 and the
        // port text starts at 6.
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) portText = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos) {
            if (!text.empty()) host = text;
        } else {
            if (colon > 0) host = text.substr(0, colon);
            portText = text.substr(colon + 1);
        }
    }
    // A bare ::1 was split at its last colon into the host ":" and the port 1; the colon left in
    // the host shows that the brackets are missing. An empty host comes from [].
    if (host.empty() || (host.find(':') != std::string::npos && text[0] != '[')) {
        error = "\"" + text + "\" is no address: write HOST:PORT, e.g. 127.0.0.1:1338";
        return false;
    }
    if (!text.empty() && text.back() == ':') {
        error = "\"" + text + "\" names no port";
        return false;
    }
    if (!portText.empty()) {
        char* end = nullptr;
        const long n = std::strtol(portText.c_str(), &end, 10);
        // strtol stops at the x of 1338x, which is refused. A number too large for a long comes
        // back as the largest long and fails the range test.
        if (*end != '\0' || n < 1 || n > 65535) {
            error = "\"" + portText + "\" is no port (1 to 65535)";
            return false;
        }
        port = static_cast<uint16_t>(n);
    }
    return true;
}

XSyncClient::XSyncClient(std::string host, uint16_t port, XSyncListener& listener)
    : host_(std::move(host)), port_(port), listener_(listener), in_(kReceiveBuffer) {
    out_.reserve(4096);
}

XSyncClient::~XSyncClient() { close(); }

std::string XSyncClient::address() const {
    const bool v6 = host_.find(':') != std::string::npos;
    return (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

// Compares with the last text only: retries that fail alike are reported once, while another
// reason, or a connection in between, is heard.
void XSyncClient::say(const std::string& text) {
    if (text == lastSaid_) return;
    lastSaid_ = text;
    quenda::report("SYNC", text);
}

void XSyncClient::setTracks(const std::vector<XTrackCurve*>& tracks) {
    tracks_ = tracks;
    if (state_ == READY) {
        // The editor numbers tracks by the order they were asked for.
        close();
        // Drops a retry time left by an earlier fault, so the next poll connects whatever the tick
        // count is by then.
        retrySet_ = false;
    }
}

// Leaves the retry time alone, since fail and setTracks set it differently. Half a message or
// unsent bytes must not reach the next connection, whose stream begins with the greetings.
void XSyncClient::close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    state_ = WAITING;
    inUsed_ = 0;
    out_.clear();
}

void XSyncClient::fail(const std::string& why, uint32_t nowMs) {
    // Taken before close, which puts the state back to WAITING.
    const bool wasUp = state_ == READY;
    close();
    retryAt_ = nowMs + kRetryMs;
    retrySet_ = true;
    say((wasUp ? "the connection to the sync editor at " + address() + " broke (" + why + ")"
               : "no sync editor at " + address() + " (" + why + ")") +
        "; the show plays on and tries again every second");
}

void XSyncClient::connect(uint32_t nowMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found);
    if (resolved != 0 || !found) {
        fail(gai_strerror(resolved), nowMs);
        return;
    }
    socket_ = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (socket_ < 0) {
        freeaddrinfo(found);
        fail(std::strerror(errno), nowMs);
        return;
    }
    const int one = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int result = ::connect(socket_, found->ai_addr, found->ai_addrlen);
    // Kept at once, because freeaddrinfo may change errno.
    const int error = errno;
    freeaddrinfo(found);
    if (result != 0 && error != EINPROGRESS) {
        fail(std::strerror(error), nowMs);
        return;
    }
    // A connect that finished at once takes this way too: the socket is then writable, and poll
    // goes on in the same call.
    state_ = CONNECTING;
}

bool XSyncClient::flush(uint32_t nowMs) {
    size_t sent = 0;
    while (sent < out_.size()) {
        // With MSG_NOSIGNAL a send on a broken connection is an error to handle here; without it
        // SIGPIPE would by default end the process.
        const ssize_t n = ::send(socket_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && wouldBlock(errno)) break;
        if (n <= 0) {
            fail(n < 0 ? std::strerror(errno) : "nothing could be sent", nowMs);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    // What the socket did not take stays in order, so a message cut in the middle goes on where it
    // stopped.
    out_.erase(out_.begin(), out_.begin() + static_cast<long>(sent));
    if (out_.size() > kMostUnsent) {
        fail("the editor takes nothing that is sent to it", nowMs);
        return false;
    }
    return true;
}

bool XSyncClient::receive(uint32_t nowMs) {
    // A full buffer ends the loop and the rest waits in the socket. handleMessages leaves less
    // than one message behind, so the next poll has room again.
    while (inUsed_ < in_.size()) {
        const ssize_t n = ::recv(socket_, in_.data() + inUsed_, in_.size() - inUsed_, MSG_DONTWAIT);
        if (n < 0 && wouldBlock(errno)) return true;
        if (n <= 0) {
            fail(n < 0 ? std::strerror(errno) : "the editor closed it", nowMs);
            return false;
        }
        inUsed_ += static_cast<size_t>(n);
    }
    return true;
}

void XSyncClient::askForTracks() {
    // The editor sends each track's keys anew: what the show held is its.
    for (XTrackCurve* track : tracks_) {
        track->clearKeys();
        const std::string& name = track->getName();
        out_.push_back(GET_TRACK);
        writeU32(out_, static_cast<uint32_t>(name.size()));
        out_.insert(out_.end(), name.begin(), name.end());
    }
}

bool XSyncClient::handleMessages() {
    size_t at = 0;
    while (at < inUsed_) {
        const unsigned char* m = in_.data() + at;
        const size_t size = messageSize(m[0]);
        if (size == 0) return false;
        // A message whose tail has not arrived waits for a later poll. Of 26 bytes holding a
        // SET_KEY (14), a DELETE_KEY (9) and 3 more, at ends at 23 and the last 3 move to the
        // front.
        if (inUsed_ - at < size) break;
        switch (m[0]) {
            case SET_KEY: {
                // The track number is at 1, the row at 5, the float's bits at 9 and the
                // interpolation at 13. A key for an unknown track is ignored but its bytes are
                // still passed over, which keeps the stream in step.
                const uint32_t track = readU32(m + 1), row = readU32(m + 5), bits = readU32(m + 9);
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                // A value that is no number would reach the engine as one.
                if (track < tracks_.size() && std::isfinite(value)) tracks_[track]->setKey(row, value, m[13]);
                break;
            }
            case DELETE_KEY: {
                const uint32_t track = readU32(m + 1);
                if (track < tracks_.size()) tracks_[track]->deleteKey(readU32(m + 5));
                break;
            }
            case SET_ROW:
                listener_.syncSeek(readU32(m + 1));
                break;
            case PAUSE:
                listener_.syncPause(m[1] != 0);
                break;
            case SAVE_TRACKS:
                listener_.syncSave();
                break;
        }
        at += size;
    }
    std::memmove(in_.data(), in_.data() + at, inUsed_ - at);
    inUsed_ -= at;
    return true;
}

void XSyncClient::poll(uint32_t nowMs) {
    lastPoll_ = nowMs;
    if (state_ == WAITING) {
        // The signed difference holds when the tick count wraps: a fault at 0xFFFFFF00 sets
        // retryAt_ to 744, and at 0xFFFFFFF0 the difference is -760, so it still waits.
        if (retrySet_ && static_cast<int32_t>(nowMs - retryAt_) < 0) return;
        connect(nowMs);
        if (state_ != CONNECTING) return;
    }
    if (state_ == CONNECTING) {
        pollfd p{socket_, POLLOUT, 0};
        // The zero timeout asks without waiting; until the connect is decided, each later poll
        // asks again.
        if (::poll(&p, 1, 0) <= 0) return;
        int error = 0;
        socklen_t size = sizeof error;
        // A failed connect makes the socket ready as well, so SO_ERROR has to tell the two apart.
        getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) {
            fail(std::strerror(error), nowMs);
            return;
        }
        out_.insert(out_.end(), kClientGreeting, kClientGreeting + sizeof kClientGreeting - 1);
        state_ = GREETING;
        greetedAt_ = nowMs;
    }
    if (!flush(nowMs) || !receive(nowMs)) return;
    if (state_ == GREETING) {
        if (inUsed_ < kServerGreetingSize) {
            // A partial greeting counts as no answer: 11 of its 12 bytes still run into the time
            // limit.
            if (nowMs - greetedAt_ > kGreetingMs) fail("it does not answer the greeting", nowMs);
            return;
        }
        if (std::memcmp(in_.data(), kServerGreeting, kServerGreetingSize) != 0) {
            fail("it is no sync editor: it answered the greeting otherwise", nowMs);
            return;
        }
        // Messages may follow right behind the greeting; they move to the front and are handled in
        // this same call.
        std::memmove(in_.data(), in_.data() + kServerGreetingSize, inUsed_ - kServerGreetingSize);
        inUsed_ -= kServerGreetingSize;
        state_ = READY;
        say("connected to the sync editor at " + address() + ", " + std::to_string(tracks_.size()) + " track" +
            (tracks_.size() == 1 ? "" : "s"));
        askForTracks();
        if (!flush(nowMs)) return;
    }
    if (!handleMessages()) {
        fail("it sent a message the protocol does not have", nowMs);
        return;
    }
    if (!out_.empty()) flush(nowMs);
}

void XSyncClient::sendRow(uint32_t row) {
    // A row sent any earlier would get mixed into the greeting.
    if (state_ != READY) return;
    out_.push_back(SET_ROW);
    writeU32(out_, row);
    // No tick count comes in here, so a fault counts its retry from the last poll.
    flush(lastPoll_);
}
