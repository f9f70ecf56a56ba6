/*
 * Sets up OpenSSL for wss connections in two steps: a context that verifies peers and accepts
 * nothing older than TLS 1.2, then the identity one connection expects. The second step must come
 * before the handshake, because the certificate is checked during it.
 */
#include "platform/io/WebSocketTls.h"

#include <stdexcept>

#include <openssl/x509v3.h>

namespace platform::io {

boost::asio::ssl::context MakeWebSocketTlsContext(const std::string& trustedPem) {
    namespace ssl = boost::asio::ssl;
    ssl::context context(ssl::context::tls_client);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    context.set_default_verify_paths();
    if (!trustedPem.empty()) {
        boost::system::error_code ec;
        context.load_verify_file(trustedPem, ec);
        if (ec) {
            throw std::runtime_error("cannot read the trusted certificates " + trustedPem + ": " +
                                     ec.message());
        }
    }
    context.set_verify_mode(ssl::verify_peer);
    return context;
}

bool PrepareTlsPeerCheck(SSL* ssl, const WebSocketUrl& url) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (url.ipLiteral) {
        return X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str()) == 1;
    }
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, url.host.c_str()) == 1 &&
           X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), 0) == 1;
}

}  // namespace platform::io
