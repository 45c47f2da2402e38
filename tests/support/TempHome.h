// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers shared by every test folder: a fresh temporary folder, and KELVOR2D_HOME pointed at one for a test's lifetime.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <stdlib.h>

namespace k2d::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "k2d-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Sets KELVOR2D_HOME to a fresh folder and puts the old value back afterwards.
class TempHome {
public:
    TempHome()
    {
        if (const char* old = std::getenv("KELVOR2D_HOME"))
            m_old = old;
        ::setenv("KELVOR2D_HOME", m_folder.path().c_str(), 1);
    }
    ~TempHome()
    {
        if (m_old)
            ::setenv("KELVOR2D_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("KELVOR2D_HOME");
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path settingsFile() const { return m_folder.path() / "Kelvor2D.INI"; }

private:
    TempFolder m_folder;
    std::optional<std::string> m_old;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace k2d::testing
