// SPDX-License-Identifier: GPL-3.0-or-later
// What every k2dplot command shares on its command line: "--opt=value" beside "--opt value", named
// mistakes on stderr with exit status 2, and a help text of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace k2dplot {

// Exit statuses of every command.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;   // the input could not be read or the output not written
inline constexpr int kBadUsage = 2; // the command line itself is wrong

// A command's help: its usage lines, a blank line, then the options. The usage lines alone go with a
// usage error.
struct CommandHelp {
    const char* name;
    const char* text;
};

// Prints "k2dplot NAME: message", the usage lines and where the whole help is on stderr; returns 2.
int usageError(const CommandHelp& help, const std::string& message);

// The arguments after the command's name, read one at a time. "--opt=value" is the option "--opt" holding
// "value"; value() takes that or the next argument.
class ArgumentReader {
public:
    // argv[0] is the command's name.
    ArgumentReader(int argc, char** argv);

    bool next();
    const std::string& current() const { return m_current; }
    bool isOption() const { return m_current.size() > 1 && m_current[0] == '-'; }
    // The value of an option that takes one; nullopt when there is none.
    std::optional<std::string> value();
    // An option that takes no value was given one ("--json=1").
    bool hasInlineValue() const { return m_inline.has_value(); }

private:
    std::vector<std::string> m_arguments;
    std::size_t m_next = 0;
    std::string m_current;
    std::optional<std::string> m_inline;
};

} // namespace k2dplot
