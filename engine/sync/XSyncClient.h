// The show's end of the sync-tracker protocol that sync editors speak: it
// connects to the editor, asks for the script's tracks, takes the keys the
// editor sets, follows its seeks and pauses, and tells it the row the show
// is at. One socket that never blocks, polled once a frame; a fault never
// stops the show: it tries again every second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XTrackCurve;

// What the editor asks of the show.
class XSyncListener {
public:
    virtual ~XSyncListener() = default;
    // Go to this row.
    virtual void syncSeek(uint32_t row) = 0;
    virtual void syncPause(bool paused) = 0;
    // Write the tracks into the script.
    virtual void syncSave() = 0;
};

class XSyncClient {
public:
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr uint16_t kDefaultPort = 1338;
    static constexpr uint32_t kRetryMs = 1000;
    // An editor that says nothing this long after the greeting is no editor.
    static constexpr uint32_t kGreetingMs = 5000;

    // "HOST:PORT", "HOST" or ":PORT" (an IPv6 address in brackets); false
    // with the reason when the text is none of them.
    static bool parseAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error);

    XSyncClient(std::string host, uint16_t port, XSyncListener& listener);
    ~XSyncClient();
    XSyncClient(const XSyncClient&) = delete;
    XSyncClient& operator=(const XSyncClient&) = delete;

    // The tracks to ask for, in this order: a track's number on the
    // connection is its place here. Not owned; asked for anew on a new
    // connection (at once: a connection that is up starts again).
    void setTracks(const std::vector<XTrackCurve*>& tracks);
    // Once a frame, with the tick count: connects (a second after a fault),
    // sends what waits, and acts on what the editor sent.
    void poll(uint32_t nowMs);
    // Tells the editor the show is at `row`, at once.
    void sendRow(uint32_t row);

    bool connected() const { return state_ == READY; }
    std::string address() const;

private:
    enum State { WAITING, CONNECTING, GREETING, READY };

    void connect(uint32_t nowMs);
    void fail(const std::string& why, uint32_t nowMs);
    void close();
    // Reads what the socket holds; false after a fault.
    bool receive(uint32_t nowMs);
    bool flush(uint32_t nowMs);
    // Acts on every whole message received; false on one the protocol lacks.
    bool handleMessages();
    void askForTracks();
    void say(const std::string& text);

    std::string host_;
    uint16_t port_;
    XSyncListener& listener_;
    std::vector<XTrackCurve*> tracks_;
    State state_ = WAITING;
    int socket_ = -1;
    uint32_t retryAt_ = 0;
    bool retrySet_ = false;
    uint32_t greetedAt_ = 0;
    uint32_t lastPoll_ = 0;
    std::vector<unsigned char> in_;
    size_t inUsed_ = 0;
    std::vector<unsigned char> out_;
    std::string lastSaid_;  // a fault is told once until the next connection
};
