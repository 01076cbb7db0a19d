#pragma once
// Where the game's servers are. The addresses are build settings; outside the tests only
// https addresses are used (the HTTP client checks certificates).
#include <string>

// True in a distribution build (BH_DISTRIBUTION): the production game server is used.
bool isDistributionBuild();
// The game server's base address: production in a distribution build, else the test server.
std::string getGameServerUrl();
// The base address of the items document and the game-data file.
std::string getItemsServerUrl();

// Whether a request may go to this address: https, or http to this machine's loopback
// address (the tests' own server). Anything else is refused before a connection is made.
bool isAllowedServerAddress(const std::string& url);

// Retries of a request that got no answer: a bounded number, each after a longer wait.
class RetryPolicy {
public:
    RetryPolicy(int maxRetries, float firstDelay) : max_(maxRetries), first_(firstDelay) {}
    // The wait before the next retry, or a negative value when no retry is left.
    float next();
    void reset() { used_ = 0; }
    int used() const { return used_; }
    int max() const { return max_; }

private:
    int max_;
    float first_;
    int used_ = 0;
};
