#include "host/Installation.h"
#include "support/TestPlatform.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <regex>

namespace {

using testing::HasSubstr;

/// A run of `vantor-host serve`, from the moment it has said all that it has to say.
class ServingHost {
public:
    ServingHost(const std::filesystem::path& dataFolder, const std::string& port)
    {
        const std::string command = "echo $$; VANTOR_ADMIN_PASSWORD= exec '" +
                                    (host::ProgramFolder() / "vantor-host").string() + "' serve --data '" +
                                    dataFolder.string() + "' --port " + port + " 2>&1";
        m_pipe = popen(command.c_str(), "r");
        std::array<char, 256> line{};
        while (m_output.find("Ctrl+C") == std::string::npos && std::fgets(line.data(), line.size(), m_pipe))
            m_output += line.data();
    }
    ServingHost(const ServingHost&) = delete;
    ServingHost& operator=(const ServingHost&) = delete;
    ~ServingHost()
    {
        if (m_pipe)
            Stop();
    }

    /// The pattern's first group in the output; empty without a match.
    std::string Said(const char* pattern) const
    {
        std::smatch match;
        return std::regex_search(m_output, match, std::regex(pattern)) ? match.str(1) : "";
    }

    /// The status that the process ends with after an interrupt.
    int Stop()
    {
        kill(std::stoi(m_output), SIGINT);
        return pclose(std::exchange(m_pipe, nullptr));
    }

private:
    std::FILE* m_pipe = nullptr;
    std::string m_output;
};

TEST(Serve, ShowsANewPasswordOnceAndOnlyWhenItCanListen)
{
    constexpr char shownPassword[] = "password ([0-9a-f]{20})";
    const TemporaryFolder otherData;
    const TemporaryFolder data;
    const ServingHost other(otherData.Path(), "0");

    ServingHost refused(data.Path(), other.Said(R"(127\.0\.0\.1:(\d+))"));
    EXPECT_THAT(refused.Said("vantor-host: (.*)"), HasSubstr("already in use"));
    EXPECT_NE(refused.Stop(), 0);

    ServingHost first(data.Path(), "0");
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(ServingHost(data.Path(), "0").Said(shownPassword), "");
    EXPECT_TRUE(Get(repository::Repository(data.Path()).SessionManager(), &ISSessionManager::Logon,
                    CComBSTR(L"Administrator"), CComBSTR(FromUtf8(first.Said(shownPassword)))));
}

} // namespace
