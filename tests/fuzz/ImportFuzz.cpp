// Any file is either read as sound, or refused with a description; nothing else comes out of reading it.
#include "api/Access.h"
#include "host/ImportFile.h"
#include "host/StoredObjects.h"
#include "host/TemporaryFolder.h"
#include "repository/Repository.h"

#include <cstdint>
#include <cstdlib>

namespace {

/// A store of the platform's own objects, which the file is checked against and which reading leaves as it is.
ISObjectRepository* Store()
{
    static const host::TemporaryFolder folder;
    static const repository::Repository repository(folder.Path() / "data");
    static const CComPtr<ISObjectRepository> store = host::AdministratorsStore(repository);
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    ISObjectRepository* const store = Store();
    try {
        const host::ImportFile file(std::string_view(reinterpret_cast<const char*>(bytes), size), store);
    } catch (const ComError& refusal) {
        if (refusal.Description().empty())
            std::abort();
    }
    return 0;
}
