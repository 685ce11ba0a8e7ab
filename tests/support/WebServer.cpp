/*
 * A thread accepts one connection at a time on a loopback socket, reads a single HTTP request from
 * it and answers it. A POST is stored under its full target and wakes whoever waits for it; other
 * requests are answered from the registered contents first, then from the folder. The test's
 * thread calls in meanwhile, so the stop flag, the registered contents and the posts are touched
 * only under one mutex. Folder and port are set before the thread starts and stay unchanged.
 */
#include "WebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "Files.h"

namespace {

std::string typeOf(const std::string& path) {
    const auto ends = [&](const char* s) {
        const size_t n = std::strlen(s);
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".js")) return "text/javascript";
    if (ends(".wasm")) return "application/wasm";
    return "application/octet-stream";
}

// A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection the
// browser has closed into an error instead of a SIGPIPE that would end the test program; the rest
// is then dropped silently.
void sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// "Connection: close" matches run(), which closes the socket after one answer; "no-store" makes
// the browser fetch afresh each time.
void reply(int fd, int status, const std::string& type, const std::string& body) {
    const char* text = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + text + "\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace

WebServer::WebServer(const std::string& folder) : folder_(folder) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the test's web server cannot listen on the loopback");
    }
    port_ = ntohs(address.sin_port);
    // Started last, in the body: run() uses the listener and also members declared after thread_,
    // which must exist by then.
    thread_ = std::thread([this] { run(); });
}

// An idle thread sees the flag within about 100 ms; one busy with a request finishes that first.
// The listener is closed only after the join, as the thread still polls it until then.
WebServer::~WebServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
    ::close(listener_);
}

void WebServer::serve(const std::string& path, const std::string& content, const std::string& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    extra_[path] = {content, type};
}

std::string WebServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void WebServer::run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        answer(client);
        ::close(client);
    }
}

void WebServer::answer(int client) {
    // One request a connection, read whole: its head, then the body its length says.
    std::string request;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        // The 4 is the blank line "\r\n\r\n": with a head of 80 bytes and a length of 5, the
        // request is whole at 89.
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + wanted) break;
        pollfd p{client, POLLIN, 0};
        if (std::chrono::steady_clock::now() > until || ::poll(&p, 1, 1000) < 0) return;
        if (!(p.revents & POLLIN)) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
        // Searched in everything read so far, since the blank line may be split between two reads;
        // the head is parsed just once.
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = request.substr(0, headEnd);
            for (const char* name : {"Content-Length:", "content-length:"}) {
                const size_t at = head.find(name);
                if (at != std::string::npos) wanted = std::stoul(head.substr(at + std::strlen(name)));
            }
        }
    }
    const size_t firstSpace = request.find(' ');
    const size_t secondSpace = request.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return reply(client, 400, "text/plain", "");
    const std::string method = request.substr(0, firstSpace);
    const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // "/frame?t=8" gives "/frame"; without a query, find returns npos and the whole target is
    // kept.
    const std::string path = target.substr(0, target.find('?'));
    if (method == "POST") {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Keyed with the query, so posts differing only there are kept apart; a repeat of the
            // same target replaces the earlier body.
            posts_[target] = request.substr(headEnd + 4, wanted);
        }
        arrived_.notify_all();
        return reply(client, 200, "text/plain", "");
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = extra_.find(path);
        if (it != extra_.end()) return reply(client, 200, it->second.second, it->second.first);
    }
    // The folder's own files only: no way up out of it.
    if (path.find("..") != std::string::npos || path.empty() || path[0] != '/') {
        return reply(client, 404, "text/plain", "");
    }
    const std::string file = folder_ + (path == "/" ? "/index.html" : path);
    if (::access(file.c_str(), R_OK) != 0) return reply(client, 404, "text/plain", "");
    reply(client, 200, typeOf(file), readFile(file));
}

// The stored posts are checked before any waiting, so an earlier arrival counts and `seconds` of 0
// just looks. A post stays stored after it is found, and `body` is untouched on false.
bool WebServer::posted(const std::string& path, std::string& body, int seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto found = [&] {
        for (const auto& post : posts_) {
            if (post.first.substr(0, post.first.find('?')) == path) {
                body = post.second;
                return true;
            }
        }
        return false;
    };
    return arrived_.wait_for(lock, std::chrono::seconds(seconds), found);
}

std::map<std::string, std::string> WebServer::postsUnder(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, std::string> found;
    for (const auto& post : posts_) {
        if (post.first.compare(0, prefix.size(), prefix) == 0) found.insert(post);
    }
    return found;
}
