/*
 * Supplies the server addresses, decides which addresses may be contacted, and computes retry
 * delays. Each address macro has a default that a build definition can replace, and
 * BH_DISTRIBUTION selects between the two game servers.
 */
#include "shop/ServerAddress.h"

#ifndef BH_GAME_SERVER_URL
#define BH_GAME_SERVER_URL "https://api.wrenfold.example"
#endif
#ifndef BH_GAME_SERVER_TEST_URL
#define BH_GAME_SERVER_TEST_URL "https://test-api.wrenfold.example"
#endif
#ifndef BH_ITEMS_SERVER_URL
#define BH_ITEMS_SERVER_URL "https://content.wrenfold.example"
#endif
#ifndef BH_DISTRIBUTION
#define BH_DISTRIBUTION 0
#endif

bool isDistributionBuild() {
    return BH_DISTRIBUTION != 0;
}

std::string getGameServerUrl() {
    return isDistributionBuild() ? BH_GAME_SERVER_URL : BH_GAME_SERVER_TEST_URL;
}

std::string getItemsServerUrl() {
    return BH_ITEMS_SERVER_URL;
}

static bool startsWith(const std::string& s, const char* p) {
    return s.compare(0, std::char_traits<char>::length(p), p) == 0;
}

bool isAllowedServerAddress(const std::string& url) {
    if (startsWith(url, "https://")) return url.size() > 8;
    // The loopback host must be followed by a port or a path, so that a host named
    // "127.0.0.1.example" does not pass.
    for (const char* p : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (startsWith(url, p)) return true;
    return false;
}

// The wait is first_ doubled once per try already used; -1 means none are left and does not change
// the count.
float RetryPolicy::next() {
    if (used_ >= max_) return -1;
    float d = first_;
    for (int i = 0; i < used_; ++i)
        d *= 2;
    ++used_;
    return d;
}
