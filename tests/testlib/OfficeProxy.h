#pragma once
// An office's HTTP proxy on 127.0.0.1, for the tests: it forwards requests
// for plain http addresses, resolves one name that nothing else on the
// machine resolves (so whatever reaches a service by that name came through
// it), can insist on a Basic login, and serves a PAC file that sends
// everything to it.

#include <httplib.h>

#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <thread>

namespace testing_support {

class OfficeProxy {
public:
    // The name only this proxy resolves (to 127.0.0.1).
    static constexpr const char* kOnlyThroughTheProxy = "helpdesk.tarvenix.test";

    // `login`: "Basic " and the base64 of "user:password" the proxy insists
    // on; empty for none.
    explicit OfficeProxy(std::string login = {}) : login_(std::move(login)) {
        const httplib::Server::Handler handle = std::bind_front(&OfficeProxy::Handle, this);
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~OfficeProxy() {
        server_.stop();
        thread_.join();
    }

    int Port() const { return port_; }
    // Requests forwarded, and requests turned away for want of the login.
    int Forwarded() const { return forwarded_.load(); }
    int Challenged() const { return challenged_.load(); }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        if (request.target == "/proxy.pac")
            return response.set_content("function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:" +
                                            std::to_string(port_) + "\"; }",
                                        "application/x-ns-proxy-autoconfig");
        if (!login_.empty() && request.get_header_value("Proxy-Authorization") != login_) {
            ++challenged_;
            response.status = 407;
            response.set_header("Proxy-Authenticate", "Basic realm=\"escritorio\"");
            return;
        }
        // "http://host:port/path", for the one name, or loopback's.
        static const std::regex absolute(R"(http://([^/:]+):(\d+)(/.*))");
        std::smatch parts;
        if (!std::regex_match(request.target, parts, absolute) ||
            (parts[1] != kOnlyThroughTheProxy && parts[1] != "127.0.0.1")) {
            response.status = 502;
            return;
        }
        ++forwarded_;
        httplib::Headers headers = request.headers;
        for (const char* name : {"Host", "Content-Type"}) headers.erase(name);
        DropHops(headers);
        httplib::Client upstream("127.0.0.1", std::stoi(parts[2]));
        const std::string path = parts[3];
        const auto reply = [&] {
            if (request.method == "GET") return upstream.Get(path, headers);
            if (!request.is_multipart_form_data())
                return upstream.Post(path, headers, request.body, request.get_header_value("Content-Type"));
            // The server took the form apart; the client puts it together again.
            httplib::MultipartFormDataItems items;
            for (const auto& [name, part] : request.files)
                items.push_back({part.name, part.content, part.filename, part.content_type});
            return upstream.Post(path, headers, items);
        }();
        if (!reply) {
            response.status = 502;
            return;
        }
        response.status = reply->status;
        response.headers = reply->headers;
        DropHops(response.headers);
        response.body = reply->body;
    }

    // What belongs to one connection, not to the request; compression is
    // each side's own business (the client decompresses what it fetches).
    // Header names match in any letter case.
    static void DropHops(httplib::Headers& headers) {
        for (const char* name : {"Connection", "Keep-Alive", "Proxy-Authorization", "Proxy-Connection", "Content-Length",
                                 "Transfer-Encoding", "Accept-Encoding", "Content-Encoding", "Expect"})
            headers.erase(name);
    }

    std::string login_;
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> forwarded_{0}, challenged_{0};
    std::thread thread_;
};

}  // namespace testing_support
