// A run of `vantor-host serve`, from the moment it has said all that it has to say.
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

class ServingHost {
public:
    /// Without a `password` for the administrator, the host keeps the stored one or makes one.
    ServingHost(const std::filesystem::path& dataFolder, const std::string& port, const std::string& password = {});
    ServingHost(const ServingHost&) = delete;
    ServingHost& operator=(const ServingHost&) = delete;
    ~ServingHost();

    /// The pattern's first group in the output; empty without a match.
    std::string Said(const char* pattern) const;
    std::string Port() const { return Said(R"(127\.0\.0\.1:(\d+))"); }

    /// The status that the process ends with after the signal.
    int Stop(int signal = SIGINT);

private:
    std::FILE* m_pipe = nullptr;
    std::string m_output;
};
