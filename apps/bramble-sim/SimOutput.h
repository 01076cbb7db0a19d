#pragma once
// The simulator's records as JSON lines or CSV rows.
#include "SimRun.h"
#include <nlohmann/json.hpp>
#include <string>

using SimJson = nlohmann::ordered_json;

// A whole number stays whole in the text; other values keep 3 decimals.
SimJson simNumber(double v);

SimJson waveJson(const WaveRecord& w);
SimJson endJson(const RunResult& r, bool wall);
SimJson refusedJson(const ActionReport& a);

std::string csvHeader();
std::string waveCsv(const WaveRecord& w);
std::string endCsv(const RunResult& r, bool wall);

const char* difficultyName(int d);
// -1 for an unknown name.
int difficultyFromName(const std::string& s);
