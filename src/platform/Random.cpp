#include "platform/Random.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace {

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

std::uint64_t DrawSeed() {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        // No entropy yet (early boot): the clock and the process id still differ per process.
        seed = static_cast<std::uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 32);
    }
    return Mix(seed ^ 0x9E3779B97F4A7C15ull);
}

}  // namespace

std::uint64_t ProcessHashSeed() {
    static const std::uint64_t seed = DrawSeed();
    return seed;
}
