// A private folder for a process's temporary files: made exclusively (mode 0700) so that no one else can
// plant a link or read what is written there, and removed on every way out, a SIGINT, SIGTERM or SIGHUP
// included.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace k2d::platform {

// The folder temporaries go under: $TMPDIR when it names a folder that can be written, else /tmp. A
// TMPDIR that is set but empty, missing, a file or not writable gives a warning in `warning`.
std::filesystem::path temporaryBase(std::string& warning);

class TemporaryFolder {
public:
    // Made under `base` as "<prefix>XXXXXX" by mkdtemp; valid() tells whether it was, `error` why not.
    TemporaryFolder(const std::filesystem::path& base, const std::string& prefix, std::error_code& error);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    // The path of `name` inside, which is removed with the folder, also by the signal handlers (so any
    // file made in the folder must be named through here first). Empty when too many names are held.
    std::filesystem::path file(const std::string& name);

private:
    std::filesystem::path m_path;
    int m_slot = -1;
};

} // namespace k2d::platform
