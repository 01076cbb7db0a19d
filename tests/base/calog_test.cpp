// The game's log line (src/base/CALog).
#include "base/CALog.h"
#include "support/TestLog.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Records what reaches the host, while CapturedLog records the engine side. The line "call host"
// makes the sink log again from inside itself.
class CALogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setCALogHostSink([this](const char* line) {
            host.push_back(line);
            if (std::string(line) == "call host") CALog("method is missing!");
        });
    }
    // The sink holds this fixture's pointer, so it must be gone before the fixture is.
    void TearDown() override { setCALogHostSink({}); }
    std::vector<std::string> host;
};

TEST_F(CALogTest, FormatsOnceForTheHostAndTheEngineLog) {
    CapturedLog log;
    CALog("Sending event %d ...", 8);
    EXPECT_EQ(host, (std::vector<std::string>{"Sending event 8 ..."}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Sending event 8 ..."}));
}

TEST_F(CALogTest, LongLinesAreCutAtTheBufferWithoutSplittingACharacter) {
    CapturedLog log;
    CALog("%s", std::string(20000, 'a').c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::string(16383, 'a'));
    EXPECT_EQ(host.back(), std::string(16383, 'a'));

    // A two-byte character across the cut is dropped whole.
    CALog("%s\xC3\xA9tail", std::string(16382, 'b').c_str());
    // 16382 bytes plus two would make 16384, one over the limit of 16383.
    EXPECT_EQ(log.lines.back(), std::string(16382, 'b'));
    // One that ends exactly at the cut is kept.
    CALog("%s\xC3\xA9tail", std::string(16381, 'c').c_str());
    // Here 16381 plus two is exactly 16383, so only "tail" is lost.
    EXPECT_EQ(log.lines.back(), std::string(16381, 'c') + "\xC3\xA9");
}

TEST_F(CALogTest, AHostThatLogsDoesNotRecurse) {
    CapturedLog log;
    CALog("call host");
    EXPECT_EQ(host, (std::vector<std::string>{"call host"}));
    // The inner line skips the host and lands first, because the host is called before the outer
    // line is written.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"method is missing!", "call host"}));
}
