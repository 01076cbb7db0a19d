// Loading a package document (found through the search paths, read, unscrambled, parsed)
// against a bare pugixml parse of the same plain bytes already in memory, in the same run.
//
// vs_ref = document load time / bare parse time. The load runs on a wide frame, so the
// "-ipad" variant is looked for (and missed) first, as on most screens.
#include <benchmark/benchmark.h>
#include "core/Log.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <chrono>
#include <pugixml.hpp>
#include <string>

namespace {

double& referenceNs() {
    static double ns = 0;
    return ns;
}

// The document as the game reads it, unscrambled.
const std::string& plainBytes(const char* name) {
    static std::string bytes = [name] {
        std::string path = std::string(BH_ASSETS_DIR) + "/Xml/" + name + FS::suffix();
        auto data = eng::FileUtils::instance().getFileData(path);
        std::string s = data ? std::string(data->begin(), data->end()) : std::string();
        if (!scramble::kPlainXml && !s.empty()) FS::xorData(&s[0], s.size());
        return s;
    }();
    return bytes;
}

void setUp() {
    eng::setLogSink([](const std::string&) {});
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    eng::Director::instance().setFrameSize(eng::Size(1136, 640));
}

void BM_BarePugixmlParse(benchmark::State& state) {
    setUp();
    const std::string& bytes = plainBytes("gameMenu");
    if (bytes.empty()) {
        state.SkipWithError("no gameMenu document in the assets");
        return;
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    auto t0 = std::chrono::steady_clock::now();
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    referenceNs() =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
    state.counters["ns_per_parse"] = referenceNs();
}

void BM_DocumentLoad(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        XmlNode doc = FS::parseXmlFile("gameMenu");
        if (!doc) {
            state.SkipWithError("gameMenu does not load");
            return;
        }
        xml_free(doc);
    }
    auto t0 = std::chrono::steady_clock::now();
    const int n = 200;
    for (int i = 0; i < n; ++i)
        xml_free(FS::parseXmlFile("gameMenu"));
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
    state.counters["ns_per_load"] = ns;
    if (referenceNs() > 0) state.counters["vs_ref"] = ns / referenceNs();
}

} // namespace

BENCHMARK(BM_BarePugixmlParse);
BENCHMARK(BM_DocumentLoad);
