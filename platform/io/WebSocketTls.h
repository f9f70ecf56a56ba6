#pragma once

#include <string>

#include <openssl/ssl.h>
#include <boost/asio/ssl/context.hpp>

#include "platform/io/WebSocketUrl.h"

namespace platform::io {

// A client context that verifies peers against the system's store plus trustedPem (a PEM
// file of extra roots; empty: none). Throws std::runtime_error when the file is unusable.
boost::asio::ssl::context MakeWebSocketTlsContext(const std::string& trustedPem);

// Sets SNI (names only; RFC 6066 has none for addresses) and the name or address the
// peer's certificate must carry. False when OpenSSL refuses either.
bool PrepareTlsPeerCheck(SSL* ssl, const WebSocketUrl& url);

}  // namespace platform::io
