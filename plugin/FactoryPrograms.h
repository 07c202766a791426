#pragma once

#include <vector>

struct ProgramSetting
{
    const char* parameterId;
    float value; // plain value: dB, percent, knob position, choice index, or 1 for a switch that is on
};

struct FactoryProgram
{
    const char* name;
    std::vector<ProgramSetting> settings;
};

// The eight factory programs, built once and never changed.
const std::vector<FactoryProgram>& factoryPrograms();
