// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <cstdio>
#include <string_view>

namespace k2dplot {

int usageError(const CommandHelp& help, const std::string& message)
{
    const std::string_view text = help.text;
    const std::size_t blank = text.find("\n\n");
    // Keeping one of the two newlines ends the last usage line; a text without a blank line is
    // printed whole.
    const std::string_view usage = text.substr(0, blank == std::string_view::npos ? text.size() : blank + 1);
    std::fprintf(stderr, "k2dplot %s: %s\n%.*sRun 'k2dplot help %s' for its options.\n", help.name, message.c_str(),
                 int(usage.size()), usage.data(), help.name);
    return kBadUsage;
}

ArgumentReader::ArgumentReader(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        m_arguments.emplace_back(argv[i]);
}

bool ArgumentReader::next()
{
    // Cleared first, so an unread "=value" cannot pass to the following argument.
    m_inline.reset();
    if (m_next >= m_arguments.size())
        return false;
    m_current = m_arguments[m_next++];
    if (m_current.size() > 2 && m_current.compare(0, 2, "--") == 0) {
        // The first '=' splits: "--out=a=b" becomes "--out" and "a=b". The value is copied before
        // the resize cuts it off.
        if (const std::size_t equals = m_current.find('='); equals != std::string::npos) {
            m_inline = m_current.substr(equals + 1);
            m_current.resize(equals);
        }
    }
    return true;
}

std::optional<std::string> ArgumentReader::value()
{
    if (m_inline) {
        std::optional<std::string> taken = std::move(m_inline);
        m_inline.reset();
        return taken;
    }
    if (m_next >= m_arguments.size())
        return std::nullopt;
    // Taken even when it starts with '-', so "--bounds -1,1,0,2" works.
    return m_arguments[m_next++];
}

} // namespace k2dplot
