// A real repository in a temporary folder, with the built module registered. What cannot be done throws.
#pragma once

#include "api/Access.h"
#include "api/Publication.h"
#include "host/TemporaryFolder.h"
#include "repository/Repository.h"

#include <filesystem>
#include <optional>
#include <string_view>

using host::TemporaryFolder;

class TestPlatform {
public:
    /// `objects` is the text of an import file.
    explicit TestPlatform(std::string_view objects = "{}");

    void Import(std::string_view objects);
    /// Opens the store anew, as after a restart.
    void Reopen();

    const std::filesystem::path& DataFolder() const noexcept { return m_folder.Path(); }
    const repository::Repository& Repository() const { return *m_repository; }

    CComPtr<ISLogonSession> Session(LONG user = SEC_ID_ADMINISTRATOR) const;
    CComPtr<ISObjectRepository> InfoStore(LONG user = SEC_ID_ADMINISTRATOR) const;

    /// The stored object with all its properties, read anew into a collection of its own; null when there is none.
    CComPtr<ISInfoObject> Open(LONG id, LONG user = SEC_ID_ADMINISTRATOR) const;
    CComPtr<ISPublication> OpenPublication(LONG id, LONG user = SEC_ID_ADMINISTRATOR) const;
    /// An object that is not stored yet, in a collection of its own.
    CComPtr<ISInfoObject> New(std::wstring_view progId, LONG user = SEC_ID_ADMINISTRATOR) const;

    /// The version of the store now, as a page that is shown now carries it in its forms.
    LONG Version() const;

    /// The IDs of the objects that a query gives, in its order.
    std::vector<LONG> Find(std::wstring_view query, LONG user = SEC_ID_ADMINISTRATOR) const;

private:
    TemporaryFolder m_folder;
    std::optional<repository::Repository> m_repository;
};
