#include "BasicPage/PluginRootFolders.h"

#include "api/Access.h"
#include "vklib/Containers.h"
#include "vklib/Threads.h"
#include "vklib/Trace.h"

namespace {

using FolderNames = PXMap<LONG, SWCharString>;

/// A plug-in that cannot tell its folder or its name is left out.
void AddRootFolder(FolderNames& names, ISPluginManager* manager, ISInfoObject* plugin)
{
    const auto info = InterfaceOf<ISDesktopPluginInfo>(plugin);
    if (!info)
        return;
    const auto progId = Get(plugin, &ISInfoObject::get_ProgID);
    if (!SVERIFY(progId))
        return;
    const auto folder = Then(Get(manager, &ISPluginManager::get_PluginInfo, CComVariant(progId.Value())),
                             &ISPluginInfo::get_RootFolderID);
    if (folder.Value() == 0 || folder.Value() == SEC_ID_ROOT_FOLDER)
        return;
    if (auto name = Get(info, &ISDesktopPluginInfo::get_LocalizedName))
        names.SetAt(folder.Value(), std::move(name.Value()));
}

std::optional<FolderNames> ReadRootFolders(ISObjectRepository* repository)
{
    const auto plugins = RunQuery(
        repository, L"SELECT PX_ID, PX_PROGID, PX_PLUGIN_ROOTFOLDER_CUIDS FROM DX_SYSTEMOBJECTS WHERE PX_PARENTID = " +
                        SWCharStringConv::ToString(SEC_ID_PLUGINS_FOLDER));
    const auto manager = Get(repository, &ISObjectRepository::get_PluginManager);
    const auto rows = GetItems(plugins.Or({}));
    if (!SVERIFY(rows && manager))
        return std::nullopt;

    FolderNames names;
    for (ISInfoObject* plugin : rows.Value())
        AddRootFolder(names, manager.Value(), plugin);
    return names;
}

} // namespace

std::optional<SWCharString> GetPluginRootFolderName(ISObjectRepository* repository, LONG folderId)
{
    // What a user may see decides which names there are, so no user is shown the names that another one read.
    using Reader = std::pair<LONG, LCID>;
    static CS_Wrapper lock;
    static PXMap<Reader, FolderNames> byReader;

    if (!repository)
        return std::nullopt;
    const auto session = Get(repository, &ISObjectRepository::get_LogonSession);
    const auto locale = Then(session, &ISLogonSession::get_Locale);
    const auto user = Then(Then(session, &ISLogonSession::get_UserInfo), &ISLogonUserInfo::get_UserId);
    if (!SVERIFY(locale && user))
        return std::nullopt;
    const Reader reader{user.Value(), locale.Value()};

    const std::scoped_lock hold(lock);
    if (!byReader.Find(reader)) {
        std::optional<FolderNames> names = ReadRootFolders(repository);
        if (!names)
            return std::nullopt;
        byReader.SetAt(reader, std::move(*names));
    }
    const SWCharString* name = byReader.Find(reader)->Find(folderId);
    return name ? std::optional(*name) : std::nullopt;
}
