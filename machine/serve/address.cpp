#include "machine/serve/address.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>

namespace machine::serve {
namespace {

win16::Result<int> parse_port(std::string_view text) {
    int port = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return win16::make_error("--serve: \"" + std::string(text) + "\" is no port (0 to 65535)");
    return port;
}

}  // namespace

win16::Result<ServeAddress> parse_serve_address(std::string_view text) {
    ServeAddress address;
    std::string_view port_text = text;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return win16::make_error("--serve takes [ADDR:]PORT, an IPv6 address in brackets: [::1]:8080");
        address.host = std::string(text.substr(1, close - 1));
        port_text = text.substr(close + 2);
    } else if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        if (text.find(':') != colon)
            return win16::make_error("--serve takes [ADDR:]PORT, an IPv6 address in brackets: [::1]:8080");
        address.host = std::string(text.substr(0, colon));
        port_text = text.substr(colon + 1);
    }
    if (address.host.empty()) return win16::make_error("--serve: the address before the port is empty");
    auto port = parse_port(port_text);
    if (!port) return port.error();
    address.port = port.value();
    return address;
}

std::string address_text(const std::string& host, int port) {
    std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return shown + ":" + std::to_string(port);
}

std::string page_url(const std::string& host, int port, const std::string& token) {
    return "http://" + address_text(host, port) + "/?token=" + token;
}

std::string listen_fault(const ServeAddress& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (int e = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); e != 0)
        return std::string("no such address (") + ::gai_strerror(e) + ")";
    int error = 0;
    for (addrinfo* a = found; a; a = a->ai_next) {
        int sock = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (sock < 0) {
            error = errno;
            continue;
        }
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        const bool bound = ::bind(sock, a->ai_addr, a->ai_addrlen) == 0;
        error = bound ? 0 : errno;
        ::close(sock);
        if (bound) break;
    }
    ::freeaddrinfo(found);
    switch (error) {
    case 0: return "the system refused to listen there";
    case EADDRINUSE: return "the port is in use: another process serves on it";
    case EADDRNOTAVAIL: return "it is not an address of this machine";
    case EACCES: return "a port below 1024 needs the privileges of the system's administrator";
    default: return std::strerror(error);
    }
}

std::string make_token() {
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = random();
        for (int j = 0; j < 8; ++j, word >>= 4) token += digits[word & 15];
    }
    return token;
}

bool same_token(std::string_view given, std::string_view token) {
    unsigned difference = given.size() == token.size() ? 0 : 1;
    for (size_t i = 0; i < token.size(); ++i) difference |= unsigned(i < given.size() ? given[i] ^ token[i] : 1);
    return difference == 0;
}

}  // namespace machine::serve
