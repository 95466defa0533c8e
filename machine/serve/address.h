// Where the live screen listens, from the --serve argument, and the secret
// that its address carries.
#pragma once

#include <string>
#include <string_view>

#include "win16/result.h"

namespace machine::serve {

struct ServeAddress {
    std::string host = "127.0.0.1";  // loopback unless told otherwise
    int port = 0;                    // 0: any free port
};

// "PORT", "ADDR:PORT" or "[IPV6]:PORT".
win16::Result<ServeAddress> parse_serve_address(std::string_view text);

// "HOST:PORT", an IPv6 host in brackets: as --serve takes it.
std::string address_text(const std::string& host, int port);
// The page's address: http://HOST:PORT/?token=TOKEN (an IPv6 host in brackets).
std::string page_url(const std::string& host, int port, const std::string& token);
// Why nothing can listen on `address`, found by trying, once listening
// there has failed: "the port is in use: another process serves on it", ...
std::string listen_fault(const ServeAddress& address);

// 32 hex digits from the system's random source.
std::string make_token();
// Compares in a time that does not tell how much of a guess was right.
bool same_token(std::string_view given, std::string_view token);

}  // namespace machine::serve
