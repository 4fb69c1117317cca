/*
 * Runs the host as a child process behind a pipe. The constructor blocks until the output mentions
 * Ctrl+C or ends, and Said searches only what was read until then.
 */
#include "support/ServingHost.h"

#include "host/Installation.h"

#include <array>
#include <regex>
#include <utility>

ServingHost::ServingHost(const std::filesystem::path& dataFolder, const std::string& port, const std::string& password)
{
    // The shell prints its process ID and exec keeps it, so the first line names the host itself.
    const std::string command = "echo $$; VANTOR_ADMIN_PASSWORD='" + password + "' exec '" +
                                (host::ProgramFolder() / "vantor-host").string() + "' serve --data '" +
                                dataFolder.string() + "' --port " + port + " 2>&1";
    m_pipe = popen(command.c_str(), "r");
    std::array<char, 256> line{};
    while (m_output.find("Ctrl+C") == std::string::npos && std::fgets(line.data(), line.size(), m_pipe))
        m_output += line.data();
}

ServingHost::~ServingHost()
{
    if (m_pipe)
        Stop();
}

std::string ServingHost::Said(const char* pattern) const
{
    std::smatch match;
    return std::regex_search(m_output, match, std::regex(pattern)) ? match.str(1) : "";
}

int ServingHost::Stop(int signal)
{
    // stoi reads the ID from that first line. Clearing m_pipe keeps the destructor from stopping
    // the host twice.
    kill(std::stoi(m_output), signal);
    return pclose(std::exchange(m_pipe, nullptr));
}
