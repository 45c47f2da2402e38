// Points KELVOR2D_HOME at a fresh temporary folder for the life of the object, so that tests read and
// write their own settings and log files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace k2d::testing {

class TempHome {
public:
    TempHome()
    {
        const char* old = std::getenv("KELVOR2D_HOME");
        if (old)
            m_previous = old;
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("k2d-home-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        setenv("KELVOR2D_HOME", m_path.c_str(), 1);
    }
    ~TempHome()
    {
        if (m_previous)
            setenv("KELVOR2D_HOME", m_previous->c_str(), 1);
        else
            unsetenv("KELVOR2D_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<std::string> m_previous;
};

} // namespace k2d::testing
