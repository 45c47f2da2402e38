// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small movie files of every version for the movie tests: each record is its payload framed by its
// length as a little-endian 32-bit marker before and after.
#pragma once

#include "records/KelvorRecords.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace k2d::testing {

struct MovieFixtureFrame {
    std::vector<KELVOR2DMODELGEOMETRY> geometry;
    std::vector<KELVOR2D_AE> emissions;
    std::vector<KELVOR2DSTRESSDATA> stress;
    std::vector<KELVOR2D_JOINT> joints;               // versions 1-3
    std::vector<KELVOR2D_PERMEABILITY> conductivity;  // version 3
    std::string title;                                // versions 2-3: the payload, written as it is
    std::array<float, 3> stresses{};                  // Sxx, Syy, Sxy
    std::array<float, 3> creep{};                     // CreepTime, CreepTimeStep, MaxCrackVelocity
    std::array<int32_t, 2> cycles{};                  // Cycle, CycleCount
    // Count records written in place of the true counts; the element records written stay the true ones.
    std::optional<int32_t> geometryCount, emissionCount, stressCount, jointCount, conductivityCount;
};

// Frame `k` of a sample movie, every value telling k: geometry x1 = k, emission x = 10k + i, stress x = k,
// joint x = k, conductivity cx = k, title "frame k" padded with spaces to 160 bytes, Sxx = k, Cycle = k.
inline MovieFixtureFrame sampleMovieFrame(int k, int elements = 2)
{
    const float f = float(k);
    MovieFixtureFrame frame;
    for (int i = 0; i < elements; ++i) {
        frame.geometry.push_back({f, float(i), f + 1, float(i), i % 3, 5, 0, 1});
        frame.emissions.push_back({10 * f + float(i), f, float(i)});
    }
    for (int j = 0; j <= elements; ++j)
        frame.stress.push_back({f, float(j), -1e6f * f, 1e5f, 0.5f, 2e5f, 0.25f, 1e-3f, 0.75f});
    frame.joints.push_back({f, 0.5f, 1e-4f, 0.1f, 2e-4f, 0.2f, 3e-4f, 0.3f});
    frame.conductivity.push_back({f, 0.5f, f, 2.0f, 3.0f, 4.0f});
    frame.title = "frame " + std::to_string(k);
    frame.title.resize(KELVOR2D_TITLE_SIZE, ' ');
    frame.stresses = {f, 2 * f, 3 * f};
    frame.creep = {0.5f * f, 0.25f, 1e-3f * f};
    frame.cycles = {k, 5};
    return frame;
}

class MovieFixture {
public:
    static constexpr const char* kTags[4] = {"", "#MOVIE_V2.1#", "#MOVIE_V2.2#", "#MOVIE_V2.21"};

    // `window`: xmin, xmax, ymin, ymax in the order the file stores them.
    explicit MovieFixture(int version, std::array<float, 4> window = {-1.0f, 3.0f, -2.0f, 4.0f})
        : m_version(version)
    {
        if (version >= 1)
            record(kTags[version], 12);
        record(window.data(), sizeof window);
    }

    MovieFixture& frame(const MovieFixtureFrame& f)
    {
        block(f.geometry, f.geometryCount);
        block(f.emissions, f.emissionCount);
        block(f.stress, f.stressCount);
        if (m_version >= 1)
            block(f.joints, f.jointCount);
        if (m_version >= 3)
            block(f.conductivity, f.conductivityCount);
        if (m_version >= 2) {
            record(f.title.data(), f.title.size());
            record(f.stresses.data(), sizeof f.stresses);
            record(f.creep.data(), sizeof f.creep);
            record(f.cycles.data(), sizeof f.cycles);
        }
        m_frameEnds.push_back(m_bytes.size());
        return *this;
    }

    // Frames 1..count of sampleMovieFrame.
    MovieFixture& sampleFrames(int count, int elements = 2)
    {
        for (int k = 1; k <= count; ++k)
            frame(sampleMovieFrame(k, elements));
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }
    // Byte offset where frame `k` (1-based) ends.
    std::size_t frameEnd(int k) const { return m_frameEnds.at(std::size_t(k - 1)); }

    // Writes the first `length` bytes (all by default) to `path`.
    void save(const std::filesystem::path& path, std::size_t length = std::string::npos) const
    {
        std::ofstream(path, std::ios::binary) << m_bytes.substr(0, length);
    }

private:
    void record(const void* payload, std::size_t size)
    {
        const uint32_t n = uint32_t(size);
        m_bytes.append(reinterpret_cast<const char*>(&n), 4);
        m_bytes.append(static_cast<const char*>(payload), size);
        m_bytes.append(reinterpret_cast<const char*>(&n), 4);
    }

    template <typename T>
    void block(const std::vector<T>& records, std::optional<int32_t> count)
    {
        const int32_t n = count.value_or(int32_t(records.size()));
        record(&n, sizeof n);
        for (const T& r : records)
            record(&r, sizeof r);
    }

    int m_version;
    std::string m_bytes;
    std::vector<std::size_t> m_frameEnds;
};

} // namespace k2d::testing
