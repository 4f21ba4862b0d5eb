#pragma once
// An office's HTTP proxy on 127.0.0.1, for the tests: it forwards requests
// for plain http addresses, resolves one name that nothing else on the
// machine resolves (so whatever reaches a service by that name came through
// it), can insist on a Basic login, and serves a PAC file that sends
// everything to it.

#include "testlib/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class OfficeProxy {
public:
    // The name only this proxy resolves (to 127.0.0.1).
    static constexpr const char* kOnlyThroughTheProxy = "helpdesk.tarvenix.test";

    // `login`: "Basic " and the base64 of "user:password" the proxy insists
    // on; empty for none.
    explicit OfficeProxy(std::string login = {}) : login_(std::move(login)) {
        thread_ = std::thread([this] { Accept(); });
    }
    ~OfficeProxy() {
        stop_ = true;
        thread_.join();
        for (auto& connection : connections_) connection.join();
    }

    int Port() const { return listener_.Port(); }
    // Requests forwarded, and requests turned away for want of the login.
    int Forwarded() const { return forwarded_.load(); }
    int Challenged() const { return challenged_.load(); }
    std::string Pac() const {
        return "function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:" + std::to_string(Port()) + "\"; }";
    }

private:
    void Accept() {
        while (!stop_) {
            const int client = listener_.Accept();
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client] {
                Handle(client);
                ::shutdown(client, SHUT_RDWR);
                ::close(client);
            });
        }
    }

    // One request a connection: the head, then as much of the body as it
    // announces, relayed as it comes.
    void Handle(int client) {
        std::string head;
        char buffer[65536];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = Receive(client, buffer, sizeof buffer);
            if (n <= 0) return;
            head.append(buffer, static_cast<size_t>(n));
        }
        std::string body = head.substr(head.find("\r\n\r\n") + 4);
        head.resize(head.find("\r\n\r\n") + 2);
        const std::string method = head.substr(0, head.find(' '));
        const std::string target = head.substr(method.size() + 1, head.find(' ', method.size() + 1) - method.size() - 1);
        if (target == "/proxy.pac") return Send(client, Response("200 OK", Pac(), "application/x-ns-proxy-autoconfig"));
        if (!login_.empty() && Header(head, "proxy-authorization") != login_) {
            ++challenged_;
            return Send(client, "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                                "realm=\"escritorio\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        // "http://host:port/path", for the one name, or loopback's.
        const auto hostStart = target.find("://") + 3;
        const auto pathStart = target.find('/', hostStart);
        const std::string authority = target.substr(hostStart, pathStart - hostStart);
        const std::string host = authority.substr(0, authority.find(':'));
        if (target.rfind("http://", 0) != 0 || (host != kOnlyThroughTheProxy && host != "127.0.0.1"))
            return Send(client, Response("502 Bad Gateway", "", "text/plain"));
        const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(authority.substr(authority.find(':') + 1))));
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(upstream);
            return Send(client, Response("502 Bad Gateway", "", "text/plain"));
        }
        ++forwarded_;
        std::string forwarded = method + " " + target.substr(pathStart) + " HTTP/1.1\r\n";
        for (size_t at = head.find("\r\n") + 2; at < head.size();) {
            const size_t end = head.find("\r\n", at);
            const std::string line = head.substr(at, end - at);
            const std::string name = Lower(line.substr(0, line.find(':')));
            if (name.rfind("proxy-", 0) != 0 && name != "connection" && name != "keep-alive") forwarded += line + "\r\n";
            at = end + 2;
        }
        Send(upstream, forwarded + "Connection: close\r\n\r\n" + body);
        const std::string length = Header(head, "content-length");
        for (size_t left = length.empty() ? 0 : std::stoul(length) - body.size(); left > 0;) {
            const ssize_t n = Receive(client, buffer, std::min(left, sizeof buffer));
            if (n <= 0) break;
            Send(upstream, std::string(buffer, static_cast<size_t>(n)));
            left -= static_cast<size_t>(n);
        }
        for (ssize_t n; (n = Receive(upstream, buffer, sizeof buffer)) > 0;)
            Send(client, std::string(buffer, static_cast<size_t>(n)));
        ::close(upstream);
    }

    // What comes next on `fd`; nothing (0 or less) at its end, or once the
    // proxy is stopping, so that no connection outlives it.
    ssize_t Receive(int fd, char* buffer, size_t size) {
        while (!stop_) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 50) < 0) return -1;
            if (waiting.revents) return ::recv(fd, buffer, size, 0);
        }
        return -1;
    }

    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    static std::string Header(const std::string& head, const std::string& name) {
        const auto at = Lower(head).find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        const auto start = head.find_first_not_of(' ', at + name.size() + 3);
        return head.substr(start, head.find("\r\n", start) - start);
    }
    static std::string Response(const std::string& status, const std::string& body, const std::string& type) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static void Send(int fd, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    std::string login_;
    LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> forwarded_{0}, challenged_{0};
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};

}  // namespace testing_support
