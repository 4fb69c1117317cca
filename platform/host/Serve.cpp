#include "host/Serve.h"

#include "api/Access.h"
#include "api/Directory.h"
#include "console/HttpServer.h"
#include "console/RandomToken.h"
#include "host/Import.h"
#include "host/Installation.h"
#include "host/StoredObjects.h"
#include "repository/DataFolder.h"
#include "vklib/Strings.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace host {
namespace {

using repository::Repository;

constexpr char PASSWORD_VARIABLE[] = "VANTOR_ADMIN_PASSWORD";
constexpr std::size_t PASSWORD_BYTES = 10;

/// Threads inherit the mask, so that only sigwait sees these signals.
sigset_t BlockStopSignals() noexcept
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void SetAdministratorsPassword(const Repository& repository, std::wstring_view password)
{
    const CComPtr<ISInfoObject> user = FindStored(AdministratorsStore(repository), SEC_ID_ADMINISTRATOR);
    ThrowIfFailed(GetInterface<ISUserObject>(user).OrThrow()->put_NewPassword(CComBSTR(password)));
    ThrowIfFailed(user->Save());
}

/// Sees to it that the administrator has a password, and says which.
std::string PreparePassword(const Repository& repository)
{
    const std::string variable = PASSWORD_VARIABLE;
    if (const char* given = std::getenv(PASSWORD_VARIABLE); given && *given) {
        SetAdministratorsPassword(repository, FromUtf8(given));
        return "the password in " + variable + ".";
    }
    if (repository.HasPassword(SEC_ID_ADMINISTRATOR))
        return "the password that was set before. To change it, start with " + variable + " set.";

    const std::wstring made = console::RandomToken(PASSWORD_BYTES);
    SetAdministratorsPassword(repository, made);
    return "the password " + ToUtf8(made) + "\nIt is shown only this once. To change it, start with " + variable +
           " set.";
}

} // namespace

Repository OpenServedStore(const std::filesystem::path& dataFolder)
{
    // A store without the sample would pass for the user's own at the next start.
    if (!Repository::Exists(dataFolder))
        Repository::Create(dataFolder, [](const Repository& building) { ImportObjects(building, SampleObjects()); });
    repository::RequirePrivateDataFolder(dataFolder);
    return Repository(dataFolder);
}

void Serve(const std::filesystem::path& dataFolder, int port)
{
    const sigset_t stopSignals = BlockStopSignals();
    const Repository repository = OpenServedStore(dataFolder);
    console::Console console(repository.SessionManager(), repository.ConsoleKey());
    // Bound first, so that a port in use fails before a new password is stored and never shown; but connections
    // wait, unanswered, until the password is there.
    console::BoundPort bound(port);
    const std::string password = PreparePassword(repository);
    const console::HttpServer server(console, std::move(bound), std::cerr);
    std::cout << "The console is at http://127.0.0.1:" << server.Port() << "/\n"
              << "Log on as Administrator with " << password << "\nCtrl+C stops it." << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
}

} // namespace host
