// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real engine in-process the way the program does: paths and the start command in the
// bridge, the call on its own thread, events and log lines back.
#pragma once

#include "protocol/EngineRun.h"
#include "bridge/Sabrel.h"
#include "records/EngineCodes.h"
#include "records/ResultArrays.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace k2d::testing {

class EngineHarness {
public:
    explicit EngineHarness(records::ResultCapacities capacities = {2000, 64, 64}) : arrays(capacities)
    {
        while (WindowMessageIn() != 0) {}
        while (GetKelvorMessage() != 0) {}
        SabrelSetLogHandler(&EngineHarness::catchLine, this);
    }
    ~EngineHarness()
    {
        if (m_thread.joinable()) {
            post(records::CommandStop);
            m_thread.join();
        }
        SabrelSetLogHandler(nullptr, nullptr);
    }

    // Called on the engine thread for every log line, before the engine goes on.
    std::function<void(const std::string&)> onLine;

    void start(const std::string& input, const std::string& movie)
    {
        SetKelvorText(input.c_str(), movie.c_str());
        post(records::CommandStart);
        m_thread = std::thread([this] {
            records::callEngine(&solver::protocol::EngineRun::entry, arrays);
            m_returned = true;
        });
    }
    // Runs to the end; false when the engine did not return within `timeout`.
    bool join(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!m_returned && std::chrono::steady_clock::now() < end) {
            if (int32_t e = GetKelvorMessage(); e != 0)
                record(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!m_returned)
            return false;
        m_thread.join();
        if (int32_t e = GetKelvorMessage(); e != 0)
            record(e);
        return true;
    }
    static void post(int32_t code) { WindowMessageOut(&code); }
    // Waits for an event equal to `code` (others are recorded); false after `timeout`.
    bool waitForEvent(int32_t code, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (int32_t e = GetKelvorMessage(); e != 0) {
                record(e);
                if (e == code)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::vector<std::string> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> errors()
    {
        std::vector<std::string> result;
        for (const std::string& line : lines())
            if (line.rfind("Error: ", 0) == 0)
                result.push_back(line);
        return result;
    }
    bool logged(const std::string& part)
    {
        for (const std::string& line : lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<int32_t> events;
    records::ResultArrays arrays;

private:
    void record(int32_t e) { events.push_back(e); }
    static void catchLine(const char* line, void* context)
    {
        auto* self = static_cast<EngineHarness*>(context);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_lines.emplace_back(line);
        }
        if (self->onLine)
            self->onLine(line);
    }

    std::thread m_thread;
    std::atomic<bool> m_returned{false};
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A fresh temporary folder, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "k2d-engine-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Polls the engine's log until a line contains `part`; false after some ten seconds.
inline bool waitForLine(EngineHarness& engine, const std::string& part)
{
    for (int i = 0; i < 5000; ++i) {
        if (engine.logged(part))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace k2d::testing
