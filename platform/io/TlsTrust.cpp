/*
 * Holds one process-wide file name behind a mutex; readers get a copy, so request threads can ask
 * while another thread sets it.
 */
#include "platform/io/TlsTrust.h"

#include <mutex>

namespace platform::io {
namespace {
std::mutex mutex;
std::string& Store() {
    static std::string file;
    return file;
}
}  // namespace

void SetTrustedCertificates(std::string pemFile) {
    const std::lock_guard lock(mutex);
    Store() = std::move(pemFile);
}

std::string TrustedCertificates() {
    const std::lock_guard lock(mutex);
    return Store();
}

}  // namespace platform::io
