/*
 * Looks up a publication by its ID in the administrators' store and walks its scopes into a JSON
 * tree, which is printed at the end. Each COM getter's failure is thrown at once, so a caller gets
 * a whole report or none.
 */
#include "host/ScopesReport.h"

#include "api/Access.h"
#include "api/Publication.h"
#include "host/StoredObjects.h"
#include "vklib/Strings.h"

#include <nlohmann/json.hpp>

namespace host {
namespace {

using OrderedJson = nlohmann::ordered_json;

CComPtr<ISPublication> OpenPublication(ISObjectRepository* store, LONG id)
{
    const CComPtr<ISInfoObject> object = FindStored(store, id);
    if (!object)
        throw ComError(E_ITEM_NOT_FOUND, Concat({L"There is no object with the ID ", std::to_wstring(id), L"."}));
    // Asked only once the object is known to exist, so that a wrong ID and an object of another
    // kind give different errors.
    CComPtr<ISPublication> publication = InterfaceOf<ISPublication>(object);
    if (!publication) {
        throw ComError(E_NOINTERFACE,
                       Concat({L"The object ", std::to_wstring(id), L" is not a publication; its kind is ",
                               Get(object, &ISInfoObject::get_Kind).OrThrow(), L"."}));
    }
    return publication;
}

OrderedJson ScopeToJson(ISScope* scope)
{
    // Ordered JSON keeps the collection's order; the default kind would sort the keys as text,
    // with "10" before "9". IDs become texts because JSON keys must be.
    OrderedJson values = OrderedJson::object();
    for (const auto& value : GetItems(Get(scope, &ISScope::get_ProfileValues).OrThrow()).OrThrow()) {
        values[std::to_string(Get(value, &ISProfileValue::get_ProfileID).OrThrow())] =
            ToUtf8(Get(value, &ISProfileValue::get_Formula).OrThrow());
    }
    const std::vector<LONG> users = GetItems(Get(scope, &ISScope::get_Principals).OrThrow()).OrThrow();
    return {{"principals", users}, {"values", std::move(values)}};
}

} // namespace

std::string ScopesReport(const repository::Repository& repository, LONG id)
{
    const CComPtr<ISPublication> publication = OpenPublication(AdministratorsStore(repository), id);
    // The inner pair starts with a text, so this builds an object, not an array. It starts with an
    // empty list, so a publication without scopes still reports "scopes":[].
    OrderedJson report = {{"scopes", OrderedJson::array()}};
    for (const auto& scope : GetItems(Get(publication, &ISPublication::get_Scopes).OrThrow()).OrThrow())
        report["scopes"].push_back(ScopeToJson(scope));
    report["noProfileUsers"] = GetItems(Get(publication, &ISPublication::get_NoProfileUsers).OrThrow()).OrThrow();
    return report.dump();
}

} // namespace host
