// vantor-host: the command line of the platform's stand-in.
#include "host/Failure.h"
#include "host/Import.h"
#include "host/Installation.h"
#include "host/ScopesReport.h"
#include "host/Serve.h"
#include "vklib/Strings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace {

using repository::Repository;

constexpr int EXIT_USAGE = 2;

// One instance serves all the subcommands: the parser writes into it, and the chosen command reads
// it afterwards.
struct Options {
    std::string dataFolder;
    std::string file;
    std::string id;
    int port = 8080;
};

void Serve(const Options& options)
{
    host::Serve(options.dataFolder, options.port);
}

void Import(const Options& options)
{
    // Read before a store is made, so that an unreadable file ends the command first.
    const std::string json = host::ReadFile(options.file);
    // A file that is refused must not leave a new store behind.
    const auto import = [&](const Repository& repository) { host::ImportObjects(repository, json); };
    // Create runs the import on the store it is building, and true means that the work is done.
    // Otherwise the objects go into the store that is in the folder.
    if (!Repository::Exists(options.dataFolder) && Repository::Create(options.dataFolder, import))
        return;
    import(Repository(options.dataFolder));
}

void PrintScopes(const Options& options)
{
    const std::optional<LONG> id = SWCharStringConv::FromString(FromUtf8(options.id));
    // Thrown inside the parser's callback, this leaves parse as a CLI::Error, so main reports it
    // as a usage error with status 2.
    if (!id)
        throw CLI::ValidationError('"' + options.id + "\" is not an object ID");
    const Repository repository(options.dataFolder, repository::Access::ReadOnly);
    // endl flushes, so that a failed write, as on a full disk, shows in the stream's state here
    // and not after success was reported.
    if (!(std::cout << host::ScopesReport(repository, *id) << std::endl))
        throw ComError(E_FAIL, L"The output cannot be written.");
}

CLI::App* AddCommand(CLI::App& program, Options& options, const char* name, const char* help,
                     void (*run)(const Options&))
{
    CLI::App* command = program.add_subcommand(name, help);
    command->add_option("--data", options.dataFolder, "The folder of the store")->type_name("DIR")->required();
    // The callback runs within program.parse, once the options are filled in. The registry
    // settings come from the chosen folder, so they can be loaded no earlier, and the command runs
    // after them.
    return command->callback([&options, run] {
        host::RegisterModule();
        host::LoadRegistrySettings(options.dataFolder);
        run(options);
    });
}

void Run(int argc, char** argv)
{
    CLI::App program("Runs the publication module on a stand-in for the Vantor platform.", "vantor-host");
    program.require_subcommand(0, 1);
    // The callbacks keep a reference to it, so it must live until parse has returned.
    Options options;

    AddCommand(program, options, "serve", "Serve the console; a folder without a store gets the sample", Serve)
        ->add_option("--port", options.port, "The port on 127.0.0.1; 0 for any free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    AddCommand(program, options, "import", "Add the objects of a file: all of them, or none", Import)
        ->add_option("FILE", options.file, "A JSON file, as docs/import-format.md describes it")
        ->required();
    AddCommand(program, options, "scopes", "Print who receives a publication, and with which profile values",
               PrintScopes)
        ->add_option("ID", options.id, "The publication's ID")
        ->required();

    try {
        program.parse(argc, argv);
        // Checked here, so that a misspelt command is reported as what it is.
        if (program.get_subcommands().empty())
            throw CLI::RequiredError("A command");
    } catch (const CLI::Success& help) {
        // A request for help arrives as an exception too. Its text is printed here and Run returns
        // normally, so the process ends with success.
        program.exit(help);
    }
}

int Fail(std::string line, int status)
{
    // Keeps a failure on one line of the error output, even where a description has several.
    std::ranges::replace(line, '\n', ' ');
    std::cerr << "vantor-host: " << line << '\n';
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        Run(argc, argv);
        return EXIT_SUCCESS;
    } catch (const CLI::Error& error) {
        // CLI::Error derives from std::exception, so its handler must stand before that one, or
        // usage errors would end with EXIT_FAILURE.
        return Fail(std::string(error.what()) + "; try --help.", EXIT_USAGE);
    } catch (const ComError& error) {
        return Fail(ToUtf8(host::Describe(error)), EXIT_FAILURE);
    } catch (const std::exception& error) {
        return Fail(error.what(), EXIT_FAILURE);
    }
}
