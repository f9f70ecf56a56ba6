#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <utility>

#include "core/gameutil/Util.h"

namespace core::gameutil {
namespace {
std::mt19937_64& Engine() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

std::int64_t Util::GetTime() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

std::string Util::RandomTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return std::string(text, n);
}

int Util::Random(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    return std::uniform_int_distribution<int>(min, max)(Engine());
}

float Util::Random(float min, float max) {
    if (!(min <= max)) {
        std::swap(min, max);
    }
    if (!std::isfinite(min) || !std::isfinite(max) || min == max) {
        return min;
    }
    // The distribution leaves out its upper end; the next float up brings max in.
    const float upper = std::nextafter(max, std::numeric_limits<float>::infinity());
    float v = std::uniform_real_distribution<float>(min, upper)(Engine());
    return v > max ? max : v;
}

}  // namespace core::gameutil
