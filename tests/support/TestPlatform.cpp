/*
 * Sets up a store for tests: it registers the module, opens a repository on the temporary folder
 * and imports the given objects, in that order. The other methods reach the store through a
 * session of the given user, which InfoStore turns into the repository interface that Open, New
 * and Find work on.
 */
#include "TestPlatform.h"

#include "host/Import.h"
#include "host/Installation.h"
#include "host/StoredObjects.h"

TestPlatform::TestPlatform(std::string_view objects)
{
    host::RegisterModule();
    Reopen();
    Import(objects);
}

void TestPlatform::Import(std::string_view objects)
{
    host::ImportObjects(Repository(), objects);
}

void TestPlatform::Reopen()
{
    // The old repository is gone before the new one opens the same folder. References that
    // Repository() gave out earlier are invalid afterwards.
    m_repository.reset();
    m_repository.emplace(DataFolder());
}

CComPtr<ISLogonSession> TestPlatform::Session(LONG user) const
{
    return Repository().TrustedSession(user);
}

CComPtr<ISObjectRepository> TestPlatform::InfoStore(LONG user) const
{
    return GetRepository(Session(user)).OrThrow();
}

LONG TestPlatform::Version() const
{
    return Repository().Version();
}

CComPtr<ISInfoObject> TestPlatform::Open(LONG id, LONG user) const
{
    return host::FindStored(InfoStore(user), id);
}

CComPtr<ISPublication> TestPlatform::OpenPublication(LONG id, LONG user) const
{
    return GetInterface<ISPublication>(Open(id, user)).OrThrow();
}

CComPtr<ISInfoObject> TestPlatform::New(std::wstring_view progId, LONG user) const
{
    // The object is only added to a new collection; saving it is left to the test.
    return AddNewObject(Get(InfoStore(user), &ISObjectRepository::NewCollection).OrThrow(), progId).OrThrow();
}

std::vector<LONG> TestPlatform::Find(std::wstring_view query, LONG user) const
{
    std::vector<LONG> ids;
    for (const auto& object : GetItems(RunQuery(InfoStore(user), query).OrThrow()).OrThrow())
        ids.push_back(Get(object, &ISInfoObject::get_ID).OrThrow());
    return ids;
}
