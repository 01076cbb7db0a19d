// Every test binary starts here: quiet engine log, a private writable directory, and the
// registered resets of process-wide state before every test.
#include <gtest/gtest.h>
#include "core/Log.h"
#include "files/FileUtils.h"
#include "support/TestReset.h"
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { runTestResets(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    char tmpl[] = "/tmp/bh-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) eng::FileUtils::instance().setWritablePath(std::string(dir) + "/files/");
    if (!std::getenv("BH_TEST_LOG")) eng::setLogSink([](const std::string&) {});
    int rc = RUN_ALL_TESTS();
    if (dir) std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    return rc;
}
