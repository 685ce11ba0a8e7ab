// A loopback HTTP server of the test's own: it serves a folder (and a few
// files given by name) to a browser and keeps what the page posts back.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class WebServer {
public:
    // Serves `folder` on 127.0.0.1 at a port of the system's choosing.
    explicit WebServer(const std::string& folder);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // A file served at `path` ("/test-driver.js") beside the folder's.
    void serve(const std::string& path, const std::string& content, const std::string& type);
    std::string url(const std::string& path) const;

    // The body the page posted to `path` (its query left out), waiting for
    // it at most `seconds`; false when it did not come.
    bool posted(const std::string& path, std::string& body, int seconds);
    // The full path (query and all) of every post to `prefix`..., by order of arrival.
    std::map<std::string, std::string> postsUnder(const std::string& prefix);

private:
    void run();
    void answer(int client);

    std::string folder_;
    int listener_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::string, std::pair<std::string, std::string>> extra_;  // path -> content, type
    std::map<std::string, std::string> posts_;                            // full path -> body
};
