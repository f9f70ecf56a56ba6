#pragma once

#include <string>

namespace platform::io {

// Where HTTPS transfers take the certificates they trust. Peers are always verified;
// this only adds a bundle of authorities (a PEM file), for a server whose certificate
// the system's store does not know. Empty: the system's store.
void SetTrustedCertificates(std::string pemFile);
std::string TrustedCertificates();

}  // namespace platform::io
