// HTTPS with certificate checks on: a server the client does not trust is refused, the
// same server is reached once its certificate is trusted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/io/HttpClient.h"
#include "platform/io/TlsTrust.h"
#include "platform/io/WebRequest.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Each test gets its own self-signed certificate and a local Python server that presents it. Trust
// is set through a free function, not on a client object, so TearDown sets it again after every
// test, even one that failed.
class HttpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cert = dir.str() + "/cert.pem";
        key = dir.str() + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        server = std::make_unique<wltest::ServerProcess>(
            std::vector<std::string>{"python3", wltest::SupportFile("https_server.py"), cert, key});
        url = "https://127.0.0.1:" + std::to_string(server->port()) + "/file";
    }
    void TearDown() override { platform::io::SetTrustedCertificates(""); }

    // Whether a download client and a one-shot request both get the body.
    std::pair<bool, bool> Fetch() {
        platform::io::HttpClient client;
        std::string body;
        const auto result = client.Get(url, 5000ms, [&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        const auto request = platform::io::WebRequest::Get(url, 5);
        while (!request->isDone()) {
            std::this_thread::sleep_for(5ms);
        }
        return {result.ok() && body == "secure hello",
                request->error().empty() && request->text() == "secure hello"};
    }

    // Members are destroyed in reverse order, so the server goes before the folder that holds its
    // certificate and key.
    wltest::TempDir dir;
    std::string cert, key, url;
    std::unique_ptr<wltest::ServerProcess> server;
};

TEST_F(HttpsTest, AnUnknownCertificateIsRefusedAndATrustedOneAccepted) {
    // Refusal alone could also mean that the server is down. The second Fetch uses the same URL
    // and succeeds, which pins the first failure on trust.
    EXPECT_EQ(Fetch(), std::make_pair(false, false)) << "certificate checks are on";
    platform::io::SetTrustedCertificates(cert);
    EXPECT_EQ(Fetch(), std::make_pair(true, true));
}

}  // namespace
