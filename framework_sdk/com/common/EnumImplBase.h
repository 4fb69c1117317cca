// The part of every collection that does not depend on its elements: the position, the names and the error reports.
// The object's lock guards the position and the names.
#pragma once

#include "common/scomobjectbase.h"
#include "vklib/Containers.h"

#include <optional>

/// The name under which a collection files an ID: "#" and the ID in decimal.
SWCharString MakeIDName(LONG id);

class EnumImplBase : public SComObjectBase {
public:
    /// The two identifiers are those of the collection's error reports.
    EnumImplBase(REFCLSID classId, REFIID interfaceId) noexcept : m_classId(classId), m_interfaceId(interfaceId) {}

protected:
    /// Answers the reporter's HRESULT.
    HRESULT ReportError(HRESULT hr, ULONG message, const std::optional<SWCharString>& insert = {}) const;
    /// Reports E_ITEM_NOT_FOUND with the index as text, and asserts for the caller's source file when it has none.
    HRESULT ReportNotFound(const VARIANT& index, SourceLocation where = SourceLocation::Current()) const;

    /// A copy of an index argument with its reference followed. An omitted index becomes the ordinal 1.
    static CComVariant PlainIndex(const VARIANT& index);
    /// The element, counted from 0, that an ordinal from 1 to `count` stands for.
    static std::optional<std::size_t> IndexOfOrdinal(std::optional<LONG> ordinal, std::size_t count) noexcept;

    // Names match without regard to case, and a name that is entered again takes the new index. The caller holds
    // the lock.

    void AddIDName(std::size_t index, LONG id);
    void AddTextName(std::size_t index, std::wstring_view name);
    std::optional<std::size_t> LookupName(std::wstring_view name) const;
    /// Follows the removal of an element: drops its name and moves the names of the later elements down.
    void ShiftNameIndexes(std::size_t removed) noexcept;
    void RemoveAllNames() noexcept { m_names.RemoveAll(); }

    /// The element that Next hands out next, counted from 0. Removals may leave it beyond the end.
    std::size_t m_Position = 0;

private:
    CLSID m_classId;
    IID m_interfaceId;
    PXMap<SWCharMapStringCI, std::size_t> m_names;
};
